#pragma once
// The link-flow self-test: five cases of linking six fixture memos of the library through
// the app model's own link, move and undo paths, each undone before the next, and a look at
// the words the user sees. Only in a self-check build with devLinkFlow; main thread,
// synchronous. Logs and notes "Link flow: …" and "Self test. link flow through the app
// holds: …".
#include <QString>

namespace vellory {

class AppModel;

// Runs the test when its switches allow; gives whether every step held (false when skipped).
bool linkFlowSelfTest(AppModel &app);
// The test itself, whatever the switches say.
bool runLinkFlow(AppModel &app);

// The fixture titles, in their roles A to F.
inline constexpr const char *kLinkFlowTitles[6] = {"car park melody",     "walk home chorus",   "New Recording 12",
                                                   "Porch Light verse 1", "Porch Light chorus", "Petrol Money chorus"};

} // namespace vellory
