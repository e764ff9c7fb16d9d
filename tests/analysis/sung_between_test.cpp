#include "analysis/stems/sung_between.h"

#include "shaped_contour.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <vector>

namespace vellory {
namespace {

struct Judged
{
    PitchContour contour;
    bool voice;
    double likelihood;
    bool readDown = false; // the line reads it an octave under its own pitch
};

// The tracker's judged contours: `all`, then `note` last.
struct JudgedContours
{
    std::vector<PitchContour> contours;
    std::vector<bool> voice;
    std::vector<double> likelihood;
    std::vector<bool> readDown;
};

JudgedContours judgedWith(std::vector<Judged> all, const Judged &note)
{
    all.push_back(note);
    JudgedContours out;
    for (const Judged &j : all)
        out.contours.push_back(j.contour), out.voice.push_back(j.voice), out.likelihood.push_back(j.likelihood),
            out.readDown.push_back(j.readDown);
    return out;
}

// The sung line around a note at frames 40 to 69: surely sung notes ending just before it and
// starting just after it.
const Judged kSungBefore{test::steadyContour(10, 28, 3300), true, 0.9}, kSungAfter{test::steadyContour(72, 25, 2800), true, 0.8};

// A note judged with `others` beside it, and what the rule makes of it.
template <typename Expected>
struct LineCase
{
    const char *name;
    std::vector<Judged> others;
    Judged note;
    Expected expected;
};

// A still note the trees doubt, frames 40 to 69 at 3000 cents, is the voice's where surely sung
// notes on its line end just before it and start just after it and nothing but its own harmonics
// or undertones sounds with it; not where an instrument's note at another pitch sounds with it,
// nor where the line breaks off on either side, leaps past a fifth or is itself in doubt, nor
// for a note too short to hold.
TEST(SungBetween, CarriesAStillNoteTheSungLineRunsThrough)
{
    const Judged still{test::steadyContour(40, 30, 3000), false, 0.2};
    const LineCase<bool> cases[] = {
        {"between two sung notes", {kSungBefore, kSungAfter}, still, true},
        {"with its octave and its twelfth's undertone", {kSungBefore, kSungAfter, {test::steadyContour(40, 30, 4200), false, 0.1}, {test::steadyContour(42, 26, 3000 - 1902), false, 0}}, still, true},
        {"with a note a fifth under it", {kSungBefore, kSungAfter, {test::steadyContour(45, 20, 3000 - 702), false, 0}}, still, false},
        {"with a note a semitone off", {kSungBefore, kSungAfter, {test::steadyContour(30, 50, 3100), false, 0}}, still, false},
        {"with a short piece of another pitch", {kSungBefore, kSungAfter, {test::steadyContour(50, 6, 3400), false, 0}}, still, true},
        {"after a rest of half a second", {{test::steadyContour(10, 8, 3300), true, 0.9}, kSungAfter}, still, false},
        {"with no note after it", {kSungBefore}, still, false},
        {"an octave under the notes either side", {kSungBefore, kSungAfter}, {test::steadyContour(40, 30, 2000), false, 0.2}, false},
        {"between doubtful notes", {{test::steadyContour(10, 28, 3300), true, 0.4}, kSungAfter}, still, false},
        {"between contours not judged a voice's", {{test::steadyContour(10, 28, 3300), false, 0.9}, kSungAfter}, still, false},
        {"too short to hold", {kSungBefore, {test::steadyContour(52, 25, 2800), true, 0.8}}, {test::steadyContour(40, 10, 3000), false, 0.2}, false},
    };
    for (const auto &c : cases) {
        const auto [contours, voice, likelihood, readDown] = judgedWith(c.others, c.note);
        const std::vector<bool> carried = sungBetweenSungNotes(contours, voice, likelihood);
        EXPECT_EQ(carried.back(), c.expected) << c.name;
        for (size_t k = 0; k + 1 < carried.size(); ++k)
            EXPECT_FALSE(carried[k]) << c.name << ": contour " << k; // a voice's already, or at its harmonic
    }
}

// A voice singing the chord's own tone, frames 40 to 69 at 3000 cents, is carried by the sung line
// around it at the surety of the less sure note either side, though the chord's other tones sound
// with it, and though it rings on into the next note where that note goes on after it; not where
// another voice contour sounds meanwhile (but at its own octave, or, doubted, at the next note's
// octave coming in under that note), nor where the line breaks off, its
// notes are doubtful or too short to be sung notes (a syllable's), nor for a note too short to
// hold, nor before a note at its own pitch, nor beside a note heard an octave apart as well (not
// where the line reads that octave down onto the note, nor for its twelfth). Of two tones that fit
// the gap, only the one the
// line leaps least to and from is carried.
TEST(SungBetween, CarriesATonePlayedWithTheVoiceWhereTheSungLineRunsThrough)
{
    const Judged unison{test::steadyContour(40, 30, 3000), false, 0.05};
    const Judged third{test::steadyContour(40, 30, 3000 - 400), false, 0.02}, fifth{test::steadyContour(40, 30, 3000 - 700), false, 0.01};
    // The notes either side heard again an octave away, or at a third harmonic of their own.
    const Judged lowerBefore{test::steadyContour(12, 26, 3300 - 1200), true, 0.9}, upperAfter{test::steadyContour(74, 23, 2800 + 1200), true, 0.9};
    const Judged twelfthOfBefore{test::steadyContour(12, 26, 3300 + 1902), true, 0.9};
    const LineCase<double> cases[] = {
        {"between two sung notes", {kSungBefore, kSungAfter}, unison, 0.8},
        {"with the chord's other tones under it", {kSungBefore, kSungAfter, fifth}, unison, 0.8},
        {"with a voice contour sounding meanwhile", {kSungBefore, kSungAfter, {test::steadyContour(45, 20, 3700), true, 0.6}}, unison, 0},
        {"with its own octave heard as a voice over it", {kSungBefore, kSungAfter, {test::steadyContour(45, 20, 4200), true, 0.6}}, unison, 0.8},
        {"with a doubted voice sounding meanwhile", {kSungBefore, kSungAfter, {test::steadyContour(45, 20, 3700), true, 0.3}}, unison, 0},
        {"with the next note's doubted octave under it coming in", {kSungBefore, kSungAfter, {test::steadyContour(60, 36, 2800 - 1200), true, 0.22}}, unison, 0.8},
        {"with a doubted octave of the next note that stops as it starts", {kSungBefore, kSungAfter, {test::steadyContour(50, 26, 2800 - 1200), true, 0.22}}, unison, 0},
        {"with a surely sung octave of the next note coming in", {kSungBefore, kSungAfter, {test::steadyContour(60, 36, 2800 - 1200), true, 0.6}}, unison, 0},
        {"ringing on into the next note, which goes on after it", {kSungBefore, {test::steadyContour(72, 40, 2800), true, 0.8}}, {test::steadyContour(40, 40, 3000), false, 0.05}, 0.8},
        {"ringing on as long as the next note", {kSungBefore, kSungAfter}, {test::steadyContour(40, 50, 3000), false, 0.05}, 0},
        {"after a rest of half a second", {{test::steadyContour(10, 8, 3300), true, 0.9}, kSungAfter}, unison, 0},
        {"with no note after it", {kSungBefore}, unison, 0},
        {"between doubtful notes", {{test::steadyContour(10, 28, 3300), true, 0.4}, kSungAfter}, unison, 0},
        {"after a syllable's short piece", {{test::steadyContour(30, 8, 3300), true, 0.9}, kSungAfter}, unison, 0},
        {"too short to hold", {kSungBefore, {test::steadyContour(52, 25, 2800), true, 0.8}}, {test::steadyContour(40, 10, 3000), false, 0.05}, 0},
        {"before a note at its own pitch", {kSungBefore, {test::steadyContour(72, 25, 3000), true, 0.8}}, unison, 0},
        {"after a note the line reads at its second harmonic", {{test::steadyContour(10, 28, 3300 + 1200), true, 0.9, true}, kSungAfter}, unison, 0.8},
        {"after a note heard at its pitch and read down from its second harmonic", {kSungBefore, {test::steadyContour(12, 26, 3300 + 1200), true, 0.9, true}, kSungAfter}, unison, 0.8},
        {"between notes each heard in two registers", {kSungBefore, lowerBefore, kSungAfter, upperAfter}, unison, 0},
        {"after a note heard in two registers", {kSungBefore, lowerBefore, kSungAfter}, unison, 0},
        {"before a note heard in two registers", {kSungBefore, kSungAfter, upperAfter}, unison, 0},
        {"after a note heard with its twelfth", {kSungBefore, twelfthOfBefore, {test::steadyContour(72, 25, 2700), true, 0.8}}, unison, 0.8},
        {"with a tone the line leaps further to", {kSungBefore, kSungAfter, third}, unison, 0.8},
        {"where a tone the line leaps less to fits", {kSungBefore, kSungAfter, unison}, third, 0},
    };
    for (const auto &c : cases) {
        const auto [contours, voice, likelihood, readDown] = judgedWith(c.others, c.note);
        const std::vector<double> carried = sungThroughInUnison(contours, voice, likelihood, readDown);
        EXPECT_DOUBLE_EQ(carried.back(), c.expected) << c.name;
        for (size_t k = 0; k + 1 < carried.size(); ++k)
            if (voice[k]) { // a voice's already
                EXPECT_EQ(carried[k], 0.0) << c.name << ": contour " << k;
            }
    }
}

// A long note the judge barely lets in, frames 40 to 109 at 3000 cents, is as sure as the surely
// sung note the line comes to it from, within a fifth and a rest of about half a second; not past
// that rest or a fifth, after a doubtful note, a syllable's piece or a contour not judged a voice's,
// nor where another voice sounds beside it (an instrument's note under it leaves it alone), nor
// for a note no longer than a sung one, one not judged a voice's, or one already sure.
TEST(SungBetween, CarriesALongNoteSungAloneAfterASungNote)
{
    const Judged held{test::steadyContour(40, 70, 3000), true, 0.16};
    const LineCase<double> cases[] = {
        {"just after a sung note", {kSungBefore}, held, 0.9},
        {"after a rest of half a second", {{test::steadyContour(5, 12, 3300), true, 0.8}}, held, 0.8},
        {"after a longer rest", {{test::steadyContour(0, 12, 3300), true, 0.8}}, held, 0},
        {"a leap past a fifth", {{test::steadyContour(10, 28, 3800), true, 0.9}}, held, 0},
        {"after a doubtful note", {{test::steadyContour(10, 28, 3300), true, 0.4}}, held, 0},
        {"after a syllable's short piece", {{test::steadyContour(30, 8, 3300), true, 0.9}}, held, 0},
        {"after a contour not judged a voice's", {{test::steadyContour(10, 28, 3300), false, 0.9}}, held, 0},
        {"with another voice beside it", {kSungBefore, {test::steadyContour(60, 20, 3700), true, 0.3}}, held, 0},
        {"with an instrument's note under it", {kSungBefore, {test::steadyContour(50, 40, 3000 - 700), false, 0.01}}, held, 0.9},
        {"no longer than a sung note", {kSungBefore}, {test::steadyContour(40, 50, 3000), true, 0.16}, 0},
        {"not judged a voice's", {kSungBefore}, {test::steadyContour(40, 70, 3000), false, 0.16}, 0},
        {"already sure", {kSungBefore}, {test::steadyContour(40, 70, 3000), true, 0.6}, 0},
    };
    for (const auto &c : cases) {
        const JudgedContours j = judgedWith(c.others, c.note);
        EXPECT_DOUBLE_EQ(heldOnAloneAfterASungNote(j.contours, j.voice, j.likelihood).back(), c.expected) << c.name;
    }
}

// The singer's next note, frames 40 to 69 at 3000 cents, goes on from a surely sung note that ends
// as it starts within a fifth of its pitch; not after a rest, a leap past a fifth, a doubtful or
// too short note before it, nor where it is in doubt itself or sounded long before that note ended.
TEST(SungBetween, TellsANoteThatGoesOnFromASungNote)
{
    const Judged next{test::steadyContour(40, 30, 3000), true, 0.7};
    const LineCase<bool> cases[] = {
        {"just after a sung note", {kSungBefore}, next, true},
        {"overlapping its last frames", {{test::steadyContour(10, 33, 3300), true, 0.9}}, next, true},
        {"sounding long before it ends", {{test::steadyContour(10, 45, 3300), true, 0.9}}, next, false},
        {"after a rest of half a second", {{test::steadyContour(5, 12, 3300), true, 0.9}}, next, false},
        {"a leap past a fifth", {{test::steadyContour(10, 28, 3800), true, 0.9}}, next, false},
        {"after a doubtful note", {{test::steadyContour(10, 28, 3300), true, 0.4}}, next, false},
        {"after a syllable's short piece", {{test::steadyContour(30, 8, 3300), true, 0.9}}, next, false},
        {"after a contour not judged a voice's", {{test::steadyContour(10, 28, 3300), false, 0.9}}, next, false},
        {"itself in doubt", {kSungBefore}, {test::steadyContour(40, 30, 3000), true, 0.4}, false},
    };
    for (const auto &c : cases) {
        const JudgedContours j = judgedWith(c.others, c.note);
        EXPECT_EQ(goesOnFromASungNote(j.contours, j.voice, j.likelihood).back(), c.expected) << c.name;
    }
}

// A contour that came in under a surely sung note (frames 10 to 37 at 3300 cents), off its
// harmonics, and sounded beside it for a quarter second is held off by the singer's next note,
// frames 40 to 69, whatever the judge made of that note; not one that came in only as the note
// ended, as a singer's next note may, nor one at the note's octave or twelfth, one there before
// the note, one under a doubtful note, one a voice starting as the note ends takes up (in unison
// or an octave from it), nor where the next note comes after a rest or a leap.
TEST(SungBetween, TellsTheNextNoteOverOneThatCameInUnderTheNoteBefore)
{
    const Judged next{test::steadyContour(40, 30, 3000), true, 0.2};
    const Judged cameIn{test::steadyContour(26, 44, 3600), true, 0.9};
    const LineCase<bool> cases[] = {
        {"a quarter second before the sung note ended", {kSungBefore, next}, cameIn, true},
        {"beside a next note not judged sure at all", {kSungBefore, {test::steadyContour(40, 30, 3000), true, 0.01}}, cameIn, true},
        {"as the sung note ended", {kSungBefore, next}, {test::steadyContour(30, 40, 3600), true, 0.9}, false},
        {"at the sung note's octave", {kSungBefore, next}, {test::steadyContour(26, 44, 4500), true, 0.9}, false},
        {"at its twelfth", {kSungBefore, next}, {test::steadyContour(26, 44, 5202), true, 0.9}, false},
        {"there before the sung note", {kSungBefore, next}, {test::steadyContour(5, 65, 3600), true, 0.9}, false},
        {"under a doubtful note", {{test::steadyContour(10, 28, 3300), true, 0.4}, next}, cameIn, false},
        {"the next note after a rest", {kSungBefore, {test::steadyContour(55, 30, 3000), true, 0.2}}, cameIn, false},
        {"the next note a leap past a fifth away", {kSungBefore, {test::steadyContour(40, 30, 2500), true, 0.2}}, cameIn, false},
        {"not judged a voice's", {kSungBefore, next}, {test::steadyContour(26, 44, 3600), false, 0.9}, false},
        {"taken up by a voice starting an octave over it as the sung note ends",
         {kSungBefore, next, {test::steadyContour(40, 20, 4800), true, 0.9}}, cameIn, false},
    };
    for (const auto &c : cases) {
        const JudgedContours j = judgedWith(c.others, c.note);
        const std::vector<size_t> over = nextNoteOverOneThatCameInUnder(j.contours, j.voice, j.likelihood)[1];
        EXPECT_EQ(std::find(over.begin(), over.end(), size_t(2)) != over.end(), c.expected) << c.name;
    }
}

// Across the seam of two windows: the sung note's tail (frames 0 to 23 at 3300 cents, doubted here)
// and a held note (from frame 0 at 2400 cents) start the window, and the next sung note comes at
// frame 28. What the window before knew of the two decides whether the next note holds the line
// against the held one: that it came in under a sung note there, or began after the sung note did,
// and that the tail was surely sung there.
TEST(SungBetween, CarriesWhatCameInUnderTheSungNoteAcrossTheSeam)
{
    const std::vector<PitchContour> contours{test::steadyContour(0, 24, 3300), test::steadyContour(28, 40, 3500),
                                             test::steadyContour(0, 120, 2400)};
    const std::vector<bool> voice{true, true, true};
    const std::vector<double> likelihood{0.26, 0.45, 0.9};
    const AcrossTheSeam sungThere{true, -11, 0.55, false};
    struct Case
    {
        const char *name;
        std::vector<AcrossTheSeam> across;
        bool expected;
    };
    const Case cases[] = {
        {"it came in under a sung note there", {sungThere, {}, {true, -57, 0.37, true}}, true},
        {"it began after the sung note did", {sungThere, {}, {true, -5, 0.37, false}}, true},
        {"nothing came across", {}, false},
        {"it began before the sung note", {sungThere, {}, {true, -57, 0.37, false}}, false},
        {"the tail doubted there too", {{true, -11, 0.3, false}, {}, {true, -57, 0.37, true}}, false},
    };
    for (const Case &c : cases) {
        const std::vector<size_t> over = nextNoteOverOneThatCameInUnder(contours, voice, likelihood, c.across)[1];
        EXPECT_EQ(std::find(over.begin(), over.end(), size_t(2)) != over.end(), c.expected) << c.name;
    }
}

// A voice contour, frames 40 to 69 at 3000 cents, is alone among voices where no other voice
// sounds with it but at its harmonics or undertones, frame by frame (a contour running on into
// the next note has that note's harmonics beside it): an instrument's note beside it, a voice
// that only touches it, or a piece too short to judge leaves it alone; a voice a third over it
// does not, nor a contour not judged a voice's.
TEST(SungBetween, TellsAVoiceAloneAmongVoices)
{
    const Judged note{test::steadyContour(40, 30, 3000), true, 0.2};
    const LineCase<bool> cases[] = {
        {"alone", {}, note, true},
        {"its octave a voice too", {{test::steadyContour(40, 30, 4200), true, 0.3}}, note, true},
        {"its twelfth a voice too", {{test::steadyContour(45, 20, 3000 + 1902), true, 0.3}}, note, true},
        {"an undertone a voice too", {{test::steadyContour(40, 30, 1800), true, 0.3}}, note, true},
        {"an instrument's note beside it", {{test::steadyContour(30, 50, 3400), false, 0.05}}, note, true},
        {"a voice that touches it", {{test::steadyContour(10, 33, 3300), true, 0.9}}, note, true},
        {"a voice's piece too short to judge", {{test::steadyContour(50, 7, 3400), true, 0.9}}, note, true},
        {"its third harmonic a voice as it runs on into the next note",
         {{test::steadyContour(55, 15, 3200 + 1902), true, 0.3}},
         {test::shapedContour(30, [](int i) { return i < 15 ? 600.0 : 800.0; }, [](int) { return 0.0; }, 40), true, 0.2},
         true},
        {"a voice a third over it", {{test::steadyContour(50, 30, 3400), true, 0.3}}, note, false},
        {"a voice far over it at a whole ratio", {{test::steadyContour(40, 30, 3000 + 3804), true, 0.3}}, note, false},
        {"not judged a voice's", {}, {test::steadyContour(40, 30, 3000), false, 0.2}, false},
    };
    for (const auto &c : cases) {
        const JudgedContours j = judgedWith(c.others, c.note);
        EXPECT_EQ(aloneAmongVoices(j.contours, j.voice).back(), c.expected) << c.name;
    }
}

// Where the line reads no voice (frames 38 to 79, between sung notes at 3300 and 3200 cents), a
// tone the trees turned down gives its pitch, at frame 50, where it is the one nearest the line
// within a fifth and the rules hear it as a voice's, or it goes on at its pitch after a gap from
// one they do; not where the line takes up its pitch next, the instrument's note the singer comes
// in on.
TEST(SungBetween, TellsADoubtedToneOnTheLine)
{
    struct Tone
    {
        PitchContour contour;
        bool turnedDown, ruled;
    };
    struct Case
    {
        const char *name;
        std::vector<Tone> tones;
        double cents; // the pitch given at frame 50, or NaN for none
        double after = 3200; // the line's next note
    };
    const Tone unison{test::steadyContour(40, 30, 3000), true, true};
    const Case cases[] = {
        {"a ruled tone a minor third under the line", {unison}, 3000},
        {"one the rules do not hear as a voice's", {{test::steadyContour(40, 30, 3000), true, false}}, NAN},
        {"one the trees took for a voice's", {{test::steadyContour(40, 30, 3000), false, true}}, NAN},
        {"one too short to judge", {{test::steadyContour(46, 7, 3000), true, true}}, NAN},
        {"one an octave under the line", {{test::steadyContour(40, 30, 2100), true, true}}, NAN},
        {"a nearer tone not ruled beside it", {unison, {test::steadyContour(40, 30, 3250), true, false}}, NAN},
        {"a farther ruled tone beside it", {unison, {test::steadyContour(40, 30, 2700), true, true}}, 3000},
        {"the same note going on after a gap",
         {{test::steadyContour(30, 15, 3000), true, true}, {test::steadyContour(48, 20, 3010), true, false}},
         3010},
        {"a gap too long", {{test::steadyContour(20, 12, 3000), true, true}, {test::steadyContour(48, 20, 3010), true, false}}, NAN},
        {"another pitch after the gap",
         {{test::steadyContour(30, 15, 3000), true, true}, {test::steadyContour(48, 20, 3100), true, false}},
         NAN},
        {"going on at the pitch the line takes up next",
         {{test::steadyContour(30, 15, 3000), true, true}, {test::steadyContour(48, 20, 3010), true, false}},
         NAN,
         3000},
    };
    for (const Case &c : cases) {
        std::vector<float> f0(100, 0.0f);
        for (int t = 10; t < 38; ++t)
            f0[size_t(t)] = float(contourHz(3300));
        for (int t = 80; t < 100; ++t)
            f0[size_t(t)] = float(contourHz(c.after));
        std::vector<PitchContour> contours;
        std::vector<bool> turnedDown, ruled;
        for (const Tone &t : c.tones)
            contours.push_back(t.contour), turnedDown.push_back(t.turnedDown), ruled.push_back(t.ruled);
        const std::vector<float> tone = doubtedTonesOnTheLine(contours, turnedDown, ruled, f0);
        if (std::isnan(c.cents))
            EXPECT_EQ(tone[50], 0.0f) << c.name;
        else
            EXPECT_NEAR(tone[50], contourHz(c.cents), 0.01) << c.name;
        EXPECT_EQ(tone[20], 0.0f) << c.name << ": the line's own frame";
    }
}

} // namespace
} // namespace vellory
