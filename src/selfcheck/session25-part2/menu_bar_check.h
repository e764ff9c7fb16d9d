#pragma once
// Session 25's menu bar check: the menu bar listed, its items fired as a click would, what
// each did read from the model and put back (both new songs undone, every sheet and window
// closed); items that are off are each explained. Main thread.
#include "selfcheck/session25-part2/menu_bar_entries.h"

#include <QStringList>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// The titles that count as the app's own items, in order.
const QStringList &appOwnMenuTitles();
// "Command N is [...] only, and no item opens a new window ([...])" holds: exactly one Ctrl+N
// entry, Song > New song, and no entry that opens a window.
bool commandNHolds(const QList<MenuBarEntry> &entries, QStringList *ctrlN = nullptr, QStringList *newWindows = nullptr);

QCoro::Task<bool> session25MenuBarTest(AppModel &app);

} // namespace vellory
