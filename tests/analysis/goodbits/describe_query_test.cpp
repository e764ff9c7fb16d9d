/*
 * Checks how a typed description is split into readings (label, key, mood, tempo) and leftover
 * search words, and how a reading's words are taken back out of the text. It also checks when two
 * tempos count as the same. The cases are tables of input and expected result, compared exactly,
 * so the order of readings matters too.
 */
#include "analysis/goodbits/describe_query.h"
#include "analysis/goodbits/same_tempo.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

TEST(SameTempo, HoldsWithinFourPercentOfTheReferenceItsDoubleOrHalf)
{
    // The margin is taken from b, so order matters: 96.1 is 3.9% from 100, but 100 is 4.06% from
    // 96.1. Exactly 4% still holds, and two zeros do not match.
    struct Case { double a, b; bool same; };
    const Case cases[] = {
        {120, 60, true}, {60, 120, true}, {150, 100, false}, {96.1, 100, true}, {100, 96.1, false},
        {100, 100, true}, {104, 100, true}, {104.1, 100, false}, {0, 0, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sameTempo(c.a, c.b), c.same) << c.a << " against " << c.b;
}

TEST(DescribeQuery, BuiltInExamplesHold)
{
    EXPECT_TRUE(DescribeQuery::examplesHold());
    EXPECT_TRUE(DescribeQuery::plainPhraseExamplesHold());
}

TEST(DescribeQuery, ReadsKeysTemposLabelsAndLeftoverWords)
{
    struct Case { QString text; QStringList readings; QStringList words; };
    // Readings come out as label, key or mood, then tempo, whatever the order typed. A second mood
    // is dropped, and flats and odd sharps take one spelling, so "cb" becomes B. A lone letter
    // goes when something else was read ("guitar x") but stays when nothing was ("x").
    const Case cases[] = {
        {"dark slow piano", {"Keys", "minor", "slow"}, {}},
        {"Happy FAST guitar, love", {"Guitar", "major", "fast"}, {"love"}},
        {"f# minor piano", {"Keys", "F# minor"}, {}},
        {"db minor", {"C# minor"}, {}},
        {"cb major", {"B major"}, {}},
        {"b# minor", {"C minor"}, {}},
        {"e\u266D major", {"Eb major"}, {}},
        {"a minor c major", {"A minor", "major"}, {}},
        {"piano keys", {"Keys"}, {}},
        {"dark happy", {"minor"}, {}},
        {"guitar x", {"Guitar"}, {}},
        {"x", {}, {"x"}},
        {"1200 bpm", {}, {"1200", "bpm"}},
        {"120 bpms", {}, {"120", "bpms"}},
        {"chorus 120 bpm", {"120 bpm"}, {"chorus"}},
        {"fast 90bpm", {"90 bpm", "fast"}, {}},
        {"c# idea", {}, {"c", "idea"}},
        {"(a+b)* [x] \\d+ 🎸 .*", {}, {"a+b", "x", "d+", "🎸"}},
    };
    for (const Case &c : cases) {
        const DescribeQuery q = DescribeQuery::parse(c.text);
        EXPECT_EQ(q.readingTexts(), c.readings) << c.text.toStdString();
        EXPECT_EQ(q.words, c.words) << c.text.toStdString();
    }
}

TEST(DescribeQuery, KeepsTheWordsEachReadingWasReadFrom)
{
    const DescribeQuery q = DescribeQuery::parse("Piano F#  Minor 120BPM");
    ASSERT_EQ(q.readings.size(), 3u);
    EXPECT_EQ(q.readings[0].word, "piano");
    EXPECT_EQ(q.readings[1].word, "f#  minor");
    EXPECT_EQ(q.readings[2].word, "120bpm");
    const auto *key = q.first<DescribeQuery::Reading::Key>();
    ASSERT_TRUE(key);
    // Pitch classes count semitones up from C at 0, which puts F# at 6.
    EXPECT_EQ(key->pitchClass, 6);
    EXPECT_TRUE(key->minor);
}

TEST(DescribeQuery, TakesAReadingsWordsOutOfTheSearch)
{
    struct Case { QString word, text, left; };
    const Case cases[] = {
        {"slow", "dark Slow piano", "dark piano"},
        {"a minor", "A minor piano", "piano"},
        {"120 bpm", "chorus 120 BPM", "chorus"},
        {"piano", "jazz  \"piano\"  idea", "jazz idea"},
        {"organ", "dark  piano", "dark piano"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DescribeQuery::removing(c.word, c.text), c.left) << c.text.toStdString();
}

} // namespace
} // namespace vellory
