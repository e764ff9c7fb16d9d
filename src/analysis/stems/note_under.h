#pragma once
#include "analysis/stems/pitch_contours.h"

#include <span>

namespace vellory {

// What a contour holds of its own where a note sounds an octave or a twelfth under it. That
// note's partials fall on every harmonic of the contour, so its level, its decay and its onset
// read as the note's. Only the parts of the note that are not on the contour's harmonics tell
// how much the note puts there: an instrument's partials fall smoothly from one to the next, so
// a contour that is only the note's upper partials stands no higher than the note's partials
// beside them, while a singer's harmonics stand over them.
struct NoteUnderCues
{
    double share = 0;          // share of its frames with a note standing an octave or a twelfth under it
    double ownOverDb = 40;     // mean dB its harmonics stand over that note's partials beside them; 40 where none stands
};

NoteUnderCues noteUnderCues(const PitchContour &contour, std::span<const float> power, int bins, double binHz);

} // namespace vellory
