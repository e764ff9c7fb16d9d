// The leftovers check's choices and texts: which memo makes the one-memo song, when Loose
// ideas shows its Snippets section, which memo gets the sliders, and the sound as written.
#include "selfcheck/session27/leftovers_check.h"
#include "support/memos.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

using vellory::test::memo;

// Memo i gets the number i, and a higher number means a newer memo, so the list runs oldest first:
// leftoverMemos("b", 4) gives b0 to b3, with b3 the newest. The id and the name are the same text.
QList<Memo> leftoverMemos(const QString &prefix, int count)
{
    QList<Memo> list;
    for (int i = 0; i < count; ++i)
        list << memo(prefix + QString::number(i), prefix + QString::number(i), i, 30.0);
    return list;
}

TEST(LeftoversChoice, TheOldestLooseMemoElseTheNewestOfTheFirstSongOfThree)
{
    // A loose memo wins even beside a song of four. Without one, the first song in list order with
    // at least three memos supplies its newest, not the largest song: sizes 3 and 5 give a2, while
    // sizes 2 and 4 skip to b3.
    const struct
    {
        const char *name;
        QList<Memo> loose;
        QList<QList<Memo>> songs;
        std::optional<QString> chosen;
    } cases[] = {
        {"loose memos", leftoverMemos("loose", 2), {leftoverMemos("a", 4)}, "loose0"},
        {"songs of 2 and 4", {}, {leftoverMemos("a", 2), leftoverMemos("b", 4)}, "b3"},
        {"songs of 3 and 5", {}, {leftoverMemos("a", 3), leftoverMemos("b", 5)}, "a2"},
        {"no song of 3", {}, {leftoverMemos("a", 2), leftoverMemos("b", 1)}, std::nullopt},
        {"nothing", {}, {}, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(leftoversMemoChoice(c.loose, c.songs), c.chosen) << c.name;
}

TEST(LeftoversChoice, LooseIdeasShowsItsSectionWithTwoMemosOrAnythingOnItsShelf)
{
    // A single loose memo is not enough by itself, but either flag tips the answer, the second one
    // even with no memos.
    EXPECT_FALSE(looseSectionExpected(0, false, false));
    EXPECT_FALSE(looseSectionExpected(1, false, false));
    EXPECT_TRUE(looseSectionExpected(2, false, false));
    EXPECT_TRUE(looseSectionExpected(1, true, false));
    EXPECT_TRUE(looseSectionExpected(0, false, true));
}

TEST(LeftoversChoice, TheSlidersGoOnTheNewestMemoLongerThanFiveSeconds)
{
    // The search stops at the first memo over the limit, so "long" at 5.01 s is taken although
    // "longer" lasts 60 s.
    const QList<Memo> newestFirst = {memo("short", "short", 3, 5.0), memo("unknown", "unknown", 2, std::nullopt),
                                     memo("long", "long", 1, 5.01), memo("longer", "longer", 0, 60.0)};
    const std::optional<Memo> chosen = sliderMemoChoice(newestFirst);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->id, "long") << "5.0 s is not taken, nor a memo of unknown length";
    // The first two entries are the 5.0 s memo and the one without a length, which leaves nothing
    // to choose.
    EXPECT_FALSE(sliderMemoChoice(newestFirst.mid(0, 2)));
}

TEST(LeftoversSound, WrittenAsTheShortestFloatTexts)
{
    // Whole numbers keep their ".0", and 1.1 must not show the extra digits a float gains when
    // widened to a double.
    EXPECT_EQ(soundOnFileText(StudySound::clamped(0.75, -2, 1.1)), "0.75, -2.0, 1.1");
    EXPECT_EQ(soundOnFileText(StudySound{}), "1.0, 0.0, 1.0");
    EXPECT_EQ(soundOnFileText(std::nullopt), "nothing");
}

} // namespace
} // namespace vellory::testing
