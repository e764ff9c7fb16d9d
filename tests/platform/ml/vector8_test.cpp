#include "platform/ml/vector8.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vellory::ml {
namespace {

// A row's exponentials against its top, whatever its length and level: rows far below zero
// (attention scores of a query that matches no key well) among them.
TEST(Vector8, RowExponentialsAreTakenAgainstTheRowsOwnTop)
{
    struct Case
    {
        int length;
        float level;
    };
    const Case cases[] = {{3, 0.0f}, {8, -140.0f}, {13, 5.0f}, {13, -140.0f}, {170, -150.0f}, {5, -90.0f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " values at " << c.level);
        std::vector<float> row;
        for (int i = 0; i < c.length; ++i)
            row.push_back(c.level - 0.37f * float(i % 7));
        const std::vector<float> given = row;
        const vector8::v8f sums = vector8::expRowSums(row.data(), c.length);
        double sum = 0;
        for (int k = 0; k < 8; ++k)
            sum += sums[k];
        double wantSum = 0;
        for (int i = 0; i < c.length; ++i) {
            const double want = std::exp(double(given[size_t(i)]) - double(c.level));
            wantSum += want;
            EXPECT_NEAR(row[size_t(i)], want, 1e-5) << "value " << i;
        }
        EXPECT_NEAR(sum, wantSum, 1e-4);
    }
}

} // namespace
} // namespace vellory::ml
