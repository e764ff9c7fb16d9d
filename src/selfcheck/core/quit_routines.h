#pragma once
// How a self-check run ends the app once its verdicts are written. The exit status is no
// verdict: the notes are.
#include <functional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

struct QuitSteps
{
    std::function<void()> terminate; // the app's ordinary way out
    std::function<void()> saveAll;   // what the listener holds, saved now
    std::function<void()> exit;      // flush and end the process with status 0
};
// The desktop's quit asks every window to close, and a sheet answered only by its own buttons
// refuses, which calls the whole quit off. The run's end puts every sheet down first.
void putSheetsDown();

// The real steps: put the sheets down and quit the application; the model's listener saves;
// std::_Exit(0).
QuitSteps appQuitSteps(AppModel &app);

// Waits 1 s, notes the tally ("selftest: N passed, N failed, N skipped") and terminates.
QCoro::Task<> quitAfterASecond(QuitSteps steps);
QCoro::Task<> quitAfterASecond();

// Waits 1 s; closes the what-happened and import sheets; waits 0.6 s; notes the tally and
// terminates; when the process still runs 4 s later, saves the listener's work and exits.
QCoro::Task<> quitAfterFlow(AppModel &app, QuitSteps steps);
QCoro::Task<> quitAfterFlow(AppModel &app);

} // namespace vellory
