#pragma once
// The breathing dots checks of sessions 18 and 19: on the Connections page the dots move
// while the app is in front at a small cost of processor time (under 1 % and 2 % of one
// processor), stop while the app is hidden, start again when it is back, and stay still
// under Reduce Motion.
#include <QString>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;
class BreathingDotsView;

// The process's user and system processor time so far, in seconds.
double processCPUSeconds();
// Percent of one processor used between two readings `elapsed` seconds apart; 0 for no time.
double processorShare(double cpuStart, double cpuEnd, double elapsed);

struct DotsReadings
{
    bool moving = false;        // some views, every one breathing, in front
    double share = 0;           // percent of one processor while in front
    bool stopsWhenHidden = false;
    bool startsAgain = false;
    bool reduceMotion = false;
    bool inFrontAtStart = true; // session 19 asks the moving dots to match it
};
// Session 18: under 1 %, moving, stopping and starting again (under Reduce Motion: under
// 1 % and still). The limit is strict on the full share.
bool dots18Hold(const DotsReadings &r);
// Session 19: under 2 %, starting again, stopping, and moving exactly when in front at the
// start (under Reduce Motion: under 2 % and still).
bool dots19Hold(const DotsReadings &r);

// "active …, visible …, key …, breathing …" of one view.
QString dotsStateLine(const BreathingDotsView *view);

// The two checks; each notes its "Dots test…" lines.
QCoro::Task<bool> dotsTest18(AppModel &app);
QCoro::Task<bool> dotsTest19(AppModel &app);

} // namespace vellory
