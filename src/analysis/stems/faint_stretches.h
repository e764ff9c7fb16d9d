#pragma once
#include "analysis/stems/contour_cues.h"
#include "analysis/stems/pitch_contours.h"

#include <functional>

namespace vellory {

// A contour cut where its level jumps by `jumpDb` or more from one pitched frame to the next.
std::vector<PitchContour> splitAtLevelJumps(const PitchContour &contour, double jumpDb);

// Per frame of a contour, whether it lies in a faint stretch that is no voice of its own. The
// cleaned recording drops by tens of dB where the gate closes, and a contour may run from such a
// faint stretch into a loud note: a steady remnant of the instrument under the closed gate, joined
// to the note that follows, would pass for the voice on the note's cues. Each faint stretch (far
// under the contour's loudest, behind a sudden jump, long enough to judge) is judged on its own
// cues by `singsOnItsOwn`; a brief dip inside a note keeps the note's judgement.
std::vector<bool> faintStretchesNotVoice(const PitchContour &contour,
                                         const std::function<bool(const ContourCues &)> &singsOnItsOwn);

} // namespace vellory
