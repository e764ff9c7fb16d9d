#pragma once
#include <span>

namespace vellory {

// One second-order filter section, direct form I, stepped in 64-bit floats. The state stays in
// the value, so consecutive buffers filter as one signal.
struct Biquad
{
    double b0 = 1, b1 = 0, b2 = 0; // feed-forward
    double a1 = 0, a2 = 0;         // feedback, a0 normalised to 1
    double x1 = 0, x2 = 0;         // the two previous inputs
    double y1 = 0, y2 = 0;         // the two previous outputs

    // High-pass for cut-off f0 and quality q at `rate` (the audio cookbook's design).
    static Biquad highPass(double f0, double q, double rate);
    // The split's 80 Hz high-pass at 44100 Hz, coefficients as fixed for the stem model's input.
    static Biquad stemHighPass();

    double step(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    // Filters in place.
    void process(std::span<float> samples);
};

} // namespace vellory
