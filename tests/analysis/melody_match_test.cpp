/*
 * Checks how two tunes are compared regardless of key and tempo. Notes are first turned into
 * steps, each holding a pitch interval and how the time gap changed; distance then aligns one list
 * of steps inside another, and similarity turns whole note lists into a score from 0 to 1. The
 * tests follow that path from steps to score, then cover the length limits, extreme pitches and
 * the logged self-check. Most tunes are written as pitch and duration pairs and become notes
 * through pitchNotes.
 */
#include "analysis/features/melody_match.h"
#include "platform/logger.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace vellory {
namespace {

using MelodyMatch::Step;

// The tune of the built-in examples, as (pitch, seconds).
const std::vector<std::pair<double, double>> kTune = {
    {62, 0.3}, {64, 0.3}, {66, 0.6}, {64, 0.3}, {62, 0.3}, {69, 0.9}, {67, 0.3}, {66, 0.3}, {64, 0.6},
    {62, 0.3}, {61, 0.3}, {62, 0.9}, {66, 0.3}, {69, 0.6}, {71, 0.3}, {69, 0.3}, {66, 0.6}, {64, 1.0},
};

// Takes the tune by value, so the caller's copy, often kTune itself, stays as it was. A stretch
// above 1 makes the tune slower.
std::vector<std::pair<double, double>> shifted(std::vector<std::pair<double, double>> tune, double semitones, double stretch)
{
    for (auto &[pitch, duration] : tune) {
        pitch += semitones;
        duration *= stretch;
    }
    return tune;
}

// A step needs three notes: its interval runs from the second to the third, and its ratio is log2
// of the second gap over the first. For starts 0, 0.5 and 1.5 the gaps are 0.5 and 1.0, so the
// ratio is 1. Starts 0, 0 and 0.4 give log2(0.4 / 0.05) = 3.
TEST(MelodyMatch, StepsFoldIntervalsAndCompareGaps)
{
    struct Case
    {
        const char *name;
        std::vector<PitchNote> notes;
        std::vector<Step> steps;
    };
    auto n = [](double start, double pitch) { return PitchNote{start, 0.1, pitch, 0.8}; };
    const Case cases[] = {
        {"two notes give no step", {n(0, 60), n(1, 62)}, {}},
        {"an even rhythm", {n(0, 60), n(0.5, 62), n(1.0, 64)}, {{2, 0}}},
        {"the next gap twice as long", {n(0, 60), n(0.5, 62), n(1.5, 59)}, {{-3, 1}}},
        {"13 semitones compare as 1", {n(0, 60), n(1, 60), n(2, 73)}, {{1, 0}}},
        {"-14 semitones compare as -2", {n(0, 60), n(1, 74), n(2, 60)}, {{-2, 0}}},
        {"an octave stays 12", {n(0, 60), n(1, 60), n(2, 72)}, {{12, 0}}},
        {"notes starting together count as 0.05 s apart", {n(0, 60), n(0, 62), n(0.4, 64)}, {{2, 3}}},
        {"four notes, two steps", {n(0, 60), n(1, 62), n(2, 64), n(2.5, 65)}, {{2, 0}, {1, -1}}},
    };
    for (const Case &c : cases) {
        const std::vector<Step> got = MelodyMatch::steps(c.notes);
        // The sizes must agree before the loop below indexes both lists.
        ASSERT_EQ(got.size(), c.steps.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].interval, c.steps[i].interval, 1e-9) << c.name;
            EXPECT_NEAR(got[i].ratio, c.steps[i].ratio, 1e-9) << c.name;
        }
    }
}

TEST(MelodyMatch, DistanceAlignsTheWholeQueryAnywhereInTheReference)
{
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Step> phrase{{2, 0}, {2, 0}, {-4, 1}};
    struct Case
    {
        const char *name;
        std::vector<Step> query, reference;
        double distance;
    };
    // Steps of the reference before and after the match cost nothing, and the total is divided by
    // the number of query steps. In the last row the interval counts as 4 and the ratio difference
    // of 3 as 2: 4 * 0.5 + 2 * 0.25 = 2.5.
    const Case cases[] = {
        {"empty query", {}, phrase, inf},
        {"empty reference", phrase, {}, inf},
        {"found in the middle", phrase, {{7, -1}, {2, 0}, {2, 0}, {-4, 1}, {5, 0}}, 0},
        // Both query steps on the one matching reference step: 0.35 for the extra step, over 2.
        {"a gap costs 0.35", {{2, 0}, {2, 0}}, {{2, 0}, {9, 0}, {2, 0}}, 0.175},
        // A semitone off costs 0.5, a rhythm ratio off by 1 costs 0.25.
        {"a semitone off", {{3, 0}}, {{2, 0}}, 0.5},
        {"a rhythm ratio off", {{2, 1}}, {{2, 0}}, 0.25},
        {"anything beyond 4 semitones costs as 4", {{12, 3}}, {{-12, 0}}, 2.5},
    };
    for (const Case &c : cases) {
        // Infinity minus infinity is not a number, so a comparison within a tolerance could not
        // pass here.
        if (std::isinf(c.distance))
            EXPECT_EQ(MelodyMatch::distance(c.query, c.reference), inf) << c.name;
        else
            EXPECT_NEAR(MelodyMatch::distance(c.query, c.reference), c.distance, 1e-12) << c.name;
    }
}

TEST(MelodyMatch, SimilarityFollowsTheShapeOfTheTune)
{
    const std::vector<PitchNote> tune = pitchNotes(kTune);
    std::vector<std::pair<double, double>> dropped = shifted(kTune, -5, 1);
    // The note is removed together with its time, so the notes after it also start earlier.
    dropped.erase(dropped.begin() + 7);
    // This has 18 notes, as many as kTune, so a low score cannot come from a difference in length.
    const std::vector<std::pair<double, double>> unrelated = {
        {60, 0.5}, {60.6, 0.25}, {67, 0.25}, {67.5, 0.5}, {69, 0.25}, {65, 0.25}, {67, 1.0}, {65, 0.5}, {72, 0.5},
        {64, 0.25}, {59, 0.25}, {62, 0.5}, {57, 0.5}, {60, 1.0}, {72, 0.4}, {55, 0.4}, {62, 0.3}, {70, 0.6},
    };
    // These are the first nine notes of the very same tune, so a score of 0 shows that too few
    // notes are not compared at all.
    const std::vector<std::pair<double, double>> nineNotes(kTune.begin(), kTune.begin() + 9);
    struct Case
    {
        const char *name;
        std::vector<PitchNote> other;
        double low, high;
    };
    // Both bounds are inclusive. The 1e-9 leaves room for rounding after shifting and stretching,
    // while 0.3 - 1e-12 keeps the unrelated tune strictly under 0.3.
    const Case cases[] = {
        {"itself", tune, 1, 1},
        {"three semitones up and 25 % slower", pitchNotes(shifted(kTune, 3, 1.25)), 1 - 1e-9, 1},
        {"an octave down and twice as fast", pitchNotes(shifted(kTune, -12, 0.5)), 1 - 1e-9, 1},
        {"one note dropped, five down", pitchNotes(dropped), 0.6, 1},
        {"an unrelated tune", pitchNotes(unrelated), 0, 0.3 - 1e-12},
        {"nine notes score 0", pitchNotes(nineNotes), 0, 0},
        {"no notes", {}, 0, 0},
    };
    for (const Case &c : cases) {
        const double ab = MelodyMatch::similarity(tune, c.other);
        // Distance treats its two sides differently, since only the query must be used whole, so
        // similarity has to even this out for either order.
        const double ba = MelodyMatch::similarity(c.other, tune);
        EXPECT_GE(ab, c.low) << c.name;
        EXPECT_LE(ab, c.high) << c.name;
        EXPECT_DOUBLE_EQ(ab, ba) << c.name << " (symmetry)";
    }
}

TEST(MelodyMatch, OnlyTheFirst400NotesTakePart)
{
    // 400 notes of a wandering line, then the tune of another memo: the tune comes too late to count.
    std::vector<std::pair<double, double>> wandering;
    // Pitches stay between 60 and 72 and durations between 0.2 and 0.5 s, and the pattern repeats
    // every 60 notes.
    for (int i = 0; i < 400; ++i)
        wandering.push_back({60 + (i * 7) % 5 + (i % 3) * 4, 0.2 + 0.1 * (i % 4)});
    std::vector<std::pair<double, double>> withTune = wandering;
    withTune.insert(withTune.end(), kTune.begin(), kTune.end());
    const std::vector<PitchNote> tune = pitchNotes(kTune);
    EXPECT_DOUBLE_EQ(MelodyMatch::similarity(pitchNotes(withTune), tune), MelodyMatch::similarity(pitchNotes(wandering), tune));
    // Shows that the wandering line does not itself resemble the tune; otherwise the equality
    // above would prove little.
    EXPECT_LT(MelodyMatch::similarity(pitchNotes(withTune), tune), 0.9);

    std::vector<std::pair<double, double>> tuneFirst = kTune;
    tuneFirst.insert(tuneFirst.end(), wandering.begin(), wandering.end());
    // Now the tune lies within the first 400 notes and the end of the wandering line is cut off. A
    // tune found whole inside a longer one scores 1.
    EXPECT_DOUBLE_EQ(MelodyMatch::similarity(pitchNotes(tuneFirst), tune), 1.0);
}

TEST(MelodyMatch, OutOfRangePitchesStillGiveAScore)
{
    std::vector<PitchNote> wild = pitchNotes(kTune);
    // A huge pitch spoils the interval into the note and the one out of it. A score that is not a
    // number would fail both checks below.
    wild[4].pitch = 1e300;
    wild[9].pitch = -1e300;
    const double score = MelodyMatch::similarity(wild, pitchNotes(kTune));
    EXPECT_GE(score, 0.0);
    EXPECT_LE(score, 1.0);
}

TEST(MelodyMatch, SelfCheckHoldsAndLogsItsScores)
{
    LogCapture log;
    EXPECT_TRUE(melodySelfCheck());
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_EQ(log.entries().first().level, LogLevel::Default);
    // Two decimals are logged, so "0." after the dropped note means its score must not round up to
    // 1.00.
    EXPECT_TRUE(log.lines().first().startsWith("Melody example: transposed 1.00, one note dropped 0."))
        << log.lines().first().toStdString();
    EXPECT_TRUE(log.lines().first().contains(", unrelated 0.")) << log.lines().first().toStdString();
}

TEST(MelodyMatch, PitchNotesFollowTheirDurations)
{
    const std::vector<PitchNote> notes = pitchNotes({{60, 0.5}, {62.5, 1.0}, {64, 0.25}});
    // Each start is the sum of the durations before it (0, 0.5, 1.5), while a note sounds for 0.9
    // of its duration: 0.5 gives 0.45.
    const std::vector<PitchNote> want = {{0, 0.45, 60, 0.8}, {0.5, 0.9, 62.5, 0.8}, {1.5, 0.225, 64, 0.8}};
    ASSERT_EQ(notes.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_DOUBLE_EQ(notes[i].start, want[i].start);
        EXPECT_DOUBLE_EQ(notes[i].length, want[i].length);
        EXPECT_DOUBLE_EQ(notes[i].pitch, want[i].pitch);
        EXPECT_DOUBLE_EQ(notes[i].strength, want[i].strength);
    }
}

} // namespace
} // namespace vellory
