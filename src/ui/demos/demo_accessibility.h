#pragma once
// How screen readers meet demo cards and block tiles: each is one button whose parts are not
// read one by one. A card's press opens the demo and its "Play" or "Pause" action toggles it;
// a tile's press plays the demo from that block.

namespace vellory {

// Installs the demos' accessibility once; later calls do nothing.
void installDemoAccessibility();

} // namespace vellory
