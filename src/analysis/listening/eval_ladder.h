#pragma once
#include <QString>
#include <QtGlobal>
#include <functional>
#include <vector>

namespace vellory {

// What the connection measure gives at one bar.
struct ConnectionMeasure
{
    qint64 shown = 0;       // pairs shown at the bar
    double precision = 0;   // share of the shown pairs that are song mates
    double recall = 0;      // share of all song-mate pairs that are shown
    double joinRecall = 0;  // not kept in a curve row
};

// One row of the evaluation report's connection curve.
struct EvalCurve
{
    double bar = 0; // rounded to two decimals
    qint64 shown = 0;
    double precision = 0;
    double recall = 0;
    bool operator==(const EvalCurve &) const = default;
};

// Runs `measure` at each bar of the ladder first, first + step, … up to and including
// `last` (downwards for a negative step) and gives one row per bar. Each bar is worked
// out from `first` in one step, so errors do not add up; the measure sees the exact bar.
std::vector<EvalCurve> connectionCurveRows(const std::function<ConnectionMeasure(double bar)> &measure, double first,
                                           double last, double step);

// Another memo and its connection score to the memo at hand.
struct FitCandidate
{
    QString memoID;
    double score = 0;
};

// Higher score first; equal scores by memo id in text order; equal both keep their order.
void sortFitCandidates(std::vector<FitCandidate> &candidates);

} // namespace vellory
