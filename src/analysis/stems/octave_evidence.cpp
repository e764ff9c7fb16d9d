#include "analysis/stems/octave_evidence.h"

#include "analysis/stems/correlation.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vellory {

namespace {

constexpr float kPartialOverNoise = 10;     // a partial stands this far over the bins a few away on either side
constexpr double kHalfPitchCents = 30;      // a partial this close to half a contour's pitch sits on it
constexpr double kHalfPitchShare = 0.5;     // in at least this share of the contour's frames
constexpr double kHalfwayUnderWholeDb = -5; // half-way partials this loud beside the harmonics, on average
constexpr double kHalfwayFalls = 0.7;       // and the share of frames in which their level may fall
constexpr double kMergedHalfCents = 120;    // a partial this close to half a contour's pitch may hold its fundamental
constexpr double kThirdShare = 0.6;         // frames with a partial there and at the third harmonic, at least
constexpr double kThirdFalls = 0.55;        // and the share of steps in which the third's level may fall
constexpr int kBeforeFrom = 2, kBeforeTo = 5; // frames before a contour's first, past the window's smear into it
constexpr int kBeforeLeast = 3;               // in which a partial at half its pitch already sounds
constexpr double kOddFollowShare = 0.6;       // frames with a partial near half the pitch and odd ones above, at least
constexpr int kOddFollowLeast = 12;
constexpr double kOddFollowCorrelation = 0.85; // how closely the odd partials' pitch moves with the contour's
constexpr double kOddFollowSpreadCents = 3;    // the contour's pitch must drift this much for that to tell,
constexpr double kOddFollowHeldCents = 15;     // and no more: a held note, not a glide that moves every partial near it
constexpr int kReadDownGapFrames = 5;          // frames read down this near one another make one stretch

double powerDb(float power) { return 10 * std::log10(double(power) + 1e-30); }

} // namespace

NearPartial nearPartialAt(const float *p, int bins, double binHz, double hz)
{
    const int at = int(std::lround(hz / binHz));
    if (at < 7 || at + 7 >= bins)
        return {};
    int k = at;
    if (p[at - 1] > p[k])
        k = at - 1;
    if (p[at + 1] > p[k])
        k = at + 1;
    const float peak = p[k];
    if (peak <= p[k - 1] || peak < p[k + 1])
        return {peak, false}; // the slope of a partial further away
    const float around = std::max(std::min({p[at - 6], p[at - 5], p[at - 4], p[at - 3]}),
                                  std::min({p[at + 3], p[at + 4], p[at + 5], p[at + 6]}));
    return {peak, peak > kPartialOverNoise * around};
}

double partialHzNear(const float *p, int bins, double binHz, double hz)
{
    if (!nearPartialAt(p, bins, binHz, hz).standsOut)
        return 0;
    const int at = int(std::lround(hz / binHz));
    int k = at;
    if (p[at - 1] > p[k])
        k = at - 1;
    if (p[at + 1] > p[k])
        k = at + 1;
    const double a = std::log(double(p[k - 1]) + 1e-30), b = std::log(double(p[k]) + 1e-30),
                 c = std::log(double(p[k + 1]) + 1e-30);
    const double den = a - 2 * b + c;
    return (k + (den < 0 ? std::clamp(0.5 * (a - c) / den, -0.5, 0.5) : 0.0)) * binHz;
}

namespace {

// Whether a partial stands out within `cents` of `hz`: a partial of the pitch there, not only near it.
bool partialWithin(const float *p, int bins, double binHz, double hz, double cents)
{
    const double at = partialHzNear(p, bins, binHz, hz);
    return at > 0 && std::fabs(1200 * std::log2(at / hz)) < cents;
}

struct Halfway
{
    bool measured = false;
    double halfShare = 0;   // share of frames with a partial at half the pitch
    double underDb = -300;  // mean level of the half-way partials against the harmonics
    double fallShare = 1;   // share of frame-to-frame steps in which their level fell
};

// Walks a contour's frames in turn: `gap()` at each skipped one and `frame(cents, hz, p)` at each
// other, with its pitch (as the contour holds it, and in Hz) and its powers. Returns how many
// frames it saw; 0 where half the pitch falls under the pitch floor (no octave under it to hear),
// stopping at the first such frame.
template <class Frame, class Gap>
int visitFrames(const PitchContour &c, std::span<const float> power, int bins, Frame frame, Gap gap)
{
    int count = 0;
    for (size_t i = 0; i < c.cents.size(); ++i) {
        if (std::isnan(c.cents[i])) {
            gap();
            continue;
        }
        const double hz = contourHz(c.cents[i]);
        if (hz / 2 < pitchContourFloorHz)
            return 0;
        ++count;
        frame(c.cents[i], hz, power.data() + size_t(c.first + int(i)) * size_t(bins));
    }
    return count;
}

Halfway halfwayOf(const PitchContour &c, std::span<const float> power, int bins, double binHz)
{
    int half = 0, falls = 0, steps = 0;
    double halfwayUnderDb = 0, lastHalfway = -1;
    const int count = visitFrames(
        c, power, bins,
        [&](double, double hz, const float *p) {
            half += partialWithin(p, bins, binHz, hz / 2, kHalfPitchCents);
            double db = 0, halfway = 0;
            for (double m : {0.5, 1.5, 2.5}) {
                const float v = nearPartialAt(p, bins, binHz, m * hz).power;
                db += powerDb(v);
                halfway += v;
            }
            for (double m : {1.0, 2.0, 3.0})
                db -= powerDb(nearPartialAt(p, bins, binHz, m * hz).power);
            halfwayUnderDb += db / 3;
            if (lastHalfway >= 0)
                ++steps, falls += halfway < 0.99 * lastHalfway;
            lastHalfway = halfway;
        },
        [&] { lastHalfway = -1; });
    if (count == 0 || steps == 0)
        return {};
    return {true, double(half) / count, halfwayUnderDb / count, double(falls) / steps};
}

} // namespace

bool halfwayPartialsLikeOwn(const PitchContour &c, std::span<const float> power, int bins, double binHz)
{
    const Halfway h = halfwayOf(c, power, bins, binHz);
    return h.measured && h.halfShare >= kHalfPitchShare && h.underDb >= kHalfwayUnderWholeDb && h.fallShare < kHalfwayFalls;
}

bool halfSoundsBeforeIt(const PitchContour &c, std::span<const float> power, int bins, double binHz)
{
    size_t i = 0;
    while (i < c.cents.size() && std::isnan(c.cents[i]))
        ++i;
    if (i == c.cents.size())
        return false;
    const double half = contourHz(c.cents[i]) / 2;
    int sounding = 0;
    for (int g = kBeforeFrom; g <= kBeforeTo; ++g) {
        const int t = c.first + int(i) - g;
        if (t < 0)
            continue;
        sounding += partialWithin(power.data() + size_t(t) * size_t(bins), bins, binHz, half, kHalfPitchCents);
    }
    return sounding >= kBeforeLeast;
}

bool halfwayPartialsDie(const PitchContour &c, std::span<const float> power, int bins, double binHz)
{
    const Halfway h = halfwayOf(c, power, bins, binHz);
    return h.measured && h.halfShare >= kHalfPitchShare && h.fallShare >= kHalfwayFalls;
}

bool thirdHarmonicHoldsOverMergedHalf(const PitchContour &c, std::span<const float> power, int bins, double binHz)
{
    int both = 0, falls = 0, steps = 0;
    double last = -1;
    const int count = visitFrames(
        c, power, bins,
        [&](double, double hz, const float *p) {
            const NearPartial third = nearPartialAt(p, bins, binHz, 1.5 * hz);
            if (!partialWithin(p, bins, binHz, hz / 2, kMergedHalfCents) || !third.standsOut) {
                last = -1;
                return;
            }
            ++both;
            if (last >= 0)
                ++steps, falls += third.power < 0.99 * last;
            last = third.power;
        },
        [&] { last = -1; });
    return count > 0 && steps > 0 && both >= kThirdShare * count && double(falls) / steps < kThirdFalls;
}

bool oddPartialsMoveWithIt(const PitchContour &c, std::span<const float> power, int bins, double binHz)
{
    std::vector<double> own, odd;
    const int count = visitFrames(
        c, power, bins,
        [&](double cents, double hz, const float *p) {
            if (!partialWithin(p, bins, binHz, hz / 2, kMergedHalfCents))
                return;
            double sum = 0;
            int n = 0;
            for (double m : {1.5, 2.5}) {
                const double at = partialHzNear(p, bins, binHz, m * hz);
                if (at > 0 && std::fabs(1200 * std::log2(at / (m * hz))) < kMergedHalfCents)
                    sum += 1200 * std::log2(at / (m * pitchContourFloorHz)), ++n;
            }
            if (n == 0)
                return;
            own.push_back(cents);
            odd.push_back(sum / n);
        },
        [] {});
    if (count == 0 || int(own.size()) < kOddFollowLeast || double(own.size()) < kOddFollowShare * count)
        return false;
    const Correlation moving = correlationOf(own, odd);
    return moving.xSpread >= kOddFollowSpreadCents && moving.xSpread <= kOddFollowHeldCents &&
           moving.r >= kOddFollowCorrelation;
}

namespace {

// The mean pitch, in cents over the contour floor, of the partials standing near half of `hz` and
// half-way between its harmonics (a voice an octave under it: its odd ones); NaN where none does.
double lowerOddPartialsCents(const float *p, int bins, double binHz, double hz)
{
    double sum = 0;
    int found = 0;
    for (double m : {0.5, 1.5, 2.5}) {
        const double at = partialHzNear(p, bins, binHz, m * hz);
        if (at > 0 && std::fabs(1200 * std::log2(at / (m * hz))) < kMergedHalfCents)
            sum += 1200 * std::log2(at / (m * pitchContourFloorHz)), ++found;
    }
    return found > 0 ? sum / found : NAN;
}

} // namespace

UnderPartialsFollow underPartialsFollow(const PitchContour &c, std::span<const float> power, int bins, double binHz)
{
    std::vector<double> own, odd;
    const int count = visitFrames(
        c, power, bins,
        [&](double cents, double hz, const float *p) {
            const double at = lowerOddPartialsCents(p, bins, binHz, hz);
            if (!std::isnan(at))
                own.push_back(cents), odd.push_back(at);
        },
        [] {});
    if (count == 0 || int(own.size()) < kOddFollowLeast)
        return {};
    LineFit fit;
    for (size_t i = 0; i < own.size(); ++i)
        fit.add(own[i], odd[i]);
    const Correlation moving = correlationOf(own, odd);
    std::vector<double> apart(own.size());
    for (size_t i = 0; i < own.size(); ++i)
        apart[i] = odd[i] - own[i];
    const double strays = correlationOf(apart, apart).xSpread / std::max(moving.xSpread, 1.0);
    return {true, double(own.size()) / count, moving.r, fit.slope(), moving.xSpread, strays};
}

void keepVoiceOverANoteHoldingItsPitch(std::vector<bool> &under, const PitchContour &c, std::span<const float> power, int bins,
                                       double binHz)
{
    const size_t n = std::min(under.size(), c.cents.size());
    std::vector<size_t> stretch;
    std::vector<double> own, odd; // the voice's pitch and its odd partials', in frames where those sound
    const auto weigh = [&] {
        const Correlation moving = correlationOf(own, odd);
        if (int(own.size()) >= kOddFollowLeast && moving.xSpread >= kOddFollowSpreadCents && moving.r < kOddFollowCorrelation)
            for (size_t i : stretch)
                under[i] = false;
        stretch.clear(), own.clear(), odd.clear();
    };
    for (size_t i = 0; i < n; ++i) {
        if (!under[i] || std::isnan(c.cents[i]))
            continue;
        if (!stretch.empty() && i - stretch.back() > size_t(kReadDownGapFrames))
            weigh();
        stretch.push_back(i);
        const double at =
            lowerOddPartialsCents(power.data() + size_t(c.first + int(i)) * size_t(bins), bins, binHz, contourHz(c.cents[i]));
        if (!std::isnan(at))
            own.push_back(c.cents[i]), odd.push_back(at);
    }
    weigh();
}

} // namespace vellory
