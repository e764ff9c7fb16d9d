#pragma once

namespace vellory::selfcheck {

// While set, the self-check switch devOldMac reads as off, so a check of the harness can
// use stems in a run that imitates a machine without them. Main thread only.
void setOldMachineSwitchSuspended(bool suspended);
bool oldMachineSwitchSuspended();

} // namespace vellory::selfcheck
