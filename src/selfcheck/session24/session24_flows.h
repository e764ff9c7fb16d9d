#pragma once
// Session 24: its sixteen checks in their fixed order (the order they run in, whatever order
// their switches were given in), the one runner over them and the starter that wakes it.
// A row whose check is not in this build is skipped with the core's reason. Main thread.
#include "selfcheck/core/session_runner.h"

#include <QList>
#include <QStringList>

namespace vellory {

// The sixteen rows in running order; row 11 runs once for any of its three switches.
QList<SessionRow> session24FlowList();
// The 18 switches that wake the session (devFlowQuit is not one of them).
QStringList session24Switches();
// The table: its rows, 1500 s for the first listen, 800 ms to settle, the done line and the
// quit after the flows (with devFlowQuit on).
SessionTable session24Table();

// Attaches the run to the "session24" starter, woken by any of the session's switches.
void installSession24();

} // namespace vellory
