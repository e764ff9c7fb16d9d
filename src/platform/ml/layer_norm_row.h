#pragma once
#include <cmath>

namespace vellory::ml {

// One row of `width` values to zero mean and unit variance (1e-5 added to the variance), then
// scaled and shifted per column. `out` may be `in`: each value is read before it is written.
inline void layerNormRow(const float *in, float *out, int width, const float *gain, const float *shift)
{
    double mean = 0, variance = 0;
    for (int i = 0; i < width; ++i)
        mean += in[i];
    mean /= width;
    for (int i = 0; i < width; ++i)
        variance += (in[i] - mean) * (in[i] - mean);
    variance /= width;
    const float scale = float(1.0 / std::sqrt(variance + 1e-5));
    for (int i = 0; i < width; ++i)
        out[i] = float(in[i] - mean) * scale * gain[i] + shift[i];
}

} // namespace vellory::ml
