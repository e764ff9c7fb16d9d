#pragma once
// A first run whose listen finishes while the app is out of sight, with the computer made to
// look busy from the last memo on: the finish still comes, idle sleep is held off, the app
// stays out of sight, the window asks for attention once, and the first frame shown again has
// Show me in place and drawn. The old ways show the screen stuck instead. One report line.
#include <QString>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

namespace Session23Tests {

// The old way's second cause is on in this process (the listener waits at the busy gate after
// its last memo too).
bool oldFinishWaitOn();

// The first finish claim's text: the seconds after the last memo ("%.1f", -1.0 without one)
// and how often the wait was asked.
QString finishCameText(double after, int forcedWaits);
// The old way's ring reading at the end of the wait: 100 once the build is done, else the
// published fraction, held at 1 once every memo was heard.
double oldWayRing(bool buildDone, double fraction, bool everyHeard);
// The screen is stuck when the ring reads a whole 100 and the build is not done.
bool oldWayStuck(double ring, bool doneAtEnd);

QCoro::Task<bool> session23FinishHiddenTest(AppModel &model);

} // namespace Session23Tests
} // namespace vellory
