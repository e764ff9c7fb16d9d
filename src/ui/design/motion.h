#pragma once

namespace vellory {

// The desktop's Reduce Motion setting: fades are skipped, icons do not move, layers
// stand still and a pressed button dims instead of sinking. Off when the desktop
// does not say.
bool reduceMotion();

} // namespace vellory
