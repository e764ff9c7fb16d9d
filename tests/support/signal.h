#pragma once
// Measures of sample buffers that tests of audio share.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vellory::test {

// Root mean square of the samples from `from` up to (not including) `to`, cut at
// the end of the buffer; 0 for an empty range.
inline double rms(const std::vector<float> &samples, std::size_t from = 0, std::size_t to = SIZE_MAX)
{
    if (to > samples.size())
        to = samples.size();
    if (from >= to)
        return 0;
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(to - from));
}

} // namespace vellory::test
