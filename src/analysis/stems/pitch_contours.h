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
// The highest pitch a contour follows: a pitch above it (a whistle's) is followed an octave or
// more under it, where its partial is a harmonic.
inline constexpr double pitchContourTopHz = 1000;

double contourHz(double cents);
double contourCentsOf(double hz); // its inverse
// How far two pitches (in cents) lie from a whole ratio of one another, in cents: near nothing
// where one is a harmonic of the other.
double centsOffAWholeRatio(double a, double b);
// Whether two contours' first and last frames each lie within two frames of the other's: they
// came and went as one note (a harmonic read as a pitch of its own, or a partial shared with another source).
bool cameAndWentTogether(int firstA, int lastA, int firstB, int lastB);
// A contour's mean pitch in cents over its frames that have one (NaN where none), and how many.
double meanCentsOf(const PitchContour &c, int *frames = nullptr);

// Cuts `contour` at frame `at` (from its first, inside it): it keeps the frames before, and the
// rest is returned as a contour of its own.
PitchContour cutOffTail(PitchContour &contour, int at);

// One pitch of one frame, as the harmonic sums found it.
struct FrameCandidate
{
    double cents = 0;     // above pitchContourFloorHz
    double salience = 0;
    double share = 0;
};

// `power` holds `frames` rows of `bins` powers (frame-major), bins `binHz` apart. `pitches`, where
// given, gets per frame the kept pitches and a few less salient ones past them.
std::vector<PitchContour> pitchContours(std::span<const float> power, int frames, int bins, double binHz,
                                        std::vector<std::vector<FrameCandidate>> *pitches = nullptr);

} // namespace vellory
