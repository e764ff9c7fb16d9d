#include "analysis/stems/partial_balance.h"

#include "analysis/stems/octave_evidence.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace vellory {

namespace {

constexpr int kBalanceHarmonics = 8;     // the harmonics read
constexpr size_t kBalanceStrongest = 4;  // of which the strongest weigh
constexpr double kBalanceTopHz = 5000;
constexpr size_t kBalanceLeastSteps = 8;
constexpr double kBalanceFollowCents = 30; // a harmonic's peak this near its place follows the contour
constexpr double kBalanceReadShare = 0.6;  // of the contour's frames, those a weighed harmonic must follow it in
// Over the voices alone (sung, breathy and hummed) whose contours the vibrato reader hears, a
// contour's flutter stays under 1.2 dB; set with no bowed string heard.
constexpr double kStringFlutterDb = 1.4;
// The most a sung, breathy or hummed voice's contour flutters over the soundfont's guitars, keys
// and drums, read where its harmonics are its own: about 2.4 dB (no bowed string heard).
constexpr double kMixedVoiceFlutterDb = 2.5;

} // namespace

namespace {

double balanceFlutterOf(const PitchContour &c, std::span<const float> power, int bins, double binHz, bool followedOnly)
{
    using Levels = std::array<double, kBalanceHarmonics>;
    std::vector<Levels> db(c.cents.size());
    Levels sum{};
    std::array<int, kBalanceHarmonics> read{};
    int frames = 0;
    for (size_t i = 0; i < c.cents.size(); ++i) {
        db[i].fill(NAN);
        if (std::isnan(c.cents[i]))
            continue;
        ++frames;
        const float *p = power.data() + size_t(c.first + int(i)) * size_t(bins);
        const double hz = contourHz(c.cents[i]);
        for (int h = 1; h <= kBalanceHarmonics && h * hz < kBalanceTopHz; ++h) {
            // Only where the peak there is the contour's own harmonic: an accompanying note's
            // partial held in the bin would read its own changes into the balance.
            const double peakHz = partialHzNear(p, bins, binHz, h * hz);
            const double offCents = peakHz > 0 ? std::fabs(1200 * std::log2(peakHz / (h * hz))) : INFINITY;
            if (followedOnly && offCents > std::max(kBalanceFollowCents, 1200 * std::log2(1 + 0.4 * binHz / (h * hz))))
                continue;
            const double level = 10 * std::log10(double(nearPartialAt(p, bins, binHz, h * hz).power) + 1e-20);
            db[i][size_t(h - 1)] = level;
            sum[size_t(h - 1)] += level, ++read[size_t(h - 1)];
        }
    }
    std::vector<size_t> strongest;
    for (size_t h = 0; h < size_t(kBalanceHarmonics); ++h)
        if (read[h] > 0 && (!followedOnly || read[h] >= kBalanceReadShare * frames))
            strongest.push_back(h);
    std::sort(strongest.begin(), strongest.end(),
              [&](size_t a, size_t b) { return sum[a] / read[a] > sum[b] / read[b]; });
    if (strongest.size() > kBalanceStrongest)
        strongest.resize(kBalanceStrongest);
    if (strongest.size() < 3)
        return NAN;
    std::vector<double> spreads;
    for (size_t i = 1; i < db.size(); ++i) {
        double mean = 0;
        bool whole = true;
        for (size_t h : strongest) {
            const double change = db[i][h] - db[i - 1][h];
            whole = whole && !std::isnan(change);
            mean += change;
        }
        if (!whole)
            continue;
        mean /= double(strongest.size());
        double squares = 0;
        for (size_t h : strongest) {
            const double off = db[i][h] - db[i - 1][h] - mean;
            squares += off * off;
        }
        spreads.push_back(std::sqrt(squares / double(strongest.size())));
    }
    if (spreads.size() < kBalanceLeastSteps)
        return NAN;
    std::nth_element(spreads.begin(), spreads.begin() + std::ptrdiff_t(spreads.size() / 2), spreads.end());
    return spreads[spreads.size() / 2];
}

} // namespace

double balanceFlutterDb(const PitchContour &c, std::span<const float> power, int bins, double binHz)
{
    return balanceFlutterOf(c, power, bins, binHz, false);
}

double followedBalanceFlutterDb(const PitchContour &c, std::span<const float> power, int bins, double binHz)
{
    return balanceFlutterOf(c, power, bins, binHz, true);
}

bool fluttersLikeAString(double flutterDb) { return flutterDb > kStringFlutterDb; }

double voiceTrustUnderFlutter(double flutterDb)
{
    if (std::isnan(flutterDb))
        return 1;
    return std::clamp((kMixedVoiceFlutterDb - flutterDb) / (kMixedVoiceFlutterDb - kStringFlutterDb), 0.0, 1.0);
}

} // namespace vellory
