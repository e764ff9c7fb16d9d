// Reading recordings for key and tempo: the 22050 Hz mono reader, its limits and its failures.
#include "analysis/features/audio_analysis.h"
#include "analysis/features/audio_analysis_examples.h"
#include "analysis/features/spectrum.h"

#include "fixtures/audio_fixtures.h"
#include "platform/logger.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace vellory;
namespace AA = vellory::AudioAnalysis;
namespace fx = vellory::fixtures;

namespace {

// Level of the strongest spectrum bin near `hz` in the first 8192 samples after `from`.
float levelAt(const std::vector<float> &samples, double hz, std::size_t from = 22050)
{
    // A bin is 22050 / 8192, about 2.7 Hz, wide, so 330 Hz falls at 122.6 and rounds to bin 123;
    // the search covers 121 to 125, as a tone between bins spreads over its neighbours. The caller
    // must pass at least `from` + 8192 samples, 30242 by default, and a pitch whose bin lies
    // within 2 to 4093, because nothing here checks either.
    Spectrum s(8192);
    std::vector<float> mags(4096);
    s.magnitudes(samples.data() + from, mags.data());
    const int bin = int(std::lround(hz * 8192 / 22050.0));
    return *std::max_element(mags.begin() + bin - 2, mags.begin() + bin + 3);
}

} // namespace

TEST(AudioAnalysisFile, UnreadableFilesAreLoggedAndGiveNothing)
{
    const QString dir = fx::freshFolder();
    const QString tone = QDir(dir).filePath("tone.wav");
    ASSERT_TRUE(fx::writeTone(tone, 440, 5));
    ASSERT_TRUE(fx::convertAudio(tone, QDir(dir).filePath("tone.m4a")));
    struct Case
    {
        const char *name;
        QString path;
    };
    // The files are made below by index into this table, so a new order here needs the same change
    // there. "missing" is never created, and "a folder" is the test's own directory.
    const Case cases[] = {
        {"missing", QDir(dir).filePath("nothing here.m4a")},
        {"text", QDir(dir).filePath("notes.m4a")},
        {"random bytes", QDir(dir).filePath("noise.wav")},
        {"header only", QDir(dir).filePath("cut.m4a")},
        {"a folder", dir},
        {"no audio track", QDir(dir).filePath("trackless.m4a")},
    };
    ASSERT_TRUE(fx::writeTextFile(cases[1].path));
    ASSERT_TRUE(fx::writeRandomBytes(cases[2].path, 20000));
    ASSERT_TRUE(fx::writeTruncatedCopy(QDir(dir).filePath("tone.m4a"), cases[3].path, 40));
    // The MP4 muxer leaves an empty track out: a valid file without any audio track.
    const QString empty = QDir(dir).filePath("empty.wav");
    ASSERT_TRUE(fx::writeSamples(empty, {}, 22050));
    ASSERT_TRUE(fx::convertAudio(empty, cases[5].path));
    for (const Case &c : cases) {
        // A fresh capture for each case keeps its count to the one entry that this read logs.
        LogCapture capture;
        EXPECT_FALSE(AA::estimateFromFile(c.path, 0)) << c.name;
        // This has to stop the test, since the next two lines read entry 0.
        ASSERT_EQ(capture.entries().size(), 1) << c.name;
        EXPECT_EQ(capture.entries()[0].level, LogLevel::Error);
        EXPECT_TRUE(capture.lines()[0].startsWith("Could not analyse a memo: ")) << capture.lines()[0].toStdString();
    }
}

TEST(AudioAnalysisFile, ReaderGivesMono22050WithinItsLimits)
{
    const QString dir = fx::freshFolder();
    const QString path = QDir(dir).filePath("long.wav");
    // 100 s of stereo at 44.1 kHz
    ASSERT_TRUE(fx::writeTone(path, 330, 100, 44100, 2));
    const auto ninety = AA::readMono(path, 0, AA::kKeyTempoSeconds);
    ASSERT_TRUE(ninety) << ninety.error().toStdString();
    // 1984500 samples, give or take two for rounding in the resampling. Channels left interleaved
    // or a rate left at 44.1 kHz would each double the count.
    EXPECT_NEAR(double(ninety->size()), 90.0 * 22050, 2) << "key and tempo hear at most 90 s";
    // The level checks the rate as well: samples still at 44.1 kHz would show the tone near bin
    // 61, outside the bins searched.
    EXPECT_GT(levelAt(*ninety, 330), 100.0f);

    // Starting at 95 s of 100 leaves 5 s, or 110250 samples, of the 90 asked for.
    const auto tail = AA::readMono(path, 95, 90);
    ASSERT_TRUE(tail);
    EXPECT_NEAR(double(tail->size()), 5.0 * 22050, 2) << "a file shorter than start + duration gives what is there";

    // The duration counts from the clamped start: measured from -3 it would end at -1 and give
    // nothing.
    const auto fromNegative = AA::readMono(path, -3, 2);
    const auto fromZero = AA::readMono(path, 0, 2);
    ASSERT_TRUE(fromNegative && fromZero);
    EXPECT_EQ(*fromNegative, *fromZero) << "a negative start reads from 0";

    const auto past = AA::readMono(path, 200, 10);
    ASSERT_TRUE(past);
    EXPECT_TRUE(past->empty());
    // A start past the end passes through the estimator as empty samples, so the result holds a
    // default Estimate instead of an error.
    const auto estimate = AA::estimateFromFile(path, 200);
    ASSERT_TRUE(estimate) << "nothing to hear is no failure";
    EXPECT_EQ(*estimate, AA::Estimate{});
}

// A recording stopped as soon as it started has an audio track with no sound in it: that is
// too little sound, not an unreadable file.
TEST(AudioAnalysisFile, AnEmptyAudioTrackGivesTheEmptyEstimate)
{
    const QString dir = fx::freshFolder();
    const QString wav = QDir(dir).filePath("empty.wav");
    ASSERT_TRUE(fx::writeSamples(wav, {}, 22050));
    const QString flac = QDir(dir).filePath("empty.flac");
    ASSERT_TRUE(fx::convertAudio(wav, flac));
    // Both formats keep a track with no samples, unlike the MP4 case above, which has no track and
    // must fail.
    for (const QString &path : {wav, flac}) {
        LogCapture capture;
        const auto samples = AA::readMono(path, 0, AA::kKeyTempoSeconds);
        ASSERT_TRUE(samples) << path.toStdString() << ": " << samples.error().toStdString();
        EXPECT_TRUE(samples->empty());
        const auto estimate = AA::estimateFromFile(path, 0);
        ASSERT_TRUE(estimate) << path.toStdString();
        EXPECT_EQ(*estimate, AA::Estimate{});
        // The capture spans both calls, so neither the read nor the estimate may log a line.
        EXPECT_TRUE(capture.lines().isEmpty()) << capture.lines().join('\n').toStdString();
    }
}

TEST(AudioAnalysisFile, TwoTracksAreHeardAsTheirMix)
{
    const QString dir = fx::freshFolder();
    const QString low = QDir(dir).filePath("low.wav"), high = QDir(dir).filePath("high.wav");
    ASSERT_TRUE(fx::writeTone(low, 220, 6));
    ASSERT_TRUE(fx::writeTone(high, 1760, 6));
    const QString both = QDir(dir).filePath("both.m4a");
    ASSERT_TRUE(fx::writeTwoTrackFile(both, low, high));
    // A reader that took just one of the tracks would miss one of the two tones, which lie far
    // apart at bins 82 and 654.
    const auto samples = AA::readMono(both, 0, 90);
    ASSERT_TRUE(samples) << samples.error().toStdString();
    EXPECT_GT(levelAt(*samples, 220), 100.0f);
    EXPECT_GT(levelAt(*samples, 1760), 100.0f);
}

TEST(AudioAnalysisFile, ContainersGiveTheSameEstimate)
{
    const QString dir = fx::freshFolder();
    const QString wav = QDir(dir).filePath("arpeggio.wav");
    // the self-check's C major arpeggio, at the app's rate
    ASSERT_TRUE(fx::writeSamples(wav, AA::toneSequence({261.63, 329.63, 392}, 0.25, 12), 22050));
    for (const char *ext : {"wav", "m4a", "mp3", "flac", "caf"}) {
        QString path = wav;
        // The WAV is the source of the other four and is read as it stands.
        if (QLatin1String(ext) != QLatin1String("wav")) {
            path = QDir(dir).filePath(QStringLiteral("arpeggio.") + QLatin1String(ext));
            ASSERT_TRUE(fx::convertAudio(wav, path)) << ext;
        }
        const auto e = AA::estimateFromFile(path, 0);
        ASSERT_TRUE(e) << ext;
        ASSERT_TRUE(e->key) << ext;
        // The key must be C major itself; its relative, A minor, does not pass.
        EXPECT_EQ(*e->key, (MusicalKey{0, false})) << ext;
        ASSERT_TRUE(e->bpm) << ext;
        // Notes 0.25 s apart come at 240 a minute, above the 180 bpm limit, so the octave below is
        // expected, within 2 %.
        EXPECT_NEAR(*e->bpm, 120, 2.4) << ext;
    }
}
