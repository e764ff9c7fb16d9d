#pragma once
// Measures on decoded samples, shared by the audio reading tests.
#include "platform/dsp/fft.h"
#include "platform/dsp/window.h"
#include "support/signal.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vellory::audio::testing {

// Frequency of the strongest component of samples[from, from + 8192) (zero-padded), refined
// between bins by a parabola through the log magnitudes.
inline double peakFrequency(const std::vector<float> &samples, int rate, size_t from = 0)
{
    constexpr int n = 8192;
    std::vector<float> frame(n, 0.0f);
    const auto window = dsp::hannPeriodic(n);
    for (size_t i = 0; i < size_t(n) && from + i < samples.size(); ++i)
        frame[i] = samples[from + i] * window[i];
    dsp::RealFft fft(n);
    std::vector<std::complex<float>> spectrum(size_t(fft.bins()));
    fft.forward(frame, spectrum);
    std::vector<float> magnitude(spectrum.size());
    dsp::magnitudes(spectrum, magnitude);
    const auto peak = size_t(std::max_element(magnitude.begin() + 1, magnitude.end() - 1) - magnitude.begin());
    const double a = std::log(magnitude[peak - 1] + 1e-12), b = std::log(magnitude[peak] + 1e-12),
                 c = std::log(magnitude[peak + 1] + 1e-12);
    const double offset = 0.5 * (a - c) / (a - 2 * b + c);
    return (double(peak) + (std::isfinite(offset) ? offset : 0.0)) * rate / n;
}

using test::rms;

// Index of the first sample whose magnitude reaches the threshold; -1 when none does.
inline long firstAbove(const std::vector<float> &samples, float threshold)
{
    const auto found = std::find_if(samples.begin(), samples.end(), [&](float s) { return std::fabs(s) >= threshold; });
    return found == samples.end() ? -1 : long(found - samples.begin());
}

} // namespace vellory::audio::testing
