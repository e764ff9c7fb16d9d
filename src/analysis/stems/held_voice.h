#pragma once
#include "analysis/stems/pitch_contours.h"

namespace vellory {

// Where a singer sings a struck note's own pitch from its strum on, the one contour both make:
// the frame (from the contour's first) from which its level lies well over the line the note
// dies along from its onset, and holds there to the contour's end, as a voice's does while the
// string alone would go on fading. -1 where there is none.
int voiceHeldOverNoteFrame(const PitchContour &contour);

} // namespace vellory
