#pragma once

namespace vellory {

// Attaches the developer tools of every build (devTools): the View rows, the click monitor,
// the screenshot run and the film run. main() calls it once before the main window opens.
void installDevTools();

} // namespace vellory
