/*
 * Moves a pointer over an open menu on a test clock, and checks which rows light and when side
 * menus open or close. Rows light at once, while opening and closing wait for timers, so the tests
 * stop 1 ms short of each limit and then step over it. The waits are 60 ms to open, 80 to close
 * over another row, 120 for a stalled aim and 125 after leaving both cards. Points are fixed
 * screen positions that depend on the layout asserted in SetUp.
 */
#include "menu_test_support.h"

namespace vellory::test {
namespace {

// Root card at (401, 301), 190 wide: rows from y 307, 32 high; the divider 9 high.
class MenuPointer : public MenuTest
{
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        BrandMenuItems move = {act("Song A"), act("Song B"), act("Song C")};
        BrandMenuItems colours = {act("Blue"), act("Red")};
        menu = BrandMenuController::open({act("Info"), BrandMenuItem::submenu("Move to", BrandIcon::none(), move),
                                          act("Star"), BrandMenuItem::submenu("Colour", BrandIcon::none(), colours),
                                          BrandMenuItem::divider(), disabled(act("Gone"))},
                                         nullptr, std::nullopt, {400, 300});
        ASSERT_TRUE(menu);
        // Stops the test early if the layout shifts, since the points used below would then hit
        // other rows. Row tops are 307, 339, 371 and 403, the divider runs from 435 to 444, and
        // the disabled row follows.
        ASSERT_EQ(menu->cardRect(false), QRectF(401, 301, 190, 12 + 5 * 32 + 9));
    }
    // Hovers "Move to" until its side menu opens.
    void openMoveTo()
    {
        // The middle of row 1: 401 + 95 across and 339 + 16 down. The last argument is the time
        // that passes after the move.
        moveTo(menu, {496, 355}, 60);
        ASSERT_EQ(menu->subParent(), 1);
        ASSERT_TRUE(menu->subPanel());
    }
    QPointer<BrandMenuController> menu;
};

TEST_F(MenuPointer, StraightDownLightsEachRowAndOpensAfterTheLastMove)
{
    moveTo(menu, {496, 323}, 10);
    EXPECT_EQ(menu->rootHighlight(), 0);
    moveTo(menu, {496, 350}, 59);
    // By the end of this line the pointer has been on the row for 118 ms, yet nothing opens,
    // because the wait counts from the last move.
    moveTo(menu, {497, 351}, 59); // every move restarts the wait
    EXPECT_EQ(menu->rootHighlight(), 1);
    EXPECT_FALSE(menu->subParent());
    clock.advance(1);
    EXPECT_EQ(menu->subParent(), 1);
    // "Star" lights at once, but the side menu of "Move to" stays for 80 ms, as a straight move
    // down is not aimed at it.
    moveTo(menu, {497, 387}, 79);
    EXPECT_EQ(menu->rootHighlight(), 2);
    EXPECT_EQ(menu->subParent(), 1);
    clock.advance(1);
    EXPECT_FALSE(menu->subParent());
    EXPECT_EQ(menu->rootHighlight(), 2);
}

TEST_F(MenuPointer, DiagonalTowardsTheSideCardKeepsItOpen)
{
    openMoveTo();
    moveTo(menu, {530, 372}, 10);
    moveTo(menu, {560, 390}, 10); // over "Star", heading for the side card
    EXPECT_EQ(menu->rootHighlight(), 2) << "rows still light as they pass";
    EXPECT_EQ(menu->subParent(), 1);
    // Makes 110 ms since the last move: past the 80 that would close the side menu without the
    // aim, and short of the 120 after which a stall ends it.
    clock.advance(100);
    EXPECT_EQ(menu->subParent(), 1);
    // The side card starts at x 401 + 190 - 2 = 589 and y 301 + 38 - 6 = 333, so this point is on
    // its first row.
    moveTo(menu, {600, 350});
    EXPECT_EQ(menu->subParent(), 1);
    EXPECT_EQ(menu->rootHighlight(), 1) << "reaching the side card lights its parent again";
    EXPECT_EQ(menu->subHighlight(), 0);
    EXPECT_EQ(menu->lightMismatch({600, 350}), std::nullopt);
}

TEST_F(MenuPointer, StallingOverAnotherSubmenuRowEndsTheAim)
{
    openMoveTo();
    moveTo(menu, {540, 390}, 10);
    moveTo(menu, {575, 420}, 0); // over "Colour", still aiming
    EXPECT_EQ(menu->subParent(), 1);
    clock.advance(119);
    EXPECT_EQ(menu->subParent(), 1);
    // The wait to open starts when the aim ends, so "Colour" opens 120 + 60 = 180 ms after the
    // last move.
    clock.advance(1 + 60);
    EXPECT_EQ(menu->subParent(), 3) << "the stall ends the grace, then the row's own side menu opens";
}

TEST_F(MenuPointer, LeavingBothCardsClosesTheSideMenuLater)
{
    openMoveTo();
    // Left of both cards. This wait is longer than the one over another row, which gives the
    // pointer time to come back.
    moveTo(menu, {100, 355}, 124);
    EXPECT_EQ(menu->subParent(), 1);
    EXPECT_EQ(menu->rootHighlight(), 1) << "the parent stays lit until the close";
    clock.advance(1);
    EXPECT_FALSE(menu->subParent());
    EXPECT_FALSE(menu->rootHighlight());
}

TEST_F(MenuPointer, DividerAndDisabledRowsLightNothing)
{
    openMoveTo();
    moveTo(menu, {450, 440}, 79); // the divider
    // A divider has no light of its own to take over, so the parent row keeps its light until the
    // side menu closes.
    EXPECT_EQ(menu->rootHighlight(), 1);
    clock.advance(1);
    EXPECT_FALSE(menu->subParent());
    EXPECT_FALSE(menu->rootHighlight());
    moveTo(menu, {450, 460}); // the disabled row
    EXPECT_FALSE(menu->rootHighlight());
}

TEST_F(MenuPointer, TypingFreezesTheLitRows)
{
    QPointer<BrandMenuController> typing = BrandMenuController::open(
        {act("Info"), BrandMenuItem::input("Custom…", BrandIcon::none(), "Section name", 24, {})}, nullptr, std::nullopt,
        {400, 300});
    typing->pick(1, false);
    moveTo(typing, rowCentre(typing, 0), 10);
    // The pointer is over row 0, but the row being typed in stays lit. The position is still
    // recorded.
    EXPECT_EQ(typing->rootHighlight(), 1);
    EXPECT_EQ(typing->lastPointer(), rowCentre(typing, 0));
    EXPECT_FALSE(typing->closeTimerPending());
}

TEST_F(MenuPointer, FramesAndHitsOfMissingRows)
{
    EXPECT_FALSE(menu->rowFrame(0, true)) << "no side panel";
    EXPECT_FALSE(menu->rowFrame(6, false)) << "past the last row";
    // The row's frame leaves out the card's padding of 6: 401 + 6 = 407 across, 307 + 32 = 339
    // down, and 190 - 12 = 178 wide.
    EXPECT_EQ(menu->rowFrame(1, false), QRectF(407, 339, 178, 32));
    EXPECT_FALSE(menu->row({300, 300}));
    EXPECT_FALSE(menu->row({450, 440})) << "a divider cannot be picked";
    EXPECT_EQ(menu->rowIndex({450, 440}, false), 4) << "but it is found by geometry";
}

TEST_F(MenuPointer, PollNoticesMovesNoEventReported)
{
    // Changes the position the menu can poll without sending a move, so just the clock can make
    // the menu notice it.
    pointer = {496, 323};
    clock.advance(17);
    EXPECT_EQ(menu->rootHighlight(), 0);
    menu->setSimulatedPointer(true);
    // This point is on row 2, so the light would move there if polling still counted.
    pointer = {496, 387};
    clock.advance(17);
    EXPECT_EQ(menu->rootHighlight(), 0) << "a simulated pointer ignores the real one";
}

} // namespace
} // namespace vellory::test
