#pragma once
// Pitch contours of a given shape for the voice tracker's tests.
#include "analysis/stems/pitch_contours.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace vellory::test {

// A contour of `frames` frames from frame `first` whose pitch (cents over 2400) and level (dB)
// follow the given shapes; a NaN pitch is a skipped frame.
inline PitchContour shapedContour(int frames, const std::function<double(int)> &cents,
                                  const std::function<double(int)> &levelDb, int first = 0)
{
    PitchContour c;
    c.first = first;
    for (int i = 0; i < frames; ++i) {
        const double p = cents(i);
        c.cents.push_back(std::isnan(p) ? NAN : 2400 + p);
        c.salience.push_back(1);
        c.share.push_back(0.6);
        c.power.push_back(std::isnan(p) ? 0.0 : std::pow(10.0, levelDb(i) / 10));
    }
    return c;
}

// A contour of `count` frames from `first` held at `cents` over the contours' floor.
inline PitchContour steadyContour(int first, int count, double cents)
{
    PitchContour c;
    c.first = first;
    c.cents.assign(size_t(count), cents);
    c.salience.assign(size_t(count), 1);
    c.share.assign(size_t(count), 0.5);
    c.power.assign(size_t(count), 1);
    return c;
}

// A slow random walk of a few cents, updated every 10 ms, as a singer's held pitch drifts; read
// per tracker hop.
inline std::function<double(int)> drifting(unsigned seed)
{
    auto walk = std::make_shared<std::vector<double>>();
    std::mt19937 random(seed);
    std::normal_distribution<double> step(0, 0.4);
    double drift = 0, velocity = 0;
    for (int i = 0; i < 1000; ++i) {
        velocity = 0.9 * velocity + step(random);
        drift = std::clamp(0.97 * drift + velocity, -9.0, 9.0);
        walk->push_back(drift);
    }
    const double perFrame = 1024.0 / 441; // 10 ms steps per hop
    return [walk, perFrame](int i) { return (*walk)[size_t(std::lround(i * perFrame))]; };
}

} // namespace vellory::test
