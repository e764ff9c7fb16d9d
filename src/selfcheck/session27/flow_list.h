#pragma once
// Session 27's flows: each a launch switch, the claim its check judges and the check, in
// the order their result lines come. The list is joined from six pieces; a flow whose check
// is not in this build has no entry, and the runner writes it as skipped.
#include "selfcheck/core/session_runner.h"

namespace vellory {

// Entries 1 to 3: the card close check and the two split checks.
QList<SessionRow> session27SplitFlows();
// Entries 4 to 7: the skip relaunch, import cancel (and after a relaunch) and chip checks.
QList<SessionRow> session27BuildFlows();
// Entry 8: the one interface scale.
SessionRow session27ScaleFlow();
// Entries 9 to 17: guide, hear, help finish, Home, song info, notes, tour, top bar, looking.
QList<SessionRow> session27ScreenFlows();
// Entries 18 and 19: the year-in-review story and the pick-to-finish card.
QList<SessionRow> session27StoryAndPickFlows();
// Entry 20: the leftovers.
SessionRow session27LeftoversFlow();

// The six pieces in order: the 20 flows.
QList<SessionRow> session27Flows();

} // namespace vellory
