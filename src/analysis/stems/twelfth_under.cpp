#include "analysis/stems/twelfth_under.h"

#include "analysis/stems/octave_evidence.h"

namespace vellory {

namespace {

constexpr double kThirdsOverEvens = 4;       // partials at 3x and 6x this many times those at 2x and 4x
constexpr double kFundamentalUnderThird = 0.03; // and the fundamental some 15 dB under the third

} // namespace

bool partialsBelongAtThreeTimes(const float *power, int bins, double binHz, double lowHz)
{
    auto at = [&](double multiple) { return double(nearPartialAt(power, bins, binHz, multiple * lowHz).power); };
    const double third = at(3);
    return third > 0 && third + at(6) > kThirdsOverEvens * (at(2) + at(4)) && at(1) < kFundamentalUnderThird * third;
}

} // namespace vellory
