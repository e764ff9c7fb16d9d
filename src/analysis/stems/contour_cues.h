#pragma once
#include "analysis/stems/pitch_contours.h"

namespace vellory {

// What one pitch contour shows of its source, measured over its whole length. A sung or hummed
// note holds its level and its pitch drifts slowly by a few cents; a plucked or struck string
// falls in level after each onset and holds its pitch, or flickers quickly where two of its
// partials beat within one bin.
struct ContourCues
{
    int count = 0;              // frames with a pitch
    int steps = 0;              // frame-to-frame steps of the lightly smoothed pitch
    double meanStep = 0;        // cents per hop of the lightly smoothed pitch
    double range = 0;           // cents between its lowest and highest smoothed pitch
    double share = 0;           // mean share of its frames' partials on its harmonics
    double fallShare = 1;       // share of frame-to-frame steps in which its level fell
    double driftCents = 0;      // a heavily smoothed pitch's (over about 160 ms) spread around its mean
    double slowWanderCents = 0; // and around a straight line
    double fastJitterCents = 0; // the pitch's spread around that heavily smoothed pitch
};

ContourCues contourCues(const PitchContour &contour);

} // namespace vellory
