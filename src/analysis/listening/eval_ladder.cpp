/*
 * Samples a measure along a ladder of bars for a report, and puts scored candidates in a
 * repeatable order.
 */
#include "analysis/listening/eval_ladder.h"

#include "songs/text_order.h"

#include <algorithm>
#include <cmath>

namespace vellory {

std::vector<EvalCurve> connectionCurveRows(const std::function<ConnectionMeasure(double bar)> &measure, double first,
                                           double last, double step)
{
    std::vector<EvalCurve> rows;
    // A zero step would keep the bar at first and the loop would never end.
    if (step == 0 || !std::isfinite(step) || !std::isfinite(first) || !std::isfinite(last))
        return rows;
    for (long long i = 0;; ++i) {
        // From 0.5 in steps of 0.05, i = 3 gives 3 * 0.05 + 0.5 = 0.65, rounded once. Only the
        // row's bar is cut to two decimals.
        const double bar = std::fma(double(i), step, first);
        if (step > 0 ? bar > last : bar < last)
            break;
        const ConnectionMeasure m = measure(bar);
        rows.push_back({std::round(bar * 100) / 100, m.shown, m.precision, m.recall});
    }
    return rows;
}

void sortFitCandidates(std::vector<FitCandidate> &candidates)
{
    std::stable_sort(candidates.begin(), candidates.end(), [](const FitCandidate &a, const FitCandidate &b) {
        if (a.score != b.score)
            return a.score > b.score;
        return textLess(a.memoID, b.memoID);
    });
}

} // namespace vellory
