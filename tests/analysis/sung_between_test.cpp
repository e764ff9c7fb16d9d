#include "analysis/stems/sung_between.h"

#include <gtest/gtest.h>
#include <cmath>
#include <vector>

namespace vellory {
namespace {

// A contour of `count` frames from `first` at `cents` over the contours' floor.
PitchContour heldAt(int first, int count, double cents)
{
    PitchContour c;
    c.first = first;
    c.cents.assign(size_t(count), cents);
    c.salience.assign(size_t(count), 1);
    c.share.assign(size_t(count), 0.5);
    c.power.assign(size_t(count), 1);
    return c;
}

struct Judged
{
    PitchContour contour;
    bool voice;
    double likelihood;
};

// The tracker's judged contours: `all`, then `note` last.
struct JudgedContours
{
    std::vector<PitchContour> contours;
    std::vector<bool> voice;
    std::vector<double> likelihood;
};

JudgedContours judgedWith(std::vector<Judged> all, const Judged &note)
{
    all.push_back(note);
    JudgedContours out;
    for (const Judged &j : all)
        out.contours.push_back(j.contour), out.voice.push_back(j.voice), out.likelihood.push_back(j.likelihood);
    return out;
}

// The sung line around a note at frames 40 to 69: surely sung notes ending just before it and
// starting just after it, and the ways it breaks off.
const Judged kBefore{heldAt(10, 28, 3300), true, 0.9}, kAfter{heldAt(72, 25, 2800), true, 0.8};
const Judged kBeforeARest{heldAt(10, 8, 3300), true, 0.9}; // ending half a second before it
const Judged kDoubtfulBefore{heldAt(10, 28, 3300), true, 0.4};
const Judged kSoonAfter{heldAt(52, 25, 2800), true, 0.8}; // just after a note of ten frames from 40

// A note judged with `others` beside it, and what the rule makes of it.
template<typename Carried>
struct LineCase
{
    const char *name;
    std::vector<Judged> others;
    Judged note;
    Carried carried;
};

// A still note the trees doubt, frames 40 to 69 at 3000 cents, is the voice's where surely sung
// notes on its line end just before it and start just after it and nothing but its own harmonics
// or undertones sounds with it; not where an instrument's note at another pitch sounds with it,
// nor where the line breaks off on either side, leaps past a fifth or is itself in doubt, nor
// for a note too short to hold.
TEST(SungBetween, CarriesAStillNoteTheSungLineRunsThrough)
{
    const Judged still{heldAt(40, 30, 3000), false, 0.2};
    const LineCase<bool> cases[] = {
        {"between two sung notes", {kBefore, kAfter}, still, true},
        {"with its octave and its twelfth's undertone", {kBefore, kAfter, {heldAt(40, 30, 4200), false, 0.1}, {heldAt(42, 26, 3000 - 1902), false, 0}}, still, true},
        {"with a note a fifth under it", {kBefore, kAfter, {heldAt(45, 20, 3000 - 702), false, 0}}, still, false},
        {"with a note a semitone off", {kBefore, kAfter, {heldAt(30, 50, 3100), false, 0}}, still, false},
        {"with a short piece of another pitch", {kBefore, kAfter, {heldAt(50, 6, 3400), false, 0}}, still, true},
        {"after a rest of half a second", {kBeforeARest, kAfter}, still, false},
        {"with no note after it", {kBefore}, still, false},
        {"an octave under the notes either side", {kBefore, kAfter}, {heldAt(40, 30, 2000), false, 0.2}, false},
        {"between doubtful notes", {kDoubtfulBefore, kAfter}, still, false},
        {"between contours not judged a voice's", {{heldAt(10, 28, 3300), false, 0.9}, kAfter}, still, false},
        {"too short to hold", {kBefore, kSoonAfter}, {heldAt(40, 10, 3000), false, 0.2}, false},
    };
    for (const auto &c : cases) {
        const auto [contours, voice, likelihood] = judgedWith(c.others, c.note);
        const std::vector<bool> carried = sungBetweenSungNotes(contours, voice, likelihood);
        EXPECT_EQ(carried.back(), c.carried) << c.name;
        for (size_t k = 0; k + 1 < carried.size(); ++k)
            EXPECT_FALSE(carried[k]) << c.name << ": contour " << k; // a voice's already, or at its harmonic
    }
}

// A voice singing the chord's own tone, frames 40 to 69 at 3000 cents, is carried by the sung line
// around it at the surety of the less sure note either side, though the chord's other tones sound
// with it; not where another voice contour sounds meanwhile, nor where the line breaks off, its
// notes are doubtful or too short to be sung notes (a syllable's), nor for a note too short to
// hold, nor before a note at its own pitch or after one heard an octave apart as well. Of two tones
// that fit the gap, only the one the line leaps least to and from is carried.
TEST(SungBetween, CarriesATonePlayedWithTheVoiceWhereTheSungLineRunsThrough)
{
    const Judged unison{heldAt(40, 30, 3000), false, 0.05};
    const Judged third{heldAt(40, 30, 3000 - 400), false, 0.02}, fifth{heldAt(40, 30, 3000 - 700), false, 0.01};
    const LineCase<double> cases[] = {
        {"between two sung notes", {kBefore, kAfter}, unison, 0.8},
        {"with the chord's other tones under it", {kBefore, kAfter, fifth}, unison, 0.8},
        {"with a voice contour sounding meanwhile", {kBefore, kAfter, {heldAt(45, 20, 3700), true, 0.6}}, unison, 0},
        {"after a rest of half a second", {kBeforeARest, kAfter}, unison, 0},
        {"with no note after it", {kBefore}, unison, 0},
        {"between doubtful notes", {kDoubtfulBefore, kAfter}, unison, 0},
        {"after a syllable's short piece", {{heldAt(30, 8, 3300), true, 0.9}, kAfter}, unison, 0},
        {"too short to hold", {kBefore, kSoonAfter}, {heldAt(40, 10, 3000), false, 0.05}, 0},
        {"before a note at its own pitch", {kBefore, {heldAt(72, 25, 3000), true, 0.8}}, unison, 0},
        {"after a note heard in two registers", {kBefore, {heldAt(12, 26, 3300 - 1200), true, 0.9}, kAfter}, unison, 0},
        {"with a tone the line leaps further to", {kBefore, kAfter, third}, unison, 0.8},
        {"where a tone the line leaps less to fits", {kBefore, kAfter, unison}, third, 0},
    };
    for (const auto &c : cases) {
        const auto [contours, voice, likelihood] = judgedWith(c.others, c.note);
        const std::vector<double> carried = sungThroughInUnison(contours, voice, likelihood);
        EXPECT_DOUBLE_EQ(carried.back(), c.carried) << c.name;
        for (size_t k = 0; k + 1 < carried.size(); ++k)
            if (voice[k]) { // a voice's already
                EXPECT_EQ(carried[k], 0.0) << c.name << ": contour " << k;
            }
    }
}

} // namespace
} // namespace vellory
