#pragma once
#include "analysis/stems/pitch_contours.h"

#include <span>

namespace vellory {

// Where a singer sings a struck note's own pitch from its strum on, the one contour both make:
// the frame (from the contour's first) from which its level lies well over the line the note
// dies along from its onset, and holds there to the contour's end, as a voice's does while the
// string alone would go on fading. -1 where there is none.
int voiceHeldOverNoteFrame(const PitchContour &contour);

// The same read on the contour's 4th to 7th harmonics alone, where a vowel's partials stand over a
// string's: a singer softer than the string at its first harmonics holds there while the string's
// upper partials die away soonest. `power` as pitchContours reads it.
int voiceHeldInUpperHarmonicsFrame(const PitchContour &contour, std::span<const float> power, int bins, double binHz);

} // namespace vellory
