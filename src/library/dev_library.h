#pragma once

namespace vellory {

// In the self-check build, with no Recordings folder chosen yet, saves the folder named by
// the devLibrary switch as the Recordings folder, as if chosen on the welcome screen. Logs
// "Dev library: …" or "Dev library failed: …" (nothing saved then). Main thread, at launch.
void applyDevLibrary();

} // namespace vellory
