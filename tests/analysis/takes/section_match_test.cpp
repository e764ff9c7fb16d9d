/*
 * Pins down how memos are cut into sections, how the words of those sections are weighed, and how
 * sections of two memos are paired. Cutting turns notes, words and chapters into spans; the weight
 * table is built over all memos at once, because a token's weight depends on how many sections
 * hold it; pairing then compares two lists of weighted sections. Each stage gets hand-made input
 * here, so a failure points at one stage. Word alignment and moment labels are tested apart from
 * that chain.
 */
#include "analysis/takes/section_match.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vellory {
namespace {

using namespace SectionMatch;

// The default confidence counts as sure; cases about unsure words pass 0.29 instead.
HeardWord word(const QString &text, double start, double end, double confidence = 0.9)
{
    return HeardWord{text, start, end, confidence};
}

QList<HeardWord> words(const QString &line, double at)
{
    QList<HeardWord> out;
    const QStringList texts = line.split(QLatin1Char(' '));
    // Starts lie 0.5 s apart and words last 0.4 s, so the gaps of 0.1 s stay far under the 1.5 s
    // that cuts a memo.
    for (qsizetype i = 0; i < texts.size(); ++i)
        out.append(word(texts[i], at + 0.5 * double(i), at + 0.5 * double(i) + 0.4));
    return out;
}

Chapter chapterAt(double start) { return Chapter{start, QStringLiteral("Singing"), std::nullopt}; }

TEST(SectionMatch, SelfCheckHolds) { EXPECT_TRUE(sectionMatchSelfCheck()); }

TEST(SectionMatch, WordTokensKeepLettersAndApostrophesOfThreeOrMore)
{
    struct Case { QString text; std::optional<QString> token; };
    // Digits and punctuation go before the length is judged: "a1b2c" leaves three letters and
    // passes, while "Hi" has two and gives no token. Lower-casing covers accented letters too.
    const Case cases[] = {
        {"Don't!", QStringLiteral("don't")}, {"Hi", std::nullopt}, {"a1b2c", QStringLiteral("abc")},
        {"ÉTÉ,", QStringLiteral("été")},     {"...", std::nullopt}, {"ROAD", QStringLiteral("road")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(wordToken(c.text), c.token) << c.text.toStdString();
}

TEST(SectionMatch, CutsMemosAtPausesAndChapters)
{
    struct Case
    {
        const char *name;
        std::vector<PitchNote> notes;
        QList<HeardWord> words;
        QList<Chapter> chapters;
        double duration;
        QList<SoundSection> sections;
    };
    // The second value is a length, so the note sounds from 2 to 20 s. A word at 22 s therefore
    // brings a cut at (20 + 22) / 2 = 21, and a word at 21 s brings none, being 1 s away, although
    // the word before it ended at 10.4.
    const PitchNote longNote{2, 18, 60, 0.5};
    // A gap from 10 to 11.5 s is just long enough and is cut in its middle, at 10.75. Unusable
    // durations still give one section, {0, 0}, never an empty list.
    const Case cases[] = {
        {"short memo ignores its words", {}, words("one two three four", 1) + words("five six", 12), {}, 15.9, {{0, 15.9}}},
        {"negative duration", {}, {}, {}, -1, {{0, 0}}},
        {"not a number", {}, {}, {}, std::nan(""), {{0, 0}}},
        // Stored lengths no recording has: nothing is cut every 30 s up to them.
        {"a length of 1e12", {}, {}, {}, 1e12, {{0, 0}}},
        {"a length of 1e17", {}, {}, {}, 1e17, {{0, 0}}},
        {"one word covers the memo", {}, {word("hello", 3, 4)}, {}, 16, {{0, 16}}},
        {"one note covers the memo", {longNote}, {}, {}, 40, {{0, 40}}},
        {"nothing heard cuts every 30 s", {}, {}, {}, 60, {{0, 30}, {30, 60}}},
        {"1.4 s apart never cuts", {}, {word("aaa", 5, 10), word("bbb", 11.4, 12)}, {}, 40, {{0, 40}}},
        {"1.5 s apart cuts mid gap", {}, {word("aaa", 5, 10), word("bbb", 11.5, 12)}, {}, 40, {{0, 10.75}, {10.75, 40}}},
        {"a long note keeps the reach", {longNote}, {word("aaa", 10, 10.4), word("bbb", 21, 21.4)}, {}, 40, {{0, 40}}},
        {"gap measured from the note's end", {longNote}, {word("aaa", 10, 10.4), word("bbb", 22, 22.4)}, {}, 40,
         {{0, 21}, {21, 40}}},
        {"chapters at 0 and the end add nothing", {}, {word("aaa", 1, 2), word("bbb", 3, 4)},
         {chapterAt(0), chapterAt(40)}, 40, {{0, 40}}},
        {"a chapter on a pause cut adds one boundary", {}, {word("aaa", 5, 10), word("bbb", 11.5, 12)},
         {chapterAt(10.75)}, 40, {{0, 10.75}, {10.75, 40}}},
        {"3, 20 and 4 s merge into one", {}, {word("aaa", 1, 2), word("bbb", 3, 4)}, {chapterAt(3), chapterAt(23)},
         27, {{0, 27}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(soundSections(c.notes, c.words, c.chapters, c.duration), c.sections) << c.name;
}

TEST(SectionMatch, ShortSectionsMergeWithTheShorterNeighbourAndAtMostTwelveStay)
{
    // Sections 10, 5, 9, 20: the 5 s one joins the 9 s one after it.
    const QList<Chapter> chapters{chapterAt(10), chapterAt(15), chapterAt(24)};
    // The 5 s section lies between neighbours of 10 and 9 s, and joining the shorter one gives 14
    // s, from 10 to 24.
    const QList<SoundSection> expected{{0, 10}, {10, 24}, {24, 44}};
    EXPECT_EQ(soundSections({}, {word("aaa", 1, 2), word("bbb", 3, 4)}, chapters, 44), expected);

    // Cutting every 30 s would give 3600 / 30 = 120 sections, so merging has to go on until twelve
    // are left, still covering the hour without holes.
    const QList<SoundSection> hour = soundSections({}, {}, {}, 3600);
    ASSERT_EQ(hour.size(), 12);
    EXPECT_EQ(hour.front().start, 0);
    EXPECT_EQ(hour.back().end, 3600);
    for (qsizetype i = 1; i < hour.size(); ++i)
        EXPECT_EQ(hour[i].start, hour[i - 1].end);
}

TEST(SectionMatch, TableWeighsRareTokensAndCountsOnlySureWordsInsideTheSection)
{
    // Six sections: "alpha" in three weighs nothing, "beta" in two weighs ln(3).
    QMap<QString, MemoWords> memos;
    memos.insert("a", {{{0, 10}, {10, 20}}, {word("alpha", 1, 2), word("beta", 2, 3), word("gamma", 3, 4),
                                               word("alpha", 10, 11), word("beta", 11, 12), word("delta", 12, 13)}});
    memos.insert("b", {{{0, 10}}, {word("alpha", 1, 2), word("solo", 2, 3), word("solo", 3, 4)}});
    memos.insert("c", {{{0, 10}}, {word("ghost", 2, 3, 0.29), word("shade", 3, 4, 0.29)}});
    memos.insert("d", {{{0, 10}, {10, 20}}, {word("edge", 10, 11), word("word", 11, 12)}});
    memos.insert("empty", {{}, {word("never", 1, 2)}});
    const Table table = makeTable(memos);

    EXPECT_FALSE(table.contains("empty"));
    const Sections a = table.value("a");
    ASSERT_EQ(a.size(), 2u);
    EXPECT_FALSE(a[0].words.contains("alpha"));
    // A weight is ln(all sections / sections holding the token): ln(6 / 2) for beta, ln(6 / 1) for
    // gamma. The section's weights are then scaled to length one, about 0.52 and 0.85 here. Alpha
    // is left out altogether, although ln(6 / 3) is above zero.
    const double beta = std::log(3.0), gamma = std::log(6.0);
    EXPECT_NEAR(a[0].words.value("beta"), beta / std::hypot(beta, gamma), 1e-12);
    EXPECT_NEAR(a[0].words.value("gamma"), gamma / std::hypot(beta, gamma), 1e-12);
    // The first sure word sets this time, even a word such as alpha that carries no weight.
    EXPECT_EQ(a[0].sung, 1);

    EXPECT_TRUE(table.value("b")[0].words.isEmpty()) << "one distinct token, however often sung";
    const Section unsure = table.value("c")[0];
    EXPECT_TRUE(unsure.words.isEmpty());
    EXPECT_EQ(unsure.sung, 0) << "no sure word: sung at the section's start";
    const Sections d = table.value("d");
    EXPECT_TRUE(d[0].words.isEmpty()) << "a word at the section's end belongs to the next";
    EXPECT_EQ(d[1].sung, 10);
    EXPECT_EQ(d[1].words.size(), 2);
}

TEST(SectionMatch, BestPairNeedsThreeSharedTokensAndKeepsTheFirstOfEqualScores)
{
    const Section two{0, 10, 1, {{"aaa", 0.7071}, {"bbb", 0.7071}}};
    const Section twoAgain{0, 10, 2, {{"aaa", 0.7071}, {"bbb", 0.7071}}};
    EXPECT_FALSE(bestPair({two}, {twoAgain})) << "two shared tokens never match";

    // The squares 0.36 + 0.36 + 0.28 add up to 1, so this section scores 1 against an equal one.
    const Section three{0, 10, 3, {{"aaa", 0.6}, {"bbb", 0.6}, {"ccc", 0.52915}}};
    const Section threeLater{10, 20, 14, {{"aaa", 0.6}, {"bbb", 0.6}, {"ccc", 0.52915}}};
    const Section empty{20, 30, 20, {}};
    const auto match = bestPair({empty, three, threeLater}, {empty, three});
    ASSERT_TRUE(match);
    EXPECT_NEAR(match->score, 1.0, 1e-4);
    EXPECT_EQ(match->sungA, 3) << "a later equal score never replaces the first";
    EXPECT_EQ(match->sungB, 3);
    EXPECT_FALSE(bestPair({}, {three}));
}

TEST(SectionMatch, WordsInOrderCountsTheBestLocalAlignment)
{
    const auto split = [](const char *text) {
        // Skipping empty parts turns "" into no words at all instead of one empty word.
        return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    };
    struct Case { const char *a, *b; int count; };
    // In the first case eight words recur in the same order, yet 7 is expected, so this is not
    // simply the longest common subsequence. Reversed words align one at a time, hence 1.
    const Case cases[] = {
        {"the night was long and the road was cold", "said the night was so long and the road went cold", 7},
        {"road cold night long", "long night cold road", 1},
        {"", "night", 0},
        {"aaa bbb", "ccc ddd", 0},
        {"one two three", "one two three", 3},
    };
    for (const Case &c : cases)
        EXPECT_EQ(wordsInOrder(split(c.a), split(c.b)), c.count) << c.a << " / " << c.b;

    // The shared words start at index 400, just past the part that is compared.
    QStringList first(400, QStringLiteral("xxx"));
    first += QStringList(50, QStringLiteral("yyy"));
    EXPECT_EQ(wordsInOrder(first, QStringList(50, QStringLiteral("yyy"))), 0) << "only the first 400 words count";
}

TEST(SectionMatch, SpokenWordsAndMomentLabels)
{
    EXPECT_EQ(spokenWords({word("Hello,", 0, 1), word("an", 1, 2), word("faint", 2, 3, 0.29), word("hello", 3, 4)}),
              QStringList({"hello", "hello"}));

    struct Case { QString title; double seconds; std::optional<QString> label; };
    // A section name found in the title is used in the label; other titles fall back to "From",
    // and a moment at 1.9 s gets no label while one at 2 s does. Hours appear only when needed:
    // 3725 = 3600 + 2 * 60 + 5.
    const Case cases[] = {
        {"Velvet Sky chorus", 130, QStringLiteral("Chorus at 2:10")},
        {"New Recording 4", 75, QStringLiteral("From 1:15")},
        {"New Recording 4", 1.9, std::nullopt},
        {"New Recording 4", 2, QStringLiteral("From 0:02")},
        {"Bridge", 3725, QStringLiteral("Bridge at 1:02:05")},
        {"x", std::nan(""), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(momentLabel(c.title, c.seconds), c.label) << c.title.toStdString() << " " << c.seconds;
}

} // namespace
} // namespace vellory
