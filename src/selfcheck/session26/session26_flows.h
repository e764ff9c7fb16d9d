#pragma once
// Session 26: its flows in their fixed order (the order they run in, whatever order their
// switches were given in), the one runner over them with its still-waiting watch, and the
// starter that wakes it. Flows whose check is not in this build are skipped with the core's
// reason. Main thread.
#include "selfcheck/core/session_runner.h"

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// Every Session 26 flow, in running order.
QList<SessionRow> session26FlowList();
// The session's table: its flows, 1500 s for the first listen, 800 ms to settle, the done
// line and the quit after the flows (with devFlowQuit on).
SessionTable session26Table();

// The line noted when the run is still going 90 s after it began.
QString stillWaitingLine(AppModel &app);
inline constexpr qint64 kStillWaitingMs = 90000;

// Runs the table as the core runner does, with a watch that notes stillWaitingLine once,
// 90 s in, unless the run has ended by then.
QCoro::Task<> runSession26Flows(AppModel &app, SessionTable table, SessionRunParts parts = {});

// Attaches the run to the "session26" starter, woken by any of the flows' switches.
void installSession26();

} // namespace vellory
