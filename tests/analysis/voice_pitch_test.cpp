#include "analysis/stems/multi_array.h"
#include "analysis/stems/pitch_contours.h"
#include "analysis/stems/voice_judge.h"
#include "analysis/stems/voice_pitch.h"
#include "analysis/stems/window_dsp.h"
#include "window_power.h"

#include <cmath>
#include <random>
#include <gtest/gtest.h>

namespace vellory {
namespace {

// A window's samples: `soundAt(t)` at each time t in seconds, in turn.
template<typename Sound>
std::vector<float> samplesOf(Sound soundAt)
{
    std::vector<float> window(size_t(WindowDSP::length));
    for (size_t i = 0; i < window.size(); ++i)
        window[i] = float(soundAt(double(i) / 44100));
    return window;
}

// A tone at `f0` at `phase`, its harmonics falling 6 dB an octave up to 4 kHz; its fundamental
// scaled by `fundamental` and its other odd harmonics by `odd`.
double harmonicsAt(double phase, double f0, double fundamental = 1, double odd = 1)
{
    double v = 0;
    for (int h = 1; h * f0 < 4000; ++h)
        v += (h == 1 ? fundamental : h % 2 ? odd : 1.0) * std::sin(h * phase) / h;
    return v;
}

// A held sung tone at `f0` at time `t`, drifting slowly by a few cents as a held sung note does
// (harmonicsAt).
double heldVoiceAt(double f0, double t, double fundamental = 1, double odd = 1)
{
    return harmonicsAt(2 * M_PI * f0 * (t + 0.004 / (2 * M_PI * 0.7) * std::sin(2 * M_PI * 0.7 * t)), f0, fundamental, odd);
}

// Adds to `v` an instrument's tone at `hz` at time `t` that holds its pitch exactly: six
// harmonics falling 6 dB an octave, `level` loud.
void addStillTone(double &v, double hz, double t, double level)
{
    for (int h = 1; h <= 6; ++h)
        v += level * std::sin(2 * M_PI * h * hz * t) / h;
}

// The voiced frames of a window away from its edges, and those of them within `cents` of `hz`.
struct Read
{
    int voiced = 0, near = 0;
};
Read readAt(const VoicePitch &pitch, double hz, double cents)
{
    Read r;
    for (int t = 20; t < WindowDSP::frames - 20; ++t) {
        r.voiced += pitch.f0[size_t(t)] > 0;
        r.near += std::fabs(1200 * std::log2(std::max(pitch.f0[size_t(t)], 1.0f) / hz)) < cents;
    }
    return r;
}

// Nearly every frame away from the window's edges voiced, and more than `nearShare` of them at
// the voice's own pitch `hz`.
void expectItsOwnPitch(const VoicePitch &pitch, double hz, double nearShare, const char *name)
{
    const auto [voiced, near] = readAt(pitch, hz, 50);
    EXPECT_GT(voiced, (WindowDSP::frames - 40) * 9 / 10) << name;
    EXPECT_GT(near, nearShare * voiced) << name << ": the voice's own pitch";
}

// A held voice at `f0` (heldVoiceAt) beside an instrument's tone at `toneHz` (0 for none) that
// holds its pitch, `toneAt(t)` loud.
template<typename Level>
std::vector<float> heldVoiceBesideToneWindowPower(double f0, double fundamental, double odd, double toneHz, Level toneAt)
{
    return test::windowPowerOf(samplesOf([&](double t) {
        double v = heldVoiceAt(f0, t, fundamental, odd);
        if (toneHz > 0)
            addStillTone(v, toneHz, t, toneAt(t));
        return 0.05 * v;
    }));
}

// A held tone at `f0` with harmonics falling 6 dB an octave, its fundamental `fundamentalDb` and
// its other odd harmonics `oddDb` against that, and a plucked note at `otherHz` (0 for none)
// struck each second.
std::vector<float> heldToneWindowPower(double f0, double fundamentalDb, double oddDb, double otherHz)
{
    return heldVoiceBesideToneWindowPower(f0, std::pow(10.0, fundamentalDb / 20), std::pow(10.0, oddDb / 20), otherHz,
                                          [](double t) { return std::pow(10.0, -8.0 * std::fmod(t, 1.0) / 20); });
}

// A low hum whose fundamental a phone's band has weakened, and whose odd harmonics lie under
// its even ones, is heard at its own pitch, not at its second harmonic; so is a higher voice
// whose fundamental and odd harmonics are weak. A voice with nothing at the half-way points, or
// with an instrument's full note an octave under it, keeps its pitch.
TEST(VoicePitch, AHumWithItsFundamentalUnderTheBandKeepsItsOwnPitch)
{
    struct Case
    {
        const char *name;
        double f0;
        double fundamentalDb;
        double oddDb;
        double otherHz;
        double nearShare; // of the voiced frames at its pitch (a fresh pluck takes some)
    };
    const Case cases[] = {
        {"low hum with its fundamental 10 dB under the next harmonic", 115, -16, -12, 0, 0.9},
        {"low hum, all of it", 115, 0, 0, 0, 0.9},
        {"voice with nothing at the half-way points", 235, 0, 0, 0, 0.9},
        {"voice over a plucked note an octave down", 235, 0, 0, 117.5, 0.55},
        {"voice with its fundamental and odd harmonics weak, read at its second harmonic first", 235, -16, -12, 0, 0.9},
    };
    for (const Case &c : cases) {
        const VoicePitch pitch = VoicePitch::analyse(heldToneWindowPower(c.f0, c.fundamentalDb, c.oddDb, c.otherHz),
                                                     WindowDSP::frames, WindowDSP::bins, 44100.0 / 4096);
        expectItsOwnPitch(pitch, c.f0, c.nearShare, c.name);
    }
}

// A voice wandering slowly by `wanderCents` either side, harmonics falling 6 dB an octave, its
// fundamental `fundamentalDb` and its other odd harmonics `oddDb` against that, over an
// instrument's note held at `heldHz` with a level that holds (0 for none).
std::vector<float> wanderingVoiceWindowPower(double f0, double wanderCents, double fundamentalDb, double oddDb, double heldHz)
{
    const double fundamental = std::pow(10.0, fundamentalDb / 20), odd = std::pow(10.0, oddDb / 20);
    double phase = 0;
    return test::windowPowerOf(samplesOf([&](double t) {
        phase += 2 * M_PI * f0 * std::exp2(wanderCents * std::sin(2 * M_PI * 0.6 * t) / 1200) / 44100;
        double v = harmonicsAt(phase, f0, fundamental, odd);
        if (heldHz > 0)
            for (int h = 1; h <= 8; ++h)
                v += 0.7 * std::sin(2 * M_PI * h * heldHz * t) / h;
        return 0.05 * v;
    }));
}

// A voice read at its second harmonic moves down to its own fundamental under it, which wanders
// with it; an instrument's note held an octave under a wandering singer stays put, and the voice
// keeps its own pitch, though the note's contour takes in the voice's partials and so follows it.
TEST(VoicePitch, AWanderingVoiceMovesDownOnlyToAPartialThatWandersWithIt)
{
    struct Case
    {
        const char *name;
        double f0, fundamentalDb, oddDb, heldHz;
        double heardHz;
    };
    const Case cases[] = {
        {"wandering voice over a held note an octave down", 235, 0, 0, 117.5, 235},
        {"wandering voice with its fundamental and odd harmonics weak", 117.5, -16, -12, 0, 117.5},
    };
    for (const Case &c : cases) {
        const VoicePitch pitch = VoicePitch::analyse(wanderingVoiceWindowPower(c.f0, 25, c.fundamentalDb, c.oddDb, c.heldHz),
                                                     WindowDSP::frames, WindowDSP::bins, 44100.0 / 4096);
        const auto [voiced, near] = readAt(pitch, c.heardHz, 60);
        EXPECT_GT(voiced, (WindowDSP::frames - 40) * 8 / 10) << c.name;
        EXPECT_GT(near, 0.9 * voiced) << c.name << ": heard at " << c.heardHz << " Hz";
    }
}

// Spoken phrases every 1.3 s: a syllable gliding up 300 cents over 0.6 s (left out where not
// `syllable`), a break of 60 ms (where a strum would hide it), then a piece of 110 ms carrying the
// glide on, too short to judge on its own. Per frame, whether its centre lies inside a piece.
std::vector<float> brokenSyllablesWindowPower(bool syllable, std::vector<bool> &inPiece)
{
    constexpr double kPhrase = 1.3, kGlide = 0.6, kBreak = 0.06, kPiece = 0.11;
    double phase = 0;
    const std::vector<float> window = samplesOf([&](double t) {
        const double at = std::fmod(t, kPhrase);
        const double hz = 180 * std::exp2(at / kGlide * 300 / 1200);
        phase += 2 * M_PI * hz / 44100;
        const bool sounds = (syllable && at < kGlide) || (at >= kGlide + kBreak && at < kGlide + kBreak + kPiece);
        return sounds ? 0.05 * harmonicsAt(phase, hz) : 0.0;
    });
    inPiece.assign(size_t(WindowDSP::frames), false);
    for (int f = 0; f < WindowDSP::frames; ++f) {
        const double centre = (double(f) * WindowDSP::hop + WindowDSP::n / 2.0 - WindowDSP::leftPad) / 44100;
        const double at = std::fmod(std::max(centre, 0.0), kPhrase);
        inPiece[size_t(f)] = centre > 0 && at >= kGlide + kBreak + 0.02 && at < kGlide + kBreak + kPiece - 0.02;
    }
    return test::windowPowerOf(window);
}

// A piece of a syllable too short to judge on its own, just after the voice's note and carrying
// its pitch on, is the voice's; the same pieces with no voice before them are not.
TEST(VoicePitch, AShortPieceCarryingTheVoicesGlideOnIsTheVoice)
{
    for (const bool syllable : {true, false}) {
        std::vector<bool> inPiece;
        const VoicePitch pitch =
            VoicePitch::analyse(brokenSyllablesWindowPower(syllable, inPiece), WindowDSP::frames, WindowDSP::bins, 44100.0 / 4096);
        int frames = 0, voiced = 0;
        for (int t = 20; t < WindowDSP::frames - 20; ++t)
            if (inPiece[size_t(t)])
                ++frames, voiced += pitch.f0[size_t(t)] > 0;
        ASSERT_GT(frames, 0);
        if (syllable)
            EXPECT_GT(voiced, frames * 8 / 10) << "pieces after the syllable";
        else
            EXPECT_LT(voiced, frames / 10) << "pieces alone";
    }
}

// What the judge reads of a voice an octave under a contour, on the contour at 470 Hz: the
// second harmonic of a voice at 235 Hz whose fundamental and odd harmonics are weak has partials
// at half its pitch and half-way between its harmonics; a voice sung at 470 Hz has neither.
TEST(VoicePitch, TheJudgeHearsTheHalfwayPartialsOfAVoiceUnderAContour)
{
    struct Case
    {
        const char *name;
        double f0;
        double fundamentalDb, oddDb;
        bool voiceUnder;
    };
    const Case cases[] = {
        {"second harmonic of a voice at 235 Hz", 235, -16, -12, true},
        {"a voice sung at 470 Hz", 470, 0, 0, false},
    };
    for (const Case &c : cases) {
        const std::vector<float> power = heldToneWindowPower(c.f0, c.fundamentalDb, c.oddDb, 0);
        const VoicePitch::JudgedContour *at470 = nullptr;
        const auto contours = VoicePitch::judgedContours(power, WindowDSP::frames, WindowDSP::bins, 44100.0 / 4096);
        for (const VoicePitch::JudgedContour &j : contours) {
            int n = 0;
            for (double cents : j.contour.cents)
                n += !std::isnan(cents) && std::fabs(1200 * std::log2(contourHz(cents) / 470)) < 50;
            if (n > 100 && (!at470 || j.contour.cents.size() > at470->contour.cents.size()))
                at470 = &j;
        }
        ASSERT_TRUE(at470) << c.name;
        const auto in = [&](JudgeInput i) { return at470->inputs[size_t(i)]; };
        if (c.voiceUnder) {
            EXPECT_GT(in(JudgeInput::HalfStands), 0.8) << c.name;
            EXPECT_GT(in(JudgeInput::OddHalfways), 0.6) << c.name;
            EXPECT_GT(in(JudgeInput::HalfwayDb), -20) << c.name;
        } else {
            EXPECT_LT(in(JudgeInput::HalfStands), 0.2) << c.name;
            EXPECT_LT(in(JudgeInput::OddHalfways), 0.2) << c.name;
            EXPECT_LT(in(JudgeInput::HalfwayDb), -30) << c.name;
        }
    }
}

// A held sung tone at `voiceHz`, drifting slowly by a few cents at a steady level, beside an
// instrument's tone at `toneHz` (0 for none), `toneDb` against the voice, that holds its pitch
// exactly and its level still, as a sustained organ or keyboard note does.
std::vector<float> voiceBesideStillToneWindowPower(double voiceHz, double toneHz, double toneDb)
{
    const double tone = std::pow(10.0, toneDb / 20);
    return heldVoiceBesideToneWindowPower(voiceHz, 1, 1, toneHz, [tone](double) { return tone; });
}

// Where a held voice and an instrument's note held all through the window sound together, the
// voice is the one whose pitch drifts and whose level holds, even where the instrument is louder.
TEST(VoicePitch, AHeldVoiceBesideALouderStillNoteKeepsItsOwnPitch)
{
    struct Case
    {
        const char *name;
        double voiceHz;
        double toneHz;
        double toneDb;
    };
    const Case cases[] = {
        {"voice alone", 220, 0, 0},
        {"voice beside a quieter still note", 220, 311, -6},
        {"voice beside a still note as loud", 220, 311, 0},
        {"voice beside a louder still note", 220, 311, 3},
        {"voice beside a louder still note under it", 262, 175, 6},
    };
    for (const Case &c : cases) {
        // The rules' verdicts (voicedInside says why).
        const VoicePitch pitch = VoicePitch::analyse(voiceBesideStillToneWindowPower(c.voiceHz, c.toneHz, c.toneDb), WindowDSP::frames,
                                                     WindowDSP::bins, 44100.0 / 4096, VoicePitch::Judging::RulesOnly);
        expectItsOwnPitch(pitch, c.voiceHz, 0.9, c.name);
    }
}

// A note at `f0` with harmonics falling 6 dB an octave up to 4 kHz, `centsAt(t)` off its pitch
// and `dbAt(t)` in level at time t: a window's samples.
template<typename Cents, typename Db>
std::vector<float> noteSamples(double f0, Cents centsAt, Db dbAt)
{
    double phase = 0;
    return samplesOf([&](double t) {
        phase += 2 * M_PI * f0 * std::exp2(centsAt(t) / 1200) / 44100;
        return 0.05 * std::pow(10.0, dbAt(t) / 20) * harmonicsAt(phase, f0);
    });
}

template<typename Cents, typename Db>
std::vector<float> noteWindowPower(double f0, Cents centsAt, Db dbAt)
{
    return test::windowPowerOf(noteSamples(f0, centsAt, dbAt));
}

// The frames of a window away from its edges (from frame `first` on) the rules voice, and how
// many there are to voice. The trained judge weighs the rules' verdicts; it is checked on
// realistic memos (realistic_split_test.cpp), which these lone tones are not.
constexpr int kInsideFrames = WindowDSP::frames - 40;
int voicedInside(const std::vector<float> &power, int first = 20)
{
    const VoicePitch pitch =
        VoicePitch::analyse(power, WindowDSP::frames, WindowDSP::bins, 44100.0 / 4096, VoicePitch::Judging::RulesOnly);
    int voiced = 0;
    for (int t = first; t < WindowDSP::frames - 20; ++t)
        voiced += pitch.f0[size_t(t)] > 0;
    return voiced;
}

// Most frames voiced where `voice`, hardly any where not.
void expectVoiced(int voiced, bool voice, const char *name)
{
    if (voice)
        EXPECT_GT(voiced, kInsideFrames * 8 / 10) << name;
    else
        EXPECT_LT(voiced, kInsideFrames / 10) << name;
}

// A held note whose level ripples while its pitch does not drift at all is an instrument's, not
// a sung note's, whose level moves with its pitch: alone in a window it leaves the voice silent,
// and coming in as the singer stops, it does not carry the singer's last note on.
TEST(VoicePitch, ANoteRipplingAtAStillPitchIsNoVoice)
{
    struct Case
    {
        const char *name;
        double f0;
        double rippleDb;
        double rippleHz;
        double sungHz; // a singer's held note with vibrato before it, 0 for none
    };
    const Case cases[] = {
        {"a low note with a shallow slow ripple", 196, 0.5, 1, 0},
        {"a high note with a shallow slow ripple", 392, 0.5, 1, 0},
        {"a note with a deeper slower ripple", 262, 1, 0.7, 0},
        {"a note a third over the singer's last", 262, 0.5, 1, 220},
        {"a note a fourth under the singer's last", 196, 0.5, 1, 262},
    };
    constexpr double sungSeconds = 3;
    for (const Case &c : cases) {
        // A keyboard's note holding its pitch exactly while its level ripples (tremolo, or
        // partials beating), as an electric piano's sustain does.
        std::vector<float> samples = noteSamples(
            c.f0, [](double) { return 0.0; }, [&](double t) { return c.rippleDb * std::sin(2 * M_PI * c.rippleHz * t); });
        int first = 20;
        if (c.sungHz > 0) {
            const std::vector<float> sung =
                noteSamples(c.sungHz, [](double t) { return 40 * std::sin(2 * M_PI * 5.5 * t); }, [](double) { return 0.0; });
            std::copy(sung.begin(), sung.begin() + long(sungSeconds * 44100), samples.begin());
            first = int(sungSeconds * 44100 / WindowDSP::hop) + 6;
        }
        EXPECT_LT(voicedInside(test::windowPowerOf(samples), first), (WindowDSP::frames - 20 - first) / 10) << c.name;
    }
}

// A still note whose level ripples as it swells over its length, with no other pitch sounding, is a
// hum growing on its own, not an instrument's held note, which holds or dies after its onset.
TEST(VoicePitch, AStillHumSwellingAloneIsAVoice)
{
    struct Case
    {
        const char *name;
        double f0;
        double swellDb; // over the window; below zero the note dies instead
        bool voice;
    };
    const Case cases[] = {
        {"a low hum swelling", 196, 6, true},
        {"a higher hum swelling a little less", 294, 4, true},
        {"a note dying as it ripples", 196, -6, false},
    };
    const double seconds = double(WindowDSP::length) / 44100;
    for (const Case &c : cases)
        expectVoiced(voicedInside(noteWindowPower(
                         c.f0, [](double) { return 0.0; },
                         [&](double t) { return c.swellDb * t / seconds + 0.5 * std::sin(2 * M_PI * t); })),
                     c.voice, c.name);
}

// A pitch wavering about one note is a voice's where its level holds through the note, not where
// it dies after every strike like a string shaken to and fro.
TEST(VoicePitch, AWaveringNoteIsAVoiceOnlyWhereItsLevelHolds)
{
    struct Case
    {
        const char *name;
        double waverCents;
        double decayDbPerSecond;
        bool voice;
    };
    const Case cases[] = {
        {"a sung note with a slight vibrato", 20, 0, true},
        {"a string shaken slightly, dying after each pluck", 20, 60, false},
    };
    // The note wavers six times a second and is struck every half second, falling after each
    // strike (not at all: a sung note held at one level).
    for (const Case &c : cases)
        expectVoiced(voicedInside(noteWindowPower(
                         220, [&](double t) { return c.waverCents * std::sin(2 * M_PI * 6 * t); },
                         [&](double t) { return -c.decayDbPerSecond * std::fmod(t, 0.5); })),
                     c.voice, c.name);
}

// A pitch that only flickers quickly about one note, as beating partials make an instrument's
// note seem to, is no voice's movement; a sung glide under the same flicker still is. The level
// sags from each restart as in the next test, so that the note does not hold like a voice's.
TEST(VoicePitch, APitchThatOnlyFlickersIsNoVoice)
{
    struct Case
    {
        const char *name;
        double glideCents; // over the window, slowly
        bool voice;
    };
    const Case cases[] = {
        {"a note flickering about a still pitch", 0, false},
        {"a sung glide flickering the same way", 150, true},
    };
    const double seconds = double(WindowDSP::length) / 44100;
    for (const Case &c : cases)
        expectVoiced(voicedInside(noteWindowPower(
                         196,
                         [&](double t) {
                             return c.glideCents * std::sin(M_PI * t / seconds) + 30 * std::sin(2 * M_PI * 7 * t) +
                                    20 * std::sin(2 * M_PI * 9.3 * t);
                         },
                         [](double t) { return -12 * std::fmod(t, 1.0) + 0.75 * std::sin(2 * M_PI * 5 * t); })),
                     c.voice, c.name);
}

// A held note whose level sags and falls in most frames is still a voice's where its pitch
// wanders widely and slowly, as a hummed or breathy note's does; a note that keeps its pitch
// while its level sags the same way is an instrument's.
TEST(VoicePitch, ASaggingNoteIsAVoiceWhereItsPitchWandersWidely)
{
    struct Case
    {
        const char *name;
        double wanderCents;
        bool voice;
    };
    const Case cases[] = {
        {"a hummed note wandering slowly", 12, true},
        {"a note that keeps its pitch", 0, false},
    };
    // The pitch wanders slowly either way, once every two seconds; the level sags 12 dB a second
    // from each restart each second, with a light tremolo, so that it falls in nearly two frames
    // of three.
    for (const Case &c : cases)
        expectVoiced(voicedInside(noteWindowPower(
                         220, [&](double t) { return c.wanderCents * std::sin(2 * M_PI * 0.5 * t); },
                         [](double t) { return -12 * std::fmod(t, 1.0) + 0.75 * std::sin(2 * M_PI * 5 * t); })),
                     c.voice, c.name);
}

// A held sung tone at 220 Hz through the window's first half, and in its second half either a
// still tone at `restHz` (an instrument's last ringing where the singer rests) or the voice sung
// again (a drifting tone), `restDb` against the first.
std::vector<float> voiceThenRestWindowPower(double restHz, double restDb, bool restSung)
{
    const double rest = std::pow(10.0, restDb / 20), half = double(WindowDSP::length / 2) / 44100;
    return test::windowPowerOf(samplesOf([&](double t) {
        double v = 0;
        if (t < half)
            v = heldVoiceAt(220, t);
        else if (restSung)
            v = rest * heldVoiceAt(restHz, t);
        else
            addStillTone(v, restHz, t, rest);
        return 0.05 * v;
    }));
}

// Where the singer rests, a quiet still tone is no voice, however alone it sounds; a quiet sung
// note, drifting and holding its level, still is.
TEST(VoicePitch, AQuietStillToneWhereTheSingerRestsIsNoVoice)
{
    struct Case
    {
        const char *name;
        double restHz;
        double restDb;
        bool restSung;
        bool voiced;
    };
    const Case cases[] = {
        {"a still tone 70 dB under the voice", 330, -70, false, false},
        {"the voice sung again 70 dB quieter", 330, -70, true, true},
    };
    for (const Case &c : cases) {
        const VoicePitch pitch = VoicePitch::analyse(voiceThenRestWindowPower(c.restHz, c.restDb, c.restSung),
                                                     WindowDSP::frames, WindowDSP::bins, 44100.0 / 4096);
        int first = 0, second = 0;
        const int half = WindowDSP::frames / 2, span = half - 30;
        for (int t = 15; t < 15 + span; ++t)
            first += pitch.f0[size_t(t)] > 0;
        for (int t = half + 15; t < half + 15 + span; ++t)
            second += pitch.f0[size_t(t)] > 0;
        EXPECT_GT(first, span * 9 / 10) << c.name << ": the voice before the rest";
        if (c.voiced)
            EXPECT_GT(second, span * 8 / 10) << c.name;
        else
            EXPECT_LT(second, span / 10) << c.name;
    }
}

// A long note whose level swings with the notes sounding beside it is one of a chord's notes
// ringing together, not a voice, however its pitch drifts as the chord's partials beat; the same
// note swinging its own way is left to the other cues.
TEST(VoicePitch, ANoteSwingingWithItsChordIsNoVoice)
{
    struct Case
    {
        const char *name;
        double noteSwingHz; // the middle note's level swings 12 dB at this rate
        double chordSwingHz; // and the notes beside it at this one
        bool voiced;
    };
    const Case cases[] = {
        {"a chord whose notes swing together", 1.3, 1.3, false},
        {"a note swinging apart from its chord", 0.45, 1.3, true},
    };
    for (const Case &c : cases) {
        const auto swing = [](double hz) { return [hz](double t) { return 12 * std::sin(2 * M_PI * hz * t); }; };
        std::vector<float> samples = noteSamples(262, [](double t) { return 3 * std::sin(2 * M_PI * 0.7 * t); }, swing(c.noteSwingHz));
        for (double hz : {196.0, 330.0}) {
            const std::vector<float> other = noteSamples(hz, [](double) { return 0.0; }, swing(c.chordSwingHz));
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] += 0.5f * other[i];
        }
        const int voiced = voicedInside(test::windowPowerOf(samples));
        if (c.voiced)
            EXPECT_GT(voiced, kInsideFrames / 2) << c.name;
        else
            EXPECT_LT(voiced, kInsideFrames / 10) << c.name;
    }
}

// A whistle's tone is one partial above the harmonic sums' reach. Whistled, it is the voice at
// its own pitch (not at the undertone the sums read it at); a keys' lone high partial, struck and
// dying again and again, is no voice; and a high sung note's second harmonic, which has no
// neighbour in its octave, is not taken for a tone of its own.
TEST(VoicePitch, AWhistledToneIsTheVoiceAtItsOwnPitch)
{
    enum class Sound { Whistled, Struck, Sung };
    struct Case
    {
        const char *name;
        Sound sound;
        double hz;
        double leastVoicedShare, mostVoicedShare; // of the inside frames, voiced at `hz`
    };
    const Case cases[] = {
        {"a whistled note at 1.3 kHz", Sound::Whistled, 1320, 0.8, 1.0},
        {"a whistled note at 2.1 kHz", Sound::Whistled, 2093, 0.8, 1.0},
        {"a lone partial struck every half second", Sound::Struck, 1568, 0.0, 0.1},
        {"a high sung note with vibrato", Sound::Sung, 587, 0.8, 1.0},
    };
    for (const Case &c : cases) {
        std::mt19937 random(11);
        std::normal_distribution<double> air(0.0, 1.0);
        double phase = 0, breath = 0;
        const std::vector<float> samples = samplesOf([&](double t) {
            double v = 0;
            if (c.sound == Sound::Whistled) {
                // A slow wobble of a few cents and a little breath around the tone.
                phase += 2 * M_PI * c.hz * std::exp2(4 * std::sin(2 * M_PI * 0.7 * t) / 1200) / 44100;
                breath = 0.97 * breath + 0.03 * air(random);
                v = std::sin(phase) + 0.03 * std::sin(2 * phase) + 0.05 * breath;
            } else if (c.sound == Sound::Struck) {
                phase += 2 * M_PI * c.hz / 44100;
                v = std::exp(-6 * std::fmod(t, 0.5)) * std::sin(phase);
            } else {
                phase += 2 * M_PI * c.hz * std::exp2(30 * std::sin(2 * M_PI * 5.5 * t) / 1200) / 44100;
                for (int h = 1; h * c.hz < 4000; ++h)
                    v += std::sin(h * phase) / (h * h);
            }
            return 0.05 * v;
        });
        const VoicePitch pitch =
            VoicePitch::analyse(test::windowPowerOf(samples), WindowDSP::frames, WindowDSP::bins, 44100.0 / WindowDSP::n);
        int atItsPitch = 0;
        for (int t = 20; t < WindowDSP::frames - 20; ++t)
            atItsPitch += pitch.f0[size_t(t)] > 0 && std::fabs(1200 * std::log2(pitch.f0[size_t(t)] / c.hz)) < 50;
        EXPECT_GE(atItsPitch, c.leastVoicedShare * kInsideFrames) << c.name;
        EXPECT_LE(atItsPitch, c.mostVoicedShare * kInsideFrames) << c.name;
    }
}

// A held note at G3 that rings on from the start of the window, and from 3 s on a singer's next
// note at E3 with vibrato, `nextDb` against it (none where NaN): a window's power.
std::vector<float> ringingAndNextNoteWindowPower(double nextDb)
{
    double phase = 0;
    return test::windowPowerOf(samplesOf([&](double t) {
        double v = heldVoiceAt(196, t);
        if (!std::isnan(nextDb) && t >= 3.0) {
            phase += 2 * M_PI * 165 * std::exp2(40 * std::sin(2 * M_PI * 5.5 * t) / 1200) / 44100;
            v += std::pow(10.0, nextDb / 20) * harmonicsAt(phase, 165);
        }
        return 0.05 * v;
    }));
}

// Once the singer's next note has taken the line from a note ringing on at the pitch sung before,
// the ringing note is no voice while the next one sounds, though the two are about as loud and
// the line drawn so far lies nearer the ringing note. Alone, the held note stays the voice.
TEST(VoicePitch, ANoteRingingOnGivesWayToTheSingersNextNoteWhileItSounds)
{
    struct Case
    {
        const char *name;
        double nextDb;
        bool next; // the next note holds the line from its start on
    };
    const Case cases[] = {
        {"next note louder", 1.5, true},
        {"next note as loud", 0, true},
        {"next note a little quieter", -1.5, true},
        {"no next note", NAN, false},
    };
    for (const Case &c : cases) {
        const VoicePitch pitch = VoicePitch::analyse(ringingAndNextNoteWindowPower(c.nextDb), WindowDSP::frames, WindowDSP::bins,
                                                     44100.0 / 4096, VoicePitch::Judging::RulesOnly);
        int next = 0, held = 0, frames = 0;
        for (int t = 150; t < WindowDSP::frames - 20; ++t, ++frames) {
            const double hz = std::max(pitch.f0[size_t(t)], 1.0f);
            next += std::fabs(1200 * std::log2(hz / 165)) < 60;
            held += std::fabs(1200 * std::log2(hz / 196)) < 50;
        }
        EXPECT_GT(c.next ? next : held, frames * 8 / 10) << c.name;
    }
}

// A plucked note at `hz` dying from the window's start, that a singer joins at its own pitch
// `entry` seconds in and holds, wavering as a singer does, at the level the note has died to.
std::vector<float> noteASingerJoinsWindowPower(double hz, double entry)
{
    double phase = 0;
    return test::windowPowerOf(samplesOf([&](double t) {
        double v = std::pow(10.0, -12.0 * t / 20) * harmonicsAt(2 * M_PI * hz * t, hz);
        if (t >= entry) {
            phase += 2 * M_PI * hz * std::exp2(12 * std::sin(2 * M_PI * 5.5 * (t - entry)) / 1200) / 44100;
            v += std::min(1.0, (t - entry) / 0.05) * std::pow(10.0, -12.0 * entry / 20) * harmonicsAt(phase, hz);
        }
        return 0.05 * v;
    }));
}

// The contours the judge is trained and checked on are the ones the tracker judges: where a
// singer joins a plucked note at its pitch, a contour turned down whole comes apart at her entry.
TEST(VoicePitch, TheJudgedContoursComeApartWhereASingerJoinsANote)
{
    constexpr double kEntry = 2.0;
    const int entry = int(std::lround(kEntry * 44100 / WindowDSP::hop));
    const auto contours = VoicePitch::judgedContours(noteASingerJoinsWindowPower(220, kEntry), WindowDSP::frames,
                                                     WindowDSP::bins, 44100.0 / 4096);
    const auto hzOf = [](const PitchContour &c) {
        double sum = 0;
        int n = 0;
        for (double cents : c.cents)
            if (!std::isnan(cents))
                sum += contourHz(cents), ++n;
        return n ? sum / n : 0.0;
    };
    int apart = 0;
    for (const auto &before : contours)
        for (const auto &after : contours)
            apart += std::abs(before.contour.last() + 1 - entry) <= 3 && after.contour.first == before.contour.last() + 1 &&
                     std::fabs(1200 * std::log2(hzOf(after.contour) / hzOf(before.contour))) < 30;
    EXPECT_GT(apart, 0);
}

} // namespace
} // namespace vellory
