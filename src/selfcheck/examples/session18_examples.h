#pragma once
// Session 18's examples list: seven groups of rules on made-up data (and, for the interface
// scale and the year review, on the running app), one line each.
#include "selfcheck/examples/session_examples.h"

namespace vellory {

class AppModel;

// The year review's examples: its own compare lines, the year switch's labels for 2025, 2026
// and 2024, and the library's all-time review with four empty compare lines and four cards.
bool wrappedYearsExamplesHold(AppModel &app);

// The together test's examples for every connection kind, and a standard interface scale
// (the connection card's 440 points unscaled).
bool connectionsInOneSongExamplesHold(double interfaceScale);
// The arrival's settle ages, the tracker's examples and the new-recording texts.
bool newRecordingExamplesHold();

// The help menu's first-days window (72 hours after the first listen) and the recap it
// opens, whose bar then holds only "Done".
bool helpMenuExamplesHold();

// The top bar's examples push and pop a process-wide pointing-hand registry; here every
// control sets its own pointer, so there is none to check.
inline constexpr const char kNoSharedPointerRegistry[] =
    "the pointing hand is each control's own pointer on this computer, with no shared registry to push and pop";

// The seven groups in report order; a group whose checks this build lacks has none.
QList<ExampleEntry> session18ExampleEntries(AppModel &app);

// Reports every group (a group not built as skipped), always to the end. Main thread.
void session18Examples(AppModel &app);

} // namespace vellory
