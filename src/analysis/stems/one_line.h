#pragma once
#include "analysis/stems/pitch_contours.h"

#include <vector>

namespace vellory {

// Per contour, whether its verdict as a voice's (`voiced`) gives way to another's beside it. A
// voice sings one line: of two pitches judged a voice's at once, none a whole ratio from the
// other (one voice's partials read again), at most one is the voice, as where the held notes of
// a bowed chord all swing and hold like a singer. A voiced contour that spends at least half its
// frames beside such company, and in most of those frames is less likely a voice's
// (`likelihood`, voice_judge.h) than one of them, is outvoiced.
std::vector<bool> outvoicedByALikelierLine(const std::vector<PitchContour> &contours, const std::vector<bool> &voiced,
                                           const std::vector<double> &likelihood);

} // namespace vellory
