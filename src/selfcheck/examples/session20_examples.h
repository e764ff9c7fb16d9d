#pragma once
// Session 20's examples list: layout and wording rules on made-up inputs, no window, run in
// every build when exportSelfTest is set.
#include "selfcheck/examples/session_examples.h"

#include <QList>

namespace vellory {

// The six entries in the order they are reported.
QList<ExampleEntry> session20ExampleEntries();
// Reports each: its verdict, or skipped as not in this build. Main thread.
void session20Examples();

// At interface scale `s`: the 24-point gap after a list, the 20-point corner inset without
// the bar and the corner inset with both bars (64 × s + 84) hold only at the unscaled size.
bool listEndingExamplesHold(double s);
// The app's Settings placement on a 1728 by 1080 screen: over a 1280 by 820 window at
// (200, 160) at (480, 310); the window moved to x 1400, against the right edge at 1008.
bool settingsPlacementExamplesHold();
// After an import, the connections found before stay as they were, a connection between two
// memos the app had is not added, and one with a new memo is.
bool settledConnectionsExamplesHold();

} // namespace vellory
