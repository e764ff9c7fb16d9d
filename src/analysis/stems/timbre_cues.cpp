/*
 * Measures how a contour's tone changes while it sounds, from a power spectrogram stored frame
 * after frame. One pass reads the power near the first harmonics of each pitched frame, keeps
 * their balance in dB under the strongest, and fits a line to the upper harmonics' level against
 * the fundamental. A second pass averages how far the kept balances move.
 */
#include "analysis/stems/timbre_cues.h"

#include "analysis/stems/correlation.h"
#include "analysis/stems/octave_evidence.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace vellory {

namespace {

constexpr int kTimbreHarmonics = 6;
constexpr double kTimbreFloorDb = -40; // a harmonic this far under the frame's strongest counts as this
constexpr int kTimbreLag = 2;          // frames between the balances compared

// The tiny addend keeps the logarithm finite: a ratio of 0 gives -300 dB.
double timbreDb(double power) { return 10 * std::log10(power + 1e-30); }

} // namespace

TimbreCues timbreCues(const PitchContour &contour, std::span<const float> power, int bins, double binHz)
{
    const size_t n = contour.cents.size();
    std::vector<std::array<double, kTimbreHarmonics>> balance(n);
    std::vector<bool> heard(n, false);
    LineFit tilt; // of the upper harmonics against the fundamental, frame by frame
    for (size_t i = 0; i < n; ++i) {
        if (std::isnan(contour.cents[i]))
            continue;
        const size_t frame = size_t(contour.first) + i;
        if ((frame + 1) * size_t(bins) > power.size())
            break;
        const float *p = power.data() + frame * size_t(bins);
        const double hz = contourHz(contour.cents[i]);
        std::array<double, kTimbreHarmonics> h{};
        double strongest = 0, upper = 0;
        for (int k = 0; k < kTimbreHarmonics; ++k) {
            h[size_t(k)] = nearPartialAt(p, bins, binHz, (k + 1) * hz).power;
            strongest = std::max(strongest, h[size_t(k)]);
            if (k > 0)
                upper += h[size_t(k)];
        }
        // Without a fundamental the ratio below would divide by zero; the frame stays unheard, so
        // the flux skips its pairs too.
        if (strongest <= 0 || h[0] <= 0)
            continue;
        for (int k = 0; k < kTimbreHarmonics; ++k)
            balance[i][size_t(k)] = std::max(kTimbreFloorDb, timbreDb(h[size_t(k)] / strongest));
        heard[i] = true;
        tilt.add(double(i), timbreDb(upper / h[0]));
    }
    TimbreCues cues;
    // The slope is in dB per frame, negated so that darkening is positive: -0.5 over 41 frames
    // gives 20 dB.
    if (tilt.n >= 3 && tilt.fits())
        cues.darkensDb = std::clamp(-tilt.slope() * double(n - 1), -60.0, 60.0);
    double flux = 0, steps = 0;
    // Starting at the lag keeps the unsigned index from wrapping below zero.
    for (size_t i = kTimbreLag; i < n; ++i)
        if (heard[i] && heard[i - kTimbreLag]) {
            double moved = 0;
            for (int k = 0; k < kTimbreHarmonics; ++k)
                moved += std::fabs(balance[i][size_t(k)] - balance[i - kTimbreLag][size_t(k)]);
            // One harmonic moving 12 dB while the other five hold still adds 2 dB.
            flux += moved / kTimbreHarmonics, steps += 1;
        }
    cues.fluxDb = steps > 0 ? flux / steps : 0;
    return cues;
}

} // namespace vellory
