#pragma once
// Session 23's checks: names, a first run that finishes out of sight, the greeting's three
// ways, the tour's new-recordings switch and the drop box. Each switch that is on starts a
// run of its own (a table of the one runner), and the runs go side by side; every run but
// the names flow without devFlowQuit ends the app, and the first to end it ends the others.
#include "selfcheck/core/session_runner.h"

#include <QList>
#include <QString>

namespace vellory {

class AppModel;

namespace Session23Tests {

inline constexpr char kNamesClaim[] = "every name passes the rules, tidy names are left alone";
inline constexpr char kNamesBreakName[] = "the names break";
inline constexpr char kNamesRepairClaim[] = "a library hit by the bad rename gets its good names back, with nothing sorted again";
inline constexpr char kFinishClaim[] = "a listen that ends hidden and behind another app shows Show me on the first frame";
inline constexpr char kFinishUnwiredClaim[] =
    "the old way: a first run begun by an import sticks at 100% with no Show me (the cause, shown)";
inline constexpr char kFinishWaitClaim[] =
    "the old way: the building screen sticks at 100% while the computer is busy (the second cause, shown)";

// The finish flow's claim, chosen once its check has run: the first old way, the second,
// else the plain claim.
QString finishClaimFor(bool oldFinishUnwired, bool oldFinishWait);

// The session's runs, one table each, in the starter's order: names, finish, sort screen,
// tour and drop box, names break, names repair.
QList<SessionTable> session23Tables();

// Starts every run whose switch is on (once per process). Main thread.
void startSession23(AppModel &model, SessionRunParts parts = {});

// Attaches the session to its launch row.
void installSession23();

} // namespace Session23Tests
} // namespace vellory
