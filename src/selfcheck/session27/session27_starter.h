#pragma once
// Session 27's starter: in the self-check build it calls the session's other starters (the
// split probe, the build flows, render mode and the press kit, each acting only on
// its own switches) and then runs the flows whose switches are set, once the first listen
// is over. In any other build it does nothing. Main thread.
#include "selfcheck/core/session_runner.h"

#include <functional>

namespace vellory {

class AppModel;

// One of the other starters: what it is called in the log, whether its switches ask for it,
// and its start (none while it is not in this build: asked for, it logs one line saying so).
struct Session27Starter
{
    QString name;
    std::function<bool()> asked;
    std::function<void(AppModel &app)> start;
};
// The split probe, the build flows, render mode, the press kit: in calling order.
QList<Session27Starter> session27Starters();

// The flows' run: 1500 s for the first listen, 800 ms to settle, the done line and, with
// devFlowQuit, the quit after the flows.
SessionTable session27Table();

struct Session27Parts
{
    QList<Session27Starter> starters = session27Starters();
    // Starts the flows' run when some flow is on; unset: once per process, on the runner.
    std::function<void(AppModel &app, const SessionTable &table)> startFlows;
};

// The starter. Each call runs it afresh; the launch hook calls it once per process.
void installSession27(AppModel &app, Session27Parts parts = {});

// Attaches the starter to the launch starters' "session27" row, called once per process
// at the first showing of the main window. Before the app is made.
void attachSession27Starter();

} // namespace vellory
