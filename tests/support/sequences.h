#pragma once
// Comparing sequences that loop, such as a chord progression heard from any bar.
#include <cstddef>
#include <vector>

namespace vellory::test {

// `values` started `by` places later, wrapping round.
inline std::vector<int> rotate(const std::vector<int> &values, std::size_t by)
{
    std::vector<int> out;
    out.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        out.push_back(values[(i + by) % values.size()]);
    return out;
}

// Whether `got` is `loop` started at one of its places.
inline bool isRotationOf(const std::vector<int> &got, const std::vector<int> &loop)
{
    if (got.size() != loop.size())
        return false;
    for (std::size_t by = 0; by < loop.size(); ++by)
        if (got == rotate(loop, by))
            return true;
    return false;
}

} // namespace vellory::test
