/*
 * Builds high-pass coefficients and runs them over sample buffers, carrying the filter's history
 * from one call to the next.
 */
#include "analysis/stems/biquad.h"

#include <cmath>
#include <numbers>

namespace vellory {

Biquad Biquad::highPass(double f0, double q, double rate)
{
    const double w = 2 * std::numbers::pi * f0 / rate;
    const double alpha = std::sin(w) / (2 * q);
    const double a0 = 1 + alpha;
    const double c = std::cos(w);
    Biquad f;
    // The three b terms sum to zero, so a constant input fades out.
    f.b0 = (1 + c) / 2 / a0;
    f.b1 = -(1 + c) / a0;
    f.b2 = f.b0;
    f.a1 = -2 * c / a0;
    f.a2 = (1 - alpha) / a0;
    return f;
}

Biquad Biquad::stemHighPass()
{
    Biquad f;
    f.b0 = 0.9919726637445249;
    f.b1 = -1.9839453274890497;
    f.b2 = 0.9919726637445249;
    f.a1 = -1.9838808895496514;
    f.a2 = 0.9840097654284482;
    return f;
}

void Biquad::process(std::span<float> samples)
{
    // Local copies keep the state in registers through the loop.
    double sx1 = x1, sx2 = x2, sy1 = y1, sy2 = y2;
    for (float &s : samples) {
        const double x = s;
        const double y = b0 * x + b1 * sx1 + b2 * sx2 - a1 * sy1 - a2 * sy2;
        sx2 = sx1;
        sx1 = x;
        // The history keeps the 64-bit output, not the float written to the buffer, so that
        // rounding is never fed back.
        sy2 = sy1;
        sy1 = y;
        s = float(y);
    }
    x1 = sx1;
    x2 = sx2;
    y1 = sy1;
    y2 = sy2;
}

} // namespace vellory
