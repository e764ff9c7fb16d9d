#pragma once
#include "analysis/stems/pitch_contours.h"

#include <vector>

namespace vellory {

// A sung note held dead still reads, by how it moves, like an instrument's, and trees that never
// heard such a voice doubt it. Yet where the singer's line runs through it (surely sung notes end
// just before it and start just after it, within a fifth of its pitch) and nothing sounds with
// it but its own harmonics and undertones, no instrument is there to have played it: it is the
// voice's. `voice` and `likelihood` are each contour's verdict and the judge's; returns, per
// contour, whether the line carries it.
std::vector<bool> sungBetweenSungNotes(const std::vector<PitchContour> &contours, const std::vector<bool> &voice,
                                       const std::vector<double> &likelihood);

} // namespace vellory
