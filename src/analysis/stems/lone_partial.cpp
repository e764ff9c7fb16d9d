#include "analysis/stems/lone_partial.h"

#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

// Set on the sung voices, hum, talk and the instruments' own high partials: with these, a
// partial in the lone band stands alone in few frames of theirs. A high voice's second harmonic
// has no neighbour in its octave, only its fundamental under it.
constexpr double kLoneOverOthersDb = 15; // over every other partial of its octave and its harmonics
constexpr double kLoneUnderLoudestDb = 12; // and no further than this under the frame's loudest
constexpr double kLoneHarmonicCents = 35;
// The tracker's held tests (voice_pitch.cpp), set on the sung voices and the instruments: a held
// note lasts a quarter of a second, holds a fifth of its frames' partials, and its level falls in
// fewer steps than this and does not fade evenly along a line like a struck or plucked note's.
constexpr size_t kLoneHeldFrames = 12;
constexpr double kLoneHeldShare = 0.2;
constexpr double kLoneHeldFalls = 0.6;
constexpr double kLoneDecayDb = 5, kLoneDecayWobbleDb = 1.5;
constexpr size_t kLoneOnsetFrames = 4; // where a contour's onset peaks (the judge's attack input)
} // namespace

bool mayStandAlone(float power, float loudest)
{
    return power > 0 && double(power) >= double(loudest) * std::pow(10.0, -kLoneUnderLoudestDb / 10);
}

namespace {
// In the band a lone tone keeps to, and near enough the frame's loudest partial.
bool mayBeALoneTone(std::span<const PartialLevel> partials, const PartialLevel &p)
{
    if (p.hz < lonePartialLowHz || p.hz > lonePartialTopHz)
        return false;
    float loudest = 0;
    for (const PartialLevel &q : partials)
        loudest = std::max(loudest, q.power);
    return mayStandAlone(p.power, loudest);
}
} // namespace

bool standsAlone(std::span<const PartialLevel> partials, size_t i)
{
    const PartialLevel &p = partials[i];
    if (!mayBeALoneTone(partials, p))
        return false;
    const double most = double(p.power) * std::pow(10.0, -kLoneOverOthersDb / 10);
    for (size_t j = 0; j < partials.size(); ++j) {
        const PartialLevel &q = partials[j];
        if (j == i || double(q.power) < most)
            continue;
        const double ratio = q.hz / p.hz;
        bool related = ratio > 1 / std::sqrt(2.0) && ratio < std::sqrt(2.0);
        for (double m : {2.0, 3.0, 1 / 2.0, 1 / 3.0})
            related = related || std::fabs(1200 * std::log2(ratio / m)) < kLoneHarmonicCents;
        if (related)
            return false;
    }
    return true;
}

bool carriesALoneTone(std::span<const PartialLevel> partials, size_t i, std::span<const double> toneHz, double stepCents)
{
    const PartialLevel &p = partials[i];
    if (toneHz.empty() || !mayBeALoneTone(partials, p))
        return false;
    // Still no harmonic of a pitch under it, and still over the partials come near it in its octave.
    const double most = double(p.power) * std::pow(10.0, -kLoneOverOthersDb / 10);
    for (const PartialLevel &q : partials) {
        for (double m : {1 / 2.0, 1 / 3.0})
            if (double(q.power) >= most && std::fabs(1200 * std::log2(q.hz / p.hz / m)) < kLoneHarmonicCents)
                return false;
        if (q.power > p.power && q.hz > p.hz / std::sqrt(2.0) && q.hz < p.hz * std::sqrt(2.0))
            return false;
    }
    for (double hz : toneHz)
        if (std::fabs(1200 * std::log2(p.hz / hz)) <= stepCents)
            return true;
    return false;
}

bool aloneOnItsSeries(double power, double rest) { return rest < power * std::pow(10.0, -kLoneOverOthersDb / 10); }

bool holdsAsALoneTone(const ContourCues &q)
{
    return q.count >= int(kLoneHeldFrames) && q.share >= kLoneHeldShare && q.fallShare < kLoneHeldFalls &&
           !(q.levelFallDb >= kLoneDecayDb && q.levelWobbleDb < kLoneDecayWobbleDb);
}

bool diesFromItsOnset(const PitchContour &c)
{
    const std::vector<double> &level = c.power;
    if (level.empty())
        return false;
    // The onset's peak: the loudest of its first frames.
    const size_t peak = size_t(std::max_element(level.begin(), level.begin() + std::min<size_t>(level.size(), kLoneOnsetFrames)) -
                               level.begin());
    double later = 0;
    int n = 0;
    for (size_t i = peak + kLoneHeldFrames - 2; i <= peak + kLoneHeldFrames + 2 && i < level.size(); ++i)
        if (!std::isnan(c.cents[i]))
            later += level[i], ++n;
    return n > 0 && later / n < level[peak] * std::pow(10.0, -kLoneDecayDb / 10);
}

bool isUndertoneOf(double lowHz, double toneHz)
{
    if (lowHz <= 0 || toneHz <= lowHz)
        return false;
    const double ratio = toneHz / lowHz, whole = std::round(ratio);
    return whole >= 2 && whole <= 10 && std::fabs(1200 * std::log2(ratio / whole)) < kLoneHarmonicCents;
}

bool isLonePartialLine(const PitchContour &c)
{
    double sum = 0;
    int n = 0;
    for (double cents : c.cents)
        if (!std::isnan(cents))
            sum += cents, ++n;
    return n > 0 && contourHz(sum / n) > lonePartialLowHz;
}

} // namespace vellory
