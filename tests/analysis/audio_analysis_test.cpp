#include "analysis/features/audio_analysis_examples.h"
#include "analysis/features/audio_analysis_steps.h"
#include "analysis/features/note_changes.h"

#include "platform/logger.h"

#include <QRegularExpression>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <thread>

namespace AA = vellory::AudioAnalysis;
using vellory::MusicalKey;

namespace {

// A held C major triad with a few partials.
std::vector<float> chord(std::size_t count, std::vector<double> freqs = {261.63, 329.63, 392.0})
{
    std::vector<float> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        double v = 0;
        for (double f : freqs)
            v += 0.2 * std::sin(2 * M_PI * f * double(i) / AA::kSampleRate);
        out[i] = static_cast<float>(v);
    }
    return out;
}

std::vector<float> clicksOfLength(double bpm, std::size_t count)
{
    auto c = AA::clickTrack(bpm, double(count) / AA::kSampleRate + 1);
    c.resize(count);
    return c;
}

// Strums of a four-note chord, each decaying over a fifth of a second: `pattern` gives the
// eighths of a bar that are struck and how hard, over and over at `bpm` quarter notes.
std::vector<float> strumBars(double bpm, const std::vector<std::pair<double, float>> &pattern, double eighthsPerBar,
                             double seconds)
{
    std::vector<float> out(std::size_t(seconds * AA::kSampleRate), 0.0f);
    const double eighth = 30.0 / bpm;
    for (int bar = 0; bar * eighthsPerBar * eighth < seconds; ++bar)
        for (const auto &[at, level] : pattern) {
            const auto start = std::size_t((bar * eighthsPerBar + at) * eighth * AA::kSampleRate);
            for (std::size_t i = 0; i < std::size_t(0.6 * AA::kSampleRate) && start + i < out.size(); ++i) {
                const double t = double(i) / AA::kSampleRate;
                double v = 0;
                for (double f : {196.0, 246.94, 293.66, 392.0})
                    v += std::sin(2 * M_PI * f * t);
                out[start + i] += float(0.2 * level * v * std::exp(-t / 0.2));
            }
        }
    return out;
}

bool allFinite(const AA::Estimate &e)
{
    return std::isfinite(e.tempoConfidence) && std::isfinite(e.strengthHalf) && std::isfinite(e.strengthDouble)
        && std::isfinite(e.keyConfidence) && std::isfinite(e.keyClarity) && (!e.bpm || std::isfinite(*e.bpm));
}

} // namespace

TEST(AudioAnalysis, SilentOrEmptyAudioGivesTheEmptyEstimate)
{
    struct Case
    {
        const char *name;
        std::vector<float> samples;
    };
    std::vector<float> faint(100000, 0.0f);
    faint[5000] = 0.00001f;
    faint[9000] = -0.00001f;
    const Case cases[] = {{"empty", {}}, {"zeros", std::vector<float>(200000, 0.0f)}, {"peak 0.00001", faint}};
    for (const Case &c : cases)
        EXPECT_EQ(AA::estimate(c.samples), AA::Estimate{}) << c.name;
}

TEST(AudioAnalysis, LengthDecidesWhetherKeyAndTempoCanBeHeard)
{
    EXPECT_FALSE(AA::estimate(chord(16383)).key) << "under 16384 samples: no key";
    EXPECT_FALSE(AA::estimate(chord(16383)).bpm);
    const auto shortChord = AA::estimate(chord(16384));
    ASSERT_TRUE(shortChord.key) << "16384 samples of a chord can give a key";
    EXPECT_TRUE(shortChord.key->sameOrRelative(MusicalKey{0, false})) << shortChord.key->name().toStdString();
    EXPECT_FALSE(shortChord.bpm);

    EXPECT_FALSE(AA::estimate(clicksOfLength(120, 67839)).bpm) << "fewer than 67840 samples never give a tempo";
    const auto justEnough = AA::estimate(clicksOfLength(120, 67840));
    ASSERT_TRUE(justEnough.bpm) << "67840 samples can";
    EXPECT_NEAR(*justEnough.bpm, 120, 2.4);
}

TEST(AudioAnalysis, ClickTracksGiveTheirTempoOrAnOctaveWithinTheRange)
{
    for (double clicks : {60.0, 72.0, 84.0, 100.0, 120.0, 135.0, 150.0, 175.0}) {
        const auto e = AA::estimate(AA::clickTrack(clicks, 30));
        ASSERT_TRUE(e.bpm) << clicks;
        EXPECT_GE(*e.bpm, 60);
        EXPECT_LE(*e.bpm, 180);
        const double ratio = *e.bpm / clicks;
        const bool octave = std::fabs(ratio - 1) <= 0.02 || std::fabs(ratio - 0.5) <= 0.01 || std::fabs(ratio - 2) <= 0.04;
        EXPECT_TRUE(octave) << clicks << " heard as " << *e.bpm;
        EXPECT_GT(e.tempoConfidence, 1.6) << clicks;
    }
    // Four clicks a second are heard at 120, and the double strength tells the octaves apart.
    const auto fast = AA::estimate(AA::clickTrack(240, 30));
    ASSERT_TRUE(fast.bpm);
    EXPECT_NEAR(*fast.bpm, 120, 2.4);
    EXPECT_GT(fast.strengthDouble, 0.5 * fast.tempoConfidence);
}

// The autocorrelation alone hears down, down-up, up-down-up at two thirds of its tempo: five of
// its six strums repeat three eighths on. A beat that keeps its place in the bar wins; a metre
// whose beat really is three eighths keeps it.
TEST(AudioAnalysis, BarsOfStrumsGiveTheirBeatNotTwoThirdsOfIt)
{
    const std::vector<std::pair<double, float>> downUp = {{0, 1.0f}, {2, 1.0f}, {3, 0.55f},
                                                          {5, 0.55f}, {6, 1.0f}, {7, 0.55f}};
    const std::vector<std::pair<double, float>> sixEight = {{0, 1.0f}, {1, 0.45f}, {2, 0.45f},
                                                            {3, 0.8f}, {4, 0.45f}, {5, 0.45f}};
    struct Case
    {
        const char *name;
        double bpm; // quarter notes
        std::vector<std::pair<double, float>> pattern;
        double eighthsPerBar;
        double beat; // the tempo to hear
        double seconds = 20;
    };
    const Case cases[] = {
        {"down, down-up, up-down-up at 89, whose one and a half beats lie under 60 bpm", 89, downUp, 8, 89},
        {"down, down-up, up-down-up at 100", 100, downUp, 8, 100},
        {"down, down-up, up-down-up at 111", 111, downUp, 8, 111},
        {"down, down-up, up-down-up at 122", 122, downUp, 8, 122},
        {"six-eight, beats of three eighths", 160, sixEight, 6, 160 / 1.5},
        // Under two bars a bar repeats over only a part of the next one.
        {"down, down-up, up-down-up at 100 for 1.75 bars", 100, downUp, 8, 100, 4.2},
        {"down, down-up, up-down-up at 111 for 1.75 bars", 111, downUp, 8, 111, 3.8},
        {"down, down-up, up-down-up at 89 for 1.5 bars", 89, downUp, 8, 89, 4.1},
    };
    for (const Case &c : cases) {
        const auto e = AA::estimate(strumBars(c.bpm, c.pattern, c.eighthsPerBar, c.seconds));
        if (!e.bpm) {
            ADD_FAILURE() << c.name << " gives no tempo";
            continue;
        }
        const double ratio = *e.bpm / c.beat;
        EXPECT_TRUE(std::fabs(ratio - 1) <= 0.02 || std::fabs(ratio - 0.5) <= 0.01 || std::fabs(ratio - 2) <= 0.04)
            << c.name << " heard as " << *e.bpm;
        EXPECT_GE(e.tempoConfidence, 1.6) << c.name << " is shown";
    }
}

// Chords struck every two beats with nothing between repeat past the range (45 bpm for 89), while
// a softer line of syllables keeps its own time inside it: the chords' bar of two beats decides.
// An even pulse of eighths repeats past the range too, and keeps its beat.
TEST(AudioAnalysis, ChordsEveryTwoBeatsGiveTheirBeatOverSyllablesOfAnotherTime)
{
    struct Case
    {
        const char *name;
        double bpm;
        std::vector<std::pair<double, float>> pattern;
        double eighthsPerBar;
        double syllableSeconds; // 0 for none
    };
    const Case cases[] = {
        {"half notes at 89 under syllables 0.37 s apart", 89, {{0, 1.0f}}, 4, 0.37},
        {"half notes at 100 under syllables 0.43 s apart", 100, {{0, 1.0f}}, 4, 0.43},
        {"half notes at 111 under syllables 0.31 s apart", 111, {{0, 1.0f}}, 4, 0.31},
        {"even eighths at 128", 128, {{0, 1.0f}}, 1, 0},
        {"down, down-up, up-down-up at 100", 100, {{0, 1.0f}, {2, 1.0f}, {3, 0.55f}, {5, 0.55f}, {6, 1.0f}, {7, 0.55f}}, 8, 0},
    };
    for (const Case &c : cases) {
        std::vector<float> samples = strumBars(c.bpm, c.pattern, c.eighthsPerBar, 20);
        if (c.syllableSeconds > 0)
            for (double at = 0.05; at + 0.2 < 20; at += c.syllableSeconds)
                for (std::size_t i = 0; i < std::size_t(0.15 * AA::kSampleRate); ++i) {
                    const double t = double(i) / AA::kSampleRate;
                    samples[std::size_t(at * AA::kSampleRate) + i] +=
                        float(0.12 * std::sin(2 * M_PI * 523.25 * t) * std::sin(M_PI * t / 0.15));
                }
        const auto e = AA::estimate(samples);
        if (!e.bpm) {
            ADD_FAILURE() << c.name << " gives no tempo";
            continue;
        }
        const double ratio = *e.bpm / c.bpm;
        EXPECT_TRUE(std::fabs(ratio - 1) <= 0.02 || std::fabs(ratio - 0.5) <= 0.01 || std::fabs(ratio - 2) <= 0.04)
            << c.name << " heard as " << *e.bpm;
        EXPECT_GE(e.tempoConfidence, 1.6) << c.name << " is shown";
    }
}

namespace {

// A pluck's attack sounds in every band at once: a burst of noise that dies within 15 ms over a
// chord ringing 0.2 s, at `bpm`. Speech over it at its own rate of syllables: each the hiss of a
// consonant (noise less its smoothing, mostly above 5 kHz, 60 ms) and then its voiced vowel (a
// 140 Hz voice's harmonics up to 1.5 kHz, 150 ms), louder than the plucks.
std::vector<float> plucksUnderSpeech(double bpm, double syllableSeconds, double seconds)
{
    std::vector<float> out(std::size_t(seconds * AA::kSampleRate), 0.0f);
    std::uint64_t state = 12345;
    const auto noise = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return double(state >> 11) * 0x1.0p-53 - 0.5;
    };
    for (double at = 0.1; at < seconds; at += 60 / bpm)
        for (std::size_t i = 0; i < std::size_t(0.6 * AA::kSampleRate); ++i) {
            const std::size_t k = std::size_t(at * AA::kSampleRate) + i;
            if (k >= out.size())
                break;
            const double t = double(i) / AA::kSampleRate;
            double v = 0;
            for (double f : {196.0, 246.94, 293.66, 392.0})
                v += std::sin(2 * M_PI * f * t);
            out[k] += float(0.1 * v * std::exp(-t / 0.2) + 0.1 * noise() * std::exp(-t / 0.015));
        }
    double high = 0;
    for (double at = 0.3; at + 0.25 < seconds; at += syllableSeconds) {
        const auto start = std::size_t(at * AA::kSampleRate);
        for (std::size_t i = 0; i < std::size_t(0.06 * AA::kSampleRate); ++i) {
            const double n = noise(); // the hiss: noise less its smoothing, above about 5 kHz
            high += 0.8 * (n - high);
            out[start + i] += float(0.8 * (n - high));
        }
        const auto vowel = start + std::size_t(0.06 * AA::kSampleRate);
        for (std::size_t i = 0; i < std::size_t(0.15 * AA::kSampleRate); ++i) {
            const double t = double(i) / AA::kSampleRate;
            double v = 0;
            for (int h = 1; 140 * h <= 1500; ++h)
                v += std::sin(2 * M_PI * 140 * h * t) / h;
            out[vowel + i] += float(0.3 * v * std::sin(M_PI * t / 0.15));
        }
    }
    return out;
}

} // namespace

// Speech near a pluck's beat pulls the onsets' reading towards its syllables' rate; the attacks,
// rising in every band at once, are the plucks' alone.
TEST(AudioAnalysis, AttacksGiveThePlucksBeatUnderSpeechOfANearRate)
{
    struct Case
    {
        double bpm, syllableSeconds;
        bool onsetsPulled; // the onsets' reading lies more than 3 % off the plucks' beat
    };
    const Case cases[] = {
        {111, 60 / 116.0, true},
        {78, 60 / 84.0, true},
        {100, 0.31, false}, // syllables far from the beat pull nothing
    };
    for (const Case &c : cases) {
        const std::vector<float> samples = plucksUnderSpeech(c.bpm, c.syllableSeconds, 8);
        const auto onsets = AA::estimate(samples);
        ASSERT_TRUE(onsets.bpm) << c.bpm;
        EXPECT_EQ(std::fabs(*onsets.bpm / c.bpm - 1) > 0.03, c.onsetsPulled) << c.bpm << ": onsets " << *onsets.bpm;
        const auto attacks = AA::attackTempo(samples);
        ASSERT_TRUE(attacks.bpm) << c.bpm;
        EXPECT_NEAR(*attacks.bpm / c.bpm, 1, 0.01) << c.bpm << " heard as " << *attacks.bpm;
        EXPECT_GE(attacks.tempoConfidence, 1.6) << c.bpm << " is shown";
        EXPECT_FALSE(attacks.key) << "no key";
    }
    EXPECT_FALSE(AA::attackTempo(std::vector<float>(2 * AA::kSampleRate, 0.1f)).bpm) << "too short";
    EXPECT_FALSE(AA::attackTempo(std::vector<float>(10 * AA::kSampleRate, 0.0f)).bpm) << "silence";
}

// A line of held notes bowed by a section, legato: three players a few cents apart, whose upper
// partials beat against each other, the bow's noise swelling and fading at random, and each
// note fading in over 60 ms as the last fades out. The line steps by whole tones, one or two
// beats a note, when `bpm` > 0; at 0 it holds one note.
std::vector<float> bowedLine(double bpm, double seconds, unsigned seed)
{
    std::vector<float> out(std::size_t(seconds * AA::kSampleRate));
    const double beat = bpm > 0 ? 60 / bpm : 2 * seconds;
    static constexpr double steps[] = {0, 2, 4, 2, 5, 7, 5, 4, 2, 0, -3, 0};
    static constexpr int beatsOf[] = {1, 1, 2, 1, 1, 2, 1, 2, 1, 1, 2, 1};
    std::vector<double> starts = {0};
    while (starts.back() < seconds)
        starts.push_back(starts.back() + beatsOf[(starts.size() - 1) % 12] * beat);
    const double detune[] = {-9, 0, 7}; // cents
    double phase[3][2] = {};
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    const auto noise = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return double(state >> 11) * 0x1.0p-53 - 0.5;
    };
    double bowLevel = 0.5, bowTarget = 0.5, low = 0;
    std::size_t note = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / AA::kSampleRate;
        while (note + 1 < starts.size() && starts[note + 1] <= t)
            ++note;
        // this note and the one before it, crossfading over 60 ms
        const double into = t - starts[note];
        const double fade = note == 0 ? 1.0 : std::min(1.0, into / 0.06);
        double v = 0;
        for (const std::size_t n : {note, note - 1}) { // a note keeps its phases while it fades out
            const double gain = n == note ? fade : 1 - fade;
            if (gain <= 0)
                continue;
            for (int p = 0; p < 3; ++p) {
                const double f = 392.0 * std::exp2((steps[n % 12] + detune[p] / 100) / 12);
                double &at = phase[p][n % 2];
                at += 2 * M_PI * f / AA::kSampleRate;
                for (int h = 1; h <= 16; ++h)
                    v += gain * std::sin(h * at) / h;
            }
        }
        if (i % 2205 == 0)
            bowTarget = 0.3 + 0.7 * (noise() + 0.5);
        bowLevel += (bowTarget - bowLevel) * 0.0005;
        low += 0.2 * (noise() - low);
        out[i] = float(0.04 * v + 0.08 * bowLevel * (noise() - low));
    }
    return out;
}

// What counts as a change of note: a partial where none was two frames back. A partial swinging
// a bin either way (a vibrato) or the whole frame growing louder (a swell) is none.
TEST(AudioAnalysis, NoteChangeFluxHearsPartialsMoveNotSwingOrSwell)
{
    const auto frame = [](std::vector<int> partials, float level, float floor) {
        std::vector<float> f(AA::NoteChangeFlux::kTopBin + 1, floor);
        for (int b : partials)
            f[std::size_t(b)] = level;
        return f;
    };
    const std::vector<float> held = frame({10, 20, 30}, 4, 0);
    struct Case
    {
        const char *name;
        std::vector<float> next;
        bool change;
    };
    const Case cases[] = {
        {"the same partials", held, false},
        {"each partial a bin up", frame({11, 21, 31}, 4, 0), false},
        {"each partial a bin down", frame({9, 19, 29}, 4, 0), false},
        {"the whole frame louder", frame({10, 20, 30}, 4.7f, 0.7f), false},
        {"a whole tone up", frame({12, 23, 35}, 4, 0), true},
        {"a partial added", frame({10, 20, 30, 45}, 4, 0), true},
    };
    for (const Case &c : cases) {
        AA::NoteChangeFlux flux;
        EXPECT_EQ(flux.next(held.data()), 0.0f) << c.name << ": the first frame";
        EXPECT_EQ(flux.next(held.data()), 0.0f) << c.name << ": the second frame";
        const float heard = flux.next(c.next.data());
        if (c.change)
            EXPECT_GT(heard, 3.0f) << c.name;
        else
            EXPECT_LT(heard, 0.1f) << c.name;
    }
}

// The energy onsets of a bowed legato line ripple with the section's beating and the bow's noise
// and hardly mark a new note, so they leave its tempo too unsure to show (and read 104, 98 and 77
// for 100, 111 and 92); its note changes give the beat. A held note bowed the same way has no
// tempo to give, and where the energy onsets are sure (clicks, strums) their reading stands.
TEST(AudioAnalysis, HeldNotesGiveTheirTempoByTheirNoteChanges)
{
    struct Case
    {
        const char *name;
        std::vector<float> samples;
        double bpm;        // 0: nothing to show
        bool onsetsUnsure; // the energy onsets alone would not show it
    };
    const Case cases[] = {
        {"a bowed line at 92", bowedLine(92, 14, 6), 92, true},
        {"a bowed line at 100", bowedLine(100, 14, 2), 100, true},
        {"a bowed line at 111", bowedLine(111, 14, 5), 111, true},
        {"one held note bowed", bowedLine(0, 14, 4), 0, true},
        {"clicks at 120", AA::clickTrack(120, 14), 120, false},
        {"strums at 100", strumBars(100, {{0, 1.0f}, {2, 1.0f}, {3, 0.55f}, {5, 0.55f}, {6, 1.0f}, {7, 0.55f}}, 8, 14), 100,
         false},
    };
    for (const Case &c : cases) {
        const auto onsets = AA::tempoFromEnvelope(AA::onsetEnvelope(c.samples));
        ASSERT_TRUE(onsets) << c.name;
        EXPECT_EQ(onsets->confidence < 1.6, c.onsetsUnsure) << c.name << ": the onsets' confidence " << onsets->confidence;
        const auto heard = AA::tempo(c.samples);
        if (c.bpm == 0) {
            EXPECT_FALSE(heard && heard->confidence >= 1.6) << c.name << " is shown at " << heard->bpm;
            continue;
        }
        ASSERT_TRUE(heard) << c.name;
        const double ratio = heard->bpm / c.bpm;
        EXPECT_TRUE(std::fabs(ratio - 1) <= 0.03 || std::fabs(ratio - 0.5) <= 0.015 || std::fabs(ratio - 2) <= 0.06)
            << c.name << " heard as " << heard->bpm;
        EXPECT_GE(heard->confidence, 1.6) << c.name << " is shown";
        if (!c.onsetsUnsure) { // a sure reading of the onsets is kept as it is
            EXPECT_EQ(heard->bpm, onsets->bpm) << c.name;
        }
    }
}

// How surely a recording repeats at a beat it did not choose: as its onsets or, for held
// notes, its note changes repeat there, whatever its level.
TEST(AudioAnalysis, BeatStrengthAtABeatIsHeardByTheOnsetsOrTheNoteChanges)
{
    const std::vector<float> clicks = AA::clickTrack(120, 14);
    std::vector<float> bowed = bowedLine(100, 14, 2); // at a peak of 1, as the estimator hears it
    float peak = 0;
    for (const float v : bowed)
        peak = std::max(peak, std::fabs(v));
    for (float &v : bowed)
        v /= peak;
    std::vector<float> quieter = clicks;
    for (float &v : quieter)
        v *= 0.1f;
    const AA::Estimate ownClicks = AA::estimate(clicks);
    ASSERT_TRUE(ownClicks.bpm);
    const AA::BeatStrength atItsBeat = AA::beatStrengthAt(clicks, *ownClicks.bpm);
    EXPECT_NEAR(atItsBeat.confidence, ownClicks.tempoConfidence, 0.02 * ownClicks.tempoConfidence)
        << "as sure as the estimate that chose the beat";
    EXPECT_NEAR(atItsBeat.strengthHalf, ownClicks.strengthHalf, 0.02 * ownClicks.tempoConfidence);
    EXPECT_NEAR(atItsBeat.strengthDouble, ownClicks.strengthDouble, 0.02 * ownClicks.tempoConfidence);
    EXPECT_NEAR(AA::beatStrengthAt(quieter, *ownClicks.bpm).confidence, atItsBeat.confidence, 1e-4) << "whatever the level";
    EXPECT_LT(AA::beatStrengthAt(clicks, 80).confidence, 1.6) << "two thirds of the beat is not heard surely";

    const double onsetsAlone = AA::repetitionAt(AA::onsetEnvelope(bowed), 100);
    const double changes = AA::repetitionAt(AA::noteChangeEnvelope(bowed), 100);
    ASSERT_GT(changes, onsetsAlone) << "the bowed line's note changes repeat more than its onsets";
    EXPECT_NEAR(AA::beatStrengthAt(bowed, 100).confidence, changes, 1e-4) << "held notes by their note changes";

    for (const auto &[name, samples] : {std::pair{"silence", std::vector<float>(14 * AA::kSampleRate, 0.0f)},
                                        std::pair{"too short to repeat", AA::clickTrack(120, 2.5)}}) {
        const AA::BeatStrength none = AA::beatStrengthAt(samples, 120);
        EXPECT_EQ(none.confidence, 0) << name;
        EXPECT_EQ(none.strengthHalf, 0) << name;
        EXPECT_EQ(none.strengthDouble, 0) << name;
    }
}

namespace {

// A made envelope of 800 frames (about 9 s): trains of pulses, each `height` high every
// `period` frames, among pulses at no steady period (one frame in ten, up to `noise` high),
// smoothed as the tempo smooths its own.
std::vector<float> pulseEnvelope(std::vector<std::pair<double, float>> trains, float noise, unsigned seed)
{
    std::vector<float> raw(800, 0.0f);
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ull + 7;
    const auto uniform = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return float(double(state >> 11) * 0x1.0p-53);
    };
    for (float &v : raw)
        if (uniform() < 0.1f)
            v = noise * uniform();
    for (const auto &[period, height] : trains)
        for (double at = 8; at + 8 < double(raw.size()); at += period)
            for (int d = -5; d <= 5; ++d) // each an onset's rise and fall over about 0.1 s
                raw[std::size_t(std::lround(at) + d)] += height * float(6 - std::abs(d)) / 6;
    std::vector<float> out(raw);
    for (std::size_t k = 1; k + 1 < raw.size(); ++k)
        out[k] = 0.25f * raw[k - 1] + 0.5f * raw[k] + 0.25f * raw[k + 1];
    return out;
}

} // namespace

// Where the energy onsets are unsure, the surer note changes give the tempo, but not a beat of
// their own that the onsets deny: speech left over a strum raises partials at its syllables,
// where the strums' onsets repeat less than on average, and the note changes follow the strums'
// chords too. At the lags below, 66 frames is 78 bpm, 49 is 105 and 58 is 89.
TEST(AudioAnalysis, NoteChangesGiveWayToTheOnsetsWhereTheOnsetsDenyTheirBeat)
{
    struct Case
    {
        const char *name;
        std::vector<float> onsets, noteChanges;
        double bpm; // the tempo to read
    };
    const std::vector<float> strums = pulseEnvelope({{66, 1.0f}, {33, 0.7f}}, 5.0f, 3); // unsure at 78
    const Case cases[] = {
        {"syllables every 49 frames among the strums' chords", strums, pulseEnvelope({{66, 0.85f}, {49, 1.0f}}, 2.0f, 13),
         77.8},
        {"a held line, whose onsets ripple alike at every lag", pulseEnvelope({}, 1.0f, 31),
         pulseEnvelope({{58, 1.0f}}, 1.0f, 21), 89.1},
        {"the note changes surer on the strums' own beat", strums, pulseEnvelope({{66, 1.0f}}, 1.0f, 5), 78.3},
        {"the onsets deny a beat the note changes hear far more surely", strums, pulseEnvelope({{49, 1.0f}}, 1.0f, 6),
         105.5},
    };
    for (const Case &c : cases) {
        const auto onsets = AA::tempoFromEnvelope(c.onsets);
        const auto changes = AA::tempoFromEnvelope(c.noteChanges);
        ASSERT_TRUE(onsets && changes) << c.name;
        EXPECT_LT(onsets->confidence, 1.6) << c.name << ": the onsets are unsure";
        EXPECT_GT(changes->confidence, onsets->confidence) << c.name << ": the note changes are surer";
        const auto heard = AA::tempoFromBothEnvelopes(c.onsets, c.noteChanges);
        ASSERT_TRUE(heard) << c.name;
        EXPECT_NEAR(heard->bpm, c.bpm, 0.02 * c.bpm) << c.name;
        EXPECT_EQ(heard->confidence, std::fabs(heard->bpm - onsets->bpm) < 0.01 ? onsets->confidence : changes->confidence)
            << c.name << ": the reading keeps its own confidence";
    }
}

TEST(AudioAnalysis, CallersSamplesAreNotChanged)
{
    auto samples = AA::toneSequence({220, 261.63, 329.63}, 0.25, 6);
    for (float &v : samples)
        v *= 0.1f;
    const auto before = samples;
    AA::estimate(samples);
    EXPECT_EQ(samples, before);
}

TEST(AudioAnalysis, BadSamplesGiveFiniteNumbers)
{
    struct Case
    {
        const char *name;
        std::vector<float> samples;
    };
    auto clipped = AA::toneSequence({261.63, 329.63, 392}, 0.25, 10);
    for (float &v : clipped)
        v = std::clamp(v * 4.0f, -1.0f, 1.0f);
    auto offset = AA::clickTrack(100, 10);
    for (float &v : offset)
        v = 0.5f + 0.2f * v;
    auto withNaN = AA::clickTrack(100, 10);
    for (std::size_t i = 0; i < withNaN.size(); i += 997)
        withNaN[i] = std::numeric_limits<float>::quiet_NaN();
    auto withInf = AA::toneSequence({220, 261.63, 329.63}, 0.25, 10);
    withInf[1234] = std::numeric_limits<float>::infinity();
    withInf[4321] = -std::numeric_limits<float>::infinity();
    std::vector<float> dcOnly(200000, 0.3f);
    std::vector<float> allNaN(50000, std::numeric_limits<float>::quiet_NaN());
    std::vector<float> impulse(100000, 0.0f);
    impulse[50000] = 1.0f;
    const Case cases[] = {{"clipped", clipped}, {"dc offset", offset}, {"NaN sprinkled", withNaN},
                          {"infinities", withInf}, {"dc only", dcOnly}, {"all NaN", allNaN},
                          {"one impulse", impulse}, {"a few ms", std::vector<float>(100, 0.5f)}};
    for (const Case &c : cases) {
        const auto e = AA::estimate(c.samples);
        EXPECT_TRUE(allFinite(e)) << c.name;
    }
    EXPECT_EQ(AA::estimate(allNaN), AA::Estimate{});
    const auto clippedKey = AA::estimate(clipped).key;
    ASSERT_TRUE(clippedKey);
    EXPECT_TRUE(clippedKey->sameOrRelative(MusicalKey{0, false})) << clippedKey->name().toStdString();
    const auto offsetTempo = AA::estimate(offset).bpm;
    ASSERT_TRUE(offsetTempo) << "a DC offset does not hide the beat";
    EXPECT_NEAR(*offsetTempo, 100, 2);
    const auto nanTempo = AA::estimate(withNaN).bpm;
    ASSERT_TRUE(nanTempo);
    EXPECT_NEAR(*nanTempo, 100, 2);
}

TEST(AudioAnalysis, PeakPickingPrefersTheFasterTempoOnEqualSumsAndNeedsAPositiveMean)
{
    std::vector<double> ac(178, 0.0);
    for (int L = 13; L <= 176; ++L)
        ac[L] = 1.0;
    // two identical peaks: at lag 43 (≈120 bpm) and at lag 60 (≈86 bpm)
    for (int L : {43, 60}) {
        ac[L - 1] = 2;
        ac[L] = 4;
        ac[L + 1] = 2;
    }
    const auto t = AA::tempoFromAutocorrelation(ac);
    ASSERT_TRUE(t);
    EXPECT_NEAR(t->bpm, 5167.96875 / 43, 1e-9);

    std::vector<double> flat(178, 0.0);
    EXPECT_FALSE(AA::tempoFromAutocorrelation(flat)) << "a mean of 0 gives no tempo";

    // the refined lag moves towards the larger neighbour, by at most half a lag
    std::vector<double> skew(178, 1.0);
    skew[49] = 3;
    skew[50] = 5;
    skew[51] = 4.5;
    const auto s = AA::tempoFromAutocorrelation(skew);
    ASSERT_TRUE(s);
    const double d = 3 - 2 * 5 + 4.5;
    EXPECT_NEAR(s->bpm, 5167.96875 / (50 + 0.5 * (3 - 4.5) / d), 1e-9);
}

TEST(AudioAnalysis, TempoStrengthNeedsRoomAroundTheLag)
{
    std::vector<double> ac(178, 1.0); // maxLag 176
    const double G = 1.0;
    EXPECT_EQ(AA::tempoStrength(2.4, ac, G), 0.0);
    EXPECT_EQ(AA::tempoStrength(174, ac, G), 0.0);
    EXPECT_NEAR(AA::tempoStrength(173, ac, G), 1.0, 1e-12);
    ac[100] = 7;
    EXPECT_NEAR(AA::tempoStrength(99.6, ac, G), 9.0 / 3, 1e-12);
    ac[120] = -50;
    EXPECT_EQ(AA::tempoStrength(120, ac, G), 0.0) << "negative sums count as 0";
    EXPECT_EQ(AA::tempoStrength(121, ac, G), 1.0) << "the best of the three neighbouring sums";
}

TEST(AudioAnalysis, KeyTiesGoToTheLowerTonicAndMajorFirst)
{
    std::array<double, 12> flat;
    flat.fill(1.0);
    const auto k = AA::keyFromChroma(flat);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->key, (MusicalKey{0, false}));
    EXPECT_EQ(k->confidence, 0.0);
    EXPECT_EQ(k->clarity, 0.0);

    std::array<double, 12> none{};
    EXPECT_FALSE(AA::keyFromChroma(none)) << "a mean of 0 gives no key";

    // the major profile itself, on G
    std::array<double, 12> g;
    for (int i = 0; i < 12; ++i)
        g[(i + 7) % 12] = AA::majorKeyProfile[i];
    const auto kg = AA::keyFromChroma(g);
    ASSERT_TRUE(kg);
    EXPECT_EQ(kg->key, (MusicalKey{7, false}));
    EXPECT_GT(kg->confidence, 0.0);
}

TEST(AudioAnalysis, SoundMakersFollowTheirRecipes)
{
    const auto clicks = AA::clickTrack(120, 2);
    ASSERT_EQ(clicks.size(), 44100u);
    EXPECT_EQ(clicks[0], 0.0f);
    EXPECT_NEAR(clicks[5], std::sin(2 * M_PI * 1000 * 5 / 22050.0) * std::exp(-(5 / 22050.0) / 0.008), 1e-6);
    EXPECT_NEAR(clicks[11025 + 5], clicks[5], 1e-6) << "the next click half a second later";
    EXPECT_EQ(clicks[700], 0.0f) << "a click lasts 661 samples";

    const auto tones = AA::toneSequence({440, 880}, 0.5, 1.5);
    ASSERT_EQ(tones.size(), 33075u);
    EXPECT_EQ(tones[0], 0.0f);
    EXPECT_NEAR(tones[300], std::sin(2 * M_PI * 440 * 300 / 22050.0) * 0.5, 1e-6);
    EXPECT_NEAR(tones[11025 + 300], std::sin(2 * M_PI * 880 * 300 / 22050.0) * 0.5, 1e-6);
    EXPECT_NEAR(tones[110], std::sin(2 * M_PI * 440 * 110 / 22050.0) * 0.25, 1e-6) << "10 ms ramp";

    const auto n = AA::noise(1);
    ASSERT_EQ(n.size(), 22050u);
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    EXPECT_EQ(n[0], static_cast<float>(double(state >> 11) * 0x1.0p-53 - 0.5));
    for (float v : n)
        ASSERT_TRUE(v >= -0.5f && v < 0.5f);
}

TEST(AudioAnalysis, SelfCheckHoldsAndLogsEachExample)
{
    vellory::LogCapture capture;
    EXPECT_TRUE(vellory::audioAnalysisSelfCheck());
    const QStringList lines = capture.lines();
    EXPECT_EQ(lines.filter(QRegularExpression("^Analysis example .*: bpm \\d+\\.\\d tempo confidence \\d+\\.\\d\\d key "
                                              ".* key confidence \\d\\.\\d\\d\\d clarity \\d+\\.\\d\\d\\d kept: ")).size(), 5)
        << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString &l) {
        return l.startsWith(QLatin1String("Analysis example noise: bpm "))
            && l.endsWith(QLatin1String("kept: nothing"));
    }));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString &l) {
        return l.startsWith(QLatin1String("Analysis example C4 E4 G4: ")) && l.contains(QLatin1String("kept: C major"));
    }));
}

TEST(AudioAnalysis, ParallelEstimatesMatchTheSerialOnes)
{
    const std::vector<std::vector<float>> inputs = {AA::clickTrack(120, 12), AA::toneSequence({220, 261.63, 329.63}, 0.25, 12),
                                                    AA::clickTrack(84, 12), AA::toneSequence({261.63, 329.63, 392}, 0.25, 12)};
    std::vector<AA::Estimate> serial;
    for (const auto &in : inputs)
        serial.push_back(AA::estimate(in));
    std::vector<AA::Estimate> parallel(inputs.size() * 3);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < parallel.size(); ++i)
        threads.emplace_back([&, i] { parallel[i] = AA::estimate(inputs[i % inputs.size()]); });
    for (auto &t : threads)
        t.join();
    for (std::size_t i = 0; i < parallel.size(); ++i)
        EXPECT_EQ(parallel[i], serial[i % inputs.size()]) << i;
}
