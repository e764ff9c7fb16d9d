#pragma once
#include <span>
#include <vector>

// Hann windows in the two forms the analyses use. Both are periodic (the cosine's period is the
// window length n, not n − 1), as the analyses' thresholds assume.
namespace vellory::dsp {

// w[i] = 0.5 − 0.5·cos(2πi/n), i = 0 … n−1: the plain Hann window, peak 1.
std::vector<float> hannPeriodic(int n);

// w[i] = 0.8165·(1 − cos(2πi/n)), i = 0 … n−1: the Hann window scaled to a mean square of 1.
std::vector<float> hannNormalised(int n);

// out[i] = frame[i] · window[i] for i < window.size(); frame and out hold at least that many.
// out may be frame itself.
void applyWindow(std::span<const float> frame, std::span<const float> window, std::span<float> out);

} // namespace vellory::dsp
