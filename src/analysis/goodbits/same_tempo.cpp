#include "analysis/goodbits/same_tempo.h"

#include <cmath>

namespace vellory {

namespace {
bool within(double tempo, double target)
{
    const double q = std::abs(tempo - target) / target;
    return !std::isnan(q) && q <= 0.04; // NaN compares false anyway; spelt out for the reader
}
} // namespace

bool sameTempo(double tempo, double reference)
{
    return within(tempo, reference) || within(tempo, 2 * reference) || within(tempo, reference / 2);
}

} // namespace vellory
