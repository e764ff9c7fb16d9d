#pragma once
// The tick check of session 18: in up to six memo lists, single clicks on up to three rows'
// tick circles each tick one more memo at once, play and open nothing, and a second click on
// the first circle unticks it.
#include <QList>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// The 0-based rows clicked in a list of n: every row under 3, then 0, n/2 and n − 1 up to 6,
// then 0, 3 and 6.
QList<int> tickPicks(int n);

// One "Tick test, …" line a list; no main window: false, no note.
QCoro::Task<bool> tickTest(AppModel &app);

} // namespace vellory
