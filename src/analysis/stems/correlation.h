#pragma once
// How closely two series rise and fall together, over the points both have.
#include <algorithm>
#include <cmath>
#include <span>

namespace vellory {

struct Correlation
{
    double r = 0;       // Pearson's: 1 moving together, -1 against each other;
                        // 0 where either holds still or there are no points
    double xSpread = 0; // standard deviation of each series
    double ySpread = 0;
};

inline Correlation correlationOf(std::span<const double> x, std::span<const double> y)
{
    const size_t n = std::min(x.size(), y.size());
    if (n == 0)
        return {};
    double mx = 0, my = 0;
    for (size_t i = 0; i < n; ++i)
        mx += x[i], my += y[i];
    mx /= double(n), my /= double(n);
    double xx = 0, yy = 0, xy = 0;
    for (size_t i = 0; i < n; ++i)
        xx += (x[i] - mx) * (x[i] - mx), yy += (y[i] - my) * (y[i] - my), xy += (x[i] - mx) * (y[i] - my);
    return {xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0, std::sqrt(xx / double(n)), std::sqrt(yy / double(n))};
}

} // namespace vellory
