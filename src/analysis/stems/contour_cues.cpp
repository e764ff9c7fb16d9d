/*
 * Boils a pitch contour down to a handful of numbers about how its pitch and level move, then
 * draws two judgements from such data. Frames without a pitch hold NaN in `cents`, and the
 * calculations skip them, so a gap adds nothing to a sum. `contourCues` smooths the pitch twice,
 * lightly for travel and range and heavily to part slow wander from quick flicker, and fits a line
 * to the level in dB. `beatsBrieflyAsItDies` works on those cues alone, while
 * `levelFateWithOthers` goes back to the contours and compares level changes on their shared frame
 * numbers.
 */
#include "analysis/stems/contour_cues.h"

#include "analysis/stems/correlation.h"

#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

constexpr double kCueFallRatio = 0.99; // a level that fell from one frame to the next
constexpr int kCueHeavyReach = 3;      // frames either side of the heavily smoothed pitch
constexpr int kFateSpan = 2;             // frames over which a level change is read
constexpr double kFateRelatedCents = 40; // pitches this close to a whole ratio are one source's
constexpr int kBriefFrames = 12;         // shorter than a held note
constexpr double kBriefDyingFalls = 0.52; // a level falling in this share of frames dies like a string's
constexpr double kBriefFlicker = 3;      // quick flicker this many times the slow wander: beating partials
constexpr double kBriefStillRange = 100; // about a pitch that keeps within a semitone

// The mean of the pitches within `reach` frames of each frame that has one.
std::vector<double> smoothedCents(const std::vector<double> &cents, size_t reach)
{
    const size_t n = cents.size();
    std::vector<double> out(n, NAN);
    for (size_t i = 0; i < n; ++i) {
        if (std::isnan(cents[i]))
            continue;
        // The frame itself has a pitch and lies in its own window, so `used` ends at 1 or more.
        // Gaps stay NaN, which keeps the number of smoothed values equal to the number of pitched
        // frames.
        double sum = 0;
        int used = 0;
        for (size_t j = i >= reach ? i - reach : 0; j <= std::min(n - 1, i + reach); ++j) {
            if (!std::isnan(cents[j]))
                sum += cents[j], ++used;
        }
        out[i] = sum / used;
    }
    return out;
}

// Root mean square of `v` around a straight line through it.
double spreadAroundLine(const std::vector<double> &v)
{
    // A single point gives a flat line through itself, so its spread is 0.
    LineFit line;
    for (size_t i = 0; i < v.size(); ++i) {
        if (!std::isnan(v[i]))
            line.add(double(i), v[i]);
    }
    if (line.n == 0)
        return 0;
    double sum = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        if (!std::isnan(v[i]))
            sum += (v[i] - line.at(double(i))) * (v[i] - line.at(double(i)));
    }
    return std::sqrt(sum / line.n);
}

// Its level's change in dB from `kFateSpan` frames before frame `t`; NaN where either is missing.
double levelChangeAt(const PitchContour &c, int t)
{
    // Frame numbers here are the recording's, not indices into the contour. The first `kFateSpan`
    // frames have no earlier frame to compare with and give NaN; a gap between the two ends is not
    // looked at.
    if (t - kFateSpan < c.first || t > c.last())
        return NAN;
    const size_t i = size_t(t - c.first);
    if (std::isnan(c.cents[i]) || std::isnan(c.cents[i - kFateSpan]))
        return NAN;
    return 10 * std::log10((c.power[i] + 1e-20) / (c.power[i - kFateSpan] + 1e-20));
}

} // namespace

ContourCues contourCues(const PitchContour &c)
{
    ContourCues cues;
    const size_t n = c.cents.size();
    double shareSum = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!std::isnan(c.cents[i]))
            ++cues.count, shareSum += c.share[i];
    }
    // With no pitched frame the defaults stand, and the divisions by `count` below are never
    // reached.
    if (cues.count == 0)
        return cues;
    cues.share = shareSum / cues.count;

    const std::vector<double> smooth = smoothedCents(c.cents, 1);
    double travel = 0, lowest = 1e9, highest = -1e9;
    for (size_t i = 0; i < n; ++i) {
        if (std::isnan(smooth[i]))
            continue;
        lowest = std::min(lowest, smooth[i]);
        highest = std::max(highest, smooth[i]);
        // Only neighbouring pitched frames make a step, so a leap across a gap widens `range` but
        // adds nothing to `meanStep`.
        if (i > 0 && !std::isnan(smooth[i - 1])) {
            travel += std::fabs(smooth[i] - smooth[i - 1]);
            ++cues.steps;
        }
    }
    cues.meanStep = cues.steps ? travel / cues.steps : 0.0;
    cues.range = highest - lowest;

    const std::vector<double> heavy = smoothedCents(c.cents, kCueHeavyReach);
    cues.slowWanderCents = spreadAroundLine(heavy);
    double heavySum = 0, heavySquares = 0;
    for (double v : heavy) {
        if (!std::isnan(v))
            heavySum += v, heavySquares += v * v;
    }
    const double heavyMean = heavySum / cues.count;
    // Rounding can push the variance of a perfectly still pitch just below zero, and the square
    // root would then be NaN.
    cues.driftCents = std::sqrt(std::max(0.0, heavySquares / cues.count - heavyMean * heavyMean));
    double fast = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!std::isnan(heavy[i]))
            fast += (c.cents[i] - heavy[i]) * (c.cents[i] - heavy[i]);
    }
    cues.fastJitterCents = std::sqrt(fast / cues.count);

    int falls = 0, compared = 0;
    for (size_t i = 1; i < n; ++i) {
        if (std::isnan(c.cents[i]) || std::isnan(c.cents[i - 1]))
            continue;
        ++compared;
        // Power must drop by more than 1% to count: from 1.0 to 0.985 is a fall, to 0.995 is not.
        falls += c.power[i] < kCueFallRatio * c.power[i - 1];
    }
    cues.fallShare = compared ? double(falls) / compared : 1.0;

    std::vector<double> levelDb(n, NAN);
    for (size_t i = 0; i < n; ++i) {
        if (!std::isnan(c.cents[i]))
            levelDb[i] = 10 * std::log10(c.power[i] + 1e-30);
    }
    LineFit level;
    size_t firstFrame = n, lastFrame = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!std::isnan(levelDb[i]))
            level.add(double(i), levelDb[i]), firstFrame = std::min(firstFrame, i), lastFrame = i;
    }
    // Both ends are read off the fitted line, so one odd frame at the edge matters little. A line
    // going from -20 to -32 dB gives 12; a rising level gives a negative value.
    cues.levelFallDb = level.at(double(firstFrame)) - level.at(double(lastFrame));
    cues.levelWobbleDb = spreadAroundLine(levelDb);
    return cues;
}

bool beatsBrieflyAsItDies(const ContourCues &q)
{
    // With 11 unbroken frames there are 10 comparisons, so 6 falls are needed, as 5 give only 0.5.
    // The flicker test is strict, so a contour with no movement at all fails it.
    return q.count < kBriefFrames && q.fallShare >= kBriefDyingFalls && q.range < kBriefStillRange &&
           q.fastJitterCents > kBriefFlicker * q.slowWanderCents;
}

double levelFateWithOthers(const std::vector<PitchContour> &contours, size_t k, int leastFrames)
{
    const PitchContour &c = contours[k];
    std::vector<double> fates;
    for (size_t j = 0; j < contours.size(); ++j) {
        const PitchContour &o = contours[j];
        // Starting `kFateSpan` frames into the overlap gives both contours an earlier frame to
        // compare with. Contours over frames 10 to 30 and 20 to 40 are compared from 22 to 30,
        // which is 9 frames.
        const int from = std::max(c.first, o.first) + kFateSpan, to = std::min(c.last(), o.last());
        if (j == k || to - from + 1 < leastFrames)
            continue;
        double apart = 0;
        int both = 0;
        for (int t = from; t <= to; ++t) {
            const double a = c.cents[size_t(t - c.first)], b = o.cents[size_t(t - o.first)];
            if (!std::isnan(a) && !std::isnan(b))
                apart += std::fabs(a - b), ++both;
        }
        if (both < leastFrames)
            continue;
        if (centsOffAWholeRatio(apart / both, 0) < kFateRelatedCents)
            continue;
        // The means are not subtracted, unlike in `correlationOf`. Two levels that both fall by a
        // steady 1 dB therefore agree fully (1), where a centred correlation would see no
        // variation and give 0.
        double xy = 0, xx = 0, yy = 0;
        int used = 0;
        for (int t = from; t <= to; ++t) {
            const double x = levelChangeAt(c, t), y = levelChangeAt(o, t);
            if (!std::isnan(x) && !std::isnan(y))
                xy += x * y, xx += x * x, yy += y * y, ++used;
        }
        // A change needs a pitch at both of its ends, so a gap costs more changes than frames; the
        // bound is eased by `kFateSpan` for that. Levels that never change are left out, as they
        // would divide by zero.
        if (used >= leastFrames - kFateSpan && xx > 0 && yy > 0)
            fates.push_back(xy / std::sqrt(xx * yy));
    }
    if (fates.empty())
        return NAN;
    // For an even number of fates this takes the upper of the middle two: the third smallest of
    // four.
    std::nth_element(fates.begin(), fates.begin() + std::ptrdiff_t(fates.size() / 2), fates.end());
    return fates[fates.size() / 2];
}

} // namespace vellory
