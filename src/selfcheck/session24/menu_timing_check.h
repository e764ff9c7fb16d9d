#pragma once
// The menu timing check: on a song's right-click menu, a simulated pointer (no events, no
// real mouse) moves along fixed paths while the menu's own stamps are read: straight down
// from "Combine with" to "Break up song" three times, stopped on another row on the way,
// off the menu, a diagonal into the side menu, and the fade out once it is closed. It changes
// no data and ends on Home. Main thread.
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

struct MenuTimingNote
{
    QString text;
    bool holds = false;
};

// Straight down, three runs: the side menu closed within 100 ms of another row lighting up.
MenuTimingNote menuStraightDownNote(const QList<double> &afterRow, const QList<double> &afterLeaving);
// Stopped on another row on the way: still open while moving, closed within 280 ms.
MenuTimingNote menuStoppedNote(bool openWhileMoving, bool closedNow, std::optional<double> afterStop);
// Off the menu: still there at 60 ms, closed within 250 ms.
MenuTimingNote menuOffNote(bool openAt60, bool closedNow, std::optional<double> afterLeave);
// The fade out: off the screen within 120 ms of the close.
MenuTimingNote menuFadeNote(std::optional<double> fade);
// The old and new timing rules, none of them measured.
QString menuTimingRulesNote();

// The check; reports "Menu timing test". No window or fewer than two songs: one line, false.
QCoro::Task<bool> session24MenuTimingTest(AppModel &app);

} // namespace vellory
