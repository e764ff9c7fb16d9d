/*
 * Splits made-up recordings into a voice stem and a music stem, then checks the files, the record
 * and what is left on disk after success, failure or cancel. Most tests go through
 * StemEngine::split, whose SplitEnvironment supplies the model, the writer and, where needed, a
 * decoded recording. ShareSplitter gives outputs known in advance and RawWriter keeps them as
 * exact floats, so stems can be compared with the cleaned recording that the fixture works out.
 * The split queues are shared by the whole process, so tests that cancel wait for them to empty
 * before looking at files.
 */
#include "analysis/stems/split_engine.h"

#include "analysis/listening/recording_audio.h"

#include "analysis/stems/stem_places.h"
#include "analysis/stems/voice_music_splitter.h"
#include "analysis/stems/window_dsp.h"
#include "platform/audio/audio_file.h"
#include "platform/audio/mono_decoder.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/ml/hub_models.h"
#include "store/state_file.h"

#include "fixtures/audio_fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <future>
#include <latch>
#include <random>
#include <thread>
#include <sys/stat.h>
#include <utime.h>

namespace vellory {
namespace {

using fixtures::WavSamples;

// A stand-in model: `share` of the spectrum is the voice, the rest the music; it can count,
// wait, fail or leave out an output.
class ShareSplitter : public StemSplitter
{
public:
    // A share of 0.3 sends 0.3 of each spectrum value to the voice and 0.7 to the music. Since the
    // transform back is linear, the voice stem should be 0.3 of the cleaned recording, sample for
    // sample, and the two stems should add up to it.
    explicit ShareSplitter(float share = 0.3f) : m_share(share) {}

    std::atomic<int> predictions{0};
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};
    int failOn = -1;           // the prediction (from 0) that fails
    bool leaveOutWave = false;
    std::function<void(int)> during; // called inside each prediction
    // Every second prediction from the first gives its index as its notes at the seam; per
    // prediction, what it was given of them (-1: nothing).
    bool seamNotes = false;
    // One entry for each prediction that did not fail, in order. It is a plain vector, so
    // predictions must not overlap, and tests read it after the split has returned.
    std::vector<float> seamIn;
    WindowEnds ends = WindowEnds::whole;

    QString modelID() const override { return QString::fromLatin1(kStemModelID); }
    WindowEnds windowEnds() const override { return ends; }
    Result<StemFeatures> predict(const StemFeatures &input) override
    {
        // Counted from 0 before anything else, so the index also numbers the windows of a single
        // split: failOn = 1 is its second window.
        const int index = predictions++;
        const int now = ++running;
        mostAtOnce = std::max(mostAtOnce.load(), now);
        if (during)
            during(index);
        --running;
        if (index == failOn)
            return Failure::of(ErrorKind::failed, "the model gave up");
        const auto seam = input.find(StemFeature::seamNotes);
        seamIn.push_back(seam == input.end() ? -1.0f : seam->second.floats()[0]);
        const MultiArray &spec = input.at(StemFeature::spec);
        MultiArray specOut({1, 2, 4, WindowDSP::bins, WindowDSP::frames});
        // One source's values: 4 channels by bins by frames. The output holds two such runs back
        // to back, so i is the voice and plane + i is the music for the same place in the
        // spectrum.
        const qsizetype plane = spec.span();
        for (qsizetype i = 0; i < plane; ++i) {
            specOut.floats()[i] = spec.floats()[i] * m_share;
            specOut.floats()[plane + i] = spec.floats()[i] * (1 - m_share);
        }
        StemFeatures out;
        out.emplace(StemFeature::specOut, std::move(specOut));
        // The wave half of the output stays as it was made and must add nothing, or the stems
        // would no longer be plain shares of the spectrum. Leaving it out altogether is how a test
        // asks for a missing output.
        if (!leaveOutWave)
            out.emplace(StemFeature::waveOut, MultiArray({1, 2, 2, WindowDSP::length}));
        if (seamNotes && index % 2 == 0) {
            MultiArray notes({1, 4});
            notes.floats()[0] = float(index);
            out.emplace(StemFeature::seamNotes, std::move(notes));
        }
        return out;
    }

private:
    float m_share;
};

// Writes raw 32-bit floats, so a test reads back exactly what the engine wrote.
class RawWriter : public StemWriter
{
public:
    // The hook is a shared pointer to a function, so a test can set or clear the function and
    // writers already made see the change. An empty function means no hook.
    RawWriter(const QString &path, std::shared_ptr<std::function<std::optional<Failure>(qint64)>> hook)
        : m_file(path), m_hook(std::move(hook))
    {
    }
    bool open() { return m_file.open(QIODevice::WriteOnly); }
    std::optional<Failure> write(std::span<const float> samples) override
    {
        // Counts samples of this writer alone, not bytes, and adds the current run before the hook
        // is asked. When the hook returns a failure, that run is not written.
        m_written += qint64(samples.size());
        if (*m_hook)
            if (auto e = (*m_hook)(m_written))
                return e;
        m_file.write(reinterpret_cast<const char *>(samples.data()), qint64(samples.size_bytes()));
        return std::nullopt;
    }
    std::optional<Failure> finish() override
    {
        m_file.close();
        return std::nullopt;
    }

private:
    QFile m_file;
    qint64 m_written = 0;
    std::shared_ptr<std::function<std::optional<Failure>(qint64)>> m_hook;
};

// A file that cannot be opened gives an empty vector, so the size checks in the tests catch a
// missing stem. Bytes left over after the last whole float are dropped.
std::vector<float> readRaw(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    std::vector<float> s(size_t(bytes.size()) / sizeof(float));
    std::memcpy(s.data(), bytes.constData(), s.size() * sizeof(float));
    return s;
}

QString writeContent(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return path;
}

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Files with -writing in their name are stems not yet moved into place. After a split has ended,
// well or badly, none of its own may remain. A folder that does not exist gives an empty list.
QStringList writingFiles(const QString &id)
{
    return QDir(stemFolder(id)).entryList({"*-writing*"}, QDir::Files);
}

// Chords of sines with a few seconds of quiet in the middle, so the gate has work to do.
std::vector<float> recording(size_t count, double level = 0.3)
{
    std::mt19937 rng(8);
    std::normal_distribution<float> noise(0.0f, 1.0f);
    std::vector<float> s(count);
    float previous = 0;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / 44100;
        const bool quiet = t > 2.0 && t < 3.0;
        // The weights 1, 0.5 and 0.3 add up to 1.8, so dividing by 1.8 below keeps the tones
        // within level: at most 0.3 by default.
        const double v = std::sin(2 * M_PI * 220 * t) + 0.5 * std::sin(2 * M_PI * 330 * t) + 0.3 * std::sin(2 * M_PI * 1250 * t);
        // Room noise, averaged over sample pairs: nothing at the top bin that the model never sees.
        const float n = noise(rng);
        s[i] = float((quiet ? 0.001 : level) * v / 1.8 + 5e-5 * (n + previous));
        previous = n;
    }
    return s;
}

// Holds what a split needs and a test may swap. GoogleTest builds a new fixture for each test, so
// each starts with a new memo id, a new model and an empty write hook; the id keeps one test's
// stems apart from another's.
class SplitEngineTest : public ::testing::Test
{
public:
    QString id = "memo-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::shared_ptr<ShareSplitter> model = std::make_shared<ShareSplitter>();
    std::shared_ptr<std::function<std::optional<Failure>(qint64)>> writeHook =
        std::make_shared<std::function<std::optional<Failure>(qint64)>>();
    std::function<std::optional<Failure>()> onFinish;

    // The model is copied as it is at this moment, so a test must set it before asking for the
    // environment. The write hook is shared by pointer, so its function may be changed afterwards.
    SplitEnvironment rawEnvironment()
    {
        SplitEnvironment env;
        env.model = [m = model] { return m; };
        auto hook = writeHook;
        env.openWriter = [hook](const QString &path, int) -> Result<std::unique_ptr<StemWriter>> {
            auto writer = std::make_unique<RawWriter>(path, hook);
            if (!writer->open())
                return Failure::fromErrno(ENOENT);
            return std::unique_ptr<StemWriter>(std::move(writer));
        };
        return env;
    }

    QString input(const std::vector<float> &samples)
    {
        const QString path = QDir(fixtures::freshFolder()).filePath("take.wav");
        EXPECT_TRUE(fixtures::writeWav(path, samples, 44100, 1, WavSamples::Float32));
        return path;
    }

    // The recording as the model's input is cleaned, gain taken out again.
    static std::vector<float> processed(const QString &path)
    {
        // Built from the engine's own parts: the loudness sets the gain, the high-pass starts from
        // rest, and the gate runs from sample 0 over the whole recording at once. A comparison
        // with this shows whether the windows join rightly, not whether the cleaning itself is
        // right.
        auto measure = CleanCopy::measure(path, 44100);
        auto samples = audio::readMono(path, {.sampleRate = 44100});
        EXPECT_TRUE(measure.ok() && samples.ok());
        const float gain = StemEngine::gainFor(measure->loudness);
        Biquad highPass = Biquad::stemHighPass();
        std::vector<float> out = *samples;
        StemEngine::cleanRun(out, highPass, CleanCopy::gate(measure->frames), 0, gain);
        for (float &s : out)
            s /= gain;
        return out;
    }

    // Error power against the power of want, in decibels: -60 is an error of a thousandth in
    // amplitude, -20 of a tenth. Samples that got lacks count as 0 and extra ones are not looked
    // at, so lengths need a check of their own. want must not be all zeros.
    static double errorDb(const std::vector<float> &got, const std::vector<float> &want)
    {
        double err = 0, ref = 0;
        for (size_t i = 0; i < want.size(); ++i) {
            const double d = (i < got.size() ? got[i] : 0.0) - want[i];
            err += d * d;
            ref += double(want[i]) * want[i];
        }
        return 10 * std::log10(std::max(err, 1e-30) / ref);
    }
};

// A window is 343980 samples, so a recording of that length takes one and a single sample more
// takes two. 20 seconds are 882000 samples and take three. The cases share one memo id, so each
// split after the first also replaces the stems of the case before.
TEST_F(SplitEngineTest, WindowsJoinIntoStemsThatAddBackToTheCleanedRecording)
{
    struct Case
    {
        const char *name;
        size_t samples;
        int windows;
        double level;
    };
    const Case cases[] = {
        {"3 seconds: one padded window", 3 * 44100, 1, 0.3},
        {"exactly one window", 343980, 1, 0.3},
        {"one sample more: a second window", 343981, 2, 0.3},
        {"20 seconds", 20 * 44100, 3, 0.3},
        {"very quiet: the largest gain, divided out again", 5 * 44100, 1, 0.0003},
    };
    for (const Case &c : cases) {
        model = std::make_shared<ShareSplitter>(0.3f);
        const QString path = input(recording(c.samples, c.level));
        std::vector<double> fractions;
        auto record = StemEngine::split(path, id, [&](double f) { fractions.push_back(f); }, nullptr, rawEnvironment());
        ASSERT_TRUE(record.ok()) << c.name << ": " << record.error().toStdString();
        EXPECT_EQ(model->predictions, c.windows) << c.name;
        const std::vector<float> voice = readRaw(stemVoiceURL(id)), music = readRaw(stemMusicURL(id));
        ASSERT_EQ(voice.size(), c.samples) << c.name << ": never longer than the recording";
        ASSERT_EQ(music.size(), c.samples) << c.name;

        const std::vector<float> want = processed(path);
        std::vector<float> sum(voice.size()), voiceShare(want.size());
        for (size_t i = 0; i < sum.size(); ++i)
            sum[i] = voice[i] + music[i];
        for (size_t i = 0; i < want.size(); ++i)
            voiceShare[i] = 0.3f * want[i];
        EXPECT_LT(errorDb(sum, want), -60) << c.name;
        // Each stem on its own is seamless too: the cross-fades join like with like.
        EXPECT_LT(errorDb(voice, voiceShare), -60) << c.name;

        EXPECT_EQ(record->model, "dsp-voice-music-1");
        EXPECT_DOUBLE_EQ(record->seconds, double(c.samples) / 44100);
        EXPECT_TRUE(record->loudness && record->noiseFloor && record->clipped) << c.name;
        EXPECT_FALSE(record->failed || record->system || record->heard || record->shown) << c.name;
        EXPECT_TRUE(writingFiles(id).isEmpty()) << c.name;
        ASSERT_FALSE(fractions.empty());
        EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end())) << c.name;
        EXPECT_LE(fractions.back(), 1.0);
    }
}

// A model trained through the inverse that scales the window's ends down gets them so: the memo's
// first samples, which no cross-fade covers, are not the recording's, what follows is.
TEST_F(SplitEngineTest, TheModelsOwnWindowEndsAreTheOnesItsStemsComeBackWith)
{
    model = std::make_shared<ShareSplitter>(0.3f);
    model->ends = WindowEnds::asTrained;
    const QString path = input(recording(20 * 44100, 0.3));
    ASSERT_TRUE(StemEngine::split(path, id, {}, nullptr, rawEnvironment()).ok());
    const std::vector<float> voice = readRaw(stemVoiceURL(id)), music = readRaw(stemMusicURL(id));
    const std::vector<float> want = processed(path);
    ASSERT_EQ(voice.size(), want.size());
    std::vector<float> sum(want.size());
    for (size_t i = 0; i < sum.size(); ++i)
        sum[i] = voice[i] + music[i];
    const auto part = [](const std::vector<float> &v, size_t from, size_t to) {
        return std::vector<float>(v.begin() + qsizetype(from), v.begin() + qsizetype(to));
    };
    // The bounds face opposite ways: the first 1536 samples must be off by more than a tenth in
    // amplitude, the rest must match to a thousandth. Checking stops at kHop because the second
    // window starts there and cross-fades with the first.
    EXPECT_GT(errorDb(part(sum, 0, 1536), part(want, 0, 1536)), -20);
    EXPECT_LT(errorDb(part(sum, 1536, size_t(StemEngine::kHop)), part(want, 1536, size_t(StemEngine::kHop))), -60);
}

// What the model knew of the notes at a window's seam goes to the next window only, and never
// into the stems: a window after one that gave none gets none.
TEST_F(SplitEngineTest, TheNotesAtASeamGoToTheNextWindowOnly)
{
    model->seamNotes = true;
    const size_t samples = size_t(3 * StemEngine::kHop + StemEngine::kWindow); // four windows
    auto record = StemEngine::split(input(recording(samples)), id, nullptr, nullptr, rawEnvironment());
    ASSERT_TRUE(record.ok()) << record.error().toStdString();
    // Prediction 0 is given nothing and returns 0; 1 is given 0 and returns none; 2 is therefore
    // given nothing and returns 2; 3 is given 2. If the engine held on to old notes, the third
    // entry would be 0 instead of -1.
    EXPECT_EQ(model->seamIn, (std::vector<float>{-1, 0, -1, 2}));
    EXPECT_EQ(readRaw(stemVoiceURL(id)).size(), samples);
}

TEST_F(SplitEngineTest, TheModelRunsAtMostTwoOutputsAheadOfTheWriting)
{
    // Writing held at the first window: that output is being written, the next one waits
    // decoded, and the model loop holds a third until there is room again.
    const size_t samples = size_t(5 * StemEngine::kHop + StemEngine::kWindow); // six windows
    const QString path = input(recording(samples));
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    *writeHook = [released](qint64) -> std::optional<Failure> {
        released.wait();
        return std::nullopt;
    };
    auto splitting = std::async(std::launch::async, [&] { return StemEngine::split(path, id, nullptr, nullptr, rawEnvironment()); });
    // Waits up to about 10 seconds (400 times 25 ms) for the third prediction, then 300 ms more,
    // in which a fourth would start if the limit did not hold.
    for (int i = 0; i < 400 && model->predictions < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // EXPECT and not ASSERT: returning here would leave the writers waiting, and the future from
    // std::async waits for its task when it is destroyed.
    EXPECT_EQ(model->predictions, 3);
    release.set_value();
    auto record = splitting.get();
    ASSERT_TRUE(record.ok()) << record.error().toStdString();
    EXPECT_EQ(model->predictions, 6);
    EXPECT_EQ(readRaw(stemVoiceURL(id)).size(), samples);
    EXPECT_EQ(readRaw(stemMusicURL(id)).size(), samples);
}

// The gain is 10 to the power of (-16 - loudness) / 20, held between 0.1 and about 31.6. At -26
// that is 10 dB, or 3.16; at -70 it would be 54 dB and stops at 30 dB, or 31.6; at 10 it would be
// -26 dB and stops at -20 dB, or 0.1. A loudness that is not a number takes the lower bound as
// well.
TEST_F(SplitEngineTest, TheGainBringsTheRecordingToMinusSixteen)
{
    struct Case
    {
        double loudness;
        float gain;
    };
    for (const Case c : {Case{-16, 1.0f}, Case{-26, std::sqrt(10.0f)}, Case{-70, std::pow(10.0f, 1.5f)},
                         Case{4, 0.1f}, Case{10, 0.1f}, Case{std::nan(""), 0.1f}})
        EXPECT_NEAR(StemEngine::gainFor(c.loudness), c.gain, 1e-4) << c.loudness;
}

// AAC commonly codes blocks of 1024 samples, and 132423 samples are no whole number of them (129
// blocks and 327 samples), so the exact length holds only if padding is trimmed. No writer is set
// here, so the environment's own is used.
TEST_F(SplitEngineTest, TheAppsModelWritesMonoAACStemsAsLongAsTheRecording)
{
    const QString path = input(recording(3 * 44100 + 123));
    SplitEnvironment env;
    env.model = [] { return std::make_shared<VoiceMusicSplitter>(); };
    auto record = StemEngine::split(path, id, nullptr, nullptr, env);
    ASSERT_TRUE(record.ok()) << record.error().toStdString();
    for (const QString &stem : {stemVoiceURL(id), stemMusicURL(id)}) {
        auto info = audio::probe(stem);
        ASSERT_TRUE(info.ok()) << stem.toStdString();
        EXPECT_EQ(info->codec, "aac");
        EXPECT_EQ(info->channels, 1);
        EXPECT_EQ(info->sampleRate, 44100);
        auto samples = audio::readMono(stem, {.sampleRate = 44100});
        ASSERT_TRUE(samples.ok());
        EXPECT_EQ(samples->size(), size_t(3 * 44100 + 123)) << stem.toStdString();
    }
    EXPECT_TRUE(writingFiles(id).isEmpty());
}

TEST_F(SplitEngineTest, TheStemModelSplitsWhereItsFileIsInTheModelsFolderAndTheStandInOnceItIsGone)
{
    Defaults &defaults = Defaults::shared();
    // Settings are shared by the whole process. They are cleared on entry as well as at the end,
    // because an ASSERT that fails leaves the test before its last line.
    defaults.resetForTests();
    QTemporaryDir folder;
    defaults.setValue(ml::kModelsFolderKey, folder.path());
    ASSERT_TRUE(QDir().mkpath(folder.filePath("HTDemucs")));
    const QString weights = folder.filePath(QStringLiteral("HTDemucs/") + kStemModelFile);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELLORY_STEM_FIXTURE "/model.safetensors"), weights));
    ManualClock clock;
    StemModelSlot slot(StemModelSource::builtIn(), clock);
    SplitEnvironment env;
    // The listen asks for the model off the main thread.
    env.model = [&slot] {
        std::shared_ptr<StemSplitter> model;
        std::thread([&] { model = slot.model(); }).join();
        return model;
    };
    const qsizetype length = 3 * 44100 + 77; // one window
    const QString path = input(recording(size_t(length)));

    auto record = StemEngine::split(path, id, nullptr, nullptr, env);
    ASSERT_TRUE(record.ok()) << record.error().toStdString();
    EXPECT_EQ(record->model, kNetStemModelID);
    for (const QString &stem : {stemVoiceURL(id), stemMusicURL(id)}) {
        auto samples = audio::readMono(stem, {.sampleRate = 44100});
        ASSERT_TRUE(samples.ok()) << stem.toStdString();
        EXPECT_EQ(qsizetype(samples->size()), length);
        double power = 0;
        for (float v : *samples)
            power += double(v) * v;
        EXPECT_GT(power, 0.0) << stem.toStdString();
    }

    // The same slot is asked again, so it has to notice that the file is gone and not go on with
    // the model it gave before. The split still succeeds, and the model id in the record tells the
    // two apart.
    QFile::remove(weights);
    record = StemEngine::split(path, id, nullptr, nullptr, env);
    ASSERT_TRUE(record.ok()) << record.error().toStdString();
    EXPECT_EQ(record->model, kStemModelID);
    defaults.resetForTests();
}

// Each case starts from a pair of old stems and must end with the same two contents, whatever
// point the failure came at. Of these cases only the full disk counts as disk trouble, which is
// kept apart from a fault of the model or the memo.
TEST_F(SplitEngineTest, FailuresKeepThePreviousStems)
{
    struct Case
    {
        const char *name;
        std::function<void(SplitEngineTest &, QString &path)> arrange;
        std::vector<ErrorKind> kinds; // any of these
        bool diskTrouble;
    };
    const Case cases[] = {
        {"no model", [](SplitEngineTest &t, QString &) { t.model = nullptr; }, {ErrorKind::unsupported}, false},
        {"no samples", [](SplitEngineTest &t, QString &path) { path = t.input({}); }, {ErrorKind::noAudio}, false},
        {"not audio",
         [](SplitEngineTest &, QString &path) {
             path = QDir(fixtures::freshFolder()).filePath("x.m4a");
             fixtures::writeTextFile(path);
         },
         {ErrorKind::noAudio, ErrorKind::readFailed}, false},
        {"the model fails on the second window", [](SplitEngineTest &t, QString &) { t.model->failOn = 1; },
         {ErrorKind::failed}, false},
        {"an output is missing", [](SplitEngineTest &t, QString &) { t.model->leaveOutWave = true; },
         {ErrorKind::missingValue}, false},
        {"the disk fills up",
         [](SplitEngineTest &t, QString &) {
             *t.writeHook = [](qint64 written) -> std::optional<Failure> {
                 // A stem of 15 seconds is 661500 samples, so the limit of 400000 is passed before
                 // the file is complete.
                 if (written > 400000)
                     return Failure::fromErrno(ENOSPC);
                 return std::nullopt;
             };
         },
         {ErrorKind::noSpace}, true},
    };
    for (const Case &c : cases) {
        // Takes back what the case before changed. The call to arrange must come after this and
        // before rawEnvironment, which copies the model pointer.
        model = std::make_shared<ShareSplitter>();
        *writeHook = nullptr;
        writeContent(stemVoiceURL(id), "old voice");
        writeContent(stemMusicURL(id), "old music");
        QString path = input(recording(15 * 44100));
        c.arrange(*this, path);
        auto record = StemEngine::split(path, id, nullptr, nullptr, rawEnvironment());
        ASSERT_FALSE(record.ok()) << c.name;
        const Failure &e = record.failure();
        EXPECT_NE(std::find(c.kinds.begin(), c.kinds.end(), e.kind), c.kinds.end()) << c.name << ": " << e.text().toStdString();
        EXPECT_EQ(isDiskTrouble(e), c.diskTrouble) << c.name;
        EXPECT_EQ(contentOf(stemVoiceURL(id)), "old voice") << c.name;
        EXPECT_EQ(contentOf(stemMusicURL(id)), "old music") << c.name;
        EXPECT_TRUE(writingFiles(id).isEmpty()) << c.name;
    }
}

// A fault of our own stem folder is storage trouble, never a failure of the memo's that would
// keep it from being split again: something other than a folder at "stems" or at the memo's
// folder, or "stems" a link into a folder the app reads (never written through).
TEST_F(SplitEngineTest, OurStemFolderInTheWayIsStorageTroubleNeverTheMemos)
{
    const QString recordings = fixtures::freshFolder();
    writeContent(recordings + "/20250301 101500.m4a", "a memo");
    const QStringList before = fixtures::folderSnapshot(recordings);
    const struct
    {
        const char *name;
        std::function<void()> arrange;
    } cases[] = {
        {"a pipe at stems (the report's case)",
         [] { ASSERT_EQ(::mkfifo(QFile::encodeName(stemsFolder()).constData(), 0600), 0); }},
        {"a file at stems", [] { writeContent(stemsFolder(), "x"); }},
        {"a file at the memo's folder", [this] { writeContent(stemFolder(id), "x"); }},
        {"stems a link into the recordings",
         [&] {
             setFoldersRead({recordings});
             ASSERT_TRUE(QFile::link(recordings, stemsFolder()));
         }},
    };
    const QString path = input(recording(3 * 44100));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters. QFile::remove takes away a file, a pipe or the link itself; were the
        // link still there, removeRecursively would follow it and empty the recordings folder.
        // mkpath then makes the parent, which the pipe and the link need.
        QFile::remove(stemsFolder());
        QDir(stemsFolder()).removeRecursively();
        QDir().mkpath(QFileInfo(stemsFolder()).path());
        c.arrange();
        auto record = StemEngine::split(path, id, nullptr, nullptr, rawEnvironment());
        ASSERT_FALSE(record.ok());
        EXPECT_TRUE(isDiskTrouble(record.failure())) << record.error().toStdString();
        EXPECT_EQ(fixtures::folderSnapshot(recordings), before) << "nothing written into the recordings";
        setFoldersRead({});
    }
    QFile::remove(stemsFolder());
    QDir(stemsFolder()).removeRecursively();
}

// The listen's one decode of the recording: the split measures and windows it without opening
// the file, and writes the same stems, sample for sample; a failed decode fails the split with
// the same failure, keeping the previous stems.
TEST_F(SplitEngineTest, TheListensDecodeSplitsToTheSameStemsWithoutOpeningTheFileAgain)
{
    struct Case
    {
        const char *name;
        int rate;
    };
    const Case cases[] = {{"at the split's own rate", 44100}, {"resampled from 48 kHz", 48000}};
    for (const Case &c : cases) {
        const QString path = QDir(fixtures::freshFolder()).filePath("take.wav");
        // 9 seconds come to 396900 samples at the split's rate, more than one window, so the
        // comparison also covers a join.
        ASSERT_TRUE(fixtures::writeWav(path, recording(size_t(9 * c.rate)), c.rate, 1, WavSamples::Float32));
        model = std::make_shared<ShareSplitter>(0.3f);
        auto own = StemEngine::split(path, id, nullptr, nullptr, rawEnvironment());
        ASSERT_TRUE(own.ok()) << c.name << ": " << own.error().toStdString();
        // Read into memory now, because the second split writes to the same two paths.
        const std::vector<float> voice = readRaw(stemVoiceURL(id)), music = readRaw(stemMusicURL(id));

        RecordingAudio shared(path, {StemEngine::kRate, 11025}, std::nullopt);
        std::atomic<bool> go{false};
        // Taken after the first split and before the shared read. The split's recording callback
        // calls read again, so a count of 1 shows that the second call reuses the held decode.
        const qint64 before = audio::MonoDecoder::opensSoFar();
        ASSERT_TRUE(shared.read(go)->held) << c.name;
        SplitEnvironment env = rawEnvironment();
        env.recording = [&]() -> Result<std::shared_ptr<const std::vector<float>>> {
            return shared.read(go)->at(StemEngine::kRate);
        };
        model = std::make_shared<ShareSplitter>(0.3f);
        auto fromShared = StemEngine::split(path, id, nullptr, nullptr, env);
        ASSERT_TRUE(fromShared.ok()) << c.name << ": " << fromShared.error().toStdString();
        EXPECT_EQ(audio::MonoDecoder::opensSoFar() - before, 1) << c.name << ": the one decode, no more";
        EXPECT_EQ(readRaw(stemVoiceURL(id)), voice) << c.name;
        EXPECT_EQ(readRaw(stemMusicURL(id)), music) << c.name;
        EXPECT_EQ(fromShared->loudness, own->loudness) << c.name;
        EXPECT_EQ(fromShared->noiseFloor, own->noiseFloor) << c.name;
        EXPECT_EQ(fromShared->clipped, own->clipped) << c.name;
        EXPECT_EQ(fromShared->seconds, own->seconds) << c.name;
    }

    writeContent(stemVoiceURL(id), "old voice");
    writeContent(stemMusicURL(id), "old music");
    SplitEnvironment env = rawEnvironment();
    env.recording = []() -> Result<std::shared_ptr<const std::vector<float>>> {
        return audio::readFailure(audio::kReadFailed);
    };
    // The file given here is a readable recording, so readFailed can only come from the decode
    // that was handed over.
    auto failed = StemEngine::split(input(recording(3 * 44100)), id, nullptr, nullptr, env);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.failure().kind, ErrorKind::readFailed);
    EXPECT_EQ(contentOf(stemVoiceURL(id)), "old voice");
    EXPECT_EQ(contentOf(stemMusicURL(id)), "old music");
}

// The two stems belong together: when one cannot be put in place, neither may be replaced. A new
// voice beside an old music stem would no longer add up to one recording.
TEST_F(SplitEngineTest, AStemThatCannotBePutInPlaceLeavesThePreviousPair)
{
    writeContent(stemVoiceURL(id), "old voice");
    // Something that a file cannot replace sits where the music stem goes.
    writeContent(stemMusicURL(id) + "/inside", "x");
    auto record = StemEngine::split(input(recording(3 * 44100)), id, nullptr, nullptr, rawEnvironment());
    ASSERT_FALSE(record.ok());
    EXPECT_EQ(record.kind(), ErrorKind::failed) << record.error().toStdString();
    EXPECT_EQ(contentOf(stemVoiceURL(id)), "old voice") << "the new voice stem was taken back";
    EXPECT_TRUE(writingFiles(id).isEmpty());
}

// The split runs on its own thread and stops inside prediction 1. It must return a cancellation
// while the model is still held there, so the job behind it outlives the call and cleans up later.
// The recording has three windows, so a third prediction would show that the job went on.
TEST_F(SplitEngineTest, CancellingAnswersAtOnceAndTheJobCleansUpAfterItself)
{
    writeContent(stemVoiceURL(id), "old voice");
    writeContent(stemMusicURL(id), "old music");
    CancelToken cancel;
    std::latch inModel(1), release(1);
    model->during = [&](int index) {
        if (index == 1) {
            inModel.count_down();
            release.wait();
        }
    };
    const QString path = input(recording(20 * 44100));
    auto env = rawEnvironment();
    auto running = std::async(std::launch::async, [&] { return StemEngine::split(path, id, nullptr, &cancel, env); });
    inModel.wait();
    cancel.cancel();
    ASSERT_EQ(running.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "answered while the model runs";
    auto record = running.get();
    ASSERT_FALSE(record.ok());
    EXPECT_TRUE(record.failure().isCancellation());
    release.count_down();
    // Files are looked at only when both queues are idle. The closing queue is waited for again
    // after the split queue, since a split that ends may hand it more work.
    closingSplitQueue().waitForIdle();
    splitQueue().waitForIdle();
    closingSplitQueue().waitForIdle();
    EXPECT_TRUE(writingFiles(id).isEmpty());
    EXPECT_EQ(contentOf(stemVoiceURL(id)), "old voice");
    EXPECT_EQ(contentOf(stemMusicURL(id)), "old music");
    EXPECT_EQ(model->predictions, 2) << "no window after the cancel";
}

// The built-in splitter with its frame work spread over a pool, able to hold one prediction.
class PooledSplitter : public StemSplitter
{
public:
    explicit PooledSplitter(int threads) : m_inner(threads) {}
    std::atomic<int> predictions{0};
    std::function<void(int)> during; // called after each prediction's pooled work

    QString modelID() const override { return QString::fromLatin1(kStemModelID); }
    WindowEnds windowEnds() const override { return WindowEnds::whole; }
    Result<StemFeatures> predict(const StemFeatures &input) override
    {
        const int index = predictions++;
        // The real prediction is finished before the callback runs, so a test that blocks there
        // holds back a ready output, not a pool at work.
        auto output = m_inner.predict(input);
        if (during)
            during(index);
        return output;
    }

private:
    VoiceMusicSplitter m_inner;
};

// The split with one thread sets the reference, and 2 and 8 threads must match it exactly:
// spreading the frames may change the speed but not the samples.
TEST_F(SplitEngineTest, PooledSplitsWriteTheSameStemsAndTheirAACDecodesBackClose)
{
    const QString path = input(recording(20 * 44100));
    auto env = rawEnvironment();
    env.model = [] { return std::make_shared<PooledSplitter>(1); };
    ASSERT_TRUE(StemEngine::split(path, id, nullptr, nullptr, env).ok());
    const std::vector<float> voice = readRaw(stemVoiceURL(id)), music = readRaw(stemMusicURL(id));
    ASSERT_EQ(voice.size(), size_t(20 * 44100));
    for (int threads : {2, 8}) {
        SCOPED_TRACE(threads);
        env.model = [threads] { return std::make_shared<PooledSplitter>(threads); };
        ASSERT_TRUE(StemEngine::split(path, id, nullptr, nullptr, env).ok());
        EXPECT_TRUE(readRaw(stemVoiceURL(id)) == voice) << "voice, sample for sample";
        EXPECT_TRUE(readRaw(stemMusicURL(id)) == music) << "music, sample for sample";
    }

    SplitEnvironment aac;
    aac.model = [] { return std::make_shared<PooledSplitter>(8); };
    ASSERT_TRUE(StemEngine::split(path, id, nullptr, nullptr, aac).ok());
    // Each stem's coding error against the level of the whole recording (a stem may be silent).
    double level = 0;
    for (size_t i = 0; i < voice.size(); ++i)
        level += double(voice[i] + music[i]) * (voice[i] + music[i]);
    const std::pair<QString, const std::vector<float> *> stems[] = {{stemVoiceURL(id), &voice}, {stemMusicURL(id), &music}};
    for (const auto &[stem, raw] : stems) {
        auto decoded = audio::readMono(stem, {.sampleRate = 44100});
        ASSERT_TRUE(decoded.ok()) << stem.toStdString();
        // Equal sizes are needed for the loop below, which compares index by index; a delay left
        // in by the encoder would count as error.
        ASSERT_EQ(decoded->size(), raw->size()) << stem.toStdString();
        double error = 0;
        for (size_t i = 0; i < raw->size(); ++i)
            error += double((*decoded)[i] - (*raw)[i]) * ((*decoded)[i] - (*raw)[i]);
        EXPECT_LT(10 * std::log10(std::max(error, 1e-30) / level), -20) << stem.toStdString() << ": within the encoder's own error";
    }
}

// The memo has no earlier stems here, so after the cancel no stem may exist at all. No writer is
// set, so this covers the environment's own one.
TEST_F(SplitEngineTest, CancellingAPooledSplitLeavesNoFile)
{
    auto pooled = std::make_shared<PooledSplitter>(8);
    std::latch inModel(1), release(1);
    pooled->during = [&](int index) {
        if (index == 1) {
            inModel.count_down();
            release.wait();
        }
    };
    SplitEnvironment env;
    env.model = [pooled] { return pooled; };
    CancelToken cancel;
    const QString path = input(recording(30 * 44100));
    auto running = std::async(std::launch::async, [&] { return StemEngine::split(path, id, nullptr, &cancel, env); });
    inModel.wait();
    cancel.cancel();
    ASSERT_EQ(running.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "answered while the model runs";
    EXPECT_TRUE(running.get().failure().isCancellation());
    release.count_down();
    splitQueue().waitForIdle();
    closingSplitQueue().waitForIdle();
    EXPECT_TRUE(writingFiles(id).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(stemVoiceURL(id)));
    EXPECT_FALSE(QFileInfo::exists(stemMusicURL(id)));
    EXPECT_EQ(pooled->predictions, 2) << "no window after the cancel";
}

TEST_F(SplitEngineTest, ACancelAfterTheStemsWereReplacedBringsBackThePreviousOnes)
{
    struct Case
    {
        const char *name;
        bool previous;
    };
    for (const Case c : {Case{"with previous stems", true}, Case{"first split", false}}) {
        // A new id for the second case, or stems left by the first would count as previous ones.
        id = "memo-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (c.previous) {
            writeContent(stemVoiceURL(id), "old voice");
            writeContent(stemMusicURL(id), "old music");
        }
        CancelToken cancel;
        auto env = rawEnvironment();
        // The cancel lands while the files are being finished, after the last look at the flag
        // before they are moved into place.
        const auto open = env.openWriter;
        // The captured open is a copy of the old function; calling env.openWriter from in here
        // would call this same lambda again without end.
        env.openWriter = [open, &cancel](const QString &path, int rate) -> Result<std::unique_ptr<StemWriter>> {
            auto inner = open(path, rate);
            if (!inner)
                return inner;
            struct CancelOnFinish : StemWriter
            {
                std::unique_ptr<StemWriter> inner;
                CancelToken *cancel;
                std::optional<Failure> write(std::span<const float> s) override { return inner->write(s); }
                std::optional<Failure> finish() override
                {
                    // Runs for each stem that is finished, so the token may be cancelled twice.
                    // The inner finish is still carried out, which leaves the engine with complete
                    // files and a cancel to obey.
                    cancel->cancel();
                    return inner->finish();
                }
            };
            auto w = std::make_unique<CancelOnFinish>();
            w->inner = std::move(*inner);
            w->cancel = &cancel;
            return std::unique_ptr<StemWriter>(std::move(w));
        };
        auto record = StemEngine::split(input(recording(3 * 44100)), id, nullptr, &cancel, env);
        ASSERT_FALSE(record.ok()) << c.name;
        EXPECT_TRUE(record.failure().isCancellation()) << c.name;
        closingSplitQueue().waitForIdle();
        if (c.previous) {
            EXPECT_EQ(contentOf(stemVoiceURL(id)), "old voice") << c.name;
            EXPECT_EQ(contentOf(stemMusicURL(id)), "old music") << c.name;
        } else {
            EXPECT_FALSE(QFile::exists(stemVoiceURL(id))) << c.name;
            EXPECT_FALSE(QFile::exists(stemMusicURL(id))) << c.name;
        }
        EXPECT_TRUE(writingFiles(id).isEmpty()) << c.name;
    }
}

// Removal takes both a -writing- name and an age over the limit. The first file has both; the
// second is ten minutes old and could belong to a split still running; the third is two hours old
// but has another name.
TEST_F(SplitEngineTest, LeftoversOfACrashAreRemovedOnceAnHourOld)
{
    const QString old = writeContent(stemFolder(id) + "/voice-writing-0A1B2C3D.m4a", "crashed");
    const QString young = writeContent(stemFolder(id) + "/music-writing-4E5F6A7B.m4a", "running");
    const QString mine = writeContent(stemFolder(id) + "/notes.txt", "kept");
    const time_t twoHoursAgo = time(nullptr) - 7200, tenMinutesAgo = time(nullptr) - 600;
    const utimbuf oldTimes{twoHoursAgo, twoHoursAgo}, youngTimes{tenMinutesAgo, tenMinutesAgo};
    utime(QFile::encodeName(old).constData(), &oldTimes);
    utime(QFile::encodeName(young).constData(), &youngTimes);
    utime(QFile::encodeName(mine).constData(), &oldTimes);
    ASSERT_TRUE(StemEngine::split(input(recording(44100)), id, nullptr, nullptr, rawEnvironment()).ok());
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_TRUE(QFile::exists(young));
    EXPECT_TRUE(QFile::exists(mine));
}

TEST_F(SplitEngineTest, OrdinarySplitsGiveWayAndUrgentOnesDoNot)
{
    // A user who never rests; pauses cost no real time here.
    struct BusyUser : GiveWay::Timing
    {
        std::atomic<double> now{1000};
        double uptime() const override { return now.load(); }
        // Sleeping moves the made-up clock on, so code that waits until a given time gets there at
        // once; with a fixed clock such a wait would not end.
        void sleep(double seconds) override { now = now.load() + seconds; }
        std::optional<double> machineIdleSeconds() const override { return 0.0; }
    };
    struct Case
    {
        const char *name;
        bool urgent;
        int windowsSeen;
    };
    // 20 seconds are three windows. The ordinary split gives way once for each, so both counts are
    // 3; the urgent one skips it and both stay at 0.
    for (const Case c : {Case{"ordinary", false, 3}, Case{"a demo waits for it", true, 0}}) {
        GiveWay giveWay(std::make_shared<BusyUser>());
        model = std::make_shared<ShareSplitter>();
        auto env = rawEnvironment();
        env.giveWay = &giveWay;
        env.isUrgent = [&](const QString &memo) { return c.urgent && memo == id; };
        ASSERT_TRUE(StemEngine::split(input(recording(20 * 44100)), id, nullptr, nullptr, env).ok()) << c.name;
        EXPECT_EQ(giveWay.counters().windows, c.windowsSeen) << c.name;
        EXPECT_EQ(giveWay.counters().waits, c.windowsSeen) << c.name;
        EXPECT_GT(giveWay.counters().modelSeconds, 0) << c.name;
        EXPECT_GT(giveWay.counters().splitSeconds, 0) << c.name;
        EXPECT_FALSE(giveWay.counters().pulseRunning) << c.name;
    }
}

// Both splits use the same model object, so its counters see the two together: two splits of three
// windows make 6 predictions. The ids differ so that the splits do not write to the same files,
// and one is urgent, which must not let it run beside the other.
TEST_F(SplitEngineTest, OnePredictionAtATimeInTheProcess)
{
    // Without the pause a prediction could be over before the other split gets to its own, and an
    // overlap would go unseen.
    model->during = [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
    const QString path = input(recording(20 * 44100));
    auto env = rawEnvironment();
    const QString urgentID = id + "-urgent";
    env.isUrgent = [urgentID](const QString &memo) { return memo == urgentID; };
    auto a = std::async(std::launch::async, [&] { return StemEngine::split(path, id, nullptr, nullptr, env); });
    auto b = std::async(std::launch::async, [&] { return StemEngine::split(path, urgentID, nullptr, nullptr, env); });
    EXPECT_TRUE(a.get().ok());
    EXPECT_TRUE(b.get().ok());
    EXPECT_EQ(model->predictions, 6);
    EXPECT_EQ(model->mostAtOnce, 1);
}

// A spectrum made from a known window is put into the music source as half floats and turned back;
// what comes out must be that window again. The voice source is not written, so it must come back
// silent.
TEST_F(SplitEngineTest, DecodingReadsSixteenBitOutputs)
{
    WindowDSP dsp;
    std::vector<float> window(size_t(WindowDSP::length));
    for (size_t i = 0; i < window.size(); ++i)
        window[i] = float(0.25 * std::sin(2 * M_PI * 330 * double(i) / 44100));
    auto input = StemEngine::makeInput(window, dsp);
    ASSERT_TRUE(input.ok());
    const MultiArray &spec = input->at(StemFeature::spec);
    // Half floats, the source dimension slowest in memory and bins fastest.
    const std::vector<qsizetype> shape = {1, 2, 4, WindowDSP::bins, WindowDSP::frames};
    // With B bins and F frames, source s, channel c, bin k and frame t lie at s*4*B*F + c*B*F +
    // t*B + k. Bins and frames are thus swapped in memory against the order of the shape, so a
    // decoder that ignored the strides would mix up the values. The first dimension has a single
    // entry, so its stride of 0 does no harm.
    const std::vector<qsizetype> strides = {0, 4 * WindowDSP::bins * WindowDSP::frames, WindowDSP::bins * WindowDSP::frames, 1,
                                            WindowDSP::bins};
    MultiArray specOut(shape, strides, MultiArray::Type::Float16);
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < WindowDSP::bins; ++k)
            for (int t = 0; t < WindowDSP::frames; ++t)
                specOut.halves()[specOut.offset({0, 1, c, k, t})] = floatToHalf(spec.floats()[spec.offset({0, c, k, t})]);
    StemFeatures output;
    output.emplace(StemFeature::specOut, std::move(specOut));
    output.emplace(StemFeature::waveOut, MultiArray({1, 2, 2, WindowDSP::length}, MultiArray::Type::Float16));
    auto decoded = StemEngine::decodeStemOutputs(output, WindowEnds::whole, dsp);
    ASSERT_TRUE(decoded.ok());
    EXPECT_LT(errorDb(decoded->second, window), -45);
    EXPECT_EQ(*std::max_element(decoded->first.begin(), decoded->first.end()), 0.0f);
    EXPECT_EQ(input->at(StemFeature::mix).floats()[input->at(StemFeature::mix).offset({0, 1, 1000})], window[1000]);
}

// The overload with two WindowDSP objects has one for each stem; the other takes both stems
// through a single one. The stems must not depend on which is used, so the results are compared
// exactly.
TEST_F(SplitEngineTest, StemsBroughtBackSideBySideAreTheSameSamples)
{
    // A real output of the splitter: a sung-like tone over a low note, one window.
    std::vector<float> window(size_t(WindowDSP::length));
    for (size_t i = 0; i < window.size(); ++i) {
        const double t = double(i) / 44100;
        window[i] = float(0.2 * std::sin(2 * M_PI * (220 + 6 * std::sin(2 * M_PI * 5 * t)) * t)
                          + 0.1 * std::sin(2 * M_PI * 98 * t));
    }
    WindowDSP before;
    auto input = StemEngine::makeInput(window, before);
    ASSERT_TRUE(input.ok());
    VoiceMusicSplitter splitter;
    auto output = splitter.predict(*input);
    ASSERT_TRUE(output.ok());

    WindowDSP alone, voiceDSP, musicDSP;
    auto oneAfterTheOther = StemEngine::decodeStemOutputs(*output, splitter.windowEnds(), alone);
    auto sideBySide = StemEngine::decodeStemOutputs(*output, splitter.windowEnds(), voiceDSP, musicDSP);
    ASSERT_TRUE(oneAfterTheOther.ok() && sideBySide.ok());
    EXPECT_EQ(sideBySide->first, oneAfterTheOther->first) << "voice, sample for sample";
    EXPECT_EQ(sideBySide->second, oneAfterTheOther->second) << "music, sample for sample";
    // Two silent voices would be equal too, so the voice has to rise above 0.01 somewhere.
    EXPECT_GT(*std::max_element(sideBySide->first.begin(), sideBySide->first.end()), 0.01f) << "a voice was split off";
}

} // namespace
} // namespace vellory
