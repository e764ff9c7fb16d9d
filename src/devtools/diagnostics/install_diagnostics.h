#pragma once

namespace vellory {

// Attaches the diagnostics' runs to their launch starters (the response test with the
// stall watch, the bug proofs). The self-check build calls it once before the main window
// opens.
void installDiagnostics();

} // namespace vellory
