#pragma once
// The developer's selection timing probe: a left press arms it, the first change of the
// memo selection that a memo list has taken in reports the time since. Main thread only.

namespace vellory {

// Arms the probe with the uptime now; a later press replaces an earlier unreported one.
void markSelectionClick();
// Disarms the probe and logs "Selection shown after N ms"; nothing when it is not armed.
void reportSelectionShown();
bool selectionProbeArmed();

} // namespace vellory
