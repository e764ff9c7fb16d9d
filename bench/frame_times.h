#pragma once
// The screen benchmarks' frame figure: the 99th percentile of their frame times.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace vellory::bench {

// Milliseconds; 0 for no frames.
inline double framesP99(std::vector<double> frames)
{
    std::sort(frames.begin(), frames.end());
    return frames.empty() ? 0 : frames[size_t(std::min<double>(double(frames.size() - 1), double(frames.size()) * 0.99))];
}

// Reports it as the "p99_ms" counter, when there were frames.
inline void reportFramesP99(benchmark::State &state, const std::vector<double> &frames)
{
    if (!frames.empty())
        state.counters["p99_ms"] = framesP99(frames);
}

} // namespace vellory::bench
