#pragma once
// When a recording file that changed moments ago counts as written: the library read holds
// younger files back for a later look.

namespace vellory {

// True while the file is still being written: changed under 2 s ago (an age that is not a
// number counts as under), or under 3 s ago when `mustWaitLonger` (the recordings database
// lists other files but not this one yet).
bool stillBeingWritten(double ageSeconds, bool mustWaitLonger);

} // namespace vellory
