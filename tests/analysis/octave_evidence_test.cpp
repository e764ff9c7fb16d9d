#include "analysis/stems/octave_evidence.h"
#include "analysis/stems/under_follows.h"
#include "analysis/stems/window_dsp.h"
#include "harmonic_tones.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace vellory {
namespace {

using test::powerOfTones;

constexpr double kBinHz = 44100.0 / WindowDSP::n;

// A contour held at `hz` over the window's middle frames, from frame `first`.
PitchContour heldContourAt(double hz, int first = 20)
{
    PitchContour c;
    c.first = first;
    const size_t n = size_t(WindowDSP::frames - 20 - first);
    c.cents.assign(n, 1200 * std::log2(hz / pitchContourFloorHz));
    c.salience.assign(n, 1);
    c.share.assign(n, 0.5);
    c.power.assign(n, 1);
    return c;
}

// A contour read at a voice's second harmonic is told from one at a voice's own pitch by what
// sounds half-way between its harmonics: the lower voice's own partials, as loud as the rest and
// holding; or nothing; or an instrument's note an octave down, quieter or dying away (which the
// voice keeps its frames from).
TEST(OctaveEvidence, AContourAtAVoicesSecondHarmonicHearsTheVoiceUnderIt)
{
    struct Case
    {
        const char *name;
        std::vector<float> power;
        double contourHz;
        bool octaveUnder;
        bool octaveUnderDies;
    };
    const Case cases[] = {
        {"voice at 150 Hz, read at 300", powerOfTones({{150}}), 300, true, false},
        {"hum at 120 Hz with its second harmonic 10 dB over the rest, read at 240",
         powerOfTones({{.hz = 120, .secondDb = 10}}), 240, true, false},
        {"voice at 300 Hz alone", powerOfTones({{300}}), 300, false, false},
        {"voice at 300 Hz over a struck note at 150 dying away",
         powerOfTones({{300}, {.hz = 150, .levelDb = 6, .fallDbPerSecond = 10}}), 300, false, true},
        {"voice at 300 Hz over a held note at 150 well under it",
         powerOfTones({{300}, {.hz = 150, .levelDb = -20}}), 300, false, false},
    };
    for (const Case &c : cases) {
        const PitchContour contour = heldContourAt(c.contourHz);
        EXPECT_EQ(halfwayPartialsLikeOwn(contour, c.power, WindowDSP::bins, kBinHz), c.octaveUnder) << c.name;
        EXPECT_EQ(halfwayPartialsDie(contour, c.power, WindowDSP::bins, kBinHz), c.octaveUnderDies) << c.name;
    }
}

// A voice a semitone under a struck note shares one peak with it in a window's bins, so only its
// third harmonic, holding where the struck note's partials die, tells that a contour at its strong
// second harmonic is the voice an octave up. A voice heard at its own pitch over a struck note an
// octave down finds that note's third harmonic there, dying away.
TEST(OctaveEvidence, AVoiceMergedIntoANoteBesideItIsHeardByItsThirdHarmonic)
{
    struct Case
    {
        const char *name;
        std::vector<float> power;
        double contourHz;
        bool octaveUnder;
    };
    const Case cases[] = {
        {"voice at 247 Hz with a strong second harmonic, a semitone under a louder struck note at 262, read at 494",
         powerOfTones({{.hz = 247, .secondDb = 12}, {.hz = 262, .levelDb = 6, .fallDbPerSecond = 10}}), 494, true},
        {"voice at 523 Hz over a struck note at 262 dying away",
         powerOfTones({{523}, {.hz = 262, .levelDb = 6, .fallDbPerSecond = 10}}), 523, false},
        {"voice at 523 Hz alone", powerOfTones({{523}}), 523, false},
        {"voice at 494 Hz over a struck note at 262 dying away",
         powerOfTones({{494}, {.hz = 262, .levelDb = 6, .fallDbPerSecond = 10}}), 494, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(thirdHarmonicHoldsOverMergedHalf(heldContourAt(c.contourHz), c.power, WindowDSP::bins, kBinHz), c.octaveUnder)
            << c.name;
}

// A singer who comes in an octave over an instrument's note already sounding is not that note's
// second harmonic: the partial at half the contour's pitch sounded before the contour began. A
// voice read at its second harmonic brings its fundamental in with it.
TEST(OctaveEvidence, ANoteSoundingBeforeAContourIsNotItsFundamental)
{
    // The voice comes in at 1 s; its contour starts two frames after the frame centred there.
    constexpr double enters = 1.0;
    const int first = int((enters * 44100 - (WindowDSP::n / 2 - WindowDSP::leftPad)) / WindowDSP::hop) + 2;
    struct Case
    {
        const char *name;
        std::vector<float> power;
        double contourHz;
        bool soundsBefore;
    };
    const Case cases[] = {
        {"voice at 150 Hz coming in, read at 300", powerOfTones({{.hz = 150, .fromSecond = enters}}), 300, false},
        {"voice at 300 Hz coming in over silence", powerOfTones({{.hz = 300, .fromSecond = enters}}), 300, false},
        {"voice at 300 Hz coming in over a held note at 150",
         powerOfTones({{.hz = 300, .fromSecond = enters}, {.hz = 150, .levelDb = -6}}), 300, true},
        {"voice at 300 Hz coming in over a held note at 200",
         powerOfTones({{.hz = 300, .fromSecond = enters}, {.hz = 200, .levelDb = -6}}), 300, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(halfSoundsBeforeIt(heldContourAt(c.contourHz, first), c.power, WindowDSP::bins, kBinHz), c.soundsBefore) << c.name;
}

// A contour that follows a held voice's slow drift (windowPowerOf) at `hz`, from frame `first`.
PitchContour driftingContourAt(double hz, int first = 20)
{
    PitchContour c = heldContourAt(hz, first);
    for (size_t i = 0; i < c.cents.size(); ++i) {
        const double t = double((first + int(i)) * WindowDSP::hop + WindowDSP::n / 2 - WindowDSP::leftPad) / 44100;
        c.cents[i] += 1200 * std::log2(1 + test::kToneDriftShare * std::cos(2 * M_PI * test::kToneDriftHz * t));
    }
    return c;
}

// A voice sung in unison with an instrument's note hides its fundamental in that note, which
// sounded first; a contour at its strong second harmonic is told from a voice an octave over the
// note by the partials half-way between its harmonics: the lower voice's odd ones drift with it,
// where the note's own keep their pitch. A contour that holds still gives nothing to follow.
TEST(OctaveEvidence, AVoiceInUnisonWithANoteIsHeardByOddPartialsDriftingWithIt)
{
    struct Case
    {
        const char *name;
        std::vector<float> power;
        PitchContour contour;
        bool octaveUnder;
    };
    const Case cases[] = {
        {"voice at 262 Hz with a strong second harmonic in unison with a struck note, read at 524",
         powerOfTones({{.hz = 262, .secondDb = 12}, {.hz = 262, .levelDb = -6, .fallDbPerSecond = 10}}), driftingContourAt(524), true},
        {"voice at 524 Hz over a struck note at 262", powerOfTones({{524}, {.hz = 262, .levelDb = 6, .fallDbPerSecond = 10}}),
         driftingContourAt(524), false},
        {"voice at 524 Hz alone", powerOfTones({{524}}), driftingContourAt(524), false},
        {"struck note at 262 Hz alone, read still at 524", powerOfTones({{.hz = 262, .fallDbPerSecond = 10}}), heldContourAt(524),
         false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(oddPartialsMoveWithIt(c.contour, c.power, WindowDSP::bins, kBinHz), c.octaveUnder) << c.name;
}

// Frames the rules read an octave down, onto what they take for a voice's own fundamental, keep
// that reading where the partials at half the voice's pitch and half-way between its harmonics
// drift with it; under an instrument's note, which keeps its pitch as the voice drifts, they go
// back to the voice's own pitch. A voice holding still gives nothing to tell by.
TEST(OctaveEvidence, AVoiceReadDownOntoANoteKeepingItsPitchKeepsItsOwn)
{
    struct Case
    {
        const char *name;
        std::vector<float> power;
        PitchContour contour;
        bool readDown;
    };
    const Case cases[] = {
        {"voice at 524 Hz over a note held at 262", powerOfTones({{524}, {.hz = 262, .fallDbPerSecond = 3}}), driftingContourAt(524),
         false},
        {"voice at 524 Hz over a louder note held at 262", powerOfTones({{524}, {.hz = 262, .levelDb = 6, .fallDbPerSecond = 3}}),
         driftingContourAt(524), false},
        {"voice at 262 Hz with its fundamental and odd partials weak, read at 524",
         powerOfTones({{.hz = 262, .fundamentalDb = -16, .oddDb = -12}}), driftingContourAt(524), true},
        {"voice at 262 Hz, all of it, read at 524", powerOfTones({{262}}), driftingContourAt(524), true},
        {"voice at 524 Hz holding still over a note held at 262", test::powerOfSteadyTones({{524}, {.hz = 262}}), heldContourAt(524),
         true},
    };
    for (const Case &c : cases) {
        std::vector<bool> under(c.contour.cents.size(), true);
        keepVoiceOverANoteHoldingItsPitch(under, c.contour, c.power, WindowDSP::bins, kBinHz);
        EXPECT_EQ(std::count(under.begin(), under.end(), true), c.readDown ? long(under.size()) : 0L) << c.name;
    }
}

// What the octave judge reads of the partials where a voice an octave under a contour would sound
// its odd harmonics: a voice read at its second harmonic moves them with its own drift, cent for
// cent, however weak its fundamental; an instrument's note under a singer holds them still,
// however loud; a voice with nothing under it leaves nothing to measure.
TEST(OctaveEvidence, ThePartialsUnderAContourFollowItOnlyWhereTheyAreItsVoices)
{
    enum class Under { Follow, HoldStill, Unmeasured };
    struct Case
    {
        const char *name;
        std::vector<float> power;
        Under under;
    };
    const Case cases[] = {
        {"voice at 262 Hz, all of it, read at 524", powerOfTones({{262}}), Under::Follow},
        {"voice at 262 Hz with its fundamental and odd partials weak, read at 524",
         powerOfTones({{.hz = 262, .fundamentalDb = -16, .oddDb = -12}}), Under::Follow},
        {"voice at 524 Hz over a note held at 262", powerOfTones({{524}, {.hz = 262, .fallDbPerSecond = 3}}), Under::HoldStill},
        {"voice at 524 Hz over a louder note held at 262", powerOfTones({{524}, {.hz = 262, .levelDb = 6, .fallDbPerSecond = 3}}),
         Under::HoldStill},
        {"voice at 524 Hz alone", powerOfTones({{524}}), Under::Unmeasured},
    };
    for (const Case &c : cases) {
        const UnderPartialsFollow f = underPartialsFollow(driftingContourAt(524), c.power, WindowDSP::bins, kBinHz);
        switch (c.under) {
        case Under::Follow:
            EXPECT_TRUE(f.measured && f.r > 0.85 && f.slope > 0.7 && f.slope < 1.3 && f.strays < 0.5)
                << c.name << ": r " << f.r << ", slope " << f.slope << ", strays " << f.strays;
            break;
        case Under::HoldStill:
            EXPECT_TRUE(f.measured && std::fabs(f.slope) < 0.3 && f.strays > 0.7) << c.name << ": slope " << f.slope << ", strays " << f.strays;
            break;
        case Under::Unmeasured:
            EXPECT_FALSE(f.measured) << c.name << ": share " << f.foundShare;
            break;
        }
        if (f.measured) {
            EXPECT_GT(f.spreadCents, 3) << c.name; // the drift the contour follows
        }
    }
}

// A contour whose lower partials follow its drift cent for cent is a voice's second harmonic,
// whatever the trained octave judge says: that is so however weak the voice's fundamental, and
// never for a singer over an instrument's held note, a voice alone, or a voice held too still to
// tell by.
TEST(OctaveEvidence, OnlyAVoicesOwnPartialsUnderAContourTellItIsItsSecondHarmonic)
{
    struct Case
    {
        const char *name;
        std::vector<float> power;
        PitchContour contour;
        bool voiceUnder;
    };
    const Case cases[] = {
        {"voice at 262 Hz, all of it, read at 524", powerOfTones({{262}}), driftingContourAt(524), true},
        {"voice at 262 Hz with its fundamental and odd partials weak, read at 524",
         powerOfTones({{.hz = 262, .fundamentalDb = -16, .oddDb = -12}}), driftingContourAt(524), true},
        {"voice at 524 Hz over a note held at 262", powerOfTones({{524}, {.hz = 262, .fallDbPerSecond = 3}}), driftingContourAt(524),
         false},
        {"voice at 524 Hz over a louder note held at 262", powerOfTones({{524}, {.hz = 262, .levelDb = 6, .fallDbPerSecond = 3}}),
         driftingContourAt(524), false},
        {"voice at 524 Hz alone", powerOfTones({{524}}), driftingContourAt(524), false},
        {"voice at 262 Hz held still, read at 524", powerOfTones({{262}}, false), heldContourAt(524), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(followsLikeTheVoiceUnderIt(underPartialsFollow(c.contour, c.power, WindowDSP::bins, kBinHz)), c.voiceUnder) << c.name;
}

} // namespace
} // namespace vellory
