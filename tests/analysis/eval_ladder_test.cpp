/*
 * Checks how the rows of the connection curve are built over a range of bars, and how fit
 * candidates are ordered. The curve takes a callback that measures one bar, so the tests hand in
 * made-up measures; the sort works on the list in place. Bars and scores are compared exactly,
 * with no tolerance.
 */
#include "analysis/listening/eval_ladder.h"

#include <gtest/gtest.h>

using namespace vellory;

TEST(EvalLadder, TheReportLadderHasFifteenBarsEachMeasuredUnrounded)
{
    std::vector<double> measured;
    const auto rows = connectionCurveRows(
        [&](double bar) {
            measured.push_back(bar);
            // The size after the push numbers the calls from 1, so shown tells which call a row
            // came from.
            return ConnectionMeasure{int(measured.size()), bar / 2, bar / 4, 0.5};
        },
        0.3, 1.0001, 0.05);
    // Fourteen steps of 0.05 lead from 0.3 to 1.0, and the next bar, 1.05, is past 1.0001.
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_EQ(rows.front().bar, 0.3);
    EXPECT_EQ(rows.back().bar, 1.0);
    EXPECT_EQ(measured[13], 0.9500000000000001);
    EXPECT_EQ(rows[13].bar, 0.95);
    EXPECT_EQ(measured[14], 1.0);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].shown, int(i) + 1);
        EXPECT_EQ(rows[i].precision, measured[i] / 2) << "the row keeps the measure of the unrounded bar";
        EXPECT_EQ(rows[i].recall, measured[i] / 4);
    }
}

TEST(EvalLadder, LadderEnds)
{
    const auto measure = [](double) { return ConnectionMeasure{}; };
    struct Case
    {
        const char *name;
        double first, last, step;
        std::vector<double> bars;
    };
    // Steps of 0.25 are exact in binary, so those bars carry no rounding. A step leading away from
    // the end, or none at all, gives no rows.
    const Case cases[] = {
        {"first above last going up", 0.6, 0.5, 0.05, {}},
        {"first equal to last", 0.5, 0.5, 0.05, {0.5}},
        {"a bar exactly on the last is the final one", 0.0, 1.0, 0.25, {0, 0.25, 0.5, 0.75, 1.0}},
        {"going down", 1.0, 0.5, -0.25, {1.0, 0.75, 0.5}},
        {"first below last going down", 0.2, 0.5, -0.1, {}},
        {"no step", 0.2, 0.5, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> bars;
        for (const EvalCurve &row : connectionCurveRows(measure, c.first, c.last, c.step))
            bars.push_back(row.bar);
        EXPECT_EQ(bars, c.bars);
    }
}

TEST(EvalLadder, CandidatesByScoreThenIdKeepingTies)
{
    struct Case
    {
        const char *name;
        std::vector<FitCandidate> in;
        std::vector<std::pair<QString, double>> out;
    };
    // In UTF-16 a four-byte UTF-8 character becomes surrogates, which lie below the characters
    // whose UTF-8 starts with EF; comparing by unit would swap the last row.
    const Case cases[] = {
        {"higher score first, then smaller id",
         {{"b", 0.7}, {"a", 0.7}, {"c", 0.9}},
         {{"c", 0.9}, {"a", 0.7}, {"b", 0.7}}},
        {"empty", {}, {}},
        {"one", {{"x", 0.1}}, {{"x", 0.1}}},
        {"upper case before lower case", {{"b", 0.5}, {"B", 0.5}}, {{"B", 0.5}, {"b", 0.5}}},
        {"ids compared by code point, not by UTF-16 unit",
         {{QString::fromUtf8("\xF0\x9F\x8E\xB5"), 0.5}, {QString::fromUtf8("\xEF\xBD\x81"), 0.5}},
         {{QString::fromUtf8("\xEF\xBD\x81"), 0.5}, {QString::fromUtf8("\xF0\x9F\x8E\xB5"), 0.5}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<FitCandidate> list = c.in;
        sortFitCandidates(list);
        std::vector<std::pair<QString, double>> got;
        for (const FitCandidate &f : list)
            got.emplace_back(f.memoID, f.score);
        EXPECT_EQ(got, c.out);
    }
}
