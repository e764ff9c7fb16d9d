#pragma once

namespace vellory {

// The developer snapshot run is on: the devTools switch is set and devShots holds a
// text. Read in every build; animated layers stand still while it is on so the
// snapshots show still pictures.
bool devShotsAreOn();

} // namespace vellory
