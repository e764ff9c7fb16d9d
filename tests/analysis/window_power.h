#pragma once
// The power of a splitter window's spectrum, frame by frame (frame-major), as the voice tracker
// reads it.
#include "analysis/stems/multi_array.h"
#include "analysis/stems/window_dsp.h"

#include <vector>

namespace vellory::test {

inline std::vector<float> windowPowerOf(const std::vector<float> &window)
{
    WindowDSP dsp;
    MultiArray spec({1, 4, WindowDSP::bins, WindowDSP::frames});
    dsp.forward(window, spec);
    std::vector<float> power(size_t(WindowDSP::bins) * WindowDSP::frames);
    for (int t = 0; t < WindowDSP::frames; ++t)
        for (int k = 0; k < WindowDSP::bins; ++k) {
            const float re = spec.floats()[spec.offset({0, 0, k, t})], im = spec.floats()[spec.offset({0, 1, k, t})];
            power[size_t(t) * WindowDSP::bins + size_t(k)] = re * re + im * im;
        }
    return power;
}

} // namespace vellory::test
