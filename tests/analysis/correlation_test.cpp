#include "analysis/stems/correlation.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace vellory {
namespace {

// Correlation about each series' own mean, and no division by zero where a series holds still or
// there is too little to judge.
TEST(Correlation, TellsHowTwoSeriesMoveTogether)
{
    struct Case
    {
        const char *name;
        std::vector<double> x, y;
        double r, xSpread, ySpread;
    };
    const Case cases[] = {
        {"together, far apart", {1, 3, 1, 3}, {12, 16, 12, 16}, 1, 1, 2},
        {"against each other", {1, 3, 1, 3}, {5, 1, 5, 1}, -1, 1, 2},
        {"partly together", {1, 2, 3}, {1, 3, 2}, 0.5, std::sqrt(2.0 / 3), std::sqrt(2.0 / 3)},
        {"the first holds still", {5, 5, 5}, {1, 2, 3}, 0, 0, std::sqrt(2.0 / 3)},
        {"the second holds still", {1, 2, 3}, {5, 5, 5}, 0, std::sqrt(2.0 / 3), 0},
        {"one point", {1}, {2}, 0, 0, 0},
        {"no points", {}, {}, 0, 0, 0},
    };
    for (const Case &c : cases) {
        const Correlation got = correlationOf(c.x, c.y);
        EXPECT_NEAR(got.r, c.r, 1e-12) << c.name;
        EXPECT_NEAR(got.xSpread, c.xSpread, 1e-12) << c.name;
        EXPECT_NEAR(got.ySpread, c.ySpread, 1e-12) << c.name;
    }
}

} // namespace
} // namespace vellory
