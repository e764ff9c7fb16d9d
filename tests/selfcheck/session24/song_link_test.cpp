// The song link check's findings: a row's link counts as on screen only inside the page with
// 4 points to spare, and a click holds only when it opened the song once and left the row,
// the player and the side panel alone.
#include "selfcheck/session24/song_link_check.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

TEST(SongLinkCheck, ALinkIsOnScreenOnlyInsideThePageWith4PointsToSpare)
{
    // QRectF takes left, top, width and height, so the page ends at 100 + 600 = 700, not at 600.
    const QRectF page(0, 100, 800, 600); // 100 to 700
    // At the top, 104 is 100 + 4 and passes, and 103 doesn't. At the bottom, a mark at 682 ends at
    // 696, four short of 700, while one at 683 ends at 697 and fails. The mark at 760 ends at 840,
    // past the page's width of 800. A row without a mark is simply not on screen.
    const struct
    {
        const char *name;
        std::optional<QRectF> mark;
        bool onScreen;
    } cases[] = {
        {"inside", QRectF(20, 200, 80, 14), true},
        {"4 points from the top", QRectF(20, 104, 80, 14), true},
        {"3 points from the top", QRectF(20, 103, 80, 14), false},
        {"4 points from the bottom", QRectF(20, 682, 80, 14), true},
        {"3 points from the bottom", QRectF(20, 683, 80, 14), false},
        {"past the right edge", QRectF(760, 200, 80, 14), false},
        {"no mark", std::nullopt, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(songLinkMarkOnScreen(c.mark, page), c.onScreen) << c.name;
}

TEST(SongLinkCheck, AClickHoldsWhenItOpensOnceAndTouchesNothingElse)
{
    // In the order of the note's text: the page, the song clicked, the memo above it, whether the
    // song opened, how often, how many rows are selected, and whether the player and the panel
    // stayed as they were.
    const SongLinkClick good{"All", "Porch Light", "Porch Light 2", true, 1, 0, true, true};
    // Each case spoils one field of the good click, so every condition is shown to matter by
    // itself.
    const struct
    {
        const char *name;
        SongLinkClick click;
        bool holds;
    } cases[] = {
        {"as it should", good, true},
        {"not opened", {"All", "Porch Light", "Porch Light 2", false, 1, 0, true, true}, false},
        {"opened twice", {"All", "Porch Light", "Porch Light 2", true, 2, 0, true, true}, false},
        {"one row selected", {"All", "Porch Light", "Porch Light 2", true, 1, 1, true, true}, false},
        {"playback changed", {"All", "Porch Light", "Porch Light 2", true, 1, 0, false, true}, false},
        {"a panel opened", {"All", "Porch Light", "Porch Light 2", true, 1, 0, true, false}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(songLinkClickNote(c.click).holds, c.holds) << c.name;
    // The text gives the counts as measured, here 2 openings and 1 selected row, so a failed note
    // shows what went wrong.
    EXPECT_EQ(songLinkClickNote({"All", "Porch Light", "Porch Light 2", true, 2, 1, true, true}).text,
              "All: a click on Porch Light under Porch Light 2 opens that song (true), once (2); the row isn't "
              "selected (1 selected), nothing starts playing, no panel opens");
}

TEST(SongLinkCheck, LooseMemosAndTheHover)
{
    // The first number is how many loose memos were looked at and the second how many of them had
    // a link. Only zero links among at least one memo passes.
    EXPECT_TRUE(songLinkLooseNote(3, 0).holds);
    EXPECT_FALSE(songLinkLooseNote(3, 1).holds);
    EXPECT_FALSE(songLinkLooseNote(0, 0).holds) << "no loose memo shows nothing";
    EXPECT_EQ(songLinkLooseNote(3, 1).text, "a memo in no song has no link (3 loose memos, 1 with a link)");
    // 100 is still allowed and 101 isn't. The next two lines use a good 40 and turn off one flag
    // each, so both flags are needed however small the number is.
    EXPECT_TRUE(songLinkHoverNote(true, 100, true).holds);
    EXPECT_FALSE(songLinkHoverNote(true, 101, true).holds);
    EXPECT_FALSE(songLinkHoverNote(true, 40, false).holds);
    EXPECT_FALSE(songLinkHoverNote(false, 40, true).holds);
}

} // namespace
} // namespace vellory::testing
