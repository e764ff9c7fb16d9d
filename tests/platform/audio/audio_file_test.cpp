/*
 * Checks how recordings are probed, decoded to mono and read in runs, by making files of known
 * pitch, level and timing and measuring what comes back. Three helpers make tone, burst and step
 * files on first use and hand out the same paths afterwards, so a case that needs a damaged or
 * forged file writes it into a folder of its own. Simple cases go through read(), which fills a
 * DecodeRequest and calls readMono. The streaming cases drive MonoDecoder and MultichannelReader
 * directly, where a successful but empty run marks the end. Failures are compared with fixed
 * reason texts, with error kinds, or with both.
 */
#include "platform/audio/audio_file.h"

#include "fixtures/audio_fixtures.h"
#include "fixtures/tool_runner.h"
#include "platform/audio/mono_decoder.h"
#include "platform/audio/multichannel_reader.h"
#include "audio_test_support.h"

#include <QElapsedTimer>
#include <QMap>
#include <sys/resource.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <numeric>
#include <thread>

namespace vellory::audio {
namespace {

using namespace vellory::fixtures;
using testing::firstAbove;
using testing::peakFrequency;
using testing::rms;

// A sine of amplitude 0.5 has an rms of 0.5 / sqrt(2), about 0.354, and 2 s of it read at 22050 Hz
// is 44100 samples; the checks on the tone file derive their expected values from these three.
constexpr double kToneHz = 440;
constexpr double kToneSeconds = 2.0;
constexpr double kToneAmplitude = 0.5;

// Files made once per test program and shared by the cases that only read them.
QString sharedFolder()
{
    // The function-local static calls freshFolder() once, on first use, so the three file makers
    // below all write into the same folder and can find each other's results.
    static const QString folder = freshFolder();
    return folder;
}

// The 2 s, 440 Hz, 44.1 kHz mono tone in the container named by `ext`.
QString toneFile(const QString &ext)
{
    // Paths already made, by extension. The map has no lock, so call this from the test's own
    // thread and pass the resulting path on to any workers.
    static QMap<QString, QString> made;
    if (!made.contains(ext)) {
        const QString wav = sharedFolder() + "/tone.wav";
        // Every other container is converted from the WAV, so the WAV is written first if no
        // earlier call did so. Asking for "m4a" first leaves tone.wav on disk without an entry in
        // the map; a later call for "wav" finds the file and only records it.
        if (!QFileInfo::exists(wav)) {
            EXPECT_TRUE(writeTone(wav, kToneHz, kToneSeconds, 44100, 1, kToneAmplitude));
        }
        const QString path = sharedFolder() + "/tone." + ext;
        if (ext != "wav") {
            EXPECT_TRUE(convertAudio(wav, path));
        }
        // Recorded even when an expectation above failed: the failure is reported once, and later
        // callers get the path without another attempt.
        made.insert(ext, path);
    }
    return made.value(ext);
}

// 0.5 s of silence, 1 s of a 1 kHz tone, 0.5 s of silence: its onset shows alignment.
QString burstFile(const QString &ext)
{
    static QMap<QString, QString> made;
    if (!made.contains(ext)) {
        // 88200 samples in all. The tone is 44100 long and is copied in at 22050, so it ends at
        // 66150 and leaves another 22050 silent. The equal silences let one expected value serve
        // for both ends of the burst.
        std::vector<float> samples(size_t(2 * 44100), 0.0f);
        const auto tone = sineSamples(1000, 1.0, 44100, 0.5);
        std::copy(tone.begin(), tone.end(), samples.begin() + 22050);
        const QString path = sharedFolder() + "/burst." + ext;
        EXPECT_TRUE(writeSamples(path, samples, 44100));
        made.insert(ext, path);
    }
    return made.value(ext);
}

// Four one-second steps: 300, 500, 700, 900 Hz, so any stretch shows where it came from.
QString stepsFile(const QString &ext)
{
    static QMap<QString, QString> made;
    if (!made.contains(ext)) {
        std::vector<float> samples;
        // Each step fills one whole second, so a time in the file gives its pitch directly: 1.5 s
        // lies in the 500 Hz step and 3.0 s is where 900 Hz begins.
        for (double hz : {300.0, 500.0, 700.0, 900.0}) {
            const auto step = sineSamples(hz, 1.0, 44100, 0.5);
            samples.insert(samples.end(), step.begin(), step.end());
        }
        const QString path = sharedFolder() + "/steps." + ext;
        EXPECT_TRUE(writeSamples(path, samples, 44100));
        made.insert(ext, path);
    }
    return made.value(ext);
}

// Mono read with the defaults most convenient here. Leaving out the duration reads to the end of
// the file; the values are passed on unchecked, so the cases with bad requests can use this helper
// too.
Result<std::vector<float>> read(const QString &path, int rate = 22050, double start = 0,
                                std::optional<double> duration = std::nullopt)
{
    DecodeRequest request;
    request.sampleRate = rate;
    request.start = start;
    request.duration = duration;
    return readMono(path, request);
}

// --- Containers -----------------------------------------------------------------------------

struct ContainerCase
{
    const char *ext;
    const char *codec;
    double lengthTolerance; // seconds, decoded length against the 2 s written
    // Kept apart from the decoded tolerance because the two lengths come from different places.
    // For mp3 the header may be 50 ms off while the decoded samples must still be within 5 ms.
    double probeTolerance;  // the header's length: mp3's counts the encoder's delay and padding
};

class Containers : public ::testing::TestWithParam<ContainerCase>
{
};

TEST_P(Containers, DecodeTheToneAtItsLengthPitchAndLevel)
{
    const ContainerCase c = GetParam();
    const QString path = toneFile(c.ext);

    // The header is checked before any sound is decoded, so a wrong track count or codec is
    // reported as such and not as a puzzling pitch or level.
    auto info = probe(path);
    ASSERT_TRUE(info.ok()) << qPrintable(info.error());
    EXPECT_EQ(info->codec, QString::fromLatin1(c.codec));
    EXPECT_EQ(info->audioTracks, 1);
    EXPECT_EQ(info->sampleRate, 44100);
    EXPECT_EQ(info->channels, 1);
    EXPECT_NEAR(info->duration, kToneSeconds, c.probeTolerance);

    auto samples = read(path, 22050);
    ASSERT_TRUE(samples.ok()) << qPrintable(samples.error());
    EXPECT_NEAR(double(samples->size()) / 22050, kToneSeconds, c.lengthTolerance);
    EXPECT_NEAR(peakFrequency(*samples, 22050, 4410), kToneHz, 1.0);
    // Measured over one second starting 0.2 s in (4410 samples at 22050 Hz), which keeps the edges
    // of the file, where a lossy codec is least exact, out of the level.
    EXPECT_NEAR(rms(*samples, 4410, 4410 + 22050), kToneAmplitude / std::sqrt(2.0), 0.02);
}

// The extension becomes the last part of the test's name, and googletest needs those to be unique,
// so a second row for the same extension needs a different name generator.
INSTANTIATE_TEST_SUITE_P(AudioFile, Containers,
                         ::testing::Values(ContainerCase{"wav", "pcm_s16le", 0.001, 0.001},
                                           ContainerCase{"m4a", "aac", 0.005, 0.005},
                                           ContainerCase{"qta", "aac", 0.005, 0.005},
                                           ContainerCase{"caf", "pcm_s16le", 0.001, 0.001},
                                           ContainerCase{"aiff", "pcm_s16be", 0.001, 0.001},
                                           ContainerCase{"mp3", "mp3", 0.005, 0.05},
                                           ContainerCase{"flac", "flac", 0.001, 0.001}),
                         [](const auto &info) { return std::string(info.param.ext); });

// --- Rates and channels ---------------------------------------------------------------------

struct RateCase
{
    // The rows cover downsampling, upsampling (8000 to 44100), an unchanged rate, and one, two and
    // six channels. The 1000 Hz tone lies below half of even the lowest rate, 8000 Hz, so it
    // survives every conversion.
    int sourceRate;
    int channels;
    const char *ext;
    int outputRate;
};

class Rates : public ::testing::TestWithParam<RateCase>
{
};

TEST_P(Rates, ResampleToOneChannelAtTheRateAsked)
{
    const RateCase c = GetParam();
    const QString path = freshFolder() + "/tone." + c.ext;
    ASSERT_TRUE(writeTone(path, 1000, 1.5, c.sourceRate, c.channels, 0.5));

    auto samples = read(path, c.outputRate);
    ASSERT_TRUE(samples.ok()) << qPrintable(samples.error());
    // The allowance is 5 ms at the output rate. At 22050 Hz that is about 110 samples around the
    // expected 33075.
    EXPECT_NEAR(double(samples->size()), 1.5 * c.outputRate, 0.005 * c.outputRate);
    EXPECT_NEAR(peakFrequency(*samples, c.outputRate, size_t(c.outputRate / 4)), 1000.0, 1.5);
    // Identical channels average to the same level.
    EXPECT_NEAR(rms(*samples, size_t(c.outputRate / 4), size_t(c.outputRate / 4 + c.outputRate)), 0.5 / std::sqrt(2.0), 0.02);
}

INSTANTIATE_TEST_SUITE_P(AudioFile, Rates,
                         ::testing::Values(RateCase{44100, 1, "wav", 16000}, RateCase{44100, 1, "wav", 22050},
                                           RateCase{44100, 1, "wav", 44100}, RateCase{48000, 2, "wav", 44100},
                                           RateCase{48000, 2, "m4a", 22050}, RateCase{22050, 1, "m4a", 16000},
                                           RateCase{8000, 1, "wav", 44100}, RateCase{44100, 6, "wav", 22050}),
                         [](const auto &info) {
                             const RateCase &c = info.param;
                             // Three rows differ only in output rate, so the name carries all four
                             // fields, as in 44100x1_wav_to_16000. Only letters, digits and
                             // underscores may appear in it.
                             return std::to_string(c.sourceRate) + "x" + std::to_string(c.channels) + "_" + c.ext
                                    + "_to_" + std::to_string(c.outputRate);
                         });

TEST(AudioFile, DownmixAveragesTheChannels)
{
    // Left carries a tone, right is silent: the mono mix is the tone at half its level.
    const QString path = freshFolder() + "/left.wav";
    const auto tone = sineSamples(500, 1.0, 44100, 0.8);
    // Samples are interleaved, left at even and right at odd indexes. The vector starts as zeros,
    // so filling only the even places leaves the right channel silent.
    std::vector<float> stereo(tone.size() * 2, 0.0f);
    for (size_t i = 0; i < tone.size(); ++i)
        stereo[2 * i] = tone[i];
    // Float samples at an unchanged rate keep the comparison below nearly exact. Rounding to 16
    // bits works in steps of about 3e-5, which is coarser than the 1e-5 allowed per sample.
    ASSERT_TRUE(writeWav(path, stereo, 44100, 2, WavSamples::Float32));

    auto samples = read(path, 44100);
    ASSERT_TRUE(samples.ok()) << qPrintable(samples.error());
    // Must hold before the loop below indexes both vectors with the same i.
    ASSERT_EQ(samples->size(), tone.size());
    EXPECT_NEAR(rms(*samples, 4410, 4410 + 30000), 0.4 / std::sqrt(2.0), 0.002);
    for (size_t i = 0; i < 1000; ++i)
        ASSERT_NEAR((*samples)[i], 0.5f * tone[i], 1e-5f) << i;
}

// --- Alignment and encoder padding ------------------------------------------------------------

struct AlignCase
{
    const char *ext;
    int rate;
};

class Alignment : public ::testing::TestWithParam<AlignCase>
{
};

TEST_P(Alignment, PrimingAndPaddingAreCutSoTheBurstLinesUp)
{
    const AlignCase c = GetParam();
    auto samples = read(burstFile(c.ext), c.rate);
    ASSERT_TRUE(samples.ok()) << qPrintable(samples.error());
    // At 22050 Hz this is about 66 samples around an onset expected at 11025. One AAC frame is
    // 1024 samples, 23 ms at 44.1 kHz, so a single frame of priming left in place would already
    // fall outside.
    const double tolerance = 0.003 * c.rate; // 3 ms
    EXPECT_NEAR(double(samples->size()), 2.0 * c.rate, tolerance);
    EXPECT_NEAR(double(firstAbove(*samples, 0.1f)), 0.5 * c.rate, tolerance);
    // Searching the reversed samples finds the end of the burst, measured from the end of the
    // file. Together with the onset this tells a shifted burst from a stretched one, and shows
    // padding left at the tail.
    std::vector<float> reversed(samples->rbegin(), samples->rend());
    EXPECT_NEAR(double(firstAbove(reversed, 0.1f)), 0.5 * c.rate, tolerance);
}

INSTANTIATE_TEST_SUITE_P(AudioFile, Alignment,
                         ::testing::Values(AlignCase{"wav", 22050}, AlignCase{"m4a", 22050}, AlignCase{"m4a", 44100},
                                           AlignCase{"qta", 16000}, AlignCase{"mp3", 22050},
                                           AlignCase{"flac", 44100}),
                         [](const auto &info) { return std::string(info.param.ext) + "_" + std::to_string(info.param.rate); });

// --- Time ranges ------------------------------------------------------------------------------

struct RangeCase
{
    const char *name;
    const char *ext;
    double start;
    // No value means up to the end of the file.
    std::optional<double> duration;
    // What is really there, not what was asked: starting at 3.5 s and asking for 2 s of the 4 s
    // file leaves 0.5 s. A stretch wholly beyond the file is an empty success, not a failure.
    double expectedSeconds;
    // A value of 0 skips the pitch check, leaving only the length to be compared.
    double firstHz; // pitch right after the start; 0 when nothing is expected
};

class Ranges : public ::testing::TestWithParam<RangeCase>
{
};

TEST_P(Ranges, GiveExactlyTheStretchAsked)
{
    const RangeCase c = GetParam();
    auto samples = read(stepsFile(c.ext), 22050, c.start, c.duration);
    ASSERT_TRUE(samples.ok()) << qPrintable(samples.error());
    EXPECT_NEAR(double(samples->size()), c.expectedSeconds * 22050, 0.004 * 22050);
    if (c.firstHz > 0) {
        // At most 8000 samples, about 0.36 s, so that the head stays inside one step. From 1.5 s
        // the 500 Hz step lasts another 0.5 s; a longer head would run into 700 Hz.
        std::vector<float> head(samples->begin(), samples->begin() + std::min<long>(long(samples->size()), 8000));
        EXPECT_NEAR(peakFrequency(head, 22050), c.firstHz, 4.0);
    }
}

// The negative start shows how such a request is read: from -3 s for 1 s gives a full second of
// the 300 Hz step, so the start moves to 0 and the duration is counted from there.
INSTANTIATE_TEST_SUITE_P(AudioFile, Ranges,
                         ::testing::Values(RangeCase{"wav_middle", "wav", 1.5, 1.0, 1.0, 500},
                                           RangeCase{"m4a_middle", "m4a", 1.5, 1.0, 1.0, 500},
                                           RangeCase{"m4a_late_start", "m4a", 2.05, 0.5, 0.5, 700},
                                           RangeCase{"mp3_middle", "mp3", 1.5, 1.0, 1.0, 500},
                                           RangeCase{"m4a_to_the_end", "m4a", 3.0, std::nullopt, 1.0, 900},
                                           RangeCase{"m4a_past_the_end", "m4a", 3.5, 2.0, 0.5, 0},
                                           RangeCase{"m4a_negative_start", "m4a", -3.0, 1.0, 1.0, 300},
                                           RangeCase{"wav_beyond_the_file", "wav", 10.0, 1.0, 0.0, 0},
                                           RangeCase{"m4a_beyond_the_file", "m4a", 10.0, 1.0, 0.0, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

// A read that starts in the middle has to find its place in a compressed stream and settle its
// resampler, and neither may show in the result. Both WAV and AAC are compared, since only the
// second has to decode packets that depend on the ones before.
TEST(AudioFile, ARangeMatchesTheSameStretchOfTheWholeFile)
{
    for (const char *ext : {"wav", "m4a"}) {
        SCOPED_TRACE(ext);
        auto whole = read(stepsFile(ext), 22050);
        auto part = read(stepsFile(ext), 22050, 1.5, 1.0);
        ASSERT_TRUE(whole.ok() && part.ok());
        ASSERT_EQ(part->size(), size_t(22050));
        // 1.5 s at 22050 Hz is exactly 33075 samples, so the two reads share one sample grid and
        // can be compared index by index.
        const size_t offset = size_t(1.5 * 22050);
        float worst = 0;
        for (size_t i = 0; i < part->size(); ++i)
            worst = std::max(worst, std::fabs((*part)[i] - (*whole)[offset + i]));
        EXPECT_LT(worst, 1e-3f);
    }
}

// --- Several tracks ---------------------------------------------------------------------------

TEST(AudioFile, TwoTracksAreMixedAtHalfWeightEach)
{
    const QString folder = freshFolder();
    // The tracks differ in rate and channel count on purpose: each has to be brought to mono at
    // the output rate before they can be added. Halving amplitudes of 0.6 gives two tones of 0.3.
    ASSERT_TRUE(writeTone(folder + "/a.wav", 440, 2.0, 44100, 1, 0.6));
    ASSERT_TRUE(writeTone(folder + "/b.wav", 660, 2.0, 48000, 2, 0.6));
    for (const char *ext : {"m4a", "qta"}) {
        SCOPED_TRACE(ext);
        const QString path = folder + "/two." + ext;
        ASSERT_TRUE(writeTwoTrackFile(path, folder + "/a.wav", folder + "/b.wav"));

        auto info = probe(path);
        ASSERT_TRUE(info.ok()) << qPrintable(info.error());
        EXPECT_EQ(info->audioTracks, 2);

        auto samples = read(path, 22050);
        ASSERT_TRUE(samples.ok()) << qPrintable(samples.error());
        EXPECT_NEAR(double(samples->size()) / 22050, 2.0, 0.01);
        // Each tone at half its level: rms of the sum is sqrt(2 · (0.3²/2)) = 0.3.
        EXPECT_NEAR(rms(*samples, 4410, 4410 + 22050), 0.3, 0.015);
        // Both pitches present, at the same strength.
        dsp::RealFft fft(8192);
        // Starts 0.2 s in, past the codec's onset. The length check above is an expectation that
        // does not stop the test, while this copy needs 4410 + 8192 samples to exist.
        std::vector<float> frame(samples->begin() + 4410, samples->begin() + 4410 + 8192);
        const auto window = dsp::hannPeriodic(8192);
        for (size_t i = 0; i < frame.size(); ++i)
            frame[i] *= window[i];
        std::vector<std::complex<float>> spectrum(size_t(fft.bins()));
        fft.forward(frame, spectrum);
        // Bins are 22050 / 8192, about 2.7 Hz, apart, so 440 Hz is looked up at bin 163 and 660 Hz
        // at bin 245. Neither tone sits exactly on its bin, which lowers the two readings by
        // different amounts; the 0.15 below leaves room for that.
        const auto at = [&](double hz) { return std::abs(spectrum[size_t(std::lround(hz * 8192 / 22050))]); };
        EXPECT_NEAR(at(440) / at(660), 1.0, 0.15);
    }
}

// --- Metadata ---------------------------------------------------------------------------------

TEST(AudioFile, CreationTimeComesFromTheContainerTag)
{
    const QString folder = freshFolder();
    // Whole seconds in UTC, so the value can go through a text tag with no fraction or time zone
    // to lose.
    const QDateTime when(QDate(2023, 7, 14), QTime(18, 30, 5), Qt::UTC);
    struct Case
    {
        const char *name;
        std::optional<QDateTime> tag;
    } cases[] = {{"tagged.m4a", when}, {"tagged.qta", when}, {"untagged.m4a", std::nullopt}, {"plain.wav", std::nullopt}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + "/" + c.name;
        ASSERT_TRUE(convertAudio(toneFile("wav"), path, c.tag));
        auto info = probe(path);
        ASSERT_TRUE(info.ok()) << qPrintable(info.error());
        // Stops here on a mismatch, because the lines below dereference creationTime whenever a
        // tag was written. The untagged files must give no time at all, not a substitute such as
        // the file's own date.
        ASSERT_EQ(info->creationTime.has_value(), c.tag.has_value());
        if (c.tag) {
            EXPECT_EQ(*info->creationTime, *c.tag);
            // Comparing two QDateTime values compares moments, so a local time for the same moment
            // would pass the line above. The time spec needs its own check.
            EXPECT_EQ(info->creationTime->timeSpec(), Qt::UTC);
        }
    }
}

// --- Bad inputs -------------------------------------------------------------------------------

struct BadFile
{
    const char *name;
    // Makes the file in the given folder when the case runs and returns the path to try. Cases
    // about URLs or an empty path make nothing and only return the string.
    std::function<QString(const QString &folder)> make;
    const char *probeReason; // nullptr: probing succeeds
    const char *readReason;
};

// The kind each failure text comes with.
ErrorKind kindOf(const char *reason)
{
    // Turned into a std::string so that the comparisons are by content and not by pointer. Any
    // text not matched below counts as readFailed, so a reason with a kind of its own needs a
    // branch here.
    const std::string text = reason;
    if (text == kNoAudio)
        return ErrorKind::noAudio;
    if (text == kNotLocal)
        return ErrorKind::notLocal;
    if (text == kTooLong)
        return ErrorKind::tooLong;
    return ErrorKind::readFailed;
}

// Sends each path through probe, readMono and MonoDecoder, and expects the same reason and kind
// from the last two. The pipe and the device are there because reading them like files would not
// end: a pipe with no writer blocks when opened for reading, and /dev/zero has no end. The WAV cut
// at 20 bytes stops inside its 44-byte header.
TEST(AudioFile, BadFilesGiveAFailureWithAReason)
{
    const QString folder = freshFolder();
    const QString m4a = toneFile("m4a");
    const QString wav = toneFile("wav");
    const std::vector<BadFile> cases = {
        {"missing file", [](const QString &f) { return f + "/nothing-here.m4a"; }, kReadFailed, kReadFailed},
        {"directory", [](const QString &f) { QDir().mkpath(f + "/dir.m4a"); return f + "/dir.m4a"; }, kReadFailed, kReadFailed},
        {"empty path", [](const QString &) { return QString(); }, kReadFailed, kReadFailed},
        {"named pipe", [](const QString &f) { ::mkfifo(QFile::encodeName(f + "/pipe.m4a").constData(), 0600); return f + "/pipe.m4a"; }, kReadFailed, kReadFailed},
        {"device", [](const QString &) { return QString("/dev/zero"); }, kReadFailed, kReadFailed},
        {"zero-length file", [](const QString &f) { writeTextFile(f + "/empty.m4a", ""); return f + "/empty.m4a"; }, kReadFailed, kReadFailed},
        {"text named m4a", [](const QString &f) { writeTextFile(f + "/text.m4a"); return f + "/text.m4a"; }, kReadFailed, kReadFailed},
        {"random bytes named m4a", [](const QString &f) { writeRandomBytes(f + "/random.m4a", 200000, 7); return f + "/random.m4a"; }, kReadFailed, kReadFailed},
        {"random bytes named wav", [](const QString &f) { writeRandomBytes(f + "/random.wav", 200000, 8); return f + "/random.wav"; }, kReadFailed, kReadFailed},
        {"m4a cut before its index", [m4a](const QString &f) { writeTruncatedCopy(m4a, f + "/cut.m4a", QFileInfo(m4a).size() / 2); return f + "/cut.m4a"; }, kReadFailed, kReadFailed},
        {"wav cut inside its header", [wav](const QString &f) { writeTruncatedCopy(wav, f + "/cut.wav", 20); return f + "/cut.wav"; }, kReadFailed, kReadFailed},
        // The container opens and a few frames decode, but the rest of its audio is noise.
        {"m4a whose audio data is garbled", [m4a](const QString &f) { writeGarbledAudioCopy(m4a, f + "/garbled.m4a"); return f + "/garbled.m4a"; }, nullptr, kReadFailed},
        {"video without audio", [](const QString &f) {
             runTool("ffmpeg", {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc=duration=1:size=64x64:rate=10",
                                "-c:v", "mpeg4", f + "/video.mp4"});
             return f + "/video.mp4"; }, kNoAudio, kNoAudio},
        {"http URL", [](const QString &) { return QString("http://example.com/memo.m4a"); }, kNotLocal, kNotLocal},
        {"file URL", [wav](const QString &) { return "file://" + wav; }, kNotLocal, kNotLocal},
        {"concat protocol", [wav](const QString &) { return "concat:" + wav + "|" + wav; }, kNotLocal, kNotLocal},
    };
    for (const BadFile &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.make(folder);
        auto info = probe(path);
        // Only the garbled m4a has no probe reason: its header is intact, so probing succeeds and
        // the damage shows only when the audio is decoded.
        if (c.probeReason) {
            EXPECT_EQ(info.error(), QString::fromLatin1(c.probeReason));
            EXPECT_EQ(info.kind(), kindOf(c.probeReason));
        } else {
            EXPECT_TRUE(info.ok()) << qPrintable(info.error());
        }
        auto samples = read(path);
        EXPECT_EQ(samples.error(), QString::fromLatin1(c.readReason));
        EXPECT_EQ(samples.kind(), kindOf(c.readReason));
        auto decoder = MonoDecoder::open(path, DecodeRequest{});
        // A decoder may refuse the file when opened or at its first read, and either is accepted.
        // What matters is that the caller gets the same reason and kind as from readMono.
        if (decoder.ok()) {
            auto run = (*decoder)->read();
            EXPECT_EQ(run.error(), QString::fromLatin1(c.readReason));
            EXPECT_EQ(run.kind(), kindOf(c.readReason));
        } else {
            EXPECT_EQ(decoder.error(), QString::fromLatin1(c.readReason));
            EXPECT_EQ(decoder.kind(), kindOf(c.readReason));
        }
    }
}

// The highest resident memory of the whole process so far, which Linux gives in kilobytes. It
// never goes down, so the difference of two calls shows only growth beyond the earlier peak.
long peakKilobytes()
{
    struct rusage usage = {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A header claiming a rate or a channel count no audio file carries is a damaged file: every
// reader refuses it before decoding, at once and without sizing anything by the claim.
TEST(AudioFile, ForgedRatesAndChannelCountsAreRefusedByEveryReader)
{
    const QString folder = freshFolder();
    const QString wav = folder + "/seed.wav";
    ASSERT_TRUE(writeTone(wav, 440, 0.3, 16000));
    // One short 16 kHz mono tone in four containers, because each stores its rate and channel
    // count in its own way. The m4a holds ALAC, and the others are made from the same WAV.
    QMap<QString, QString> seeds{{"wav", wav}};
    for (const char *ext : {"aiff", "caf"}) {
        seeds[ext] = folder + "/seed." + ext;
        ASSERT_TRUE(convertAudio(wav, seeds[ext]));
    }
    seeds["m4a"] = folder + "/seed.m4a";
    ASSERT_TRUE(writeAlac(wav, seeds["m4a"]));

    struct Claim
    {
        const char *why;
        double rate;
        quint32 channels;
    };
    // Each row is wrong in one respect only. The channel rows keep the 16000 Hz that the honest
    // copy below is read with, so their refusal can come only from the channel count; 384001 and
    // 7999 sit just outside the accepted rates.
    const Claim claims[] = {
        {"862 MHz", 862269824, 1},  {"100 MHz", 100e6, 1},        {"2 GHz", 2e9, 1},
        {"4 GHz", 4294967295.0, 1}, {"just over 384 kHz", 384001, 1}, {"under 8 kHz", 7999, 1},
        {"no rate", 0, 1},          {"65 channels", 16000, 65},   {"255 channels", 16000, 255},
    };
    for (auto seed = seeds.cbegin(); seed != seeds.cend(); ++seed) {
        QFile in(seed.value());
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        // The forging itself changes nothing else: an honest claim still reads.
        {
            const auto honest = withForgedFormat(bytes, 16000, 1);
            ASSERT_TRUE(honest) << qPrintable(seed.key());
            const QString path = folder + "/honest." + seed.key();
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(*honest);
            out.close();
            EXPECT_TRUE(probe(path)) << qPrintable(seed.key());
            EXPECT_TRUE(read(path)) << qPrintable(seed.key());
        }
        for (const Claim &claim : claims) {
            SCOPED_TRACE(seed.key().toStdString() + ", " + claim.why);
            const auto forged = withForgedFormat(bytes, claim.rate, claim.channels);
            ASSERT_TRUE(forged);
            const QString path = folder + "/forged." + seed.key();
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(*forged);
            // Closed before any reader opens the path, so that the bytes still in QFile's buffer
            // are on disk.
            out.close();

            // Taken after the forged file is written and before the first reader, so the growth
            // measured is that of the readers. The same holds for the timer, whose one second
            // covers all of them together.
            const long before = peakKilobytes();
            QElapsedTimer timer;
            timer.start();
            const auto info = probe(path);
            EXPECT_FALSE(info);
            if (!info) {
                EXPECT_EQ(info.kind(), ErrorKind::readFailed);
            }
            const auto mono = read(path);
            EXPECT_FALSE(mono);
            if (!mono) {
                EXPECT_EQ(mono.kind(), ErrorKind::readFailed);
            }
            // Reports trouble in the failure member of what it returns, unlike the other readers
            // here, which return a Result.
            const MonoAtRates rates = MonoDecoder::readAllAt(path, DecodeRequest{}, {16000, 44100});
            EXPECT_TRUE(rates.failure.has_value());
            // The refusal must not depend on the rate asked for, so the reader is tried with 0 and
            // with a real rate.
            for (int fileRate : {0, 48000}) {
                MultichannelRequest asked;
                asked.sampleRate = fileRate;
                const auto reader = MultichannelReader::open(path, asked);
                EXPECT_FALSE(reader);
                if (!reader) {
                    EXPECT_EQ(reader.kind(), ErrorKind::readFailed);
                }
            }
            // A hang guard, not a speed target: the unrefused file took many seconds.
            EXPECT_LT(timer.elapsed(), 1000);
            EXPECT_LT(peakKilobytes() - before, 64 * 1024) << "more than 64 MB went to a refused file";
        }
    }
}

TEST(AudioFile, AnAudioTrackWithNoSoundReadsAsEmpty)
{
    // A recording stopped as soon as it started is readable; it simply holds nothing.
    const QString path = freshFolder() + "/none.wav";
    ASSERT_TRUE(writeWav(path, {}, 44100));
    const auto samples = read(path);
    ASSERT_TRUE(samples.ok()) << qPrintable(samples.error());
    EXPECT_TRUE(samples->empty());
    auto decoder = MonoDecoder::open(path, DecodeRequest{});
    ASSERT_TRUE(decoder.ok()) << qPrintable(decoder.error());
    // Empty at the first read is also how the end of a stream looks, so a loop that stops at an
    // empty run handles this file without a special case.
    const auto first = (*decoder)->read();
    ASSERT_TRUE(first.ok()) << qPrintable(first.error());
    EXPECT_TRUE(first->empty());
}

TEST(AudioFile, DamagedButReadableFilesGiveWhatIsThere)
{
    // Half a WAV plays as half the sound; AAC with its index first, cut short, as far as it goes.
    const QString folder = freshFolder();
    const QString wav = toneFile("wav");
    // The 44-byte header plus 44100 samples of two bytes each, exactly one second. The header
    // still promises two, so the reader has to go by the bytes present.
    ASSERT_TRUE(writeTruncatedCopy(wav, folder + "/half.wav", 44 + 44100 * 2));
    auto half = read(folder + "/half.wav", 44100);
    ASSERT_TRUE(half.ok()) << qPrintable(half.error());
    EXPECT_EQ(half->size(), size_t(44100));

    const QString faststart = folder + "/faststart.m4a";
    // With faststart the index stands before the audio, so a copy cut in half still has it and can
    // be decoded. The ordinary m4a cut the same way among the bad files loses its index and fails.
    ASSERT_TRUE(runTool("ffmpeg", {"-nostdin", "-loglevel", "error", "-y", "-i", wav, "-c:a", "aac", "-movflags",
                                   "+faststart", faststart}));
    ASSERT_TRUE(writeTruncatedCopy(faststart, folder + "/faststart-cut.m4a", QFileInfo(faststart).size() / 2));
    auto cut = read(folder + "/faststart-cut.m4a", 22050);
    ASSERT_TRUE(cut.ok()) << qPrintable(cut.error());
    // Half the bytes are not exactly half the time, since the index takes room and AAC packets
    // vary in size. The bounds ask only for something between 0.5 and 1.5 s.
    EXPECT_GT(cut->size(), size_t(0.5 * 22050));
    EXPECT_LT(cut->size(), size_t(1.5 * 22050));
}

TEST(AudioFile, BadRequestsAreRefusedBeforeReading)
{
    // A good file, so the reason given can come only from the request. The rates 999 and 192001
    // are refused, as are a start that is not finite and a duration that is zero, negative or not
    // finite. A negative start is missing here because it is accepted, as the range cases show.
    const QString path = toneFile("wav");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        int rate;
        double start;
        std::optional<double> duration;
        const char *reason;
    } cases[] = {
        {0, 0, std::nullopt, kBadSampleRate},     {-22050, 0, std::nullopt, kBadSampleRate},
        {999, 0, std::nullopt, kBadSampleRate},   {192001, 0, std::nullopt, kBadSampleRate},
        {22050, nan, std::nullopt, kBadTimeRange}, {22050, inf, std::nullopt, kBadTimeRange},
        {22050, 0, 0.0, kBadTimeRange},           {22050, 0, -1.0, kBadTimeRange},
        {22050, 0, nan, kBadTimeRange},           {22050, 0, inf, kBadTimeRange},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rate);
        EXPECT_EQ(read(path, c.rate, c.start, c.duration).error(), QString::fromLatin1(c.reason));
    }
}

TEST(AudioFile, MoreThanFourHoursIsRefusedAsTooLong)
{
    // A sparse 2 GB WAV of 8 kHz 16-bit silence: about 37 hours that take no room on disk.
    const QString path = freshFolder() + "/huge.wav";
    // 2147479552 bytes at 16000 bytes a second is about 134217 s, or 37 hours. Adding 36 for the
    // RIFF size still fits the 32-bit field.
    const qint64 dataBytes = 0x7ffff000;
    ASSERT_TRUE(writeWav(path, {}, 8000));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const quint32 riffSize = quint32(36 + dataBytes), dataSize = quint32(dataBytes);
    // Bytes 4 and 40 of the plain 44-byte header hold the RIFF size and the data size. Both are
    // rewritten to match the length the file is about to get.
    file.seek(4);
    file.write(reinterpret_cast<const char *>(&riffSize), 4);
    file.seek(40);
    file.write(reinterpret_cast<const char *>(&dataSize), 4);
    // Growing the file adds zeros, which are silence in 16-bit PCM, without writing them out.
    ASSERT_TRUE(file.resize(44 + dataBytes));
    file.close();

    EXPECT_EQ(read(path, 22050).error(), QString::fromLatin1(kTooLong));
    EXPECT_EQ(read(path, 22050).kind(), ErrorKind::tooLong);
    EXPECT_EQ(MonoDecoder::open(path, DecodeRequest{}).error(), QString::fromLatin1(kTooLong));
    // A minute of it is a fair request.
    auto minute = read(path, 22050, 3600, 60.0);
    ASSERT_TRUE(minute.ok()) << qPrintable(minute.error());
    EXPECT_NEAR(double(minute->size()), 60.0 * 22050, 30.0);
}

// --- Streaming, stopping, threads -------------------------------------------------------------

TEST(AudioFile, TheStreamGivesTheSameSamplesAsOneRead)
{
    const QString path = stepsFile("m4a");
    auto whole = read(path, 22050);
    ASSERT_TRUE(whole.ok());
    // The default request must mean 22050 Hz from the start of the file, because the result is
    // compared exactly with a read made with those values.
    auto decoder = MonoDecoder::open(path, DecodeRequest{});
    ASSERT_TRUE(decoder.ok()) << qPrintable(decoder.error());
    std::vector<float> joined;
    int runs = 0;
    for (;;) {
        auto run = (*decoder)->read();
        ASSERT_TRUE(run.ok()) << qPrintable(run.error());
        if (run->empty())
            break;
        ++runs;
        joined.insert(joined.end(), run->begin(), run->end());
    }
    // More than one run, or the test would not show that joining runs leaves no seam.
    EXPECT_GT(runs, 1);
    EXPECT_EQ(joined, *whole);
    // The position counts samples handed out at the output rate, so at the end it equals the
    // joined length. Reading again after the end stays a success with nothing in it.
    EXPECT_EQ((*decoder)->position(), qint64(joined.size()));
    EXPECT_TRUE((*decoder)->read()->empty());
}

// Runs read one at a time from the buffer a reader keeps and fills again: each run, as it is
// handed out, is exactly its stretch of the recording (float samples that differ from frame to
// frame, read at their own rate), and together they are all of it.
TEST(AudioFile, RunsHandedOutOfAReusedBufferAreEachTheirOwnStretch)
{
    const QString folder = freshFolder();
    constexpr int kRate = 44100;
    // 133077 frames. The odd 777 keep the length from being a whole number of seconds, so the end
    // of the recording is tested with an uneven remainder.
    constexpr size_t kFrames = 3 * kRate + 777;
    std::vector<float> stereo(2 * kFrames), mono(kFrames);
    for (size_t i = 0; i < kFrames; ++i) {
        // Ramps of 40000 and 30000 frames, one for each channel, so a run that is shifted,
        // repeated or has its channels swapped differs from the expected samples. They are written
        // as floats, which lets the comparison be exact.
        stereo[2 * i] = float(i % 40000) / 40000.0f - 0.5f;
        stereo[2 * i + 1] = 0.5f - float(i % 30000) / 30000.0f;
        mono[i] = stereo[2 * i];
    }
    ASSERT_TRUE(writeWav(folder + "/stereo.wav", stereo, kRate, 2, WavSamples::Float32));
    ASSERT_TRUE(writeWav(folder + "/mono.wav", mono, kRate, 1, WavSamples::Float32));
    // Two tracks that do not end their packets together: a run leaves samples of one behind.
    ASSERT_TRUE(writeTone(folder + "/a.wav", 440, 3.0, 44100, 1, 0.6));
    ASSERT_TRUE(writeTone(folder + "/b.wav", 660, 3.0, 48000, 2, 0.6));
    ASSERT_TRUE(writeTwoTrackFile(folder + "/two.m4a", folder + "/a.wav", folder + "/b.wav"));

    using Runs = std::function<Result<std::span<const float>>()>;
    // The open member starts a fresh reader and returns a function that hands out one run per
    // call, so the same loop can check both reader classes.
    struct Case
    {
        const char *name;
        std::function<Runs()> open;
        std::vector<float> whole;
    };
    auto multichannel = [&](const QString &name, double start, std::optional<double> end) {
        // Captures by value because the reader is opened later, in the loop over the cases, when
        // the temporary QString made from the name is already gone.
        return [=]() -> Runs {
            MultichannelRequest request;
            request.start = start;
            request.end = end;
            // Held by a shared_ptr because std::function needs a target that can be copied. The
            // returned lambda also keeps the reader alive, and with it the buffer its spans point
            // into.
            std::shared_ptr<MultichannelReader> reader = MultichannelReader::open(folder + name, request).value();
            return [reader] { return reader->readRun(); };
        };
    };
    auto monoDecoder = [&](const QString &name) {
        return [=]() -> Runs {
            DecodeRequest request;
            request.sampleRate = kRate;
            std::shared_ptr<MonoDecoder> decoder = MonoDecoder::open(folder + name, request).value();
            return [decoder] { return decoder->readRun(); };
        };
    };
    // Frames 22050 to 89434, neither end tied to a packet border. The stereo vector holds two
    // samples a frame, hence the doubled offsets when the expected stretch is cut out of it.
    const size_t from = kRate / 2, to = 2 * kRate + 1234;
    const std::vector<Case> cases = {
        {"two channels", multichannel("/stereo.wav", 0, std::nullopt), stereo},
        {"a stretch of two channels", multichannel("/stereo.wav", double(from) / kRate, double(to) / kRate),
         std::vector<float>(stereo.begin() + 2 * from, stereo.begin() + 2 * to)},
        {"one channel, as it is", multichannel("/mono.wav", 0, std::nullopt), mono},
        {"mono", monoDecoder("/mono.wav"), mono},
        {"two tracks mixed", monoDecoder("/two.m4a"), read(folder + "/two.m4a", kRate).value()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Runs next = c.open();
        size_t at = 0;
        int runs = 0;
        for (;;) {
            const auto run = next();
            ASSERT_TRUE(run.ok()) << qPrintable(run.error());
            if (run->empty())
                break;
            ++runs;
            // Has to come before the comparison, which takes its length from the run and would
            // otherwise read past the expected samples.
            ASSERT_LE(at + run->size(), c.whole.size());
            // Compared at once, before the next call fills the buffer the span points into.
            // Collecting the spans and comparing them afterwards would look at overwritten
            // samples.
            const auto differs = std::mismatch(run->begin(), run->end(), c.whole.begin() + qint64(at));
            if (differs.first != run->end()) {
                ADD_FAILURE() << "run " << runs << " differs at sample " << at + size_t(differs.first - run->begin());
                break;
            }
            at += run->size();
        }
        // At least three runs, so the buffer has been filled again more than once.
        EXPECT_GT(runs, 2);
        EXPECT_EQ(at, c.whole.size());
    }
}

TEST(AudioFile, TheStopFlagEndsDecodingEarly)
{
    const QString path = stepsFile("m4a");
    std::atomic<bool> stop{false};
    DecodeRequest request;
    // The request holds only the address, so the flag is declared before the decoder and outlives
    // it.
    request.stop = &stop;
    auto decoder = MonoDecoder::open(path, request);
    ASSERT_TRUE(decoder.ok());
    auto first = (*decoder)->read();
    ASSERT_TRUE(first.ok());
    EXPECT_FALSE(first->empty());
    stop = true;
    auto rest = (*decoder)->readAll();
    ASSERT_TRUE(rest.ok());
    // The file gives about 88200 samples at 22050 Hz. Less than 22050 in all, the run read before
    // the stop included, means decoding ended within the first of its four seconds.
    EXPECT_LT(first->size() + rest->size(), size_t(22050));
    EXPECT_TRUE((*decoder)->stopped());

    // Stopped before the first packet: an empty result, not a failure.
    auto none = readMono(path, request);
    ASSERT_TRUE(none.ok()) << qPrintable(none.error());
    EXPECT_TRUE(none->empty());
}

TEST(AudioFile, ParallelDecodesAgreeWithASerialOne)
{
    // All paths are made here, on one thread, since the helpers keep their maps without a lock.
    // The expected samples are also decoded before any thread starts.
    const QStringList paths = {stepsFile("m4a"), stepsFile("mp3"), toneFile("flac"), burstFile("qta")};
    std::vector<std::vector<float>> expected;
    for (const QString &path : paths)
        expected.push_back(read(path).value());
    // One counter for each thread, so the threads share no variable they write to; the counters
    // are added up only after every join.
    std::vector<int> mismatches(8, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round) {
                // Starts each thread at a different file and moves on each round: thread 3 reads
                // files 3, 0 and 1. With eight threads and four files, different files and the
                // same file are both decoded side by side.
                const int which = (t + round) % int(paths.size());
                auto got = read(paths[which]);
                if (!got.ok() || *got != expected[size_t(which)])
                    ++mismatches[size_t(t)];
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(std::accumulate(mismatches.begin(), mismatches.end(), 0), 0);
}

// One decode for several rates: each rate's buffer is what a decode at that rate alone gives,
// sample for sample, from one open of the file; a file that cannot be read fails at every rate
// with the failure a single read gives, and one cut short gives what is there at each rate.
TEST(AudioFile, OneDecodeAtSeveralRatesGivesEachRateItsOwnDecode)
{
    const QString folder = freshFolder();
    ASSERT_TRUE(writeTone(folder + "/a.wav", 440, 2.0, 44100, 1, 0.6));
    ASSERT_TRUE(writeTone(folder + "/b.wav", 660, 2.0, 48000, 2, 0.6));
    ASSERT_TRUE(writeTwoTrackFile(folder + "/two.m4a", folder + "/a.wav", folder + "/b.wav"));
    const QString faststart = folder + "/faststart.m4a";
    ASSERT_TRUE(runTool("ffmpeg", {"-nostdin", "-loglevel", "error", "-y", "-i", toneFile("wav"), "-c:a", "aac",
                                   "-movflags", "+faststart", faststart}));
    ASSERT_TRUE(writeTruncatedCopy(faststart, folder + "/faststart-cut.m4a", QFileInfo(faststart).size() / 2));
    writeRandomBytes(folder + "/random.m4a", 200000, 7);

    struct Case
    {
        const char *name;
        QString path;
        double start;
        std::optional<double> duration;
    };
    const std::vector<Case> cases = {
        {"AAC", stepsFile("m4a"), 0, std::nullopt},
        {"MP3", stepsFile("mp3"), 0, std::nullopt},
        {"FLAC", toneFile("flac"), 0, std::nullopt},
        {"48 kHz stereo beside 44.1 kHz mono, two tracks", folder + "/two.m4a", 0, std::nullopt},
        {"a stretch of the middle", stepsFile("m4a"), 1.25, 1.5},
        {"AAC cut short", folder + "/faststart-cut.m4a", 0, std::nullopt},
        {"random bytes", folder + "/random.m4a", 0, std::nullopt},
    };
    // Neither ascending nor descending, so results put in order of rate instead of the order asked
    // would be caught below.
    const std::vector<int> rates = {44100, 11025, 16000};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DecodeRequest request;
        request.start = c.start;
        request.duration = c.duration;
        // The counter keeps running across tests, so only the difference means anything. It is
        // read again right after readAllAt, before the single reads below add opens of their own.
        // The random bytes count as one open too, although they cannot be decoded.
        const qint64 before = MonoDecoder::opensSoFar();
        const MonoAtRates once = MonoDecoder::readAllAt(c.path, request, rates);
        EXPECT_EQ(MonoDecoder::opensSoFar() - before, 1);
        EXPECT_FALSE(once.stopped);
        for (size_t k = 0; k < rates.size(); ++k) {
            SCOPED_TRACE(rates[k]);
            const Result<std::vector<float>> alone = read(c.path, rates[k], c.start, c.duration);
            // The single read decides what to expect: if it fails, the combined decode must have
            // failed with the same kind and text, and there are no samples to compare.
            if (!alone) {
                ASSERT_TRUE(once.failure);
                EXPECT_EQ(once.failure->kind, alone.failure().kind);
                EXPECT_EQ(once.failure->text(), alone.failure().text());
                continue;
            }
            ASSERT_FALSE(once.failure) << qPrintable(once.failure->text());
            // One buffer for each rate, in the order of the request; this must hold before index k
            // is used.
            ASSERT_EQ(once.samples.size(), rates.size());
            EXPECT_EQ(once.samples[k], *alone);
        }
    }
}

} // namespace
} // namespace vellory::audio
