#pragma once
// The build flows: the skip check, the cancel check at a stage and the cancel relaunch
// check, which drive a library's first build and so are kept out of the flow list. The
// runner reads their switches once, runs the ones asked for one after another, reports each
// under its claim, writes "Session 27 build flows done" and, with devFlowQuit, quits.
// Main thread.
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// The three checks and the quit. A check left unset is not in this build: its claim is
// written as skipped. Unset quit: the quit after the flows.
struct BuildFlowChecks
{
    // `leftBehindOnly`: the check without its time bounds (devSkipKept).
    std::function<QCoro::Task<bool>(AppModel &app, bool leftBehindOnly)> skip;
    std::function<QCoro::Task<bool>(AppModel &app, QString stage)> cancel;
    std::function<QCoro::Task<bool>(AppModel &app, bool alsoBuild)> cancelRelaunch;
    std::function<void(AppModel &app)> quit;
};
// The checks this build holds.
BuildFlowChecks session27BuildFlowChecks();

// The claims, as the runner reports them.
QString skipFlowClaim();
// The claim of the skip check without its time bounds.
QString skipLeftBehindClaim();
QString cancelFlowClaim(const QString &stage);
QString cancelRelaunchFlowClaim();

// Reads devSkipTest (with devSkipKept), devCancelStage and devCancelAfter; with none set it does nothing and
// gives false, else it starts the one task of the flows and gives true.
bool runSession27BuildFlows(AppModel &app, BuildFlowChecks checks = session27BuildFlowChecks());

} // namespace vellory
