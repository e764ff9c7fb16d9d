/*
 * Turns a memo's key, notes, tempo and labels into one vector of fixed layout and ranks memos by
 * the distance between such vectors. Each block is scaled by its own factor, which sets how much
 * it can add to a distance. rankMemosNear measures and sorts with nearerFirst, and nearestMemos
 * cuts that ranking by count and distance. Vectors are comparable only if built with the same
 * layout and label order.
 */
#include "analysis/connections/stray_features.h"

#include "songs/text_order.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace vellory {

// A name's position fixes its slot: "Guitar" at index 4 writes v[16 + 4]. Reordering the list
// changes what existing vectors mean.
const QStringList &strayLabelNames()
{
    static const QStringList names = {QStringLiteral("Vocals"), QStringLiteral("Humming"), QStringLiteral("Whistling"),
                                      QStringLiteral("Talking"), QStringLiteral("Guitar"), QStringLiteral("Bass"),
                                      QStringLiteral("Keys"),    QStringLiteral("Beat"),   QStringLiteral("Perc")};
    return names;
}

namespace {
// Each offset is the previous one plus that block's size; the last block, 25 + 5, ends exactly at
// kStrayVectorSize.
constexpr int kKey = 0;
constexpr int kPitchClasses = 3;
constexpr int kTempo = 15;
constexpr int kLabels = 16;
constexpr int kSteps = 25;

// Sorts a pitch step into big fall, small fall, level, small rise or big rise. The limits -4 and 4
// count as small, -0.5 and 0.5 as level.
int stepClass(double d)
{
    if (d < -4)
        return 0;
    if (d < -0.5)
        return 1;
    if (d <= 0.5)
        return 2;
    if (d <= 4)
        return 3;
    return 4; // also NaN
}
} // namespace

StrayVector strayFeatureVector(const std::optional<MusicalKey> &key, std::optional<int> bpm, const QStringList &labels,
                               const std::vector<PitchNote> &notes)
{
    StrayVector v(kStrayVectorSize, 0.0);
    if (key) {
        // A minor key sits at the place of its relative major.
        const int p = key->isMinor ? (key->pitchClass + 3) % 12 : key->pitchClass;
        // Multiplying by 7 walks the circle of fifths, so classes 0 and 7 become neighbours: 7 * 7
        // % 12 = 1, or 30 degrees. Minor class 9 maps to (9 + 3) % 12 = 0 and shares the angle of
        // major 0.
        const double angle = 2 * std::numbers::pi * ((7 * p) % 12) / 12.0;
        v[kKey] = std::cos(angle);
        v[kKey + 1] = std::sin(angle);
        // Sets relative keys, which share an angle, 1.0 apart.
        v[kKey + 2] = key->isMinor ? 0.5 : -0.5;
    }

    double bins[12] = {};
    for (const PitchNote &n : notes) {
        // A pitch that is no number has no pitch class (and casting it would be undefined).
        if (!std::isfinite(n.pitch))
            continue;
        // Rounding comes before the modulo: 11.6 becomes 12, then bin 0, where the reverse order
        // could give index 12. fmod keeps the sign, so -1 is lifted to 11.
        double pc = std::fmod(std::round(n.pitch), 12.0);
        if (pc < 0)
            pc += 12;
        bins[int(pc)] += n.length;
    }
    double norm = 0;
    for (double b : bins)
        norm += b * b;
    norm = std::sqrt(norm);
    // Scaling to length 0.8 removes the memo's total duration: bins 3 and 4 have norm 5 and become
    // 0.48 and 0.64. Without any note length the block stays zero.
    if (norm > 0)
        for (int i = 0; i < 12; ++i)
            v[kPitchClasses + i] = bins[i] / norm * 0.8;

    if (bpm) {
        // Counts octaves of tempo around 100: 50 gives -1, 100 gives 0, 200 gives 1. Zero yields
        // minus infinity, clamped to -1; a negative bpm yields NaN, caught before the clamp.
        const double t = std::log2(*bpm / 100.0);
        v[kTempo] = std::isnan(t) ? -1.0 : std::clamp(t, -1.0, 1.0);
    }

    const QStringList &names = strayLabelNames();
    for (int i = 0; i < names.size(); ++i)
        if (labels.contains(names[i]))
            v[kLabels + i] = 0.6;

    double steps[5] = {};
    double total = 0;
    for (size_t i = 1; i < notes.size(); ++i) {
        steps[stepClass(notes[i].pitch - notes[i - 1].pitch)] += 1;
        total += 1;
    }
    // Stores shares, not counts: pitches 60, 62, 62, 67 step by 2, 0 and 5, so three classes get
    // 1/3 * 0.6 = 0.2 each. Fewer than two notes have no step.
    if (total > 0)
        for (int i = 0; i < 5; ++i)
            v[kSteps + i] = steps[i] / total * 0.6;
    return v;
}

double featureDistance(const StrayVector &a, const StrayVector &b)
{
    const size_t m = std::min(a.size(), b.size());
    double sum = 0;
    for (size_t i = 0; i < m; ++i) {
        const double d = a[i] - b[i];
        sum += d * d;
    }
    return std::sqrt(sum);
}

bool nearerFirst(const std::pair<QString, double> &a, const std::pair<QString, double> &b)
{
    const bool aNaN = std::isnan(a.second), bNaN = std::isnan(b.second);
    if (aNaN != bNaN)
        return bNaN;
    if (!aNaN && a.second != b.second)
        return a.second < b.second;
    return textLess(a.first, b.first);
}

QList<std::pair<QString, double>> rankMemosNear(const QString &memoID, const StrayFeatures &features)
{
    QList<std::pair<QString, double>> out;
    const auto self = features.constFind(memoID);
    if (self == features.cend())
        return out;
    for (auto it = features.cbegin(); it != features.cend(); ++it)
        if (it.key() != memoID)
            out.append({it.key(), featureDistance(*self, *it)});
    std::sort(out.begin(), out.end(), nearerFirst);
    return out;
}

QStringList nearestMemos(const QString &memoID, const StrayFeatures &features, int limit, double maxDistance)
{
    QStringList out;
    const QList<std::pair<QString, double>> ranking = rankMemosNear(memoID, features);
    // The ranking is sorted, so entries within maxDistance come first and the limit cannot cut off
    // a nearer one.
    for (qsizetype i = 0; i < ranking.size() && i < limit; ++i)
        if (ranking[i].second <= maxDistance) // NaN never passes
            out << ranking[i].first;
    return out;
}

bool whatFitsExamplesHold()
{
    const double inf = std::numeric_limits<double>::infinity();
    const StrayFeatures eight = {{QStringLiteral("o"), {0, 0, 0}},   {QStringLiteral("d1"), {1, 0, 0}},
                                 {QStringLiteral("d2"), {0, 2, 0}},  {QStringLiteral("d3"), {0, 0, 3}},
                                 {QStringLiteral("d12"), {2, 2, 2}}, {QStringLiteral("d5"), {3, 4, 0}},
                                 {QStringLiteral("d9"), {0, 0, 9}},  {QStringLiteral("d20"), {20, 0, 0}}};
    // d12 lies at the square root of 12, about 3.46, so it precedes d5 at 5; the limit of 5 drops
    // d9 and d20.
    bool holds = nearestMemos(QStringLiteral("o"), eight, 5, inf)
                 == QStringList({QStringLiteral("d1"), QStringLiteral("d2"), QStringLiteral("d3"),
                                 QStringLiteral("d12"), QStringLiteral("d5")});

    const StrayFeatures four = {{QStringLiteral("a"), {0}},
                                {QStringLiteral("c"), {-1}},
                                {QStringLiteral("b"), {1}},
                                {QStringLiteral("d"), {2}}};
    // b and c both lie at distance 1, so the id decides and b comes first.
    holds = holds && nearestMemos(QStringLiteral("a"), four, 2, inf) == QStringList({QStringLiteral("b"), QStringLiteral("c")});

    for (const StrayFeatures *map : {&eight, &four})
        for (auto it = map->cbegin(); it != map->cend(); ++it)
            for (const auto &entry : rankMemosNear(it.key(), *map))
                holds = holds && entry.first != it.key();
    return holds && rankMemosNear(QStringLiteral("nobody"), eight).isEmpty();
}

} // namespace vellory
