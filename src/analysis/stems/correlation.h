#pragma once
// How closely two series rise and fall together, over the points both have, and the straight
// line that fits a series best.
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

// The least-squares line through points added one by one.
struct LineFit
{
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    void add(double x, double y) { n += 1, sx += x, sy += y, sxx += x * x, sxy += x * y; }
    // Whether the points fix a line: at least two distinct x.
    bool fits() const { return n * sxx - sx * sx > 0; }
    double slope() const
    {
        const double den = n * sxx - sx * sx;
        return den > 0 ? (n * sxy - sx * sy) / den : 0.0;
    }
    double at(double x) const { return n > 0 ? (sy - slope() * sx) / n + slope() * x : 0.0; }
};

} // namespace vellory
