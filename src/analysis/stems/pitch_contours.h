#pragma once
#include <span>
#include <vector>

namespace vellory {

// Pitch contours of one window: per-frame pitch candidates found by harmonic summation over the
// spectral peaks, joined across frames into contours. The voice tracker judges each contour.
struct PitchContour
{
    int first = 0;                // the contour's first frame
    std::vector<double> cents;    // per frame from `first`, above pitchContourFloorHz; NaN where skipped
    std::vector<double> salience;
    std::vector<double> share;    // share of the frame's partials' power on this pitch's harmonics
    std::vector<double> power;    // power of the partials on its harmonics
    int last() const { return first + int(cents.size()) - 1; }
};

inline constexpr double pitchContourFloorHz = 70;

double contourHz(double cents);

// `power` holds `frames` rows of `bins` powers (frame-major), bins `binHz` apart.
std::vector<PitchContour> pitchContours(std::span<const float> power, int frames, int bins, double binHz);

} // namespace vellory
