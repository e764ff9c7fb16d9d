/*
 * Drives the menu controller through opening, picking, closing, typing to find and pointer
 * movement, then checks what ran, what was logged and which objects survive. The tests share one
 * set of rows and record picked actions in the fixture's lists. Menus are held through QPointer
 * because the controller frees itself after closing, so a pointer may turn null between two
 * checks. Where deletion or a finished fade matters, the test advances the fake clock if needed
 * and then calls settle() before looking.
 */
#include "menu_test_support.h"

namespace vellory::test {
namespace {

class MenuController : public MenuTest
{
protected:
    // Tests pick these rows by number, so their order matters: 0 Info, 1 divider, 2 Move to, 3
    // Custom…, 4 Remove. The divider takes up an index. The side menu starts with a disabled row,
    // so its first pickable row is 1, not 0. The callbacks point into the fixture's lists, so a
    // menu built from these rows must not run them after the fixture is gone.
    BrandMenuItems basicRows()
    {
        BrandMenuItem remove = act(QStringLiteral("Remove"), &ran);
        remove.destructive = true;
        return {act(QStringLiteral("Info"), &ran),
                BrandMenuItem::divider(),
                BrandMenuItem::submenu(QStringLiteral("Move to"), BrandIcon::none(),
                                       {disabled(act(QStringLiteral("Nowhere"))), act(QStringLiteral("Chorus idea"), &ran)}),
                BrandMenuItem::input(QStringLiteral("Custom…"), BrandIcon::none(), QStringLiteral("Section name"), 24,
                                     [this](const QString &t) { saved.append(t); }),
                remove};
    }
    QStringList ran;
    QStringList saved;
};

TEST_F(MenuController, NothingPickableOpensNothing)
{
    QPointer<BrandMenuController> first = BrandMenuController::open({act("A")}, nullptr, std::nullopt, {100, 100});
    ASSERT_TRUE(first);
    const BrandMenuItems unpickable = {BrandMenuItem::headingRow(QStringLiteral("Your parts")), BrandMenuItem::divider(),
                                       disabled(act("B"))};
    // Opening refuses because a heading, a divider and a disabled row leave nothing to pick, yet
    // the menu already showing is closed all the same. That is why current() is null afterwards
    // and does not still give the first menu.
    EXPECT_FALSE(BrandMenuController::open(unpickable, nullptr, std::nullopt, {100, 100}));
    EXPECT_EQ(BrandMenuController::current(), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("Brand menu closed: another opened")));
}

TEST_F(MenuController, OneMenuAtATime)
{
    std::vector<bool> openFlags;
    BrandMenuController::menuOpenSink = [&](bool open) { openFlags.push_back(open); };
    QPointer<BrandMenuController> first = BrandMenuController::open(basicRows(), nullptr, std::nullopt, {100, 100});
    QPointer<BrandMenuController> second = BrandMenuController::open(basicRows(), nullptr, std::nullopt, {300, 100});
    // The sink is static and captures a local vector by reference, so it must be cleared before
    // this test ends, or a later open or close would write to a dead vector.
    BrandMenuController::menuOpenSink = nullptr;
    ASSERT_TRUE(second);
    EXPECT_EQ(BrandMenuController::current(), second.data());
    // The first menu may already be freed or may be closed and awaiting deletion; either is
    // accepted.
    EXPECT_TRUE(!first || first->closed());
    EXPECT_TRUE(log.contains(QStringLiteral("Brand menu closed: another opened")));
    // True for the first opening, false as the second replaces it, true for the second: the close
    // is reported before the new opening.
    EXPECT_EQ(openFlags, (std::vector<bool>{true, false, true}));
}

TEST_F(MenuController, PickingAnActionClosesWithAFadeAndRunsIt)
{
    QPointer<BrandMenuController> menu = BrandMenuController::open(basicRows(), nullptr, std::nullopt, {100, 100});
    settle();
    menu->pick(0, false);
    EXPECT_EQ(ran, QStringList{QStringLiteral("Info")});
    EXPECT_TRUE(menu->closed());
    EXPECT_TRUE(menu->panelsShowing()) << "the fade is still running when the action starts";
    EXPECT_TRUE(log.contains(QStringLiteral("Brand menu closed: picked")));
    // The fade runs on the test clock, so settling alone would not end it; time has to move on
    // before the panels and the controller are freed.
    clock.advance(40);
    settle();
    EXPECT_FALSE(menu) << "a closed menu is freed with its panels";
}

TEST_F(MenuController, DestructivePickRemovesPanelsFirst)
{
    QPointer<BrandMenuController> menu = BrandMenuController::open(basicRows(), nullptr, std::nullopt, {100, 100});
    QPointer<BrandMenuPanel> panel = menu->rootPanel();
    menu->pick(4, false);
    EXPECT_EQ(ran, QStringList{QStringLiteral("Remove")});
    ASSERT_TRUE(BrandMenuController::lastDestructivePick);
    // Unlike an ordinary pick, which leaves its panels fading while the action runs, a destructive
    // one has them hidden by then. No clock advance is needed before the settle below.
    EXPECT_FALSE(BrandMenuController::lastDestructivePick->panelVisible);
    settle();
    EXPECT_FALSE(panel);
    EXPECT_FALSE(menu);
}

TEST_F(MenuController, ClosingTwiceClosesOnce)
{
    QPointer<BrandMenuController> menu = BrandMenuController::open(basicRows(), nullptr, std::nullopt, {100, 100});
    menu->close(true, QStringLiteral("Esc"));
    menu->close(true, QStringLiteral("Esc"));
    EXPECT_EQ(log.lines().filter(QStringLiteral("Brand menu closed")).size(), 1);
}

// The panels and the controller once referred to each other; a closed menu must leave
// nothing behind, and a panel must never keep its menu alive.
TEST_F(MenuController, ClosedMenusLeaveNothingBehind)
{
    QList<QPointer<QObject>> leftovers;
    for (int i = 0; i < 5; ++i) {
        // Starting on row 2 opens the side menu at once, so each pass leaves three objects to
        // track, 15 in all. Each opening also closes the menu from the pass before, which leaves
        // just the fifth to close by hand after the loop.
        QPointer<BrandMenuController> menu =
            BrandMenuController::open(basicRows(), nullptr, 2, {100.0 + i, 100});
        ASSERT_TRUE(menu);
        ASSERT_TRUE(menu->subPanel());
        leftovers << QPointer<QObject>(menu.data()) << QPointer<QObject>(menu->rootPanel())
                  << QPointer<QObject>(menu->subPanel());
    }
    BrandMenuController::current()->close(true, QStringLiteral("Esc"));
    clock.advance(40);
    settle();
    for (const QPointer<QObject> &object : leftovers)
        EXPECT_FALSE(object) << "still alive: " << (object ? object->metaObject()->className() : "");
}

TEST_F(MenuController, PickingRowsOfEachKind)
{
    QPointer<BrandMenuController> menu = BrandMenuController::open(basicRows(), nullptr, std::nullopt, {100, 100});
    menu->pick(1, false); // a divider
    // There are five rows, so 9 lies past the end; it must be ignored like the divider, without
    // closing the menu.
    menu->pick(9, false); // out of range
    EXPECT_FALSE(menu->closed());
    menu->pick(2, false);
    EXPECT_EQ(menu->subParent(), 2);
    EXPECT_TRUE(menu->keyboardInSub());
    EXPECT_EQ(menu->subHighlight(), 1) << "the first pickable side row";
    menu->pick(3, false);
    EXPECT_EQ(menu->typingIndex(), 3);
    EXPECT_EQ(menu->rootHighlight(), 3);
    menu->pick(3, false); // the row being typed into: nothing
    EXPECT_EQ(menu->typingIndex(), 3);
    EXPECT_FALSE(menu->closed());
}

TEST_F(MenuController, OpeningWithASubmenuRowShowsItsSideMenuAtOnce)
{
    QPointer<BrandMenuController> menu = BrandMenuController::open(basicRows(), nullptr, 2, {400, 400});
    EXPECT_EQ(menu->rootHighlight(), 2);
    EXPECT_EQ(menu->subParent(), 2);
    EXPECT_TRUE(menu->subPanel());
    // The lit row's middle sits at the opening point.
    EXPECT_DOUBLE_EQ(menu->rowFrame(2, false)->center().y(), 400);
    // Row 0 is a plain action, so starting there lights it but opens no side menu.
    QPointer<BrandMenuController> other = BrandMenuController::open(basicRows(), nullptr, 0, {400, 400});
    EXPECT_EQ(other->rootHighlight(), 0);
    EXPECT_FALSE(other->subParent());
}

TEST_F(MenuController, FindKeepsTheHeadDownToTheFirstDivider)
{
    BrandMenuItems side = {act("X"), BrandMenuItem::divider(), act("Cab"), act("Dog")};
    for (int i = 0; i < 12; ++i)
        side.append(act(QStringLiteral("Song %1").arg(i)));
    QPointer<BrandMenuController> menu = BrandMenuController::open(
        {BrandMenuItem::submenu(QStringLiteral("Move to"), BrandIcon::none(), side)}, nullptr, 0, {400, 300});
    // Both events carry Key_A and differ just in their text, so the search has to build "Ab" from
    // the text and not from the key code.
    for (const QString &key : {QStringLiteral("A"), QStringLiteral("b")})
        menu->handleKey(MenuKey{Qt::Key_A, {}, key});
    QStringList titles;
    for (const BrandMenuItem &row : menu->subItems())
        titles << row.title;
    // "X" does not match "Ab" but stays because it is above the divider, and the divider stays
    // with its empty title. Below it, "Cab" matches regardless of case, while "Dog" and the twelve
    // songs drop out. Lookup then counts the filtered rows, which puts "Cab" at 2.
    EXPECT_EQ(titles, (QStringList{"X", "", "Cab"}));
    EXPECT_EQ(menu->indexOfTitle(QStringLiteral("Cab"), true), 2);
}

TEST_F(MenuController, TitleLookupGivesTheFirstMatch)
{
    QPointer<BrandMenuController> menu =
        BrandMenuController::open({act("Same"), act("Same"), act("Other")}, nullptr, std::nullopt, {100, 100});
    EXPECT_EQ(menu->indexOfTitle(QStringLiteral("Same"), false), 0);
    // Title lookup minds case, unlike the typed search.
    EXPECT_FALSE(menu->indexOfTitle(QStringLiteral("same"), false));
}


TEST_F(MenuController, ALitRowPlaysItsIconMoveEachTimeItLightsUp)
{
    const BrandMenuItems rows = {
        BrandMenuItem::action(QStringLiteral("Wiggle"), BrandIcon::symbol(QStringLiteral("music.note"), IconMove::wiggle), [] {}),
        act(QStringLiteral("Plain")),
        disabled(BrandMenuItem::action(QStringLiteral("Off"), BrandIcon::symbol(QStringLiteral("star"), IconMove::pop), [] {})),
    };
    struct Case
    {
        const char *name;
        int row;
        bool reduce;
        // The row number expected from movingRow(), or -1 when no icon should be moving.
        int moving;
    };
    const Case cases[] = {
        {"a row with a move plays it", 0, false, 0},
        {"a row without a move stays still", 1, false, -1},
        {"a disabled row never lights", 2, false, -1},
        {"Reduce Motion holds icons still", 0, true, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        desktop->setReducedMotion(c.reduce);
        QPointer<BrandMenuController> menu = BrandMenuController::open(rows, nullptr, std::nullopt, {100, 100});
        ASSERT_TRUE(menu);
        settle();
        moveTo(menu, rowCentre(menu, c.row));
        ASSERT_TRUE(menu->rootPanel());
        EXPECT_EQ(menu->rootPanel()->movingRow(), c.moving);
        menu->close(false, QStringLiteral("next case"));
        // Lets the closed menu go before the next case opens, so that each case starts with a
        // fresh panel and an unlit row.
        settle();
    }
    // The last case leaves Reduce Motion on, which would hold the icon still and make the checks
    // below see -1 where they expect 0.
    desktop->setReducedMotion(false);

    // Leaving the row drops its move; lighting it again plays it again from rest.
    QPointer<BrandMenuController> menu = BrandMenuController::open(rows, nullptr, std::nullopt, {100, 100});
    settle();
    moveTo(menu, rowCentre(menu, 0));
    EXPECT_EQ(menu->rootPanel()->movingRow(), 0);
    moveTo(menu, rowCentre(menu, 1));
    EXPECT_EQ(menu->rootPanel()->movingRow(), -1);
    // Row 0's icon must be back at its default values, not frozen partway through the wiggle, once
    // the pointer has moved to row 1.
    EXPECT_EQ(menu->rootPanel()->rowIconValues(0), MoveValues{});
    moveTo(menu, rowCentre(menu, 0));
    EXPECT_EQ(menu->rootPanel()->movingRow(), 0);
}
} // namespace
} // namespace vellory::test
