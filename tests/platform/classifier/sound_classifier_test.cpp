#include "fixtures/audio_fixtures.h"
#include "fixtures/musical_fixtures.h"
#include "platform/classifier/class_scores.h"
#include "platform/classifier/sound_analyzer.h"
#include "platform/classifier/window_features.h"

#include <QtConcurrent>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace vellory {
namespace {

using fixtures::freshFolder;

std::vector<float> noise(size_t count, float amplitude, unsigned seed = 1)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(-amplitude, amplitude);
    std::vector<float> samples(count);
    for (float &s : samples)
        s = uniform(random);
    return samples;
}

double highest(const QList<SoundClassifierWindow> &windows)
{
    double best = 0;
    for (const auto &w : windows)
        for (const auto &c : w.classifications)
            best = std::max(best, c.confidence);
    return best;
}

// A sung melody at the classifier's rate, made once for the tests that need real sound.
const std::vector<float> &sungMelody()
{
    static const std::vector<float> samples = [] {
        const QString path = freshFolder() + "/sung.wav";
        fixtures::MelodySpec spec;
        spec.tonicOctave = 3;
        EXPECT_TRUE(fixtures::writeVoiceMelody(path, spec, fixtures::VoiceStyle::Sung).has_value());
        auto read = fixtures::readFixtureAudio(path);
        return read ? *read : std::vector<float>();
    }();
    return samples;
}

TEST(SoundClassifier, WindowsStartEveryHopAndReachTheEnd)
{
    struct Case
    {
        qint64 samples;
        qint64 windows;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {48000, 1}, {48001, 2}, {72000, 2}, {72001, 3}, {16000 * 60, 39}};
    for (const Case &c : cases)
        EXPECT_EQ(SoundClassifier::windowCount(c.samples), c.windows) << c.samples;

    const auto windows = SoundClassifier::classify(noise(16000 * 7, 0.1f), 16000);
    ASSERT_EQ(windows.size(), 4);
    for (qsizetype i = 0; i < windows.size(); ++i) {
        EXPECT_DOUBLE_EQ(windows[i].start, 1.5 * i);
        EXPECT_DOUBLE_EQ(windows[i].duration, 3.0);
        ASSERT_EQ(windows[i].classifications.size(), SoundClassifier::knownClassifications().size());
        for (qsizetype k = 0; k < windows[i].classifications.size(); ++k) {
            EXPECT_EQ(windows[i].classifications[k].identifier, SoundClassifier::knownClassifications()[k]);
            EXPECT_GE(windows[i].classifications[k].confidence, 0.0);
            EXPECT_LE(windows[i].classifications[k].confidence, 1.0);
        }
    }
    EXPECT_TRUE(SoundClassifier::classify({}, 16000).isEmpty());
    EXPECT_EQ(SoundClassifier::classify(std::vector<float>(10, 0.2f), 16000).size(), 1) << "any sound gets a window";
}

TEST(SoundClassifier, PiecesGiveTheSameWindows)
{
    const std::vector<float> &sung = sungMelody();
    ASSERT_FALSE(sung.empty());
    const auto whole = SoundClassifier::classify(sung, fixtures::kMusicRate);

    struct Collect : SoundResultsObserver
    {
        QList<SoundClassifierWindow> windows;
        int completions = 0;
        void didProduce(const SoundClassifierWindow &w) override { windows.append(w); }
        void didFail(const QString &) override { ADD_FAILURE() << "a stream never fails"; }
        void didComplete() override { ++completions; }
    } collect;
    SoundStreamAnalyzer stream(fixtures::kMusicRate, &collect);
    for (size_t at = 0; at < sung.size(); at += 4410) // buffers of 0.1 s, as a reader hands them over
        stream.analyze(std::span<const float>(sung).subspan(at, std::min<size_t>(4410, sung.size() - at)));
    stream.completeAnalysis();
    stream.completeAnalysis();
    EXPECT_EQ(collect.completions, 1);
    EXPECT_EQ(collect.windows.size(), whole.size());
    for (qsizetype i = 0; i < std::min(whole.size(), collect.windows.size()); ++i) {
        for (qsizetype k = 0; k < whole[i].classifications.size(); ++k)
            EXPECT_NEAR(collect.windows[i].classifications[k].confidence, whole[i].classifications[k].confidence, 0.02)
                << i << " " << whole[i].classifications[k].identifier.toStdString();
    }
}

TEST(SoundClassifier, QuietAndFeaturelessSoundIsNothingClear)
{
    struct Case
    {
        const char *name;
        std::vector<float> samples;
    };
    std::vector<float> dc(16000 * 6, 0.3f);
    std::vector<float> clipped = fixtures::sineSamples(220, 6, 16000, 3.0);
    for (float &s : clipped)
        s = std::clamp(s, -1.0f, 1.0f);
    std::vector<float> click(16000 * 6, 0.0f);
    click[click.size() / 2] = 0.99f;
    const Case cases[] = {
        {"silence", std::vector<float>(16000 * 6, 0.0f)},
        {"a faint hiss", noise(16000 * 6, 0.001f)},
        {"loud white noise", noise(16000 * 6, 0.5f)},
        {"a steady test tone", fixtures::sineSamples(440, 6, 16000)},
        {"a constant offset", dc},
        {"a single loud click", click},
        {"a clipped square wave", clipped},
    };
    for (const Case &c : cases) {
        const auto windows = SoundClassifier::classify(c.samples, 16000);
        EXPECT_FALSE(windows.isEmpty()) << c.name;
        EXPECT_LT(highest(windows), 0.25) << c.name;
    }
    // Whatever the input, confidences stay numbers between 0 and 1.
    const auto windows = SoundClassifier::classify(clipped, 16000);
    for (const auto &w : windows)
        for (const auto &c : w.classifications)
            EXPECT_TRUE(std::isfinite(c.confidence) && c.confidence >= 0 && c.confidence <= 1);
}

TEST(SoundClassifier, AStopEndsTheWorkWithinOneWindow)
{
    const std::vector<float> samples = noise(16000 * 60, 0.1f);
    std::atomic<bool> stop{true};
    EXPECT_TRUE(SoundClassifier::classify(samples, 16000, &stop).isEmpty());

    struct StopAfterFirst : SoundResultsObserver
    {
        std::atomic<bool> stop{false};
        int windows = 0;
        bool completed = false;
        void didProduce(const SoundClassifierWindow &) override
        {
            ++windows;
            stop = true;
        }
        void didFail(const QString &) override {}
        void didComplete() override { completed = true; }
    } observer;
    SoundStreamAnalyzer stream(16000, &observer, &observer.stop);
    stream.analyze(samples);
    stream.completeAnalysis();
    EXPECT_EQ(observer.windows, 1);
    EXPECT_TRUE(stream.stopped());
    EXPECT_TRUE(observer.completed) << "a waiting reader is still released";
}

TEST(SoundClassifier, AnalysesRunSideBySide)
{
    const std::vector<float> &sung = sungMelody();
    ASSERT_FALSE(sung.empty());
    const auto alone = SoundClassifier::classify(sung, fixtures::kMusicRate);
    const QList<int> runs = {0, 1, 2, 3, 4, 5, 6, 7};
    const auto together = QtConcurrent::blockingMapped(
        runs, [&](int) { return SoundClassifier::classify(sung, fixtures::kMusicRate); });
    for (const auto &result : together) {
        ASSERT_EQ(result.size(), alone.size());
        for (qsizetype i = 0; i < alone.size(); ++i)
            EXPECT_EQ(result[i].classifications, alone[i].classifications);
    }
}

TEST(SoundClassifier, FilesAreReadOrRefused)
{
    const QString folder = freshFolder();
    ASSERT_TRUE(fixtures::writeSamples(folder + "/sung.wav", sungMelody(), fixtures::kMusicRate));
    ASSERT_TRUE(fixtures::convertAudio(folder + "/sung.wav", folder + "/sung.m4a"));
    ASSERT_TRUE(fixtures::writeTextFile(folder + "/notes.m4a"));
    ASSERT_TRUE(fixtures::writeRandomBytes(folder + "/noise.wav", 4096));

    struct Collect : SoundResultsObserver
    {
        QList<SoundClassifierWindow> windows;
        QString failure;
        bool completed = false;
        void didProduce(const SoundClassifierWindow &w) override { windows.append(w); }
        void didFail(const QString &reason) override { failure = reason; }
        void didComplete() override { completed = true; }
    };

    auto analyzer = SoundFileAnalyzer::open(folder + "/sung.m4a");
    ASSERT_TRUE(analyzer.ok()) << analyzer.error().toStdString();
    Collect collect;
    (*analyzer)->analyze(collect);
    EXPECT_TRUE(collect.completed);
    EXPECT_TRUE(collect.failure.isEmpty());
    EXPECT_EQ(collect.windows.size(), SoundClassifier::classify(sungMelody(), fixtures::kMusicRate).size());
    EXPECT_GE(collect.windows.first().confidence("singing"), 0.4);

    for (const char *name : {"/notes.m4a", "/noise.wav", "/missing.wav"})
        EXPECT_FALSE(SoundFileAnalyzer::open(folder + name).ok()) << name;
}

// The hits counted in a window of sound at the classifier's rate, made frame by frame.
double noiseHitsIn(const std::vector<float> &samples)
{
    classifier::FrameAnalyzer analyzer;
    std::vector<classifier::FrameFeatures> frames;
    for (size_t at = 0; at + classifier::kFrameSize <= samples.size(); at += classifier::kFrameHop)
        frames.push_back(analyzer.analyze(std::span<const float>(samples.data() + at, classifier::kFrameSize)));
    // The last 150 frames are the window; those before let the background settle.
    const size_t lead = frames.size() > 150 ? frames.size() - 150 : 0;
    return classifier::measureWindow(frames, lead).noiseHits;
}

} // namespace

// A stick on a kit rings on in the band high up as a cymbal's partials do (or, in a music stem,
// beside a voice's leftover partials there): the band holds tones, and only what each hit adds
// to it sounds like noise.
TEST(SoundClassifier, NoiseHitsCountOverTonesHighUp)
{
    struct Case
    {
        const char *name;
        float heldTones; // amplitude of each held partial above 2.5 kHz
        bool noiseBursts; // hits, each a burst of noise dying within tens of milliseconds
        bool counted;
    };
    const Case cases[] = {
        {"noise hits alone", 0.0f, true, true},
        {"noise hits over ringing partials", 0.01f, true, true},
        {"ringing partials without hits", 0.01f, false, false},
    };
    constexpr int kRate = 16000;
    constexpr double kSeconds = 6, kGap = 0.27;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> uniform(-1, 1);
        std::uniform_real_distribution<double> where(2600, 7400);
        std::vector<double> held(80); // a cymbal's partials lie anywhere
        for (double &f : held)
            f = where(random);
        std::vector<float> s(size_t(kSeconds * kRate));
        for (size_t i = 0; i < s.size(); ++i) {
            const double t = double(i) / kRate;
            double v = 0;
            for (double f : held)
                v += c.heldTones * std::sin(2 * M_PI * f * t);
            if (c.noiseBursts)
                v += 0.5 * std::exp(-std::fmod(t, kGap) / 0.012) * uniform(random);
            s[i] = float(v);
        }
        const double hits = noiseHitsIn(s);
        // Counted: at least half of the hits played.
        EXPECT_EQ(hits >= 0.5 / kGap, c.counted) << hits;
    }
}

} // namespace vellory

namespace vellory {
namespace {

// A voice holding a note at `pitch` with vibrato, at the classifier's rate, each harmonic shaped by
// `mouth` (its gain at a frequency), and beside it, between its harmonics, what a splitter leaves of
// an instrument in a voice stem: partials above 1 kHz.
std::vector<float> heldVoice(double pitch, const std::function<double(double)> &mouth, double leftover)
{
    constexpr int kRate = 16000;
    std::vector<float> s(size_t(3 * kRate));
    std::vector<double> phase(40, 0.0);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kRate;
        const double f0 = pitch * std::exp2(20.0 / 1200 * std::sin(2 * M_PI * 5 * t));
        double v = 0;
        for (size_t k = 1; k < phase.size() && k * f0 < kRate / 2; ++k) {
            phase[k] += 2 * M_PI * double(k) * f0 / kRate;
            v += mouth(double(k) * f0) / double(k) * std::sin(phase[k]);
        }
        for (double between : {3.5, 5.5, 7.5}) // half way between harmonics
            if (between * pitch > 1000 && between * pitch < 3000)
                v += leftover * std::sin(2 * M_PI * between * pitch * t);
        s[i] = float(0.1 * v);
    }
    return s;
}

// The gain of a resonance at `centre` Hz, `width` Hz wide, 1 at its centre.
double resonance(double f, double centre, double width)
{
    const double x = (f * f - centre * centre) / (f * width);
    return 1 / std::sqrt(1 + x * x);
}

// A sung vowel's mouth (formants at 650, 1100 and 2450 Hz) and a closed one (one low resonance,
// nothing above 500 Hz kept up).
double sungVowel(double f)
{
    return resonance(f, 650, 90) + 0.3 * resonance(f, 1100, 100) + 0.1 * resonance(f, 2450, 140);
}

double closedMouth(double f)
{
    return resonance(f, 260, 70) / (1 + std::pow(f / 500, 4));
}

// A held voice (heldVoice) and whether its mouth is closed.
struct HeldVoiceCase
{
    const char *name;
    double pitch;
    std::function<double(double)> mouth;
    double leftover;
    bool closed;
};

// The frames of `samples` read one after another, those from sample `from` on.
std::vector<classifier::FrameFeatures> framesOf(std::span<const float> samples, size_t from = 0)
{
    classifier::FrameAnalyzer analyzer;
    std::vector<classifier::FrameFeatures> frames;
    for (size_t at = 0; at + classifier::kFrameSize <= samples.size(); at += classifier::kFrameHop)
        if (const auto f = analyzer.analyze(samples.subspan(at, classifier::kFrameSize)); at >= from)
            frames.push_back(f);
    return frames;
}

// The median over the voiced frames of the share of the harmonics' power from the third one up.
double harmonicUpperOf(const std::vector<float> &samples)
{
    return classifier::measureWindow(framesOf(samples), 0).harmonicUpper;
}

// One voice's window, voiced and held at a pitch: what the hum's window-level cases share.
classifier::WindowFeatures heldVoiceWindow(double pitch)
{
    classifier::WindowFeatures w;
    w.activeShare = 1;
    w.loudness = -20;
    w.voicedShare = 0.95;
    w.voicedRun = 1.5;
    w.pitchMedian = pitch;
    w.pitchGlide = 0.1;
    w.harmonicity = 0.95;
    w.onsetRate = 1;
    w.flux = 0.05;
    w.highShare = 0.02;
    return w;
}

double scoreOf(const classifier::SoundScores &s, classifier::Sound sound)
{
    return s[size_t(sound)];
}

// A held voice's window in a voice stem whose whole spectrum reads a hum, wholly or in part: a
// centroid near the pitch, little above it, held partials over 1 kHz left beside it.
classifier::WindowFeatures humLikeStemWindow(double pitch, double centroidOverPitch, int peaks, double upperShare)
{
    classifier::WindowFeatures w = heldVoiceWindow(pitch);
    w.centroid = centroidOverPitch * pitch;
    w.peakCount = peaks;
    w.upperShare = upperShare;
    w.movingShare = 0.2;
    w.sustainedShare = 0.65;
    w.decayingShare = 0.05;
    w.heldAbove1k = 0.5;
    return w;
}

void expectHummingAndSinging(const classifier::WindowFeatures &w, bool humming, bool singing)
{
    const classifier::SoundScores s = classifier::scoreWindow(w);
    EXPECT_EQ(scoreOf(s, classifier::Sound::Humming) >= 0.4, humming) << scoreOf(s, classifier::Sound::Humming);
    EXPECT_EQ(scoreOf(s, classifier::Sound::Singing) >= 0.4, singing) << scoreOf(s, classifier::Sound::Singing);
}

// `voice` (16 kHz) with a partial of another sound on each of `harmonics` of `pitch`, at
// `amplitude`, its level swinging `swingDb` from low to high at 4.5 Hz (a bow's wavering, two strings
// beating); 0 holds it.
std::vector<float> withPartialsOn(std::vector<float> voice, double pitch, std::initializer_list<int> harmonics,
                                  double amplitude, double swingDb)
{
    for (size_t i = 0; i < voice.size(); ++i) {
        const double t = double(i) / 16000;
        const double level = amplitude * std::pow(10.0, swingDb / 40 * std::sin(2 * M_PI * 4.5 * t));
        for (int n : harmonics)
            voice[i] += float(level * std::sin(2 * M_PI * n * pitch * t));
    }
    return voice;
}

// A sung line that sings one pitch again and again, each note with another vowel, its level
// dipping 30 dB between them.
std::vector<float> resungVowels(double pitch)
{
    const std::function<double(double)> ee = [](double f) {
        return 0.5 * resonance(f, 300, 80) + resonance(f, 2300, 150) + 0.5 * resonance(f, 3000, 200);
    };
    std::vector<float> s;
    for (int note = 0; note < 6; ++note) {
        std::vector<float> held = heldVoice(pitch, note % 2 ? ee : std::function<double(double)>(sungVowel), 0);
        held.resize(size_t(0.5 * 16000));
        for (size_t i = 0; i < held.size(); ++i)
            held[i] *= float(std::clamp(std::min(double(i) / 480, double(held.size() - i) / 640), 0.03, 1.0));
        s.insert(s.end(), held.begin(), held.end());
    }
    return s;
}

} // namespace

// A closed mouth leaves nearly all of a voice's power on its first two harmonics; a sung vowel's
// formants keep the ones above them up, at any pitch. An instrument's partials between the
// harmonics, as a splitter leaves them beside a voice, are not the voice's.
TEST(SoundClassifier, TheVoicesOwnHarmonicsTellAClosedMouth)
{
    const HeldVoiceCase cases[] = {
        {"a low sung vowel", 131, sungVowel, 0, false},
        {"a sung vowel", 220, sungVowel, 0, false},
        {"a high sung vowel", 440, sungVowel, 0, false},
        {"a hum", 220, closedMouth, 0, true},
        {"a high hum", 440, closedMouth, 0, true},
        {"a hum beside an instrument's partials", 220, closedMouth, 0.5, true},
    };
    for (const HeldVoiceCase &c : cases) {
        SCOPED_TRACE(c.name);
        const double share = harmonicUpperOf(heldVoice(c.pitch, c.mouth, c.leftover));
        if (c.closed)
            EXPECT_LT(share, 0.04);
        else
            EXPECT_GT(share, 0.08);
    }
}

// A splitter leaves another sound's partials in a voice stem where they lie on the voice's own
// harmonics. A closed mouth's weak upper harmonics keep their course beside its first two; a
// partial there that swings on its own is not the voice's, and the voice's own shares leave it out.
// One that holds its level cannot be told from the voice's and stays; so do a sung vowel's upper
// harmonics, though it changes from note to note.
TEST(SoundClassifier, TheVoicesOwnSharesLeaveOutPartialsThatSwingOnTheirOwn)
{
    struct Case
    {
        const char *name;
        std::vector<float> samples;
        bool leftOut;
    };
    const std::vector<float> hum = heldVoice(220, closedMouth, 0);
    const Case cases[] = {
        {"a hum", hum, false},
        {"a hum with partials swinging on its 4th and 8th harmonics", withPartialsOn(hum, 220, {4, 8}, 0.01, 16), true},
        {"a hum with a partial swinging on its 4th harmonic", withPartialsOn(hum, 220, {4}, 0.02, 10), true},
        {"a hum with a partial swinging less than its course allows", withPartialsOn(hum, 220, {4}, 0.02, 4), false},
        {"a hum with a held partial on its 4th harmonic", withPartialsOn(hum, 220, {4}, 0.02, 0), false},
        {"a sung vowel", heldVoice(220, sungVowel, 0), false},
        {"a pitch sung again with another vowel", resungVowels(220), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // After a second of silence, so that the background noise followed is not the voice's own tone.
        std::vector<float> samples(16000, 0.0f);
        samples.insert(samples.end(), c.samples.begin(), c.samples.end());
        const classifier::WindowFeatures w = classifier::measureWindow(framesOf(samples, 16000), 0);
        ASSERT_GT(w.voicedShare, 0.9);
        if (c.leftOut) {
            EXPECT_GT(w.harmonicUpper, 0.04);
            EXPECT_LT(w.ownHarmonicUpper, 0.04);
            EXPECT_GT(w.upperShare, 0.03);
            EXPECT_LT(w.ownUpperShare, 0.03);
            EXPECT_LT(w.ownCentroid, w.centroid);
        } else {
            EXPECT_EQ(w.ownHarmonicUpper < 0.04, w.harmonicUpper < 0.04) << w.ownHarmonicUpper << " of " << w.harmonicUpper;
            EXPECT_NEAR(w.ownUpperShare, w.upperShare, 0.05 * w.upperShare + 1e-3);
            EXPECT_NEAR(w.ownCentroid, w.centroid, 0.05 * w.centroid);
        }
    }
}

// A second of a quiet room, then three seconds of eight harmonics of 196 Hz over it, the k-th at
// `levelDb(t, k)` t seconds in; with `vibratoHz` the pitch swings 20 cents either way that many
// times a second, as under a bow, and without it holds still, as a struck string's.
constexpr size_t kRoomSamples = 16000;
std::vector<float> heldPartials(const std::function<double(double, int)> &levelDb, double vibratoHz)
{
    constexpr int kRate = 16000;
    std::vector<float> s = noise(kRoomSamples + size_t(3 * kRate), 0.001f);
    double phase = 0;
    for (size_t i = kRoomSamples; i < s.size(); ++i) {
        const double t = double(i - kRoomSamples) / kRate;
        phase += 2 * M_PI * 196 * std::exp2(20.0 / 1200 * std::sin(2 * M_PI * vibratoHz * t)) / kRate;
        double v = 0;
        for (int k = 1; k <= 8; ++k)
            v += std::pow(10.0, levelDb(t, k) / 20) / k * std::sin(k * phase);
        s[i] += float(0.1 * v);
    }
    return s;
}

// A partial dies away when it keeps falling. A bowed tone's partials move with its vibrato, and
// their level swings with it around a held mean (and with the beating of an ensemble), falling as
// often as it rises but only back to where it just was: they are not read as dying. A struck
// string's partials hold their frequency and fall from each strike, however often it is struck.
TEST(SoundClassifier, APartialWhoseFrequencyMovesDiesAwayOnlyToNewLows)
{
    struct Case
    {
        const char *name;
        std::function<double(double, int)> levelDb;
        double vibratoHz;
        bool dying;
    };
    // The amplitude swings by `depth` of its mean `hz` times a second, each partial at its own phase.
    const auto swinging = [](double depth, double hz) {
        return [=](double t, int k) { return 20 * std::log10(1 + depth * std::sin(2 * M_PI * hz * t + 0.7 * k)); };
    };
    const auto struckEvery = [](double seconds, double dbPerSecond) {
        return [=](double t, int k) { return -(dbPerSecond + k * dbPerSecond / 4) * std::fmod(t, seconds); };
    };
    const Case cases[] = {
        {"a bowed swing of 5 dB", swinging(0.3, 5), 5, false},
        {"a bowed swing of 10 dB", swinging(0.5, 5), 5, false},
        {"a fast bowed swing", swinging(0.5, 7), 7, false},
        {"a bowed swing of 19 dB", swinging(0.8, 4.5), 4.5, false},
        {"a bowed note dying away", [](double t, int k) { return -(8 + 2 * k) * t; }, 5, true},
        {"a note struck once", struckEvery(3, 8), 0, true},
        {"a note struck again every half second", struckEvery(0.5, 16), 0, true},
        {"a chord struck again every 0.3 s", struckEvery(0.3, 30), 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const double share =
            classifier::measureWindow(framesOf(heldPartials(c.levelDb, c.vibratoHz), kRoomSamples), 0).decayingShare;
        // A window sounds dying from 0.09 of its partials' power on; a struck note's nearly all dies.
        if (c.dying)
            EXPECT_GT(share, 0.65);
        else
            EXPECT_LT(share, 0.09);
    }
}

// A voice stem's window whose whole spectrum says "a hum" in part (a low centroid, little above 2.5
// times the pitch, a few peaks more than a hum's, from what the splitter leaves beside it). The
// voice's own harmonics decide: nearly nothing above the second is a closed mouth, and then the
// window is not also heard as singing; harmonics above it kept up are a sung vowel.
TEST(SoundClassifier, TheVoicesHarmonicsDecideAHalfHeardHum)
{
    classifier::WindowFeatures w = humLikeStemWindow(330, 1.2, 6, 0.06);
    struct Case
    {
        const char *name;
        double harmonicUpper;
        bool humming, singing;
    };
    const Case cases[] = {
        {"nearly nothing above the second harmonic", 0.005, true, false},
        {"the harmonics above the second kept up", 0.14, false, true},
        {"no pitch to weigh harmonics at", -1, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w.harmonicUpper = c.harmonicUpper;
        expectHummingAndSinging(w, c.humming, c.singing);
    }
}

// In a voice stem the voice's own shares decide a hum, where another sound's swinging partials on
// its harmonics make the whole spectrum read a sung vowel; in a recording everything heard is the
// sound's own.
TEST(SoundClassifier, AVoiceStemsHumIsReadFromTheVoicesOwnShares)
{
    classifier::WindowFeatures w = humLikeStemWindow(220, 1.7, 9, 0.14);
    w.harmonicUpper = 0.12;
    w.firstLeads = 0.95;
    w.ownCentroid = 1.1 * 220;
    w.ownUpperShare = 0.01;
    w.ownHarmonicUpper = 0.005;
    struct Case
    {
        const char *name;
        SoundSource source;
        bool humming, singing;
    };
    const Case cases[] = {
        {"a voice stem", SoundSource::VoiceStem, true, false},
        {"a recording", SoundSource::Recording, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const classifier::SoundScores s = classifier::scoreWindow(w, c.source);
        EXPECT_EQ(scoreOf(s, classifier::Sound::Humming) >= 0.4, c.humming) << scoreOf(s, classifier::Sound::Humming);
        EXPECT_EQ(scoreOf(s, classifier::Sound::Singing) >= 0.4, c.singing) << scoreOf(s, classifier::Sound::Singing);
    }
}

} // namespace vellory

namespace vellory {
namespace {

// The share of a held voice's voiced frames whose first harmonic is the strongest. The voice
// enters after a second of silence, so that the background noise followed is the room's, not the
// voice's own steady tone (from the first frame on, that tone is taken for the room's noise).
double firstLeadsOf(std::vector<float> voice)
{
    constexpr size_t kSilence = 16000;
    voice.insert(voice.begin(), kSilence, 0.0f);
    return classifier::measureWindow(framesOf(voice, kSilence), 0).firstLeads;
}

} // namespace

// A closed mouth's first formant lies at or under the pitch, so its first harmonic is the
// strongest; an open vowel's first formant, above a low or middle pitch, lifts a harmonic over the
// first. Near the first formant (a high voice) the first harmonic leads in either, and the
// harmonics above the second tell them apart instead.
TEST(SoundClassifier, AClosedMouthKeepsItsFirstHarmonicTheStrongest)
{
    const HeldVoiceCase cases[] = {
        {"a low sung vowel", 131, sungVowel, 0, false},
        {"a sung vowel", 220, sungVowel, 0, false},
        {"a sung vowel over an instrument's partials", 220, sungVowel, 0.5, false},
        {"a hum", 220, closedMouth, 0, true},
        {"a high hum", 440, closedMouth, 0, true},
        {"a hum beside an instrument's partials", 220, closedMouth, 0.5, true},
    };
    for (const HeldVoiceCase &c : cases) {
        SCOPED_TRACE(c.name);
        const double share = firstLeadsOf(heldVoice(c.pitch, c.mouth, c.leftover));
        if (c.closed)
            EXPECT_GT(share, 0.8);
        else
            EXPECT_TRUE(share >= 0 && share < 0.2) << share;
    }
}

// A voice stem's window whose whole spectrum calls it a hum (a centroid near the pitch, nothing
// above the second harmonic, few peaks) while partials above 1 kHz hold their level: where the
// first harmonic leads in few of its frames, an open vowel sings it, as a breathy voice's notes
// over a guitar's leftovers do.
TEST(SoundClassifier, AHumNeedsItsFirstHarmonicToLead)
{
    classifier::WindowFeatures w = humLikeStemWindow(370, 1.1, 3, 0.03);
    w.harmonicUpper = 0.005;
    struct Case
    {
        const char *name;
        double firstLeads;
        bool humming, singing;
    };
    const Case cases[] = {
        {"the first harmonic leads nearly throughout", 0.95, true, false},
        {"it leads in a third of the frames", 0.35, false, true},
        {"no voiced frames to weigh", -1, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w.firstLeads = c.firstLeads;
        expectHummingAndSinging(w, c.humming, c.singing);
    }
}

} // namespace vellory

namespace vellory {

// Held partials that stay low, near the pitch and under 1 kHz, with an open spectrum and harmonics
// kept up above the second: the held partials' sign of a hum alone. In a whole recording the pitch
// read may be the instrument's, so the sign stands on its own; in a voice stem the pitch read is the
// voice's own, and where its first harmonic leads in few frames an open vowel sings it (a sung or
// breathy voice over a plucked string's dying leftovers).
TEST(SoundClassifier, AVoiceStemsHeldPartialsMakeAHumOnlyWhereTheFirstHarmonicLeads)
{
    classifier::WindowFeatures w = heldVoiceWindow(131);
    w.centroid = 3.5 * 131;
    w.peakCount = 15;
    w.upperShare = 0.4;
    w.movingShare = 0.4;
    w.sustainedShare = 0.55;
    w.decayingShare = 0.1;
    w.heldAbove1k = 0.15;
    w.harmonicUpper = 0.3;
    struct Case
    {
        const char *name;
        SoundSource source;
        double firstLeads;
        bool humming;
    };
    const Case cases[] = {
        {"a recording, the first harmonic seldom leading", SoundSource::Recording, 0.1, true},
        {"a voice stem, the first harmonic seldom leading", SoundSource::VoiceStem, 0.1, false},
        {"a voice stem, the first harmonic leading", SoundSource::VoiceStem, 0.9, true},
        {"a voice stem without voiced frames to weigh", SoundSource::VoiceStem, -1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w.firstLeads = c.firstLeads;
        const double humming = scoreOf(classifier::scoreWindow(w, c.source), classifier::Sound::Humming);
        EXPECT_EQ(humming >= 0.4, c.humming) << humming;
    }
}

} // namespace vellory

namespace vellory {
namespace {

// A window of plucked tones with bursts of noise high up that die at once, two or so a second.
TEST(SoundClassifier, NoiseHitsMakeAKitOnlyWithItsThumpOrItsAir)
{
    classifier::WindowFeatures w;
    w.activeShare = 1;
    w.onsetRate = 2.7;
    w.decay = 38;
    w.flatness = 0.03;
    w.harmonicity = 0.6;
    w.highShare = 0.18;
    w.noiseHits = 0.67;
    w.noiseHitsOverTones = 0.33;
    struct Case
    {
        const char *name;
        double lowShare, airShare;
        bool beat;
    };
    const Case cases[] = {
        {"hiss between 2 and 5 kHz, as a consonant's on a phone", 0.04, 0.03, false},
        {"the same hits over a kick's thump", 0.35, 0.03, true},
        {"the same hits with a hat's air", 0.04, 0.2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w.lowShare = c.lowShare;
        w.airShare = c.airShare;
        const classifier::SoundScores s = classifier::scoreWindow(w, SoundSource::Recording);
        double kit = 0;
        for (classifier::Sound sound : {classifier::Sound::Percussion, classifier::Sound::DrumKit, classifier::Sound::Drum,
                                        classifier::Sound::BassDrum, classifier::Sound::SnareDrum, classifier::Sound::HiHat,
                                        classifier::Sound::Cymbal})
            kit = std::max(kit, scoreOf(s, sound));
        EXPECT_EQ(kit >= 0.4, c.beat) << kit;
    }
}

} // namespace
} // namespace vellory
