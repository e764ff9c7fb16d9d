/*
 * Pins the sizes that menu rows and cards are built from, and the rules that decide whether a row
 * can be picked or a list searched. The first tests build rows alone; those on MenuSizes measure
 * cards through BrandMenuController, and one opens a real menu to read the height of its side
 * card. The sums tie together: rows of 32, 12 of padding around the list, a limit of 393 for a
 * long list and 36 for the find field.
 */
#include "menu_test_support.h"

namespace vellory::test {
namespace {

TEST(MenuItems, RowHeightsByKindAndScale)
{
    // Both kinds are set on one row to show which wins: the divider's 9 is used, not the heading's
    // 24.
    BrandMenuItem headingDivider = BrandMenuItem::divider();
    headingDivider.heading = true;
    BrandMenuItem input = BrandMenuItem::input(QStringLiteral("Custom…"), BrandIcon::none(), QStringLiteral("Section name"), 24, {});
    BrandMenuItem submenu = BrandMenuItem::submenu(QStringLiteral("Move to"), BrandIcon::none(), {act(QStringLiteral("A"))});
    struct Case
    {
        const char *name;
        BrandMenuItem item;
        double at1;
        double at125;
    } cases[] = {
        {"divider", BrandMenuItem::divider(), 9, 11.25},
        {"divider built as a heading", headingDivider, 9, 11.25},
        {"heading", BrandMenuItem::headingRow(QStringLiteral("Your parts")), 24, 30},
        {"action", act(QStringLiteral("Info")), 32, 40},
        {"disabled", disabled(act(QStringLiteral("Info"))), 32, 40},
        {"input", input, 32, 40},
        {"submenu", submenu, 32, 40},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(c.item.rowHeight(1.0), c.at1) << c.name;
        EXPECT_DOUBLE_EQ(c.item.rowHeight(1.25), c.at125) << c.name;
    }
}

TEST(MenuItems, EachBuildIsANewRow)
{
    // Rows with the same title still get different ids, so an id identifies one built row and
    // cannot be used to match a row with its counterpart in a rebuilt menu.
    EXPECT_NE(act(QStringLiteral("Info")).id, act(QStringLiteral("Info")).id);
}

TEST(MenuItems, SubmenuRowIsEnabledOnlyWithSomethingToPick)
{
    EXPECT_TRUE(BrandMenuItem::submenu(QStringLiteral("M"), BrandIcon::none(), {act(QStringLiteral("A"))}).enabled);
    // A divider and a disabled row do not count as something to pick, so a submenu can be disabled
    // without being empty.
    EXPECT_FALSE(BrandMenuItem::submenu(QStringLiteral("M"), BrandIcon::none(),
                                        {BrandMenuItem::divider(), disabled(act(QStringLiteral("A")))})
                     .enabled);
}

class MenuSizes : public MenuTest
{
};

TEST_F(MenuSizes, CardWidthStaysBetweenItsLimits)
{
    // Long enough to pass the upper limit when measured. The input case uses it too and still gets
    // 170 + 74 = 244, which shows that the title of an input row has no say in the width.
    const QString longTitle(200, QLatin1Char('W'));
    struct Case
    {
        const char *name;
        BrandMenuItems rows;
        double minimum;
        double expected;
    } cases[] = {
        {"short titles: root minimum", {act(QStringLiteral("A"))}, 190, 190},
        {"short titles: side minimum", {act(QStringLiteral("A"))}, 210, 210},
        {"very long titles stop at 340", {act(longTitle)}, 190, 340},
        {"only dividers: the minimum", {BrandMenuItem::divider()}, 190, 190},
        {"an input row counts 170 wide", {BrandMenuItem::input(longTitle, BrandIcon::none(), {}, 5, {})}, 190, 244},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(BrandMenuController::cardWidth(c.rows, c.minimum), c.expected) << c.name;
}

TEST_F(MenuSizes, TrailingIconAddsThirtyPointsWhateverTheScale)
{
    const QString title(10, QLatin1Char('M'));
    BrandMenuItem plain = act(title);
    BrandMenuItem withIcon = act(title);
    withIcon.trailing = BrandMenuItem::Trailing{QStringLiteral("trash"), QString(), {}};
    // At this scale an icon whose width was scaled would add 36, well outside the tolerance of 1.
    useScale(1.2);
    // A minimum of 0 keeps the lower limit from widening both cards to the same size and hiding
    // the difference.
    const double a = BrandMenuController::cardWidth({plain}, 0);
    const double b = BrandMenuController::cardWidth({withIcon}, 0);
    EXPECT_NEAR(b - a, 30, 1.0);
}

TEST_F(MenuSizes, SideCardHeightWithAndWithoutFindField)
{
    QPointer<BrandMenuController> menu = BrandMenuController::open(
        {BrandMenuItem::submenu(QStringLiteral("Long"), BrandIcon::none(), songRows(19)),
         BrandMenuItem::submenu(QStringLiteral("Short"), BrandIcon::none(),
                                {act("a"), act("b"), act("c"), act("d"), act("e")})},
        nullptr, std::nullopt, {400, 300});
    ASSERT_TRUE(menu);
    // The long list is cut to 393 and scrolls. The find field's 36 is counted before a letter is
    // typed, so the card does not change height when searching starts.
    menu->openSub(0);
    EXPECT_DOUBLE_EQ(menu->cardSize(true).height(), 12 + 393 + 36);
    menu->searchChanged();
    menu->handleKey(MenuKey{Qt::Key_S, {}, QStringLiteral("s")});
    EXPECT_DOUBLE_EQ(menu->cardSize(true).height(), 12 + 393 + 36);
    // Opening another row's side menu replaces the first. Five rows of 32 make 160, under the
    // limit, and such a short list gets no find field.
    menu->openSub(1);
    EXPECT_DOUBLE_EQ(menu->cardSize(true).height(), 12 + 160);
}

TEST_F(MenuSizes, SearchableWhenMoreThanThirteenRowsAndNoInput)
{
    struct Case
    {
        const char *name;
        BrandMenuItems rows;
        bool searchable;
    } cases[] = {
        {"13 rows and a divider", songRows(12) + BrandMenuItems{BrandMenuItem::divider()}, false},
        {"14 rows", songRows(13), true},
        {"14 rows and an input row", songRows(13) + BrandMenuItems{BrandMenuItem::input("x", BrandIcon::none(), {}, 3, {})},
         false},
    };
    // Dividers are left out of the count, or the first case would reach fourteen. An input row
    // rules out searching at any length, since typed letters then belong to that row.
    for (const Case &c : cases)
        EXPECT_EQ(BrandMenuController::searchable(c.rows), c.searchable) << c.name;
}

} // namespace
} // namespace vellory::test
