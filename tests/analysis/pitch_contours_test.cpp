#include "analysis/stems/pitch_contours.h"
#include "analysis/stems/window_dsp.h"
#include "window_power.h"

#include <cmath>
#include <random>
#include <gtest/gtest.h>

namespace vellory {
namespace {

// A breathy voice: a loud fundamental, two weak harmonics and air.
double breathyVoice(double t, double hz, std::mt19937 &random)
{
    std::normal_distribution<double> air(0.0, 0.01);
    const double phase = 2 * M_PI * hz * t;
    return std::sin(phase) + 0.18 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase) + air(random);
}

// Three held notes, each with ten harmonics falling slowly: many partials whose harmonic sums
// crowd the candidates with the notes' own pitches and undertones.
double richChord(double t)
{
    double v = 0;
    for (double hz : {146.83, 220.0, 293.66})
        for (int h = 1; h <= 10; ++h)
            v += 0.55 * std::pow(0.85, h - 1) * std::sin(2 * M_PI * h * hz * t + h);
    return v;
}

// The share of a window's middle frames with a contour within 30 cents of `hz`.
double framesNear(const std::vector<PitchContour> &contours, double hz)
{
    const int from = WindowDSP::frames / 4, to = 3 * WindowDSP::frames / 4;
    int near = 0;
    for (int t = from; t < to; ++t) {
        bool found = false;
        for (const PitchContour &c : contours) {
            if (t < c.first || t > c.last())
                continue;
            const double cents = c.cents[size_t(t - c.first)];
            found = found || (!std::isnan(cents) && std::fabs(1200 * std::log2(contourHz(cents) / hz)) < 30);
        }
        near += found;
    }
    return double(near) / (to - from);
}

// A breathy voice's pitch stays among the frame's candidates beside a rich chord, whose partials
// lift its own pitches' harmonic sums over the voice's; the chord alone gets no pitch there.
TEST(PitchContours, ABreathyVoiceBesideARichChordKeepsItsPitch)
{
    constexpr double kVoiceHz = 349.23;
    struct Case
    {
        const char *name;
        bool voice, chord;
        double leastShare, mostShare;
    } cases[] = {
        {"voice beside the chord", true, true, 0.8, 1.0},
        {"voice alone", true, false, 0.9, 1.0},
        {"chord alone", false, true, 0.0, 0.1},
    };
    for (const Case &c : cases) {
        std::mt19937 random(3);
        std::vector<float> window(size_t(WindowDSP::length));
        for (size_t i = 0; i < window.size(); ++i) {
            const double t = double(i) / 44100;
            window[i] = float(0.05 * ((c.voice ? breathyVoice(t, kVoiceHz, random) : 0.0) + (c.chord ? richChord(t) : 0.0)));
        }
        const std::vector<float> power = test::windowPowerOf(window);
        const double share = framesNear(pitchContours(power, WindowDSP::frames, WindowDSP::bins, 44100.0 / WindowDSP::n), kVoiceHz);
        EXPECT_GE(share, c.leastShare) << c.name;
        EXPECT_LE(share, c.mostShare) << c.name;
    }
}

} // namespace
} // namespace vellory
