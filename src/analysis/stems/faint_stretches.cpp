/*
 * Cuts a contour into stretches wherever its level leaps, then marks the frames of faint stretches
 * that the caller's test does not accept as singing. The stretches keep the recording's frame
 * numbers, which is how a verdict on one is mapped back to the contour's own indices.
 */
#include "analysis/stems/faint_stretches.h"

#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

constexpr double kGateJumpDb = 30;   // a level step this sudden is the gate, not the source
constexpr double kFaintDb = 30;      // a stretch this far under the contour's loudest is faint
constexpr int kJudgedFrames = 8;     // frames a faint stretch needs to be judged on its own

double levelDb(double power) { return 10 * std::log10(power + 1e-30); }

// Takes the half-open range [from, to) and moves `first` along with it, so frame numbers stay
// comparable with the whole contour's.
PitchContour stretchOf(const PitchContour &c, size_t from, size_t to)
{
    const auto part = [from, to](const std::vector<double> &v) {
        return std::vector<double>(v.begin() + std::ptrdiff_t(from), v.begin() + std::ptrdiff_t(to));
    };
    PitchContour out;
    out.first = c.first + int(from);
    out.cents = part(c.cents);
    out.salience = part(c.salience);
    out.share = part(c.share);
    out.power = part(c.power);
    return out;
}

double medianLevelDb(const PitchContour &c)
{
    std::vector<double> db;
    for (size_t i = 0; i < c.cents.size(); ++i)
        if (!std::isnan(c.cents[i]))
            db.push_back(levelDb(c.power[i]));
    // The same value `levelDb` gives for zero power, so a stretch without pitch ranks as silence.
    if (db.empty())
        return -300;
    std::nth_element(db.begin(), db.begin() + std::ptrdiff_t(db.size() / 2), db.end());
    return db[db.size() / 2];
}

} // namespace

std::vector<PitchContour> splitAtLevelJumps(const PitchContour &c, double jumpDb)
{
    std::vector<PitchContour> out;
    size_t from = 0, lastPitched = SIZE_MAX;
    for (size_t i = 0; i < c.cents.size(); ++i) {
        if (std::isnan(c.cents[i]))
            continue;
        // The comparison is with the last pitched frame, however long ago, so a jump across a gap
        // is still found.
        if (lastPitched != SIZE_MAX && std::fabs(levelDb(c.power[i]) - levelDb(c.power[lastPitched])) >= jumpDb) {
            // Unpitched frames between the two sides go to neither stretch: with pitch up to frame
            // 4 and a jump at frame 7, frames 5 and 6 are dropped.
            out.push_back(stretchOf(c, from, lastPitched + 1));
            from = i;
        }
        lastPitched = i;
    }
    // The closing stretch is added unconditionally, so the result always holds at least one.
    out.push_back(stretchOf(c, from, c.cents.size()));
    return out;
}

std::vector<bool> faintStretchesNotVoice(const PitchContour &c, const std::function<bool(const ContourCues &)> &singsOnItsOwn)
{
    std::vector<bool> out(c.cents.size(), false);
    const std::vector<PitchContour> stretches = splitAtLevelJumps(c, kGateJumpDb);
    if (stretches.size() < 2)
        return out;
    std::vector<double> medians;
    for (const PitchContour &s : stretches)
        medians.push_back(medianLevelDb(s));
    const double loudest = *std::max_element(medians.begin(), medians.end());
    for (size_t k = 0; k < stretches.size(); ++k) {
        // The loudest stretch can never be faint by this test. With medians of -20 and -55 dB the
        // limit is -50, so only the second is judged.
        if (medians[k] > loudest - kFaintDb)
            continue;
        const ContourCues cues = contourCues(stretches[k]);
        if (cues.count < kJudgedFrames || singsOnItsOwn(cues))
            continue;
        // Gaps inside the stretch are marked too, while the frames dropped between stretches stay
        // false.
        std::fill(out.begin() + (stretches[k].first - c.first),
                  out.begin() + (stretches[k].first - c.first) + std::ptrdiff_t(stretches[k].cents.size()), true);
    }
    return out;
}

} // namespace vellory
