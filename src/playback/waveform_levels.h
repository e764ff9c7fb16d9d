#pragma once
// Fewer levels from many: each value is the loudest of its share of the levels.
#include <vector>

namespace vellory {

// `count` values, empty for count <= 0 or no levels; with more values than levels,
// neighbours repeat a level. Pure.
std::vector<float> downsampleLevels(const std::vector<float> &levels, long long count);

} // namespace vellory
