/*
 * Runs median() over a table of small lists: it must order unsorted values itself and give nullopt
 * for an empty list.
 */
#include "platform/dsp/stats.h"

#include <gtest/gtest.h>

namespace vellory::dsp {
namespace {

TEST(Median, TakesTheMiddleOrTheMeanOfTheTwoMiddleValues)
{
    struct Case
    {
        const char *name;
        std::vector<double> values;
        std::optional<double> median;
    };
    const Case cases[] = {
        {"no values", {}, std::nullopt},
        {"one value", {3}, 3},
        {"odd count, unsorted", {5, 1, 3}, 3},
        {"even count, unsorted", {4, 1, 3, 2}, 2.5},
        {"even count with the middles far apart", {10, -10, 100, -100}, 0},
        {"repeated middle", {7, 2, 7, 9}, 7},
    };
    for (const Case &c : cases)
        EXPECT_EQ(median(c.values), c.median) << c.name;
}

} // namespace
} // namespace vellory::dsp
