#pragma once
// The real menu check: the song and memo menus opened by real right clicks on Home, Songs
// and a song page at three window sizes, every row visited by the simulated pointer (the
// row drawn lit must be the row under it) and clicked (the row must act within 50 ms, the
// menu be gone within 100 ms). Row actions only record themselves while it runs, so its
// clicks change nothing of the user's. Main thread.
#include <QString>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

QString realMenuClaim();

// Writes the row-by-row lines and the report line "Real menu test: …"; gives whether the
// claim holds. The window's frame, the menus' pointer and their open hook are put back on
// every way out.
QCoro::Task<bool> session26RealMenuTest(AppModel &app);

} // namespace vellory
