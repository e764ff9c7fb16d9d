/*
 * Checks the lyric matcher from its parts up to the full search. isFiller, editDistance and
 * longestRun are tried on single words and word lists, then find is run over whole memos, where
 * those rules meet the limits on run length, on songs already shared and on how many memos may
 * sing one line. Inputs are single sung lines wrapped as HeardLine examples, so each expected
 * match can be counted by hand.
 */
#include "analysis/connections/lyric_match.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

using namespace LyricMatch;

// A memo's lyrics as find expects them, with the whole text as one heard line.
QList<HeardLine> sang(const QString &text) { return {HeardLine::example(text)}; }

// Splitting an empty string gives one empty part and not an empty list, so callers that want no
// words must build the empty list themselves.
QList<Word> words(const QString &text)
{
    QList<Word> out;
    for (const QString &w : text.split(' '))
        out.append(word(w));
    return out;
}

TEST(LyricMatch, TheBuiltInExamplesHold) { EXPECT_TRUE(lyricMatchSelfCheck()); }

TEST(LyricMatch, FillersAreWholeWordsOfTheFillerKinds)
{
    for (const char *w : {"la", "laaa", "oh", "ooh", "yeah", "yeaaahh", "mm", "baby", "ah", "uh", "na", "woah", "whoa"})
        EXPECT_TRUE(isFiller(w)) << w;
    for (const char *w : {"love", "lala la", "yes", "hello", "ohm", "babe", "mama"})
        EXPECT_FALSE(isFiller(w)) << w;
}

TEST(LyricMatch, EditDistanceCountsEachInsertionDeletionAndChangeOnce)
{
    struct Case
    {
        QStringList x, y;
        int distance;
    };
    // From "kitten" to "sitting", k becomes s, e becomes i and g is added, which makes 3.
    const Case cases[] = {
        {{"k", "i", "t", "t", "e", "n"}, {"s", "i", "t", "t", "i", "n", "g"}, 3},
        {{"a", "b"}, {"b", "a"}, 2}, // a swap is two steps
        {{}, {"a", "b", "c"}, 3},
        {{"é", "t", "é"}, {"é", "t", "é"}, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(editDistance(c.x, c.y), c.distance) << c.x.join("").toStdString();
}

TEST(LyricMatch, TheLongestRunAllowsNearLongWordsAndKeepsTheEarliestOfEqualRuns)
{
    struct Case
    {
        const char *x, *y;
        // First the index in x where the run begins, then its length in words. "so we were runnin
        // home" starts its run one word later, yet the result is {0, 4}, as only x's position is
        // given.
        std::pair<int, int> run;
    };
    const Case cases[] = {
        {"we were running home", "so we were runnin home", {0, 4}},    // one letter dropped
        {"the cat sat", "the car sat", {0, 1}},                          // short words only when equal
        {"red blue green red blue", "red blue", {0, 2}},                 // the earliest-ending run wins
        {"alpha beta", "gamma delta", {0, 0}},
        {"", "gamma", {0, 0}},
    };
    // An empty text is turned into an empty word list here, because words() would return one blank
    // word.
    for (const Case &c : cases)
        EXPECT_EQ(longestRun(QString(c.x).isEmpty() ? QList<Word>() : words(c.x), words(c.y)), c.run) << c.x;
}

TEST(LyricMatch, FindsSharedLinesOfMemosNotInOneSongMostWordsFirst)
{
    const QString verse = "Midnight trains are calling, carry me across the border";
    QMap<QString, QList<HeardLine>> lyrics{
        {"m1", sang(verse)},
        {"m2", sang("oh " + verse + " tonight")},
        {"m3", sang("Golden fields of summer wheat waving slowly")},
        {"m4", sang("we sang golden fields of summer wheat forever")},
        {"short", sang("midnight trains are calling")}, // four kept words take no part
    };
    const QUuid song = QUuid::createUuid(), other = QUuid::createUuid();
    // m1 is in a song and m2 in none, so they are still compared; being in one same song is what
    // rules a pair out.
    const QList<Found> found = find(lyrics, {{"m3", song}, {"m4", other}, {"m1", song}});
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0], (Found{"m1", "m2", "midnight trains are calling carry me across the border", 9}))
        << "end punctuation goes, fillers do not break the run";
    EXPECT_EQ(found[1], (Found{"m3", "m4", "golden fields of summer wheat", 5})) << "different songs are compared";

    EXPECT_TRUE(find(lyrics, {{"m3", song}, {"m4", song}, {"m1", song}, {"m2", song}}).isEmpty())
        << "memos already in one song are never matched";
    EXPECT_TRUE(find({{"a", sang("Don't stop believing, darling!")}, {"b", sang("i don't stop believing darling now")}}, {})
                    .isEmpty())
        << "four shared words are not enough";
}

TEST(LyricMatch, ALineSungInMoreThanFortyMemosMakesNoPairsOnItsOwn)
{
    for (int memos : {40, 41}) {
        QMap<QString, QList<HeardLine>> lyrics;
        // Numbers are padded to two digits so that text order matches number order, which the
        // checks on the first pairs rely on.
        for (int k = 0; k < memos; ++k)
            lyrics.insert(QString("m%1").arg(k, 2, 10, QChar('0')), sang("happy birthday dear friend of mine"));
        const QList<Found> found = find(lyrics, {});
        // With 40 memos each pairs with the others, 40 * 39 / 2 = 780 matches. One memo more and
        // the shared line yields none.
        EXPECT_EQ(found.size(), memos == 40 ? 40 * 39 / 2 : 0) << memos;
        if (memos == 40) {
            EXPECT_EQ(found[0].a, "m00");
            EXPECT_EQ(found[0].b, "m01");
            EXPECT_EQ(found[1].b, "m02") << "equal counts come in the order of a, then b";
        }
    }
}

} // namespace
} // namespace vellory
