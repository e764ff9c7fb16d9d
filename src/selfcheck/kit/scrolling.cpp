/*
 * Drives a window's lists and reports how far they moved or where they stand. Offsets come from
 * the vertical scroll bar, and the end is worked out from the content height less the viewport
 * height. The coroutines check their guarded list again after each pause, since it may be gone by
 * then.
 */
#include "selfcheck/kit/scrolling.h"

#include "devtools/diagnostics/scroll_views.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/kit/input.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QScrollBar>
#include <cmath>

namespace vellory {
namespace {

double scrolledTo(const QAbstractScrollArea *area) { return area->verticalScrollBar()->value(); }

double scrollEnd(const QAbstractScrollArea *area)
{
    // Content shorter than the viewport gives 0, not a negative end.
    return std::max(0, contentHeight(area) - area->viewport()->height());
}

} // namespace

QCoro::Task<double> scrollTallList(QWidget *window, double seconds, WheelPoster wheel)
{
    QPointer<QAbstractScrollArea> list = tallScrollView(window, true);
    if (!list)
        co_return 0.0;
    QPointer<QWidget> w = window->window();
    if (!wheel)
        wheel = [w](int delta, QPointF point) { postScrollWheel(delta, w, point); };
    const QPointF centre = windowPointFromWidgetPoint(w, list->mapTo(w, QPointF(list->rect().center()).toPoint()));
    // Two seconds make 120 steps; a negative or non-finite time makes none.
    const int steps = std::isfinite(seconds) && seconds > 0 ? int(seconds * 60) : 0;
    double last = scrolledTo(list);
    double total = 0;
    for (int i = 0; i < steps; ++i) {
        // Of 120 steps, 80 go down by 34 (2720 in all) and 40 go up by 60 (2400), so the list is
        // exercised both ways.
        wheel(i < (2 * steps) / 3 ? -34 : 60, centre);
        co_await pause(16);
        if (!list)
            co_return total;
        const double now = scrolledTo(list);
        // Distance is summed without sign, so the way back up adds to the total instead of
        // cancelling it.
        total += std::abs(now - last);
        last = now;
    }
    if (total >= 50 || steps == 0)
        co_return total;
    const double bottom = scrollEnd(list);
    for (int j = 0; j < steps; ++j) {
        if (!list)
            co_return total;
        // The first step sets 0, so this pass starts from the top wherever the wheel left the
        // list. The bottom was read once before the loop.
        list->verticalScrollBar()->setValue(int(std::min(30.0 * j, bottom)));
        total += 30;
        co_await pause(16);
    }
    co_return total;
}

QList<double> scrollOffsets(QWidget *window)
{
    QList<double> out;
    for (QAbstractScrollArea *area : scrollViews(window))
        out << std::round(scrolledTo(area));
    return out;
}

QAbstractScrollArea *pageScrollView(QWidget *window)
{
    for (QAbstractScrollArea *area : scrollViews(window))
        if (area->height() > 150 && area->isVisibleTo(window) && !area->isHidden())
            return area;
    return nullptr;
}

QCoro::Task<double> scrollToEnd(QAbstractScrollArea *area)
{
    QPointer<QAbstractScrollArea> list = area;
    for (int pass = 0;; ++pass) {
        if (!list)
            co_return 0.0;
        const double target = scrollEnd(list);
        list->verticalScrollBar()->setValue(int(target));
        co_await pause(300);
        if (!list)
            co_return target;
        // The end is worked out again after the pause because content laid out while scrolling can
        // change the height; a changed end, or a bar that is not on it, means another pass.
        const double end = scrollEnd(list);
        const bool settled = std::abs(end - target) < 0.5 && std::abs(scrolledTo(list) - end) < 0.5;
        if (settled || pass == 5)
            co_return end;
    }
}

QRectF visibleFrame(const QWidget *widget, const QWidget *window)
{
    if (!widget || !window)
        return {};
    // The window must be the widget itself or one of its ancestors for the mapping to hold.
    return QRectF(QPointF(widget->mapTo(window, QPoint(0, 0))), QSizeF(widget->size()));
}

} // namespace vellory
