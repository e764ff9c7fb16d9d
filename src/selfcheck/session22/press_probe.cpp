/*
 * Posts one press and a short drag to a window, then tells from the top bar's running counts who
 * took it. probePress copies the counts, posts the events with pauses between, copies the counts
 * again and leaves the verdict to pressOutcome, which only compares the two copies. Two probes
 * under way at once would count each other's presses.
 */
#include "selfcheck/session22/press_probe.h"

#include "app/top_bar/top_bar.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/kit/input.h"

#include <QPointer>
#include <QWidget>

namespace vellory {

QString pressFateText(PressFate fate)
{
    switch (fate) {
    case PressFate::control:
        return QStringLiteral("taken by the control");
    case PressFate::block:
        return QStringLiteral("stopped by its block");
    case PressFate::window:
        return QStringLiteral("reached the window, which was not movable");
    case PressFate::movable:
        return QStringLiteral("REACHED THE WINDOW WHILE IT WAS MOVABLE");
    }
    return {};
}

std::optional<PressFate> pressFateFromText(const QString &text)
{
    // Compares with pressFateText itself, so the wording lives in one place; a fate left out of
    // this list would read back as none.
    for (PressFate fate : {PressFate::control, PressFate::block, PressFate::window, PressFate::movable})
        if (pressFateText(fate) == text)
            return fate;
    return std::nullopt;
}

PressCounts pressCountsNow()
{
    const TopBarPressWatch &watch = topBarPressWatch();
    return PressCounts{watch.reachedBar, watch.reachedWhileMovable, watch.moveStarts};
}

PressOutcome pressOutcome(const PressCounts &before, const PressCounts &after)
{
    // Starts as control, so unchanged reach counts mean a control kept the press. With before {5,
    // 2, 1} and after {6, 3, 1} both reach counts rose, and movable wins because it is tested
    // first; no drag started.
    PressOutcome out;
    // The bar has no drag blocks here: a press it does not take stays with a control.
    if (after.reachedWhileMovable > before.reachedWhileMovable)
        out.fate = PressFate::movable;
    else if (after.reachedBar > before.reachedBar)
        out.fate = PressFate::window;
    out.dragStarted = after.moveStarts > before.moveStarts;
    return out;
}

QPointF probeReleasePoint() { return QPointF(3, 300); }

QCoro::Task<PressOutcome> probePress(QWidget *window, QPointF point, QPointF direction, bool releaseAtEnd)
{
    // The window can close during a pause; the events left are then dropped.
    QPointer<QWidget> target = window;
    if (!target)
        co_return PressOutcome{};
    const PressCounts before = pressCountsNow();
    TopBarPressWatch &watch = topBarPressWatch();
    watch.movesHeld = true;
    // The kit's events take points from the window's bottom left.
    const auto post = [&target](MouseAction action, QPointF at) {
        if (target)
            postMouseEvent(action, target, windowPointFromWidgetPoint(target, at));
    };
    post(MouseAction::leftDown, point);
    co_await pause(24);
    for (int k = 1; k <= 4; ++k) {
        // The distances hold for a direction of length 1: (1, 0) from x 100 gives 106, 112, 118
        // and 124.
        post(MouseAction::leftDragged, point + 6.0 * k * direction);
        co_await pause(8);
    }
    post(MouseAction::leftUp, releaseAtEnd ? point + 24.0 * direction : probeReleasePoint());
    co_await pause(24);
    watch.movesHeld = false;
    co_return pressOutcome(before, pressCountsNow());
}

} // namespace vellory
