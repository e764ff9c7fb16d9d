#include "analysis/stems/singer_entry.h"

#include "analysis/stems/correlation.h"
#include "analysis/stems/held_voice.h"

#include <algorithm>
#include <cmath>

namespace vellory {
namespace {

constexpr int kEntryDyingFrames = 8;   // the struck note's fall before the singer comes in
constexpr int kEntryOnsetFrames = 4;   // the frames a strum's peak falls in
constexpr int kEntryHeldFrames = 12;   // a quarter second of the voice holding after it
constexpr double kEntryDyingDb = 0.15; // dB a frame a struck note falls at least while it rings
constexpr double kEntryLiftDb = 3;     // how far the held level rises over the dying line
constexpr double kEntryMoreMovement = 1.5; // how much more the pitch moves once the voice is in
// The voice goes on at least half a second past its entry: a bass note's shorter hold after its
// fall is its sound's own sustain.
constexpr int kEntryTailFrames = 2 * kEntryHeldFrames;

// Least-squares line through the level (dB) of frames [from, to); false where too few are pitched.
bool entryLevelLine(const PitchContour &c, int from, int to, double &slope, double &at0)
{
    LineFit line;
    for (int i = from; i < to; ++i)
        if (!std::isnan(c.cents[size_t(i)]) && c.power[size_t(i)] > 0)
            line.add(i, 10 * std::log10(c.power[size_t(i)]));
    if (line.n < 0.75 * (to - from) || line.n < 3 || !line.fits())
        return false;
    slope = line.slope();
    at0 = line.at(0);
    return true;
}

// The mean pitch step (cents) between pitched neighbours of frames [from, to).
double meanStepCents(const PitchContour &c, int from, int to)
{
    double sum = 0;
    int steps = 0;
    for (int i = from + 1; i < to; ++i)
        if (!std::isnan(c.cents[size_t(i)]) && !std::isnan(c.cents[size_t(i - 1)]))
            sum += std::fabs(c.cents[size_t(i)] - c.cents[size_t(i - 1)]), ++steps;
    return steps ? sum / steps : 0;
}

} // namespace

int singerEntryFrame(const PitchContour &contour)
{
    const int n = int(contour.cents.size());
    int best = -1;
    double bestLift = kEntryLiftDb;
    if (n < kEntryDyingFrames + kEntryTailFrames)
        return -1;
    // A struck note dies from its onset: the line runs from the loudest of its first frames.
    const auto onset = std::max_element(contour.power.begin(), contour.power.begin() + kEntryOnsetFrames);
    const int peak = int(onset - contour.power.begin());
    for (int j = peak + kEntryDyingFrames; j + kEntryTailFrames <= n; ++j) {
        double dyingSlope = 0, dyingAt0 = 0, heldSlope = 0, heldAt0 = 0;
        if (!entryLevelLine(contour, peak, j, dyingSlope, dyingAt0) || dyingSlope > -kEntryDyingDb)
            continue;
        if (!entryLevelLine(contour, j, j + kEntryHeldFrames, heldSlope, heldAt0) || heldSlope < -kEntryDyingDb / 3)
            continue;
        // The level lifts off the dying line at the entry itself, not at a strum a few frames on,
        // and the held level's mean lies over where the dying note would have been, midway through.
        const double entryDb = 10 * std::log10(std::max(contour.power[size_t(j)], 1e-30));
        if (std::isnan(contour.cents[size_t(j)]) || entryDb - (dyingAt0 + dyingSlope * j) < 0.5 * kEntryLiftDb)
            continue;
        // A voice's pitch moves more from frame to frame than the struck note's it joins.
        if (meanStepCents(contour, j, j + kEntryHeldFrames) < kEntryMoreMovement * meanStepCents(contour, peak, j))
            continue;
        const double mid = j + 0.5 * (kEntryHeldFrames - 1);
        const double heldMean = heldAt0 + heldSlope * mid; // a line's value at its frames' middle is their mean
        const double lift = heldMean - (dyingAt0 + dyingSlope * mid);
        if (lift >= bestLift)
            best = j, bestLift = lift;
    }
    return best;
}

int voiceJoinFrame(const PitchContour &contour)
{
    const int entry = singerEntryFrame(contour);
    return entry >= 0 ? entry : voiceHeldOverNoteFrame(contour);
}

int voiceJoinFrame(const PitchContour &contour, std::span<const float> power, int bins, double binHz)
{
    const int join = voiceJoinFrame(contour);
    return join >= 0 ? join : voiceHeldInUpperHarmonicsFrame(contour, power, bins, binHz);
}

namespace {

template<typename JoinFrame>
std::vector<PitchContour> cutAt(std::vector<PitchContour> contours, const std::vector<bool> &voiced, const JoinFrame &joinFrame)
{
    const size_t count = contours.size();
    for (size_t k = 0; k < count; ++k) {
        const int j = voiced[k] ? -1 : joinFrame(contours[k]);
        if (j < 0)
            continue;
        contours.push_back(cutOffTail(contours[k], j)); // may invalidate references into `contours`
    }
    return contours;
}

} // namespace

std::vector<PitchContour> cutAtSingersEntries(std::vector<PitchContour> contours, const std::vector<bool> &voiced)
{
    return cutAt(std::move(contours), voiced, [](const PitchContour &c) { return voiceJoinFrame(c); });
}

std::vector<PitchContour> cutAtSingersEntries(std::vector<PitchContour> contours, const std::vector<bool> &voiced,
                                              std::span<const float> power, int bins, double binHz)
{
    return cutAt(std::move(contours), voiced, [&](const PitchContour &c) { return voiceJoinFrame(c, power, bins, binHz); });
}

} // namespace vellory
