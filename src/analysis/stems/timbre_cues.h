#pragma once
#include "analysis/stems/pitch_contours.h"

#include <span>

namespace vellory {

// What a contour's own harmonics show of its source, over its length. A plucked or struck string
// is excited once: its upper partials die sooner than its fundamental, so its tone darkens as it
// rings. A voice is driven all along, by a source that jitters and breathes, through a tract that
// moves from vowel to vowel: its harmonics keep their balance on the whole and shift against each
// other from frame to frame.
struct TimbreCues
{
    double darkensDb = 0; // dB the upper harmonics (2nd to 6th) fall against the fundamental over its length
    double fluxDb = 0;    // mean dB its harmonics' balance moves over two frames
};

TimbreCues timbreCues(const PitchContour &contour, std::span<const float> power, int bins, double binHz);

} // namespace vellory
