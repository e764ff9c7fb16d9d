#pragma once
// On the first screen of a first run (the greeting, or the welcome screen), only the top
// bar's empty space moves the window.
#include <QString>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// "on the first screen (Found your voice memos)" on the greeting, else "(Let's find your
// voice memos)".
QString firstScreenLabel(bool greeting);

// Waits up to 30 s for the first screen; then at 1280 by 820, in front, the measurement
// with presses, at least 4 controls. False when the screen never showed.
QCoro::Task<bool> session22FirstScreenDragTest(AppModel &model);

} // namespace vellory
