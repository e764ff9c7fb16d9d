#include "platform/dsp/window.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QtGlobal>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace vellory::dsp {
namespace {

// Computed in double and stored as float, so every length gets the correctly rounded values.
std::vector<float> raisedCosine(int n, double scale)
{
    std::vector<float> window(size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i)
        window[size_t(i)] = float(scale * (1.0 - std::cos(2.0 * std::numbers::pi * i / n)));
    return window;
}

} // namespace

std::vector<float> hannPeriodic(int n) { return raisedCosine(n, 0.5); }

std::vector<float> hannNormalised(int n) { return raisedCosine(n, 0.8165); }

void applyWindow(std::span<const float> frame, std::span<const float> window, std::span<float> out)
{
    const size_t count = window.size();
    Q_ASSERT(frame.size() >= count && out.size() >= count);
    const float *x = frame.data();
    const float *w = window.data();
    float *y = out.data();
    size_t i = 0;
#if defined(__SSE2__)
    // Plain loops stay scalar at -O2; the analyses window thousands of frames per memo.
    for (; i + 4 <= count; i += 4)
        _mm_storeu_ps(y + i, _mm_mul_ps(_mm_loadu_ps(x + i), _mm_loadu_ps(w + i)));
#endif
    for (; i < count; ++i)
        y[i] = x[i] * w[i];
}

} // namespace vellory::dsp
