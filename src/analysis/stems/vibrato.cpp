#include "analysis/stems/vibrato.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace vellory {

namespace {

constexpr double kSlowestHz = 4, kFastestHz = 8, kRateStepHz = 0.25; // a singer's vibrato rates
constexpr double kStretchSeconds = 0.33; // read over one and a half periods at the slowest rate
constexpr int kLeastStretches = 3;       // in this many stretches in a row: about two periods
constexpr double kLeastDepthCents = 6;   // a lighter swing is the pitch reading's own noise
constexpr double kMostDepthCents = 20;   // a wider one is a trill or a leap between notes
constexpr double kLeastExplained = 0.7;  // share of the pitch's spread around a line the swing explains
constexpr int kLeastTurns = 2;           // turns of the pitch within a stretch
constexpr double kTurnShare = 0.5;       // each by half its swing either side at least
constexpr double kLevelSpanDb = 6;       // a level moving more within a stretch: a note dying or struck

// The pitch with skipped frames filled in along a line between their neighbours; leading and
// trailing skipped frames are dropped (`offset` tells the first kept frame).
std::vector<double> filledPitch(const std::vector<double> &cents, size_t &offset)
{
    size_t a = 0, b = cents.size();
    while (a < b && std::isnan(cents[a]))
        ++a;
    while (b > a && std::isnan(cents[b - 1]))
        --b;
    offset = a;
    std::vector<double> out(cents.begin() + std::ptrdiff_t(a), cents.begin() + std::ptrdiff_t(b));
    for (size_t i = 0; i < out.size(); ++i) {
        if (!std::isnan(out[i]))
            continue;
        size_t j = i;
        while (std::isnan(out[j]))
            ++j;
        for (size_t k = i; k < j; ++k)
            out[k] = out[i - 1] + (out[j] - out[i - 1]) * double(k - i + 1) / double(j - i + 1);
        i = j;
    }
    return out;
}

// Least squares of `y` on K columns: the coefficients, and the sum of squared residuals
// (infinite where the columns do not tell the coefficients apart).
template <size_t K>
double leastSquares(const std::vector<std::array<double, K>> &rows, const std::vector<double> &y, std::array<double, K> &coef)
{
    std::array<std::array<double, K + 1>, K> m{};
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t i = 0; i < K; ++i) {
            for (size_t j = 0; j < K; ++j)
                m[i][j] += rows[r][i] * rows[r][j];
            m[i][K] += rows[r][i] * y[r];
        }
    for (size_t i = 0; i < K; ++i) {
        size_t pivot = i;
        for (size_t r = i + 1; r < K; ++r)
            if (std::fabs(m[r][i]) > std::fabs(m[pivot][i]))
                pivot = r;
        std::swap(m[i], m[pivot]);
        if (std::fabs(m[i][i]) < 1e-12)
            return INFINITY;
        for (size_t r = 0; r < K; ++r) {
            const double f = r == i ? 0.0 : m[r][i] / m[i][i];
            for (size_t j = i; j <= K; ++j)
                m[r][j] -= f * m[i][j];
        }
    }
    double rss = 0;
    for (size_t i = 0; i < K; ++i)
        coef[i] = m[i][K] / m[i][i];
    for (size_t r = 0; r < rows.size(); ++r) {
        double fit = 0;
        for (size_t i = 0; i < K; ++i)
            fit += coef[i] * rows[r][i];
        rss += (y[r] - fit) * (y[r] - fit);
    }
    return rss;
}

// How often `y` turns back by at least `by` from its furthest reach in one direction.
int turnsBy(const std::vector<double> &y, double by)
{
    int turns = 0, direction = 0;
    double high = y[0], low = y[0];
    for (double v : y) {
        if (direction >= 0 && v > high)
            high = v;
        if (direction <= 0 && v < low)
            low = v;
        if (direction >= 0 && high - v >= by)
            turns += direction > 0, direction = -1, low = v;
        else if (direction <= 0 && v - low >= by)
            turns += direction < 0, direction = 1, high = v;
    }
    return turns;
}

} // namespace

Vibrato readVibrato(const PitchContour &c, double hopSeconds)
{
    Vibrato first; // of the current run of stretches that swing
    size_t offset = 0;
    const std::vector<double> pitch = filledPitch(c.cents, offset);
    const size_t stretch = size_t(std::lround(kStretchSeconds / hopSeconds));
    std::vector<std::array<double, 2>> lineRows(stretch);
    std::vector<std::array<double, 4>> swingRows(stretch);
    std::vector<double> y(stretch);
    for (size_t i = 0; i < stretch; ++i)
        lineRows[i] = {1.0, double(i)};
    int run = 0;
    for (size_t from = 0; from + stretch <= pitch.size(); ++from) {
        double quietest = INFINITY, loudest = -INFINITY;
        for (size_t i = 0; i < stretch; ++i) {
            y[i] = pitch[from + i];
            const size_t at = offset + from + i;
            if (!std::isnan(c.cents[at])) {
                const double db = 10 * std::log10(c.power[at] + 1e-30);
                quietest = std::min(quietest, db), loudest = std::max(loudest, db);
            }
        }
        std::array<double, 2> line{};
        const double aroundLine = leastSquares(lineRows, y, line);
        Vibrato here;
        double bestExplained = kLeastExplained;
        // A sine at each rate over the line: how much of the pitch's spread around the line it explains.
        for (double hz = kSlowestHz; hz <= kFastestHz + 1e-9 && aroundLine > 0 && loudest - quietest <= kLevelSpanDb;
             hz += kRateStepHz) {
            const double w = 2 * std::numbers::pi * hz * hopSeconds;
            for (size_t i = 0; i < stretch; ++i)
                swingRows[i] = {1.0, double(i), std::sin(w * double(i)), std::cos(w * double(i))};
            std::array<double, 4> swing{};
            const double explained = 1 - leastSquares(swingRows, y, swing) / aroundLine;
            const double depth = std::hypot(swing[2], swing[3]);
            // The pitch itself turns back and forth: a glide, one way only, and a slower swing
            // bend in ways a sine over a line also fits.
            if (explained >= bestExplained && depth >= kLeastDepthCents && depth <= kMostDepthCents &&
                turnsBy(y, kTurnShare * depth) >= kLeastTurns)
                bestExplained = explained, here = {true, 1 / (hz * hopSeconds), depth};
        }
        if (!here.found) {
            run = 0;
            continue;
        }
        if (run++ == 0)
            first = here;
        if (run >= kLeastStretches)
            return first;
    }
    return {};
}

bool swingsAtAVibratoRate(const PitchContour &c, double hopSeconds)
{
    constexpr int kLeastHalves = 3;         // half-periods in a row: one and a half periods
    constexpr double kMostUnevenness = 1.6; // longest half-period over the shortest
    constexpr double kLeastReachCents = 5;  // each half swings this far from the mean at least
    constexpr double kMostReachCents = 30;  // and no further: a trill leaps a semitone
    size_t offset = 0;
    const std::vector<double> pitch = filledPitch(c.cents, offset);
    // The local mean over a period at the slowest rate, so a glide or drift does not count.
    const int half = int(std::lround(0.5 / (kSlowestHz * hopSeconds)));
    const int n = int(pitch.size());
    if (n < half + 4)
        return false;
    std::vector<double> r(size_t(n), 0.0);
    for (int i = 0; i < n; ++i) {
        const int a = std::max(0, i - half), b = std::min(n - 1, i + half);
        double sum = 0;
        for (int j = a; j <= b; ++j)
            sum += pitch[size_t(j)];
        r[size_t(i)] = pitch[size_t(i)] - sum / (b - a + 1);
    }
    const double shortest = 0.5 / (kFastestHz * hopSeconds), longest = 0.5 / (kSlowestHz * hopSeconds);
    // Crossings of the mean, each between two halves that both reach far enough.
    double lastCross = NAN, reach = 0, lo = INFINITY, hi = 0;
    int halves = 0;
    double quietest = INFINITY, loudest = -INFINITY;
    for (int i = 1; i < n; ++i) {
        const size_t at = offset + size_t(i);
        if (!std::isnan(c.cents[at])) {
            const double db = 10 * std::log10(c.power[at] + 1e-30);
            quietest = std::min(quietest, db), loudest = std::max(loudest, db);
        }
        reach = std::max(reach, std::fabs(r[size_t(i - 1)]));
        if ((r[size_t(i - 1)] < 0) == (r[size_t(i)] < 0))
            continue;
        const double cross = i - 1 + r[size_t(i - 1)] / (r[size_t(i - 1)] - r[size_t(i)]);
        const double length = cross - lastCross;
        const bool fits = !std::isnan(lastCross) && reach >= kLeastReachCents && reach <= kMostReachCents &&
                          length >= shortest * 0.8 && length <= longest * 1.2;
        if (fits) {
            lo = std::min(lo, length), hi = std::max(hi, length);
            if (++halves >= kLeastHalves && hi <= kMostUnevenness * lo && loudest - quietest <= kLevelSpanDb)
                return true;
        } else {
            halves = 0, lo = INFINITY, hi = 0, quietest = INFINITY, loudest = -INFINITY;
        }
        lastCross = cross, reach = 0;
    }
    return false;
}

} // namespace vellory
