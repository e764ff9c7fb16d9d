#pragma once
// Session 25: the sort press, which takes a whole launch of its own, or the fifteen flow
// checks in their fixed order after the first listen. Rows whose check is not in this
// build are skipped with the core's reason. Main thread.
#include "selfcheck/core/session_runner.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace vellory {

class AppModel;

// The fifteen rows in running order, each its one switch and the claim logged after it.
QList<SessionRow> session25FlowList();
// The fifteen flow switches (neither devSortPressTest nor devFlowQuit is one of them).
QStringList session25Switches();
// The flows: 1500 s for the first listen, 800 ms to settle, the rows, the done line and
// the quit after the flows (with devFlowQuit on).
SessionTable session25Table();
// The sort press at launch: no listen wait, its claim, the quit (with devFlowQuit on) and no
// done line.
SessionTable session25SortPressTable();

// What this launch runs: with devSortPressTest on, the sort press and nothing else; otherwise
// the flows when one of their switches is on; none outside the self-check build.
std::optional<SessionTable> session25TableForLaunch();
// Starts that table, once a process.
void installSession25Checks(AppModel &app);

// Attaches the installer to the "session25" starter, woken also by the flow switches.
void installSession25();

} // namespace vellory
