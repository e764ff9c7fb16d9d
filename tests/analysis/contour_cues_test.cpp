#include "analysis/stems/contour_cues.h"
#include "analysis/stems/note_under.h"
#include "analysis/stems/one_line.h"
#include "analysis/stems/timbre_cues.h"
#include "analysis/stems/voice_pitch.h"
#include "analysis/stems/window_dsp.h"

#include "harmonic_tones.h"
#include "shaped_contour.h"

#include <cmath>
#include <functional>
#include <random>
#include <gtest/gtest.h>

namespace vellory {
namespace {

using test::drifting;
using test::shapedContour;



// How a contour's own cues tell a voice's held note from an instrument's.
TEST(ContourCues, TellDriftFromHeldAndBeatingPitches)
{
    struct Case
    {
        const char *name;
        std::function<double(int)> cents, levelDb;
        bool drifts;   // its slow pitch spreads by more than 2.5 cents
        bool still;    // by less than 1.5
        bool flickers; // quick flicker over three times its slow wander: no slow drift
        bool dies;     // level falls in more than half its frames
        bool fades;    // level falls 5 dB or more along a straight line, keeping within 1.5 dB of it
    };
    std::mt19937 random(3);
    auto noise = [&random](double size) {
        auto values = std::make_shared<std::vector<double>>();
        std::normal_distribution<double> n(0, size);
        for (int i = 0; i < 400; ++i)
            values->push_back(n(random));
        return [values](int i) { return (*values)[size_t(i)]; };
    };
    const auto levelNoise = noise(0.3), pitchNoise = noise(0.3), fadeNoise = noise(0.3);
    const Case cases[] = {
        {"a sung note drifting at a steady level", drifting(1), [&](int i) { return levelNoise(i); }, true, false, false,
         false, false},
        {"a sung note gliding up a tone", [](int i) { return 200.0 * std::min(1.0, i / 30.0); },
         [&](int i) { return levelNoise(i); }, true, false, false, false, false},
        {"a sung note swelling and fading back", drifting(4), [](int i) { return 8 * std::sin(M_PI * i / 40.0); }, true,
         false, false, false, false},
        {"a sung note tiring, its level wavering", drifting(5),
         [](int i) { return -0.15 * i + 3 * std::sin(2 * M_PI * i / 13.0); }, true, false, false, true, false},
        {"a plucked note dying at an exact pitch", [&](int i) { return pitchNoise(i); },
         [](int i) { return -0.4 * i; }, false, true, true, true, true},
        {"partials beating within a bin", [](int i) { return 12.0 * std::sin(2 * M_PI * i / 4.0); },
         [](int i) { return 2.0 * std::sin(2 * M_PI * i / 4.0) - 0.2 * i; }, false, true, true, true, true},
        {"a ringing string in a mix: its pitch drifts, its level fades evenly", drifting(1),
         [&](int i) { return -0.15 * i + fadeNoise(i); }, true, false, false, true, true},
    };
    for (const Case &c : cases) {
        const ContourCues cues = contourCues(shapedContour(40, c.cents, c.levelDb));
        EXPECT_EQ(cues.count, 40) << c.name;
        EXPECT_EQ(cues.driftCents > 2.5, c.drifts) << c.name << ": " << cues.driftCents;
        EXPECT_EQ(cues.driftCents < 1.5, c.still) << c.name << ": " << cues.driftCents;
        EXPECT_EQ(cues.fastJitterCents > 3 * cues.slowWanderCents, c.flickers)
            << c.name << ": " << cues.fastJitterCents << " against " << cues.slowWanderCents;
        EXPECT_EQ(cues.fallShare > 0.5, c.dies) << c.name << ": " << cues.fallShare;
        EXPECT_EQ(cues.levelFallDb >= 5 && cues.levelWobbleDb < 1.5, c.fades)
            << c.name << ": " << cues.levelFallDb << " dB, " << cues.levelWobbleDb << " dB around the line";
    }
}

// A short contour that flickers quickly about one pitch as its level dies is two strings' partials
// beating in a chord's tail, not a voice moving; a short hummed note with one stray frame holds
// its level, and a short glide moves its slow pitch.
TEST(ContourCues, BriefBeatingAsALevelDies)
{
    struct Case
    {
        const char *name;
        std::function<double(int)> cents, levelDb;
        bool beats;
    };
    const auto flicker = [](int i) { return 20.0 * std::sin(2 * M_PI * i / 3.0); };
    const Case cases[] = {
        {"partials beating in a chord's tail", flicker, [](int i) { return -0.4 * i; }, true},
        {"a short hummed note with one stray frame", [](int i) { return i == 5 ? -70.0 : 0.0; },
         [](int i) { return 0.05 * i; }, false},
        {"a short glide as its level dies", [](int i) { return 30.0 * i; }, [](int i) { return -0.4 * i; }, false},
        {"the same flicker at a held level", flicker, [](int i) { return 0.05 * i; }, false},
    };
    for (const Case &c : cases) {
        const ContourCues cues = contourCues(shapedContour(10, c.cents, c.levelDb));
        EXPECT_EQ(beatsBrieflyAsItDies(cues), c.beats)
            << c.name << ": jitter " << cues.fastJitterCents << ", wander " << cues.slowWanderCents << ", falls " << cues.fallShare;
    }
    // Beating as long as a held note is judged by the held cues instead.
    EXPECT_FALSE(beatsBrieflyAsItDies(contourCues(shapedContour(40, flicker, [](int i) { return -0.4 * i; }))));
}

// Skipped frames count for nothing, and a contour with no pitch at all gives empty cues.
TEST(ContourCues, SkippedFramesAndEmptyContours)
{
    PitchContour c = shapedContour(20, [](int) { return 0.0; }, [](int i) { return -0.5 * i; });
    c.cents[5] = NAN;
    c.power[5] = 0;
    const ContourCues cues = contourCues(c);
    EXPECT_EQ(cues.count, 19);
    EXPECT_GT(cues.fallShare, 0.9);
    EXPECT_NEAR(cues.levelFallDb, 9.5, 0.01);
    EXPECT_NEAR(cues.levelWobbleDb, 0, 0.01);
    EXPECT_TRUE(std::isfinite(cues.driftCents) && std::isfinite(cues.fastJitterCents));

    PitchContour none;
    none.cents.assign(10, NAN);
    none.salience.assign(10, 0);
    none.share.assign(10, 0);
    none.power.assign(10, 0);
    const ContourCues empty = contourCues(none);
    EXPECT_EQ(empty.count, 0);
    EXPECT_EQ(empty.steps, 0);
}

// Whether a contour's level moves with the notes sounding beside it: a strummed chord's notes
// start and die together, a voice's level goes its own way, and its own partials read at a
// whole multiple of its pitch tell nothing.
TEST(ContourCues, LevelFateWithTheNotesBeside)
{
    enum class Fate { Together, Apart, Untold };
    // A chord struck every 12 frames, dying 0.5 dB a frame between strikes.
    const auto strummed = [](int i) { return 6.0 - 0.5 * (i % 12); };
    std::mt19937 random(7);
    std::normal_distribution<double> wobble(0, 0.3);
    std::vector<double> sung;
    for (int i = 0; i < 40; ++i)
        sung.push_back(wobble(random));
    const auto held = [&sung](int i) { return sung[size_t(i)]; };
    struct Case
    {
        const char *name;
        std::function<double(int)> levelDb;
        double besideCents; // the other contour's pitch above this one's
        int besideFrames;
        std::function<double(int)> besideLevelDb;
        Fate fate;
    };
    const Case cases[] = {
        {"a chord's note beside its fifth", strummed, 702, 40, [](int i) { return 3.0 - 0.4 * (i % 12); }, Fate::Together},
        {"a chord's note beside its third", [](int i) { return -0.3 * (i % 12); }, 386, 40, strummed, Fate::Together},
        {"a held voice beside a strummed chord", held, 386, 40, strummed, Fate::Apart},
        {"a held voice whose level sags with no strike", [](int i) { return -0.05 * i; }, 702, 40, strummed, Fate::Apart},
        {"a strummed note beside its own octave", strummed, 1200, 40, strummed, Fate::Untold},
        {"a strummed note beside its own third harmonic", strummed, 1902, 40, strummed, Fate::Untold},
        {"a note beside one too short to tell", strummed, 702, 7, strummed, Fate::Untold},
    };
    for (const Case &c : cases) {
        std::vector<PitchContour> contours = {shapedContour(40, drifting(2), c.levelDb),
                                              shapedContour(c.besideFrames, [&c](int) { return c.besideCents; }, c.besideLevelDb)};
        const double fate = levelFateWithOthers(contours, 0);
        switch (c.fate) {
        case Fate::Together: EXPECT_GT(fate, 0.6) << c.name; break;
        case Fate::Apart: EXPECT_LT(fate, 0.3) << c.name; break;
        case Fate::Untold: EXPECT_TRUE(std::isnan(fate)) << c.name << ": " << fate; break;
        }
    }
}

// A voice sings one line: of pitches judged a voice's at once and no whole ratio apart, only the
// likeliest stays a voice. A voice's own partials at whole multiples, contours not judged voices,
// and company over less than half a contour's frames outvoice nothing; nor does a likelier note
// outvoice the singer's next note going on from the last, unless it goes on from it as well; one
// that came in under the sung note before it is outvoiced by that next note beside it. A
// voice's fundamental is as likely a voice's as its second harmonic followed apart, coming and
// going with it; that harmonic takes nothing from the pitch under it.
TEST(ContourCues, OutvoicedByALikelierLine)
{
    struct Part
    {
        double cents; // above the lowest part's pitch
        int first, frames;
        bool voiced;
        double likelihood;
        bool goesOn = false; // goes on from the singer's last note
        std::vector<size_t> holdsOver = {}; // parts that came in under the sung note before it
    };
    struct Case
    {
        const char *name;
        std::vector<Part> parts;
        std::vector<bool> outvoiced;
    };
    const Case cases[] = {
        {"a held chord of root, fifth and tenth", {{0, 0, 40, true, 0.4}, {700, 0, 40, true, 0.2}, {1600, 0, 40, true, 0.3}},
         {false, true, true}},
        {"a voice above a held triad", {{2100, 0, 40, true, 0.9}, {0, 0, 40, true, 0.4}, {400, 0, 40, true, 0.3}, {700, 0, 40, true, 0.2}},
         {false, true, true, true}},
        {"a held note beside a likelier voice", {{2100, 0, 40, true, 0.8}, {0, 0, 40, true, 0.3}}, {false, true}},
        {"a voice and its own partials at two and four times", {{0, 0, 40, true, 0.9}, {1200, 0, 40, true, 0.2}, {2400, 0, 40, true, 0.1}},
         {false, false, false}},
        {"a note not judged a voice beside one that is", {{0, 0, 40, true, 0.2}, {700, 0, 40, false, 0.6}}, {false, false}},
        {"a long voice a likelier note sounds beside for a third of it", {{2100, 0, 60, true, 0.2}, {0, 40, 20, true, 0.5}},
         {false, false}},
        {"the singer's next note beside a likelier chord tone", {{2100, 0, 40, true, 0.7, true}, {0, 5, 40, true, 0.8}},
         {false, false}},
        {"the singer's next note beside a likelier tone that came in under the note before",
         {{0, 5, 40, true, 0.3, false, {1}}, {300, 0, 50, true, 0.9}},
         {false, true}},
        {"a note going on beside a likelier one going on too", {{2100, 0, 40, true, 0.7, true}, {1800, 0, 40, true, 0.8, true}},
         {true, false}},
        {"a voice whose second harmonic, come and gone with it, is likelier than a note beside it",
         {{1200, 0, 40, true, 0.3}, {2400, 1, 40, true, 0.9}, {300, 0, 60, true, 0.6}},
         {false, false, true}},
        {"a second harmonic come and gone with a likelier note under it, beside a likelier note",
         {{1200, 0, 40, true, 0.5}, {2400, 0, 40, true, 0.2}, {300, 0, 60, true, 0.3}},
         {false, true, true}},
        {"a note beside a voice an octave over it that came later", {{1200, 0, 40, true, 0.3}, {2400, 10, 30, true, 0.9}, {300, 0, 60, true, 0.6}},
         {true, false, true}},
        {"a note beside a voice an octave and a semitone over it", {{1200, 0, 40, true, 0.3}, {2500, 0, 40, true, 0.9}, {300, 0, 60, true, 0.6}},
         {true, false, true}},
    };
    for (const Case &c : cases) {
        std::vector<PitchContour> contours;
        std::vector<bool> voiced, goesOn;
        std::vector<double> likelihood;
        std::vector<std::vector<size_t>> holdsOver;
        for (const Part &p : c.parts) {
            holdsOver.push_back(p.holdsOver);
            contours.push_back(shapedContour(p.frames, [&p](int) { return p.cents; }, [](int) { return 0.0; }, p.first));
            voiced.push_back(p.voiced);
            likelihood.push_back(p.likelihood);
            goesOn.push_back(p.goesOn);
        }
        EXPECT_EQ(outvoicedByALikelierLine(contours, voiced, likelihood, goesOn, holdsOver), c.outvoiced) << c.name;
    }
}

// One voice cannot hold two notes at once: two held contours judged a voice's, each on a partial
// of its own at no whole ratio from the other, sounding together for longer than a sung note
// lasts, are a chord's; so are a voice's and one not judged a voice's that start and stop
// together. A voice's own harmonics a fifth apart, a pitch with no partial of its own, a voice
// that moves, an instrument's note that starts or stops apart from the voice's and a shorter
// overlap turn nothing down.
TEST(ContourCues, HeldTogetherAsAChord)
{
    constexpr double binHz = 44100.0 / WindowDSP::n;
    const double base = pitchContourFloorHz * std::exp2(2400.0 / 1200); // a shaped contour's pitch at 0 cents
    struct Part
    {
        double cents; // over `base`
        int frames;
        bool voiced = true, holding = true; // holding one pitch: not moving as a voice, nor joined across notes
        int first = 20;
    };
    struct Case
    {
        const char *name;
        std::vector<float> power;
        std::vector<Part> parts;
        std::vector<bool> chord;
    };
    const double third = base * std::exp2(400.0 / 1200);
    const Case cases[] = {
        {"two bowed notes a third apart, held for a bar", test::powerOfSteadyTones({{base}, {third}}), {{0, 80}, {400, 80}},
         {true, true}},
        {"the same notes together for less than a long sung note", test::powerOfSteadyTones({{base}, {third}}),
         {{0, 40}, {400, 40}}, {false, false}},
        {"a voice with its second and third harmonics followed", test::powerOfTones({{base / 2}}),
         {{-1200, 80}, {0, 80}, {702, 80}}, {false, false, false}},
        {"a held note beside a pitch with no partial of its own", test::powerOfSteadyTones({{base}}), {{0, 80}, {-702, 80}},
         {false, false}},
        {"a held note beside a voice gliding between notes", test::powerOfSteadyTones({{base}, {third}}),
         {{0, 80}, {400, 80, true, false}}, {false, false}},
        {"a held note bowed together with one not judged a voice's", test::powerOfSteadyTones({{base}, {third}}),
         {{0, 80}, {400, 82, false, true, 17}}, {true, true}},
        {"a held note beside one not judged a voice's that starts apart", test::powerOfSteadyTones({{base}, {third}}),
         {{0, 80}, {400, 90, false, true, 10}}, {false, false}},
        {"a held note beside one not judged a voice's that stops apart", test::powerOfSteadyTones({{base}, {third}}),
         {{0, 80}, {400, 90, false}}, {false, false}},
        {"two held notes neither judged a voice's", test::powerOfSteadyTones({{base}, {third}}),
         {{0, 80, false}, {400, 80, false}}, {false, false}},
    };
    for (const Case &c : cases) {
        std::vector<PitchContour> contours;
        std::vector<bool> voiced, holding;
        for (const Part &p : c.parts) {
            contours.push_back(shapedContour(p.frames, [&p](int) { return p.cents; }, [](int) { return 0.0; }, p.first));
            voiced.push_back(p.voiced);
            holding.push_back(p.holding);
        }
        EXPECT_EQ(heldTogetherAsAChord(contours, voiced, holding, c.power, WindowDSP::bins, binHz), c.chord) << c.name;
    }
}

// A chord's note turned down comes back where its second harmonic, followed as a contour of its
// own, is read an octave down onto it: that contour is the chord's note again while it moves with
// the note as one body's partials do and the note holds throughout it. A voice in unison with the
// note drifts against it, and a contour read at its own pitch, a fifth over the note, past its
// end or over a note no chord holds stays as it was.
TEST(ContourCues, SecondHarmonicOfAChordNote)
{
    struct Part
    {
        std::function<double(int)> cents;
        int frames, first;
        bool chord = false, readDown = false;
    };
    struct Case
    {
        const char *name;
        std::vector<Part> parts;
        std::vector<bool> again;
    };
    const auto at = [](double cents) { return [cents](int) { return cents; }; };
    const auto wobbling = [](double cents, double by) { return [cents, by](int t) { return cents + by * std::sin(0.4 * t); }; };
    const Case cases[] = {
        {"the chord note's second harmonic, read down onto it", {{at(0), 90, 0, true}, {wobbling(1200, 2), 40, 40, false, true}},
         {false, true}},
        {"a voice in unison with the chord's note, drifting against it",
         {{at(0), 90, 0, true}, {wobbling(1200, 12), 40, 40, false, true}}, {false, false}},
        {"the same contour read at its own pitch", {{at(0), 90, 0, true}, {at(1200), 40, 40}}, {false, false}},
        {"a contour read down a fifth over the chord's note", {{at(0), 90, 0, true}, {at(702), 40, 40, false, true}},
         {false, false}},
        {"one going on past the chord note's end", {{at(0), 90, 0, true}, {at(1200), 40, 60, false, true}}, {false, false}},
        {"one over a note no chord holds", {{at(0), 90, 0}, {at(1200), 40, 40, false, true}}, {false, false}},
    };
    for (const Case &c : cases) {
        std::vector<PitchContour> contours;
        std::vector<bool> chord, readDown;
        for (const Part &p : c.parts) {
            contours.push_back(shapedContour(p.frames, p.cents, [](int) { return 0.0; }, p.first));
            chord.push_back(p.chord);
            readDown.push_back(p.readDown);
        }
        EXPECT_EQ(secondHarmonicOfAChordNote(contours, chord, readDown), c.again) << c.name;
    }
}

// What a contour's own harmonics show of its source: a plucked string's tone darkens as its upper
// partials die first, a voice's harmonics hold their balance on the whole and shift against each
// other from frame to frame; a note that fades alike at every harmonic neither darkens nor shifts.
TEST(TimbreCues, TellAToneThatDarkensFromOneWhoseHarmonicsShift)
{
    constexpr int bins = 1024, frames = 40;
    constexpr double binHz = 44100.0 / 2048, hz = 220;
    struct Case
    {
        const char *name;
        std::function<double(int, int)> harmonicDb; // of harmonic k (1 to 6) at frame t
        double leastDarkens, mostDarkens, leastFlux, mostFlux;
    };
    std::mt19937 rng(3);
    std::vector<double> shimmer(size_t(frames) * 7);
    for (double &s : shimmer)
        s = std::uniform_real_distribution<double>(-4, 4)(rng);
    const Case cases[] = {
        {"a plucked string, its upper partials dying sooner", [](int k, int t) { return -6.0 * k - 0.3 * k * t; }, 8, 60, 0, 2},
        {"a held voice", [](int k, int) { return -4.0 * k; }, -1, 1, 0, 0.2},
        {"a note fading alike at every harmonic", [](int k, int t) { return -4.0 * k - 0.5 * t; }, -1, 1, 0, 0.2},
        {"a voice whose harmonics shift against each other",
         [&shimmer](int k, int t) { return -4.0 * k + shimmer[size_t(t) * 7 + size_t(k)]; }, -4, 4, 2, 8},
    };
    for (const Case &c : cases) {
        std::vector<float> power(size_t(bins) * frames, 1e-9f);
        PitchContour contour;
        contour.first = 0;
        for (int t = 0; t < frames; ++t) {
            contour.cents.push_back(1200 * std::log2(hz / pitchContourFloorHz));
            for (int k = 1; k <= 6; ++k) {
                const size_t at = size_t(t) * bins + size_t(std::lround(k * hz / binHz));
                power[at] = float(std::pow(10.0, c.harmonicDb(k, t) / 10));
                power[at - 1] = power[at + 1] = 0.25f * power[at];
            }
        }
        contour.cents[7] = NAN; // a skipped frame counts for neither
        const TimbreCues cues = timbreCues(contour, power, bins, binHz);
        EXPECT_GE(cues.darkensDb, c.leastDarkens) << c.name;
        EXPECT_LE(cues.darkensDb, c.mostDarkens) << c.name;
        EXPECT_GE(cues.fluxDb, c.leastFlux) << c.name;
        EXPECT_LE(cues.fluxDb, c.mostFlux) << c.name;
    }
    EXPECT_EQ(timbreCues(PitchContour{}, {}, bins, binHz).darkensDb, 0) << "no frames";
}

// A note an octave or a twelfth under a contour puts its partials on every harmonic of the
// contour; only what stands over the note's partials beside them is the contour's own.
TEST(NoteUnderCues, TellASingerOverANoteFromTheNotesOwnUpperPartials)
{
    constexpr int bins = WindowDSP::bins, frames = 40;
    constexpr double binHz = 44100.0 / WindowDSP::n, hz = 220, none = -1000;
    struct Case
    {
        const char *name;
        double noteRatio;  // the note's pitch under the contour's, as a divisor; 0 for none
        double noteFallDb; // per frame
        double voiceDb;    // the singer's harmonics over the note's partials where they meet; `none`
        double leastShare, mostShare, leastOwnDb, mostOwnDb;
    };
    const Case cases[] = {
        {"a voice alone", 0, 0, 0, 0, 0, 40, 40},
        {"a held note's upper partials, an octave up", 2, 0, none, 0.9, 1, -6, 3},
        {"a held note's upper partials, a twelfth up", 3, 0, none, 0.9, 1, -6, 3},
        {"a singer an octave over a held note", 2, 0, 12, 0.9, 1, 6, 40},
        {"a singer a twelfth over a held note", 3, 0, 12, 0.9, 1, 6, 40},
        {"a singer holding on over a dying note", 2, 0.3, 12, 0.9, 1, 6, 40},
    };
    const auto add = [&](std::vector<float> &power, int t, double partialHz, double db) {
        const size_t at = size_t(t) * bins + size_t(std::lround(partialHz / binHz));
        const float p = float(std::pow(10.0, db / 10));
        power[at] += p;
        power[at - 1] += 0.25f * p, power[at + 1] += 0.25f * p;
    };
    for (const Case &c : cases) {
        std::vector<float> power(size_t(bins) * frames, 1e-9f);
        PitchContour contour;
        for (int t = 0; t < frames; ++t) {
            const double cents = 15 * std::sin(2 * M_PI * t / 20.0);
            contour.cents.push_back(1200 * std::log2(hz / pitchContourFloorHz) + cents);
            if (c.noteRatio > 0)
                for (int m = 1; m <= 18; ++m)
                    add(power, t, m * hz / c.noteRatio, -2.0 * m - c.noteFallDb * t);
            if (c.voiceDb > none)
                for (int k = 1; k <= 6; ++k)
                    add(power, t, k * hz * std::pow(2.0, cents / 1200), c.voiceDb - 2.0 * k * std::max(c.noteRatio, 1.0));
        }
        const NoteUnderCues cues = noteUnderCues(contour, power, bins, binHz);
        EXPECT_GE(cues.share, c.leastShare) << c.name;
        EXPECT_LE(cues.share, c.mostShare) << c.name;
        EXPECT_GE(cues.ownOverDb, c.leastOwnDb) << c.name;
        EXPECT_LE(cues.ownOverDb, c.mostOwnDb) << c.name;
    }
    EXPECT_EQ(noteUnderCues(PitchContour{}, {}, bins, binHz).share, 0) << "no frames";
}

} // namespace
} // namespace vellory
