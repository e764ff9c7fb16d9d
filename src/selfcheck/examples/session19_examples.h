#pragma once
// Session 19's examples list: the first-build screen's wording, the drop shelf's move
// message, the Home greeting and the Recently Deleted warning, one line each.
#include "selfcheck/examples/session_examples.h"

namespace vellory {

// "3 memos moved to Porch Light." and then "1 memo moved to Porch Light.".
bool shelfMoveExamplesHold();

// The four groups in report order.
QList<ExampleEntry> session19ExampleEntries();

// Reports every group, always to the end. Main thread.
void session19Examples();

} // namespace vellory
