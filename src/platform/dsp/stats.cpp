#include "platform/dsp/stats.h"

#include <algorithm>

namespace vellory::dsp {

std::optional<double> median(std::vector<double> values)
{
    if (values.empty())
        return std::nullopt;
    const std::size_t n = values.size();
    const auto upper = values.begin() + std::ptrdiff_t(n / 2);
    std::nth_element(values.begin(), upper, values.end());
    if (n % 2 == 1)
        return *upper;
    // The lower middle is the largest value below the upper one.
    return (*std::max_element(values.begin(), upper) + *upper) / 2.0;
}

} // namespace vellory::dsp
