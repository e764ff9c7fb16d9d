#pragma once
// The Recently Deleted warning check of session 19, from the outside as the user meets the
// warning: never over the building screen, not in the first 10 warning-minutes on Home, waiting
// behind the first-run pages, a reminder a day after each showing and never after the third,
// about a minute into the next launch when the app quit before it showed, and the copies
// saved through it into a folder of the check's own. The warning's minute and day are the
// app's own readings, shortened by devWarningMinute and devWarningDay.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;
struct DeletedWarningLook;

enum class WarningRun { nextLaunch, quitEarly, main };
// devWarningAgain first, whatever else is set; then devWarningQuitEarly; else the main run.
WarningRun warningRunFor(bool again, bool quitEarly);

// Whole milliseconds until `when`; 0 once it is past.
qint64 msUntil(const QDateTime &when, const QDateTime &now);

// "after quitting early, shown … minutes into the next launch (wanted 1)": from 0.9 up to 3.
bool nextLaunchHolds(double minutes, bool warningUp);
// With the pages up at 13 minutes the warning must be down and have waited; without them,
// only down.
bool waitedForPagesHolds(bool pagesUp, bool warningUp, int waits);
// "reminder n: not before a day …, then back": not up early, up at the end of the round.
QString reminderText(int round, bool shownEarly);

// Files under the folder, at any depth and hidden ones too, ending exactly in "wav" or "m4a".
int rescueCopiesIn(const QString &folder);
// "All safe." with the saved line for 5 memos in that folder, and 5 copies written.
bool rescueSavedHolds(const DeletedWarningLook &look, const QString &folderName, int copies);

// "Warning test: " + the lines joined by "; " + ". Holds: " + true or false.
QString warningTestLine(const QStringList &notes, bool holds);

// The check; writes its line and gives the verdict.
QCoro::Task<bool> warningTest(AppModel &app);

} // namespace vellory
