/*
 * Mends single stray frames inside a held note, in place and from left to right, so a mended frame
 * serves as the left neighbour of the next.
 */
#include "analysis/stems/stray_pitch.h"

#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

constexpr double kSameNoteCents = 50;

double centsBetween(double a, double b) { return std::fabs(1200 * std::log2(b / a)); }

} // namespace

void carryNotesOverStrayFrames(std::vector<float> &f0, std::vector<float> &share, std::vector<float> &movement)
{
    for (size_t t = 1; t + 1 < f0.size(); ++t) {
        const float before = f0[t - 1], after = f0[t + 1];
        if (before <= 0 || after <= 0 || f0[t] <= 0 || centsBetween(before, f0[t]) < kSameNoteCents ||
            centsBetween(before, after) >= kSameNoteCents)
            continue;
        // The geometric mean is the midpoint in cents: 200 Hz and 202 Hz, about 17 cents apart,
        // turn a stray 300 Hz between them into about 201 Hz.
        f0[t] = std::sqrt(before * after);
        share[t] = std::min(share[t - 1], share[t + 1]);
        movement[t] = std::max(movement[t - 1], movement[t + 1]);
    }
}

} // namespace vellory
