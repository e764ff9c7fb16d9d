#pragma once
// One synthetic press with a short drag at a window point, and where it ended: with a
// control, or at the main window's empty bar space (which moves the window), counted by
// the top bar's press watch. While the press is under way the move it asks for is held
// back, so probing never moves the window.
#include <QPointF>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vellory {

enum class PressFate { control, block, window, movable };

// "taken by the control", "stopped by its block", "reached the window, which was not
// movable", "REACHED THE WINDOW WHILE IT WAS MOVABLE".
QString pressFateText(PressFate fate);
std::optional<PressFate> pressFateFromText(const QString &text);

struct PressOutcome
{
    PressFate fate = PressFate::control;
    bool dragStarted = false; // the press asked the window to move
    bool operator==(const PressOutcome &) const = default;
};

// The watch's counts before and after a press give its outcome.
struct PressCounts
{
    qint64 reachedBar = 0;
    qint64 reachedWhileMovable = 0;
    qint64 moveStarts = 0;
};
PressCounts pressCountsNow();
PressOutcome pressOutcome(const PressCounts &before, const PressCounts &after);

// Where a press not released at the end of its drag lets go: 3 points from the left,
// 300 below the top.
QPointF probeReleasePoint();

// Down at the point, 24 ms, four drags 6, 12, 18 and 24 points along the direction (window
// points, y down) 8 ms apart, up (at the drag's end, or at the release point), 24 ms.
QCoro::Task<PressOutcome> probePress(QWidget *window, QPointF point, QPointF direction, bool releaseAtEnd);

} // namespace vellory
