#pragma once
// Session 25's pointer and wait helpers: the real pointer put on a point of a window, a
// bounded wait for a hover light, and a meter of how long the main thread was held.
// Main thread.
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vellory {

// Puts the real pointer on (x, y) of the window (points from its top-left corner, as the
// frame marks give them), then one point right, so hover handlers see a move that arrives.
// Only on the harness display: elsewhere nothing moves and the answer is false.
bool moveRealPointer(QWidget *window, double x, double y);

// Milliseconds from the start of the wait to the look that found a lit view; none when no
// look did. budget / 4 looks, 4 ms apart; under 4 ms, none at once. `litCount` reads how
// many views are lit (the app's hover count when not given).
QCoro::Task<std::optional<int>> waitForHoverLight(int budgetMs, std::function<qint64()> litCount = {});

// The gap meter's cells, shared by its caller and the meter.
struct MainGapCells
{
    bool running = true;
    double longest = 0;   // seconds between two ticks, the 5 ms pause included
    double longestAt = 0; // uptime of the earlier tick of that gap
    int ticks = 0;
};
// Ticks every 5 ms while `cells->running`, keeping the longest gap (strictly longer moves
// it). Started as a task of its own; ends at the first tick after running goes false, at
// once when it is false at the start.
QCoro::Task<> measureMainGaps(std::shared_ptr<MainGapCells> cells);

} // namespace vellory
