#pragma once
// Session 20's examples list: layout and wording rules on made-up inputs, no window, run in
// every build when exportSelfTest is set.
#include "selfcheck/examples/session_examples.h"

#include "analysis/connections/connection_finder.h"

#include <QList>
#include <QSet>
#include <functional>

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
// The merge of a run's connections with the saved ones: with a, b, c and d settled, old
// [1: a-b, 2: c-d] and new [3: a-e, 4: a-c, 2: c-d] give 3, 1, 2; nothing settled gives the
// new list, 3, 4, 2. `merge` is the app's own unless a test hands a faulty one.
using SettledMerge = std::function<QList<Connection>(const QList<Connection> &, const QList<Connection> &,
                                                     const QSet<QString> &)>;
bool settledConnectionsExamplesHold(const SettledMerge &merge = mergeSettled);

} // namespace vellory
