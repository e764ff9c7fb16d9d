#pragma once

namespace vellory {

// Attaches the developer tools of every build: the View rows and the click monitor
// (devTools), the screenshot run, the film run and the launch examples (exportSelfTest).
// main() calls it once before the main window opens.
void installDevTools();

} // namespace vellory
