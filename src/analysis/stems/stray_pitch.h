#pragma once
#include <vector>

namespace vellory {

// Where the voice tracker reads one frame inside a held note at another pitch (an instrument's
// note taking the frame for a moment), the note's pitch carries on through it: the same pitch
// within half a semitone on either side. The voice's comb then keeps the note whole instead of
// breaking it in the voice stem. `f0` in Hz per frame, 0 where no voice; `share` and `movement`
// as the tracker gives them, filled from the frames either side. Lost frames (0) stay lost.
void carryNotesOverStrayFrames(std::vector<float> &f0, std::vector<float> &share, std::vector<float> &movement);

} // namespace vellory
