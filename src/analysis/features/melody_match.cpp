/*
 * Scores how alike two melodies are by turning each note list into interval and rhythm steps and
 * aligning short stretches of one inside the other. similarity takes the steps of both lists,
 * slides 8-step windows through distance in both directions, and turns the third-smallest result
 * into a score. One lucky window is therefore not enough, while a few well matching passages are.
 * melodySelfCheck sends lists built by pitchNotes down the same path. No state is kept between
 * calls.
 */
#include "analysis/features/melody_match.h"

#include "platform/logger.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vellory {

namespace MelodyMatch {

namespace {

// Bounds the quadratic work: 400 notes give 398 steps and so 196 windows, each aligned against up
// to 398 steps of the other side.
constexpr size_t kMostNotes = 400;
constexpr size_t kWindowSteps = 8;
constexpr size_t kWindowHop = 2;
constexpr double kGapCost = 0.35;
constexpr double kInf = std::numeric_limits<double>::infinity();

// Both parts level off, so one wild note costs at most 2.5. Intervals 2 and 3 with ratios 0 and 1
// cost 0.5 + 0.25 = 0.75.
double pairCost(const Step &q, const Step &r)
{
    const double di = std::abs(q.interval - r.interval);
    const double dr = std::abs(q.ratio - r.ratio);
    return (di > 4 ? 2.0 : 0.5 * di) + (dr > 2 ? 0.5 : 0.25 * dr);
}

// Takes off (or adds) 12 until the interval lies in −12 … 12, in one step: a
// hand-edited pitch far out of range must not spin a loop.
double foldInterval(double x)
{
    // For 30 this takes off 12 · ceil(18 / 12) = 24 and leaves 6; exactly 12 or −12 stays as it
    // is.
    if (x > 12)
        x -= 12 * std::ceil((x - 12) / 12);
    if (x < -12)
        x += 12 * std::ceil((-12 - x) / 12);
    return x;
}

} // namespace

std::vector<Step> steps(const std::vector<PitchNote> &notes)
{
    std::vector<Step> out;
    if (notes.size() < 3)
        return out;
    out.reserve(notes.size() - 2);
    // The first and last notes give no step of their own, since a step needs a gap on both sides.
    for (size_t i = 1; i + 1 < notes.size(); ++i) {
        const double interval = foldInterval(notes[i + 1].pitch - notes[i].pitch);
        // The floor keeps the quotient and its logarithm finite when two notes start together or
        // out of order.
        const double next = std::max(notes[i + 1].start - notes[i].start, 0.05);
        const double previous = std::max(notes[i].start - notes[i - 1].start, 0.05);
        out.push_back({interval, std::log2(next / previous)});
    }
    return out;
}

double distance(std::span<const Step> query, std::span<const Step> reference)
{
    const size_t m = query.size(), n = reference.size();
    if (m < 1 || n == 0)
        return kInf;
    // Two rows of costs and path lengths; row 0 lets the query start anywhere.
    std::vector<double> prevCost(n + 1, 0.0), cost(n + 1);
    std::vector<int> prevLength(n + 1, 0), length(n + 1);
    for (size_t i = 1; i <= m; ++i) {
        // No query step can be matched before the reference begins, so a path has to enter through
        // a real pairing.
        cost[0] = kInf;
        length[0] = 0;
        for (size_t j = 1; j <= n; ++j) {
            const double c = pairCost(query[i - 1], reference[j - 1]);
            double best = prevCost[j - 1] + c;
            int bestLength = prevLength[j - 1] + 1;
            // Another query step on the same reference step; the gap cost makes this dearer than
            // moving on in both.
            const double vertical = prevCost[j] + c + kGapCost;
            if (vertical < best) {
                best = vertical;
                bestLength = prevLength[j] + 1;
            }
            // The mirror case: the same query step is stretched over one more reference step.
            const double horizontal = cost[j - 1] + c + kGapCost;
            if (horizontal < best) {
                best = horizontal;
                bestLength = length[j - 1] + 1;
            }
            cost[j] = best;
            length[j] = bestLength;
        }
        // The finished row becomes the previous one, which is why the last row is read from
        // prevCost after the loop.
        std::swap(cost, prevCost);
        std::swap(length, prevLength);
    }
    double result = kInf;
    // The query may end at any reference step. Each end holds its path of lowest total cost,
    // divided here by that path's own length.
    for (size_t j = 1; j <= n; ++j)
        if (prevLength[j] > 0)
            result = std::min(result, prevCost[j] / prevLength[j]);
    return result;
}

double similarity(const std::vector<PitchNote> &a, const std::vector<PitchNote> &b)
{
    auto firstNotes = [](const std::vector<PitchNote> &notes) {
        return std::vector<PitchNote>(notes.begin(), notes.begin() + static_cast<ptrdiff_t>(std::min(notes.size(), kMostNotes)));
    };
    const std::vector<Step> stepsA = steps(firstNotes(a));
    const std::vector<Step> stepsB = steps(firstNotes(b));
    // Eight steps need ten notes, so shorter melodies score 0 even against themselves.
    if (stepsA.size() < kWindowSteps || stepsB.size() < kWindowSteps)
        return 0;
    std::vector<double> distances;
    auto matchWindows = [&](const std::vector<Step> &from, const std::vector<Step> &against) {
        for (size_t start = 0; start + kWindowSteps <= from.size(); start += kWindowHop)
            distances.push_back(distance(std::span<const Step>(from).subspan(start, kWindowSteps), against));
    };
    matchWindows(stepsA, stepsB);
    matchWindows(stepsB, stepsA);
    std::sort(distances.begin(), distances.end());
    // Two melodies of exactly eight steps give only two distances; the index then falls back to
    // the larger one.
    const double d = distances[std::min<size_t>(2, distances.size() - 1)];
    // A distance of 0 scores 1, 0.09 scores 0.9, and 0.9 or more scores 0.
    const double score = std::min(1.0, 1.0 - d / 0.9);
    return score >= 0 ? score : 0.0; // also catches NaN
}

} // namespace MelodyMatch

std::vector<PitchNote> pitchNotes(const std::vector<std::pair<double, double>> &pitchesAndDurations)
{
    std::vector<PitchNote> notes;
    double start = 0;
    // Starts advance by the full duration, and steps reads only starts and pitches, so the
    // shortened length does not affect a score.
    for (const auto &[pitch, duration] : pitchesAndDurations) {
        notes.push_back({start, 0.9 * duration, pitch, 0.8});
        start += duration;
    }
    return notes;
}

bool melodySelfCheck()
{
    const std::vector<std::pair<double, double>> tune = {
        {62, 0.3}, {64, 0.3}, {66, 0.6}, {64, 0.3}, {62, 0.3}, {69, 0.9}, {67, 0.3}, {66, 0.3}, {64, 0.6},
        {62, 0.3}, {61, 0.3}, {62, 0.9}, {66, 0.3}, {69, 0.6}, {71, 0.3}, {69, 0.3}, {66, 0.6}, {64, 1.0},
    };
    std::vector<std::pair<double, double>> transposed, dropped;
    // Adding 3 cancels out in the intervals and scaling by 1.25 cancels out in the gap ratios.
    for (const auto &[pitch, duration] : tune)
        transposed.push_back({pitch + 3, duration * 1.25});
    // Leaving out the eighth note turns 67, 66, 64 into 67, 64: one interval of −3 where there
    // were −1 and −2.
    for (size_t i = 0; i < tune.size(); ++i)
        if (i != 7)
            dropped.push_back({tune[i].first - 5, tune[i].second});
    const std::vector<std::pair<double, double>> unrelated = {
        {60, 0.5}, {60.6, 0.25}, {67, 0.25}, {67.5, 0.5}, {69, 0.25}, {65, 0.25}, {67, 1.0}, {65, 0.5}, {72, 0.5},
        {64, 0.25}, {59, 0.25}, {62, 0.5}, {57, 0.5}, {60, 1.0}, {72, 0.4}, {55, 0.4}, {62, 0.3}, {70, 0.6},
    };
    const std::vector<PitchNote> base = pitchNotes(tune);
    const double transposedScore = MelodyMatch::similarity(base, pitchNotes(transposed));
    const double droppedScore = MelodyMatch::similarity(base, pitchNotes(dropped));
    const double unrelatedScore = MelodyMatch::similarity(base, pitchNotes(unrelated));
    appLogger().log("Melody example: transposed %{public}.*f, one note dropped %{public}.*f, unrelated %{public}.*f", 2,
                    transposedScore, 2, droppedScore, 2, unrelatedScore);
    return transposedScore >= 0.9 && droppedScore >= 0.6 && unrelatedScore < 0.3;
}

} // namespace vellory
