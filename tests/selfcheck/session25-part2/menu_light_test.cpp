// The menu light check's pieces: the rows it aims at, and its notes (a menu without a red row
// or a side menu fails; the totals want exactly 500 passes).
#include "selfcheck/session25-part2/menu_light_check.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

BrandMenuItem lightItem(const char *title, bool enabled = true, bool destructive = false)
{
    BrandMenuItem item;
    item.title = QString::fromUtf8(title);
    item.enabled = enabled;
    item.destructive = destructive;
    return item;
}

BrandMenuItem lightSideItem(const char *title)
{
    BrandMenuItem item = lightItem(title);
    item.kind = BrandMenuItem::Submenu{};
    return item;
}

// A divider can't be picked, but it takes up a position in the list.
BrandMenuItem lightDividerItem()
{
    BrandMenuItem item;
    item.kind = BrandMenuItem::Divider{};
    return item;
}

TEST(Session25MenuLight, TheRowsAimedAtAndTheMenuNote)
{
    // The rows are given as positions in the whole list with the divider counted, so Colour is 2
    // and Delete is 5. Rename and Remove are switched off and can't be picked, though Remove still
    // counts as the red row.
    const BrandMenuItems items{lightItem("Play"), lightDividerItem(), lightSideItem("Colour"), lightItem("Rename", false),
                               lightItem("Remove", false, true), lightItem("Delete", true, true)};
    const MenuLightRows rows = menuLightRows(items);
    EXPECT_EQ(rows.pickable, QList<int>({0, 2, 5}));
    EXPECT_EQ(rows.side, QList<int>({2}));
    EXPECT_EQ(rows.red, 4) << "the first destructive row, on or off";

    // Remove was never lit, and the note holds all the same, because only rows that can be picked
    // have to be.
    const MenuLightNote all = menuLightMenuNote("song", items, {"Play", "Colour", "Delete"});
    EXPECT_EQ(all.text, "song menu: every row that can be picked was lit at some sample (3 rows, side menu rows "
                        "[\"Colour\"], the red row Remove; not lit: [])");
    EXPECT_TRUE(all.holds);
    EXPECT_FALSE(menuLightMenuNote("song", items, {"Play", "Delete"}).holds);

    const BrandMenuItems noRed{lightItem("Play"), lightSideItem("Colour")};
    // Both rows were lit, so the missing red row alone fails the note.
    const MenuLightNote red = menuLightMenuNote("memo", noRed, {"Play", "Colour"});
    EXPECT_TRUE(red.text.contains("the red row none;"));
    EXPECT_FALSE(red.holds);
    EXPECT_FALSE(menuLightMenuNote("memo", {lightItem("Play"), lightItem("Delete", true, true)}, {"Play", "Delete"}).holds)
        << "no side menu";
}

TEST(Session25MenuLight, TheTotalsWantFiveHundredPassesNoWrongSampleAndEnoughSamples)
{
    // The speeds are entered out of order, and QMap keeps its keys sorted, so the text lists 100,
    // 800 and 4000. The samples add up to the 5010 passed in.
    const QMap<int, int> perSpeed{{4000, 10}, {100, 3000}, {800, 2000}};
    const MenuLightNote good = menuLightTotalsNote(500, 5010, perSpeed, {});
    EXPECT_EQ(good.text, "500 passes, 5010 samples (per speed [\"100: 3000\", \"800: 2000\", \"4000: 10\"]): the lit row "
                         "was not the row under the pointer at 0");
    EXPECT_TRUE(good.holds);
    EXPECT_FALSE(menuLightTotalsNote(499, 5010, perSpeed, {}).holds);
    // Exactly 5000 samples are still too few, while 5010 are enough.
    EXPECT_FALSE(menuLightTotalsNote(500, 5000, perSpeed, {}).holds);
    // All four wrong samples are counted, but only the first three are written out; passes and
    // samples are sufficient here, so the wrong ones alone fail the note.
    const MenuLightNote wrong = menuLightTotalsNote(500, 6000, perSpeed, {"a", "b", "c", "d"});
    EXPECT_TRUE(wrong.text.endsWith("at 4, first: [\"a\", \"b\", \"c\"]"));
    EXPECT_FALSE(wrong.holds);
}

} // namespace
} // namespace vellory::testing
