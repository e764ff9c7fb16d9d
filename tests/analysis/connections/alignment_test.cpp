/*
 * Checks how two memos are aligned by melody and by chords, with inputs small enough to count by
 * hand. Notes or chords are first turned into steps between neighbours, which makes a match
 * independent of key and, for melodies, of tempo. Each matcher returns a matched count and a
 * similarity, and gives zero for both when too little lines up. Helpers build shifted or stretched
 * copies that must match in full, and the tables add the limits: shortest input, bad values and
 * the cap on length.
 */
#include "analysis/connections/alignment.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace vellory {
namespace {

using ConnectionEngine::featureChordMatch;
using ConnectionEngine::melodySteps;
using ConnectionEngine::noteMelodyMatch;

// 18 notes as pitch in semitones and length; the tests also cut its start for the shortest melody
// that counts.
const std::vector<MelodyNote> kTune = {{62, 0.3}, {64, 0.3}, {66, 0.6}, {64, 0.3}, {62, 0.3}, {69, 0.9},
                                       {67, 0.3}, {66, 0.3}, {64, 0.6}, {62, 0.3}, {61, 0.3}, {62, 0.9},
                                       {66, 0.3}, {69, 0.6}, {71, 0.3}, {69, 0.3}, {66, 0.6}, {64, 1.0}};

// Adding to every pitch keeps the intervals, and scaling every length keeps the ratios between
// neighbours, so the copy has the same steps as the original.
std::vector<MelodyNote> moved(std::vector<MelodyNote> notes, double semitones, double stretch)
{
    for (MelodyNote &n : notes) {
        n.pitch += semitones;
        n.length *= stretch;
    }
    return notes;
}

std::vector<int> loop(int rounds)
{
    std::vector<int> out;
    for (int r = 0; r < rounds; ++r)
        out.insert(out.end(), {19, 10, 0, 14});
    return out;
}

// Moves each root up 3 semitones and keeps the minor bit: 19 has root 9, which wraps to 0, and
// becomes 1.
std::vector<int> up3(std::vector<int> codes)
{
    for (int &c : codes)
        c = ((c / 2 + 3) % 12) * 2 + c % 2;
    return codes;
}

TEST(MelodySteps, IntervalsFoldIntoAnOctaveEitherWay)
{
    struct Case
    {
        // Whole octaves are taken off beyond 12 in either direction, so 13 becomes 1 and -14
        // becomes -2, but an exact octave stays 12 and two octaves fold to 12, not 0.
        double from, to, interval;
    } cases[] = {{60, 72, 12}, {60, 48, -12}, {60, 73, 1}, {60, 46, -2}, {60, 84, 12}, {60, 60, 0}, {60, 72.5, 0.5}};
    for (const Case &c : cases) {
        const std::vector<MelodyNote> notes{{c.from, 0.5}, {c.to, 1.0}};
        const auto steps = melodySteps(notes);
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_DOUBLE_EQ(steps[0].interval, c.interval) << c.from << " -> " << c.to;
        // The second note is twice as long as the first, and the ratio for that is 1, not 2.
        EXPECT_DOUBLE_EQ(steps[0].ratio, 1.0);
    }
    EXPECT_TRUE(melodySteps(std::vector<MelodyNote>{{60, 1}}).empty());
}

TEST(NoteMelodyMatch, TableOfMelodies)
{
    std::vector<MelodyNote> longer = kTune;
    longer[8].length *= 2; // one note twice as long breaks the two steps around it
    struct Case
    {
        const char *name;
        std::vector<MelodyNote> a, b;
        // Counts notes, not steps: the 18 notes of the tune have 17 steps between them and still
        // count as 18.
        int matched;
        double similarity;
    } cases[] = {
        {"moved up 3 and faster", kTune, moved(kTune, 3, 0.8), 18, 1.0},
        {"eight equal notes", std::vector(kTune.begin(), kTune.begin() + 8), std::vector(kTune.begin(), kTune.begin() + 8), 8, 0.5},
        {"seven equal notes are too few", std::vector(kTune.begin(), kTune.begin() + 7),
         std::vector(kTune.begin(), kTune.begin() + 7), 0, 0.0},
        {"empty", {}, kTune, 0, 0.0},
    };
    for (const Case &c : cases) {
        const auto [matched, similarity] = noteMelodyMatch(c.a, c.b);
        EXPECT_EQ(matched, c.matched) << c.name;
        EXPECT_NEAR(similarity, c.similarity, 1e-12) << c.name;
    }
    const auto [matched, similarity] = noteMelodyMatch(kTune, longer);
    EXPECT_LT(similarity, 1.0);
    EXPECT_GT(matched, 0);
}

TEST(NoteMelodyMatch, IntervalsThatFoldAlikeMatch)
{
    // 13 against 1 and -14 against -2 match; 12 against 0 does not.
    auto zigzag = [](double step) {
        // Swings between two pitches at equal lengths, so the interval alone decides. Ten notes
        // are above the eight a match needs, which means a zero cannot come from shortness.
        std::vector<MelodyNote> out;
        for (int k = 0; k < 10; ++k)
            out.push_back({60 + (k % 2) * step, 0.4});
        return out;
    };
    EXPECT_GT(noteMelodyMatch(zigzag(13), zigzag(1)).second, 0);
    EXPECT_GT(noteMelodyMatch(zigzag(-14), zigzag(-2)).second, 0);
    EXPECT_EQ(noteMelodyMatch(zigzag(12), zigzag(0)).second, 0);
}

// Each melody is compared with itself, which would otherwise be a perfect match, so a zero shows
// that the bad values were not counted. Lengths and pitches are spoiled separately, each with the
// other left good.
TEST(NoteMelodyMatch, BadLengthsMeasureNothingAndDoNotCrash)
{
    for (double bad : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        std::vector<MelodyNote> notes = kTune;
        for (MelodyNote &n : notes)
            n.length = bad;
        EXPECT_EQ(noteMelodyMatch(notes, notes).second, 0) << bad;
        std::vector<MelodyNote> pitchless = kTune;
        for (MelodyNote &n : pitchless)
            n.pitch = std::numeric_limits<double>::quiet_NaN();
        EXPECT_EQ(noteMelodyMatch(pitchless, pitchless).second, 0);
    }
}

TEST(FeatureChordMatch, TableOfChordLists)
{
    std::vector<int> longList(260, 0);
    // 7 and 24 share no factor, so the codes run through all 24 chords before repeating.
    for (size_t k = 0; k < longList.size(); ++k)
        longList[k] = int((k * 7) % 24);
    // 201 codes make 200 steps. The long list has 259, starting with the same ones, and the match
    // must stop at 200.
    std::vector<int> sameStart(longList.begin(), longList.begin() + 201);
    std::vector<int> lateLoop(201, 0); // 200 repeated chords, then the loop
    for (int code : loop(4))
        lateLoop.push_back(code);
    struct Case
    {
        const char *name;
        std::vector<int> a, b;
        int matched;
        double similarity;
    } cases[] = {
        {"loop against the loop moved up 3", loop(4), up3(loop(4)), 15, 1.0},
        {"five equal codes", {0, 10, 14, 19, 5}, {0, 10, 14, 19, 5}, 4, 0.6},
        {"four equal codes are too few", {0, 10, 14, 19}, {0, 10, 14, 19}, 0, 0.0},
        {"nothing shared", {0, 0, 0, 0, 0, 0}, {0, 14, 0, 14, 0, 14}, 0, 0.0},
        {"codes outside 0-23", {0, 10, 99, 19, 5, 7}, {0, 10, 99, 19, 5, 7}, 0, 0.0},
        {"negative codes", {0, -3, 14, 19, 5}, {0, -3, 14, 19, 5}, 0, 0.0},
        {"steps after the first 200 cannot match", lateLoop, loop(4), 0, 0.0},
    };
    for (const Case &c : cases) {
        const auto [matched, similarity] = featureChordMatch(c.a, c.b);
        EXPECT_EQ(matched, c.matched) << c.name;
        EXPECT_NEAR(similarity, c.similarity, 1e-12) << c.name;
    }
    EXPECT_EQ(featureChordMatch(sameStart, longList).first, 200);
}

TEST(ChordMatch, ChordFileListsUseTheirOwnCosts)
{
    EXPECT_EQ(chordMatch(loop(4), up3(loop(4))), std::make_pair(15, 1.0));
    const std::vector<int> two{0, 10};
    EXPECT_EQ(chordMatch(two, two), std::make_pair(0, 0.0));
    // C to Cm has a root step of 0 and ends on minor, giving 1. Cm to G goes up 7 and starts from
    // minor, giving 4 * 7 + 2 = 30.
    EXPECT_EQ(chordSteps(std::vector<int>{0, 1, 14}), (std::vector<int>{1, 4 * 7 + 2}));
}

} // namespace
} // namespace vellory
