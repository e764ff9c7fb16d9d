#pragma once
#include "analysis/stems/pitch_contours.h"

namespace vellory {

// A regular swing of a contour's pitch at a singer's vibrato rate (4 to 8 Hz), a few cents either
// side of its slow drift or glide, turning back and forth over about two periods at a steady
// level. A string's pitch holds, or wobbles as its partials beat while its level dies; a glide
// goes one way; a trill leaps between notes; a singer's drift wanders more slowly.
struct Vibrato
{
    bool found = false;
    double periodFrames = 0; // its period, in frames
    double depthCents = 0;   // its swing either side of the trend
};

// `hopSeconds` is the time between the contour's frames.
Vibrato readVibrato(const PitchContour &contour, double hopSeconds);

// Whether a short note's pitch swings at a steady singer's rate: it crosses its local mean at
// even intervals of a 4 to 8 Hz half-period, a few cents either side, over about two periods at
// a level that holds. A vibrato that builds up late in a quick note is too short for readVibrato
// to fit, yet its swing is as regular; partials beating or a trill are not.
bool swingsAtAVibratoRate(const PitchContour &contour, double hopSeconds);

} // namespace vellory
