#include "analysis/stems/sung_between.h"

#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

constexpr int kLeastFrames = 12;         // a held note lasts a quarter of a second at least
constexpr int kGapFrames = 12;           // frames between it and the sung notes either side, at most
constexpr double kLineCents = 700;       // and how far from their pitch it may lie: a fifth
constexpr double kSurelySung = 0.5;      // how likely those notes must be a voice's
constexpr int kOverlapFrames = 4;        // frames another contour must share with it to sound with it
constexpr int kHeardFrames = 8;          // and how long it must be: a shorter piece is too short to judge
constexpr double kHarmonicCents = 30;    // a pitch this near a whole ratio to its own is its harmonic or undertone
constexpr int kOwnRatios = 8;            // up to this ratio

} // namespace

std::vector<bool> sungBetweenSungNotes(const std::vector<PitchContour> &contours, const std::vector<bool> &voice,
                                       const std::vector<double> &likelihood)
{
    const size_t n = contours.size();
    std::vector<double> pitch(n);
    std::vector<int> frames(n);
    for (size_t k = 0; k < n; ++k)
        pitch[k] = meanCentsOf(contours[k], &frames[k]);
    std::vector<bool> carried(n, false);
    for (size_t k = 0; k < n; ++k) {
        if (voice[k] || frames[k] < kLeastFrames)
            continue;
        const PitchContour &c = contours[k];
        bool before = false, after = false, other = false;
        for (size_t j = 0; j < n && !other; ++j) {
            if (j == k || frames[j] == 0)
                continue;
            const PitchContour &d = contours[j];
            if (voice[j] && likelihood[j] >= kSurelySung && std::fabs(pitch[j] - pitch[k]) <= kLineCents) {
                before = before || (d.last() < c.first + kOverlapFrames && c.first - d.last() <= kGapFrames);
                after = after || (d.first > c.last() - kOverlapFrames && d.first - c.last() <= kGapFrames);
            }
            if (frames[j] < kHeardFrames || std::min(c.last(), d.last()) - std::max(c.first, d.first) + 1 < kOverlapFrames)
                continue;
            other = std::round(std::exp2(std::fabs(pitch[j] - pitch[k]) / 1200)) > kOwnRatios ||
                    centsOffAWholeRatio(pitch[j], pitch[k]) > kHarmonicCents;
        }
        carried[k] = before && after && !other;
    }
    return carried;
}

} // namespace vellory
