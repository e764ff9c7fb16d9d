/*
 * Keeps one pointer position for the whole process and posts mouse events wherever it stands.
 * Moving the point sends nothing by itself: a caller sets it, then posts, and the window is looked
 * up afresh for each event. The menus read the point through BrandMenuController::pointerSource,
 * which is swapped when the pointer is turned on or off. Call useSimulatedPointer before setting a
 * position, since turning it on overwrites the point.
 */
#include "selfcheck/session26/simulated_pointer.h"

#include "app/window_registry.h"
#include "platform/clock.h"
#include "selfcheck/core/waits.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/menus/brand_menu_panel.h"

#include <QApplication>
#include <QCursor>
#include <QLineF>
#include <QWidget>
#include <cmath>

namespace vellory {
namespace {

struct PointerState
{
    QPointF position;
    bool on = false;
};
PointerState &pointerState()
{
    static PointerState state;
    return state;
}

// False for a missing or hidden panel, so a closed side panel can't take events meant for what
// lies under it.
bool panelHolds(const BrandMenuPanel *panel, QPointF screenPoint)
{
    return panel && panel->isVisible() && panel->screenFrame().contains(screenPoint);
}

} // namespace

QPointF simulatedPointerPosition() { return pointerState().position; }
void setSimulatedPointerPosition(QPointF screenPoint) { pointerState().position = screenPoint; }
bool simulatedPointerOn() { return pointerState().on; }
QPointF realPointerLocation() { return QPointF(QCursor::pos()); }
QPointF simulatedPointerLocation() { return pointerState().position; }

void useSimulatedPointer()
{
    PointerState &state = pointerState();
    if (state.on)
        return;
    state.on = true;
    state.position = realPointerLocation();
    BrandMenuController::pointerSource = [] { return simulatedPointerLocation(); };
}

void useRealPointer()
{
    // The position stays as it was; the next useSimulatedPointer replaces it with the real
    // mouse's.
    pointerState().on = false;
    BrandMenuController::pointerSource = [] { return realPointerLocation(); };
}

QWidget *windowUnder(QPointF screenPoint)
{
    // The side panel is asked before the root, so it gets the event where the two overlap.
    if (BrandMenuController *menu = BrandMenuController::current()) {
        if (panelHolds(menu->subPanel(), screenPoint))
            return menu->subPanel();
        if (panelHolds(menu->rootPanel(), screenPoint))
            return menu->rootPanel();
    }
    if (QWidget *top = QApplication::topLevelAt(screenPoint.toPoint()); top && top->isVisible())
        return top;
    return mainWindowForTests();
}

QPointF windowPointOf(const QWidget *window, QPointF screenPoint)
{
    const QPointF local = window->mapFromGlobal(screenPoint);
    return windowPointFromWidgetPoint(window, local);
}

QPointF screenPointOf(const QWidget *window, QPointF windowPoint)
{
    return window->mapToGlobal(widgetPointFromWindowPoint(window, windowPoint));
}

void postMouseAtPointer(MouseAction action, Qt::KeyboardModifiers flags, int clicks)
{
    const QPointF at = simulatedPointerPosition();
    QWidget *window = windowUnder(at);
    if (!window)
        return;
    postMouseEvent(action, window, windowPointOf(window, at), clicks, flags);
}

int glideSteps(QPointF from, QPointF to, double speed)
{
    // At a speed of 1500 each step covers 25, so 310 takes 12.4, rounded up to 13 steps. The test
    // below is written so that a speed that is not a number also gives 1.
    const double distance = QLineF(from, to).length();
    if (!(speed > 0) || !std::isfinite(distance))
        return 1;
    return std::max(1, int(std::ceil(distance / (speed / 60.0))));
}

QCoro::Task<> glidePointer(QPointF to, double speed, GlideStep each)
{
    const QPointF start = simulatedPointerPosition();
    const int steps = glideSteps(start, to, speed);
    for (int k = 1; k <= steps; ++k) {
        // Each point is worked out from the start and not from the last point, so rounding doesn't
        // add up.
        setSimulatedPointerPosition(start + (to - start) * (double(k) / double(steps)));
        postMouseAtPointer(MouseAction::moved);
        co_await pause(16);
        if (each) {
            QCoro::Task<> step = each();
            co_await std::move(step);
        }
    }
}

// Leaves pointerSource alone, so the caller must have turned the simulated pointer on. Gives null
// when the window is gone after the first pause or no menu opened.
QCoro::Task<QPointer<BrandMenuController>> openMenuByRightClick(QWidget *window, QPointF windowPoint)
{
    QPointer<QWidget> target = window;
    if (BrandMenuController *open = BrandMenuController::current())
        open->close(false, QString());
    co_await pause(40);
    if (!target)
        co_return QPointer<BrandMenuController>();
    setSimulatedPointerPosition(screenPointOf(target, windowPoint));
    postMouseAtPointer(MouseAction::moved);
    co_await pause(30);
    postMouseAtPointer(MouseAction::rightDown);
    co_await pause(40);
    postMouseAtPointer(MouseAction::rightUp);
    const qint64 start = Clock::shared().elapsedMs();
    while (Clock::shared().elapsedMs() - start < 1000 && !BrandMenuController::current())
        co_await pause(50);
    co_await pause(200);
    co_return QPointer<BrandMenuController>(BrandMenuController::current());
}

} // namespace vellory
