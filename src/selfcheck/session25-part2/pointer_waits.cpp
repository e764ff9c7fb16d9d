#include "selfcheck/session25-part2/pointer_waits.h"

#include "platform/uptime.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/kit/input.h"
#include "ui/design/interaction/pointer_hover.h"

#include <QCursor>
#include <QWidget>
#include <cmath>

namespace vellory {

bool moveRealPointer(QWidget *window, double x, double y)
{
    if (!window || !onHarnessDisplay())
        return false;
    QWidget *top = window->window();
    const QPoint global = top->mapToGlobal(QPointF(x, y)).toPoint();
    QCursor::setPos(global);
    // Setting the position alone may not reach the views as a move; a second one does.
    QCursor::setPos(global + QPoint(1, 0));
    return true;
}

QCoro::Task<std::optional<int>> waitForHoverLight(int budgetMs, std::function<qint64()> litCount)
{
    const std::function<qint64()> lit = litCount ? std::move(litCount) : std::function<qint64()>(&PointerHover::litCount);
    const double start = systemUptime();
    const int passes = std::max(0, budgetMs) / 4;
    for (int pass = 0; pass < passes; ++pass) {
        if (lit() > 0)
            // Whole milliseconds, once taken to the microsecond: an uptime's rounding never cuts
            // 12 ms down to 11.
            co_return int(std::trunc(std::round((systemUptime() - start) * 1e6) / 1000));
        co_await pause(4);
    }
    co_return std::nullopt;
}

QCoro::Task<> measureMainGaps(std::shared_ptr<MainGapCells> cells)
{
    if (!cells || !cells->running)
        co_return;
    double last = systemUptime();
    for (;;) {
        co_await pause(5);
        const double now = systemUptime();
        if (now - last > cells->longest) {
            cells->longest = now - last;
            cells->longestAt = last;
        }
        ++cells->ticks;
        if (!cells->running)
            co_return;
        last = now;
    }
}

} // namespace vellory
