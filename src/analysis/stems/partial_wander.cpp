#include "analysis/stems/partial_wander.h"

#include "analysis/stems/octave_evidence.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace vellory {

namespace {

constexpr int kWanderPartials = 8;        // the partials read, under kWanderTopHz
constexpr double kWanderTopHz = 5000;
constexpr double kWanderFollowCents = 30; // a peak this near its place is the partial's
constexpr double kWanderClearDb = 20;     // a partial read stands this far over the floor beside it
// The power of the five bins about a peak over the peak's own: 1.5 for one sinusoid through a
// Hann window wherever it falls between bins; a second partial within them widens it.
constexpr double kWanderLoneWidth = 1.65;
constexpr int kWanderAgreeing = 3;   // partials a frame's agreed pitch needs
constexpr int kWanderCourse = 6;     // frames either side of the slow course an offset is taken about
constexpr int kWanderLeastReads = 12; // frames a partial's wander needs
constexpr int kWanderLeastFrames = 16; // and the contour
// Over the sung, breathy and hummed voices alone of the trainer's memos (no bowed string heard),
// a contour's partials wander at most 3.9 cents.
constexpr double kVoiceWanderCents = 4;
// Their balance (followedBalanceFlutterDb) flutters at most 1.6 dB; past that with the wander
// above, a voice's over the guitars, keys and drums does in 0.3 % of its frames.
constexpr double kSectionFlutterDb = 1.6;

// The bins' power about the peak nearest `bin` against the peak's own, fitted as a parabola in
// log power; NaN at the spectrum's edge.
double wanderPeakWidth(const float *p, int bins, int bin)
{
    if (bin < 3 || bin + 3 >= bins)
        return NAN;
    const double a = std::log(double(p[bin - 1]) + 1e-30), b = std::log(double(p[bin]) + 1e-30),
                 c = std::log(double(p[bin + 1]) + 1e-30);
    const double bend = a - 2 * b + c;
    const double top = bend < 0 ? b - (a - c) * (a - c) / (8 * bend) : b;
    double sum = 0;
    for (int k = bin - 2; k <= bin + 2; ++k)
        sum += double(p[k]);
    return sum / std::exp(top);
}

// A frame's partial h (from 1), in Hz where it is clear and follows the contour, else NaN.
double wanderClearPartialHz(const float *p, int bins, double binHz, double hz, int h)
{
    const double place = h * hz;
    const double peak = partialHzNear(p, bins, binHz, place);
    if (peak <= 0)
        return NAN;
    const double follow = std::max(kWanderFollowCents, 1200 * std::log2(1 + 0.4 * binHz / place));
    if (std::fabs(1200 * std::log2(peak / place)) > follow)
        return NAN;
    const int at = int(std::lround(place / binHz));
    if (at < 7 || at + 7 >= bins)
        return NAN;
    const double floor = std::max(std::min({p[at - 6], p[at - 5], p[at - 4], p[at - 3]}),
                                  std::min({p[at + 3], p[at + 4], p[at + 5], p[at + 6]}));
    const double level = double(nearPartialAt(p, bins, binHz, place).power);
    if (10 * std::log10((level + 1e-30) / (floor + 1e-30)) < kWanderClearDb)
        return NAN;
    if (!(wanderPeakWidth(p, bins, int(std::lround(peak / binHz))) <= kWanderLoneWidth))
        return NAN;
    return peak;
}

// The spread of `x` about its moving mean over kWanderCourse frames either side; NaN where too
// few frames hold it.
double wanderSpreadAboutCourse(const std::vector<double> &x)
{
    double squares = 0;
    int n = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        if (std::isnan(x[i]))
            continue;
        double sum = 0;
        int around = 0;
        for (size_t j = i > size_t(kWanderCourse) ? i - size_t(kWanderCourse) : 0; j < std::min(x.size(), i + kWanderCourse + 1); ++j)
            if (!std::isnan(x[j]))
                sum += x[j], ++around;
        if (around < kWanderCourse)
            continue;
        const double off = x[i] - sum / around;
        squares += off * off, ++n;
    }
    return n >= kWanderLeastReads ? std::sqrt(squares / n) : NAN;
}

} // namespace

double partialWanderCents(const PitchContour &c, std::span<const float> power, int bins, double binHz)
{
    if (std::count_if(c.cents.begin(), c.cents.end(), [](double x) { return !std::isnan(x); }) < kWanderLeastFrames)
        return NAN;
    using Partials = std::array<double, kWanderPartials>;
    std::vector<Partials> hz(c.cents.size());
    std::vector<double> agreed(c.cents.size(), NAN);
    for (size_t i = 0; i < c.cents.size(); ++i) {
        hz[i].fill(NAN);
        if (std::isnan(c.cents[i]))
            continue;
        const float *p = power.data() + size_t(c.first + int(i)) * size_t(bins);
        const double f0 = contourHz(c.cents[i]);
        std::vector<double> each;
        for (int h = 1; h <= kWanderPartials && h * f0 < kWanderTopHz; ++h) {
            hz[i][size_t(h - 1)] = wanderClearPartialHz(p, bins, binHz, f0, h);
            if (!std::isnan(hz[i][size_t(h - 1)]))
                each.push_back(hz[i][size_t(h - 1)] / h);
        }
        if (int(each.size()) < kWanderAgreeing)
            continue;
        std::nth_element(each.begin(), each.begin() + std::ptrdiff_t(each.size() / 2), each.end());
        agreed[i] = each[each.size() / 2];
    }
    std::vector<double> spreads;
    for (int h = 1; h <= kWanderPartials; ++h) {
        std::vector<double> offset(c.cents.size(), NAN);
        for (size_t i = 0; i < c.cents.size(); ++i)
            if (!std::isnan(agreed[i]) && !std::isnan(hz[i][size_t(h - 1)]))
                offset[i] = 1200 * std::log2(hz[i][size_t(h - 1)] / (h * agreed[i]));
        const double spread = wanderSpreadAboutCourse(offset);
        if (!std::isnan(spread))
            spreads.push_back(spread);
    }
    if (spreads.size() < 2)
        return NAN;
    std::nth_element(spreads.begin(), spreads.begin() + std::ptrdiff_t(spreads.size() / 2), spreads.end());
    return spreads[spreads.size() / 2];
}

bool wandersLikeASection(double cents) { return cents > kVoiceWanderCents; }

bool wandersThroughout(const PitchContour &contour, std::span<const float> power, int bins, double binHz)
{
    PitchContour early = contour, late = contour;
    for (size_t i = 0; i < contour.cents.size(); ++i)
        (i < contour.cents.size() / 2 ? late : early).cents[i] = NAN;
    const auto wanders = [&](const PitchContour &half) {
        const double cents = partialWanderCents(half, power, bins, binHz);
        return std::isnan(cents) || wandersLikeASection(cents);
    };
    return wanders(early) && wanders(late);
}

bool beatsLikeASection(double wanderCents, double flutterDb)
{
    return wandersLikeASection(wanderCents) && flutterDb > kSectionFlutterDb;
}

} // namespace vellory
