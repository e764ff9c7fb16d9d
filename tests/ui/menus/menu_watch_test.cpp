/*
 * Feeds pointer, scroll, key and hover events to an open menu and checks which are swallowed,
 * which close it and which run a row. A true result from handle() or menuMonitor() means the event
 * goes no further, and the captured log tells why a menu closed. Timed behaviour is driven by
 * advancing the fixture's clock, not by waiting. Menus are held in QPointer, so a test can also
 * see the controller being deleted.
 */
#include "menu_test_support.h"
#include "ui/design/interaction/pointer_hover.h"
#include "ui/menus/menu_monitor.h"

#include <QHoverEvent>
#include <QWidget>

namespace vellory::test {
namespace {

using Type = MenuPointerEvent::Type;

class MenuWatch : public MenuTest
{
protected:
    // The nullopt opens the menu with no side list; the scroll test passes 0 there to have row 0's
    // list showing from the start.
    QPointer<BrandMenuController> openAt(BrandMenuItems rows, QPointF at = {400, 300})
    {
        return BrandMenuController::open(std::move(rows), nullptr, std::nullopt, at);
    }
};

TEST_F(MenuWatch, ClickOutsideClosesAndIsSwallowed)
{
    QPointer<BrandMenuController> menu = openAt({act("A")});
    EXPECT_TRUE(menu->handle({Type::leftDown, QPointF(410, 320)})) << "a press on the card is swallowed";
    EXPECT_FALSE(menu->closed());
    // The press that closes the menu is swallowed too, so it does not also act on what lies
    // behind.
    EXPECT_TRUE(menu->handle({Type::leftDown, QPointF(812, 455.5)}));
    EXPECT_TRUE(menu->closed());
    EXPECT_TRUE(log.contains(QStringLiteral("Brand menu closed: click outside 1 at (812.0, 455.5)")));
}

TEST_F(MenuWatch, ClickOutsideWhileTypingSavesNonBlankText)
{
    // Text worth saving is saved and changes the logged reason; two spaces save nothing and log
    // the ordinary click outside, with 3 for a right press where the test above gets 1 for a left
    // one.
    struct Case
    {
        QString text;
        QStringList saved;
        const char *reason;
    } cases[] = {
        {"Verse 2", {"Verse 2"}, "click outside while typing"},
        {"  ", {}, "click outside 3 at (900.0, 900.0)"},
    };
    for (const Case &c : cases) {
        QStringList saved;
        QPointer<BrandMenuController> menu = openAt(
            {BrandMenuItem::input("Custom…", BrandIcon::none(), "Section name", 24, [&](const QString &t) { saved << t; })});
        menu->pick(0, false);
        // Each character goes in as its own key press. The key code is Key_A throughout, so what
        // is typed must come from the event's text.
        for (const QString &ch : menuCharacters(c.text))
            menu->handleKey(MenuKey{Qt::Key_A, {}, ch});
        menu->handle({Type::rightDown, QPointF(900, 900)});
        EXPECT_EQ(saved, c.saved);
        EXPECT_TRUE(menu->closed());
        EXPECT_TRUE(log.contains(QStringLiteral("Brand menu closed: ") + c.reason)) << c.reason;
    }
}

TEST_F(MenuWatch, ReleasingTheOpeningRightClickPicksNothing)
{
    QStringList ran;
    QPointer<BrandMenuController> menu = openAt({act("A", &ran)}, {401.5, 301.5});
    // The release comes 1.5 points from the opening point on each axis and with no time passed, so
    // it belongs to the click that opened the menu. It is swallowed, and the menu stays open for
    // the second release.
    EXPECT_TRUE(menu->handle({Type::rightUp, QPointF(403, 303)}));
    EXPECT_TRUE(ran.isEmpty());
    clock.advance(300);
    menu->handle({Type::rightUp, menu->rowFrame(0, false)->center()});
    EXPECT_EQ(ran, QStringList{"A"}) << "held, moved and released on a row picks it";
}

TEST_F(MenuWatch, TrailingIconRunsInsteadOfPicking)
{
    QStringList ran;
    BrandMenuItem part = act("B section", &ran);
    part.trailing = BrandMenuItem::Trailing{"trash", "Take this part out of every menu", [&] { ran << "trash"; }};
    QPointer<BrandMenuController> menu = openAt({part});
    const QRectF row = *menu->rowFrame(0, false);
    // The icon's zone is the last 34 points of the row, its left edge included: 35 from the right
    // is outside, 34 is inside. The release below, 10 from the right, falls well within it.
    EXPECT_FALSE(menu->trailingIcon(false, 0, row.right() - 35));
    EXPECT_TRUE(menu->trailingIcon(false, 0, row.right() - 34));
    EXPECT_TRUE(menu->handle({Type::leftUp, QPointF(row.right() - 10, row.center().y())}));
    EXPECT_EQ(ran, QStringList{"trash"});
    EXPECT_TRUE(log.contains(QStringLiteral("Brand menu closed: trailing icon")));
    // Only the deferred deletes run here, the clock does not move, so a null pointer afterwards
    // shows that the controller did not wait for a fade.
    settle();
    EXPECT_FALSE(menu) << "closed without a fade";
}

TEST_F(MenuWatch, ScrollingMovesALongSideListOnlyOverIt)
{
    BrandMenuItems side;
    for (int i = 0; i < 20; ++i)
        side.append(act(QStringLiteral("Song %1").arg(i)));
    QPointer<BrandMenuController> menu =
        BrandMenuController::open({BrandMenuItem::submenu("Move to", BrandIcon::none(), side), act("Info")}, nullptr, 0,
                                  {400, 300});
    // Has a value only because the side list was opened along with the menu.
    const QPointF overSide = menu->cardRect(true)->center();
    const QPointF overRoot = menu->rowFrame(1, false)->center();
    // The steps share one menu, so each starts from the offset the last one left and their order
    // matters. A negative delta scrolls down: 0 + 40 = 40, then 2 lines × 8 = 16 more makes 56.
    // 100 lines would add 800 but stop at the end, 247; 100 back gives 147, and 50 lines back
    // (400) stop at 0.
    struct Step
    {
        MenuPointerEvent event;
        double scroll;
    } steps[] = {
        {{Type::scroll, overSide, -40, true}, 40},  // a touchpad moves by its delta
        {{Type::scroll, overSide, -2, false}, 56},  // a wheel by 8 points a line
        {{Type::scroll, overSide, -100, false}, 247}, // never past the end
        {{Type::scroll, overSide, 100, true}, 147},
        {{Type::scroll, overSide, 50, false}, 0},   // never above the top
        {{Type::scroll, overRoot, -3, false}, 0},   // over the root: nothing
    };
    for (const Step &s : steps) {
        EXPECT_TRUE(menu->handle(s.event));
        EXPECT_DOUBLE_EQ(menu->subScroll(), s.scroll);
    }
    EXPECT_FALSE(menu->closed());
    // This point is on neither card, so the scroll closes the menu instead of being ignored as it
    // is over the root.
    menu->handle({Type::scroll, QPointF(50, 50), -1, false});
    EXPECT_TRUE(log.contains(QStringLiteral("Brand menu closed: scroll outside")));
}

TEST_F(MenuWatch, LaterCloseRequestsNeverPostponeAnEarlierOne)
{
    QPointer<BrandMenuController> menu =
        openAt({BrandMenuItem::submenu("Move to", BrandIcon::none(), {act("A")}), act("B")});
    menu->openSub(0);
    // scheduleClose takes seconds and the clock milliseconds. This request falls due at 125 ms;
    // the one made at 50 ms would fall due at 175. After 50 + 75 = 125 ms the side list must be
    // gone, which fails if the second request replaced the first.
    menu->scheduleClose(0.125);
    clock.advance(50);
    menu->scheduleClose(0.125); // would fall due later: the first stays
    clock.advance(75);
    EXPECT_FALSE(menu->subParent());
    menu->openSub(0);
    menu->scheduleClose(0.125);
    menu->scheduleClose(0.08); // earlier: replaces it
    // At 80 ms only the shorter request is due, so the list closing here proves that it took over
    // from the 125 ms one.
    clock.advance(80);
    EXPECT_FALSE(menu->subParent());
}

TEST_F(MenuWatch, ClosedMenuLetsEventsThrough)
{
    QPointer<BrandMenuController> menu = openAt({act("A")});
    menu->close(false, QStringLiteral("Esc"));
    // Both ways in must let go at once, with no settling first: the controller still held here and
    // the static call that looks for an open menu.
    EXPECT_FALSE(menu->handle({Type::leftDown, QPointF(0, 0)}));
    EXPECT_FALSE(BrandMenuController::handleEventIfOpen({Type::moved, QPointF(0, 0)}));
}

// The pointer's hovers behind an open menu go with its moves: a row behind lights up only
// once the menu is gone; leaving, and hovers over the menu's own card, pass.
TEST_F(MenuWatch, HoversBehindAnOpenMenuAreSwallowedWithTheMoves)
{
    QWidget window;
    window.setObjectName(QStringLiteral("main"));
    auto *row = new QWidget(&window);
    bool lit = false;
    PointerHover::attach(row, true, [&](bool on) { lit = on; });
    // Works as an event filter does: the widget gets the event only when the monitor does not
    // swallow it.
    const auto deliver = [](QWidget *to, QEvent::Type type) {
        QHoverEvent event(type, QPointF(5, 5), QPointF(5, 5), QPointF(4, 4));
        if (!menuMonitor(to, &event))
            QCoreApplication::sendEvent(to, &event);
    };

    QPointer<BrandMenuController> menu = openAt({act("A")});
    ASSERT_TRUE(menu && menu->rootPanel());
    const struct
    {
        QEvent::Type type;
        bool swallowed;
    } cases[] = {{QEvent::HoverEnter, true}, {QEvent::HoverMove, true}, {QEvent::HoverLeave, false}};
    // These calls only ask the monitor and deliver nothing, so `lit` is still untouched when the
    // real deliveries start. Letting HoverLeave pass means a row lit before the menu opened can
    // still go dark.
    for (const auto &c : cases) {
        QHoverEvent event(c.type, QPointF(5, 5), QPointF(5, 5), QPointF(4, 4));
        EXPECT_EQ(menuMonitor(row, &event), c.swallowed) << int(c.type);
        EXPECT_FALSE(menuMonitor(menu->rootPanel(), &event)) << "on the card itself: " << int(c.type);
    }
    deliver(row, QEvent::HoverEnter);
    deliver(row, QEvent::HoverMove);
    EXPECT_FALSE(lit) << "nothing lights up behind the menu";

    menu->close(false, QStringLiteral("Esc"));
    // A move, not an enter: the enter was swallowed while the menu was open and will not come
    // again, so the row has to light on a move alone.
    deliver(row, QEvent::HoverMove);
    EXPECT_TRUE(lit) << "the next move after the menu lights the row";
}

} // namespace
} // namespace vellory::test
