/*
 * Cuts the levels into shares by whole-number division, so their sizes differ by at most one.
 */
#include "playback/waveform_levels.h"

#include <algorithm>

namespace vellory {

std::vector<float> downsampleLevels(const std::vector<float> &levels, long long count)
{
    const long long size = static_cast<long long>(levels.size());
    if (count <= 0 || size == 0)
        return {};
    std::vector<float> out;
    out.reserve(static_cast<size_t>(count));
    for (long long i = 0; i < count; ++i) {
        // Products as 128-bit so huge counts cannot overflow.
        const long long start = static_cast<long long>(static_cast<__int128>(size) * i / count);
        const long long next = static_cast<long long>(static_cast<__int128>(size) * (i + 1) / count);
        // At least one level each: 10 levels into 4 values take 0–2, 2–5, 5–7 and 7–10, ends
        // exclusive; 2 into 4 take levels 0, 0, 1, 1.
        const long long end = std::min(size, std::max(start + 1, next));
        out.push_back(*std::max_element(levels.begin() + start, levels.begin() + end));
    }
    return out;
}

} // namespace vellory
