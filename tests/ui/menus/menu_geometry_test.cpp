/*
 * Checks the arithmetic behind the menu cards against rectangles worked out by hand, without
 * opening a menu. Each test feeds plain points, sizes and a scale to the geometry functions, so no
 * state passes from one test to another. The tests go from placing the first card, to the side
 * card that hangs on one of its rows, to the window around a card and the part of it that is kept,
 * and last to judging whether the pointer is heading for a side card.
 */
#include "menu_test_support.h"
#include "ui/menus/brand_menu_panel.h"
#include "ui/menus/menu_geometry.h"

namespace vellory::test {
namespace {

using menu_geometry::Anchor;

// Worked placements, turned into top-left screen space: "below" grows y, the card's
// first corner is its top-left.
TEST(MenuPlacement, RootCardKeepsInsideTheVisibleArea)
{
    const QRectF screen(0, 0, 1600, 1000);
    const QSizeF card(200, 140);
    // The card starts 1 point from the pointer and flips to the other side of it on an axis
    // without room. At x 1590, 1591 + 200 would pass 1600, so the card ends 1 point before the
    // pointer: 1590 - 1 - 200 = 1389. Likewise y 950 gives 950 - 1 - 140 = 809. The anchor names
    // the corner next to the pointer.
    struct Case
    {
        const char *name;
        QPointF at;
        QRectF expected;
        Anchor anchor;
    } cases[] = {
        {"room below and right", {500, 300}, {501, 301, 200, 140}, Anchor::topLeading},
        {"10 points from the right edge", {1590, 300}, {1389, 301, 200, 140}, Anchor::topTrailing},
        {"near the bottom", {500, 950}, {501, 809, 200, 140}, Anchor::bottomLeading},
        {"bottom right corner", {1598, 998}, {1397, 857, 200, 140}, Anchor::bottomTrailing},
    };
    for (const Case &c : cases) {
        // No row to light is given here, which selects the placement by corner rather than the one
        // that centres a row on the point.
        const menu_geometry::Placed placed = menu_geometry::placeRoot(c.at, card, screen, std::nullopt, 1);
        EXPECT_EQ(placed.card, c.expected) << c.name;
        EXPECT_EQ(placed.anchor, c.anchor) << c.name;
    }
}

// With a row to light the card never flips, so the anchor stays top-leading. The card is moved
// back instead, until it is 4 points inside the edge it would cross.
TEST(MenuPlacement, RowToLightSitsOnThePointAndStaysOnScreen)
{
    const QRectF screen(0, 0, 1600, 1000);
    struct Case
    {
        const char *name;
        QPointF at;
        QSizeF card;
        // The offset runs from the card's top to the row's top and is already scaled, like the
        // card's size: 70 becomes 87.5 at scale 1.25. Only the half row of 16 and the shift of 24
        // are scaled by the function, giving y = 400 - 87.5 - 20 = 292.5 and x = 500 - 30 = 470.
        double rowOffset;
        double scale;
        QRectF expected;
    } cases[] = {
        // row 2's middle (6 + 64 + 16) at the point's height, 24 points left of it
        {"middle of the screen", {500, 400}, {200, 140}, 70, 1, {476, 314, 200, 140}},
        {"at the left edge", {10, 400}, {200, 140}, 70, 1, {4, 314, 200, 140}},
        {"at the top", {500, 20}, {200, 140}, 70, 1, {476, 4, 200, 140}},
        {"at the bottom", {500, 995}, {200, 140}, 6, 1, {476, 856, 200, 140}},
        {"at the right edge", {1599, 400}, {200, 140}, 6, 1, {1396, 378, 200, 140}},
        {"taller than the screen: the top stays 4 inside", {500, 500}, {200, 1200}, 6, 1, {476, 4, 200, 1200}},
        {"scale 1.25 moves 30 left", {500, 400}, {250, 175}, 87.5, 1.25, {470, 292.5, 250, 175}},
    };
    for (const Case &c : cases) {
        const menu_geometry::Placed placed = menu_geometry::placeRoot(c.at, c.card, screen, c.rowOffset, c.scale);
        EXPECT_EQ(placed.card, c.expected) << c.name;
        EXPECT_EQ(placed.anchor, Anchor::topLeading) << c.name;
    }
}

TEST(MenuPlacement, TinyScreenKeepsTheCardInside)
{
    // Flipping on both axes gives 140 - 1 - 100 = 39 and 110 - 1 - 80 = 29, which fits. The test
    // asks just for containment, so it leaves the exact position open.
    const QRectF tiny(0, 0, 150, 120);
    const menu_geometry::Placed placed = menu_geometry::placeRoot({140, 110}, {100, 80}, tiny, std::nullopt, 1);
    EXPECT_TRUE(tiny.contains(placed.card)) << placed.card.x() << "," << placed.card.y();
}

TEST(MenuPlacement, SideCardBesideItsParentRow)
{
    const QRectF screen(0, 0, 1600, 1000);
    const QRectF root(500, 300, 200, 300);
    // The side card overlaps its parent by 2: 500 + 200 - 2 = 698 on the right, 1300 - 210 + 2 =
    // 1092 on the left. Its top is the row's top less the 6 of padding, 300 + 38 - 6 = 332, so
    // that the first rows line up. A find field takes off 36 more, giving 296.
    struct Case
    {
        const char *name;
        QRectF rootCard;
        double rowOffset;
        QSizeF card;
        bool searchable;
        QRectF expected;
        Anchor anchor;
    } cases[] = {
        {"right, first row level with the parent", root, 38, {210, 172}, false, {698, 332, 210, 172}, Anchor::topLeading},
        {"searchable rises by the find field", root, 38, {210, 441}, true, {698, 296, 210, 441}, Anchor::topLeading},
        {"no room on the right: left, overlapping 2", QRectF(1300, 300, 200, 300), 38, {210, 172}, false,
         {1092, 332, 210, 172}, Anchor::topTrailing},
        {"near the bottom: pushed up", QRectF(500, 800, 200, 190), 150, {210, 300}, false, {698, 696, 210, 300},
         Anchor::topLeading},
        {"near the top: the top limit wins", QRectF(500, 0, 200, 100), 6, {210, 441}, true, {698, 4, 210, 441},
         Anchor::topLeading},
    };
    // The limits apply after the row is lined up. Near the bottom 800 + 150 - 6 = 944 becomes 1000
    // - 4 - 300 = 696; near the top 0 + 6 - 6 - 36 = -36 becomes 4.
    for (const Case &c : cases) {
        const menu_geometry::Placed placed =
            menu_geometry::placeSide(c.rootCard, c.rowOffset, c.card, c.searchable, screen, 1);
        EXPECT_EQ(placed.card, c.expected) << c.name;
        EXPECT_EQ(placed.anchor, c.anchor) << c.name;
    }
}

// The shadow adds 3 points on the right and at the bottom, so the panel and its card share a
// top-left corner. The two conversions must undo each other at fractional scales too, where 3
// points become 3.75.
TEST(MenuPlacement, PanelIsTheCardPlusItsShadow)
{
    const QRectF card(100, 200, 190, 140);
    EXPECT_EQ(menu_geometry::panelFrame(card, 1), QRectF(100, 200, 193, 143));
    EXPECT_EQ(menu_geometry::cardFrame(menu_geometry::panelFrame(card, 1), 1), card);
    EXPECT_EQ(menu_geometry::cardFrame(menu_geometry::panelFrame(card, 1.25), 1.25), card);
}

// The window is cut to the card and its shadow: the card's whole width stays, its strips by
// the side edges with the shortcut column among them, and only the clear corners go.
TEST(MenuPlacement, TheWindowMaskKeepsTheWholeCardAndItsShadow)
{
    // The card is built at its scaled size and the sample points are multiplied by the same
    // factor, so one table serves both scales.
    for (const double s : {1.0, 1.5}) {
        const QRectF card(0, 0, 300 * s, 500 * s);
        const QRegion mask = BrandMenuPanel::windowMask(card, s);
        const struct
        {
            const char *name;
            QPointF at;
            bool kept;
        } cases[] = {
            {"the middle", {150, 250}, true},
            {"by the right edge", {292, 250}, true},
            {"by the left edge", {4, 250}, true},
            {"a right-hand end of the top row", {292, 20}, true},
            {"the shadow under the bottom edge", {150, 501.5}, true},
            {"the shadow past the right edge", {301.5, 250}, true},
            {"the clear top-left corner", {1, 1}, false},
            {"above the shadow's top-right corner", {301.5, 1}, false},
        };
        for (const auto &c : cases)
            EXPECT_EQ(mask.contains((c.at * s).toPoint()), c.kept) << c.name << " at scale " << s;
    }
}

// The triangle runs from the earlier point to the two corners of the side card's near edge. From
// (600, 320) the lower corner (698, 500) lies 98 across and 180 down, so a move of 20 across and
// 20 down is inside, while 3 across and 80 down is far too steep.
TEST(MenuAim, TriangleTowardsTheSideCard)
{
    const QRectF root(500, 300, 200, 300), side(698, 300, 210, 200);
    struct Case
    {
        const char *name;
        std::optional<QPointF> from;
        QPointF to;
        double tolerance;
        bool aiming;
    } cases[] = {
        {"diagonal towards the card", QPointF(600, 320), QPointF(620, 340), 2, true},
        {"straight down", QPointF(600, 320), QPointF(600, 360), 2, false},
        {"away from the card", QPointF(620, 320), QPointF(600, 330), 2, false},
        {"too small a move", QPointF(600, 320), QPointF(601, 321), 2, false},
        {"outside the triangle (steep)", QPointF(600, 320), QPointF(603, 400), 2, false},
        {"no earlier point", std::nullopt, QPointF(620, 340), 2, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(menu_geometry::isAiming(c.from, c.to, c.tolerance, side, root, 1), c.aiming) << c.name;
    // A side card on the left: moving left is aiming.
    const QRectF left(292, 300, 210, 200);
    EXPECT_TRUE(menu_geometry::isAiming(QPointF(600, 320), QPointF(580, 330), 2, left, root, 1));
    EXPECT_FALSE(menu_geometry::isAiming(QPointF(600, 320), QPointF(620, 330), 2, left, root, 1));
}

} // namespace
} // namespace vellory::test
