#include "analysis/stems/contour_cues.h"
#include "analysis/stems/voice_pitch.h"
#include "analysis/stems/window_dsp.h"

#include <cmath>
#include <functional>
#include <random>
#include <gtest/gtest.h>

namespace vellory {
namespace {

// A contour of `frames` frames whose pitch (cents) and level (dB) follow the given shapes.
PitchContour shapedContour(int frames, const std::function<double(int)> &cents, const std::function<double(int)> &levelDb)
{
    PitchContour c;
    for (int i = 0; i < frames; ++i) {
        c.cents.push_back(2400 + cents(i));
        c.salience.push_back(1);
        c.share.push_back(0.6);
        c.power.push_back(std::pow(10.0, levelDb(i) / 10));
    }
    return c;
}

// A slow random walk of a few cents, updated every 10 ms, as a singer's held pitch drifts.
std::function<double(int)> drifting(unsigned seed)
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

// How a contour's own cues tell a voice's held note from an instrument's.
TEST(ContourCues, TellDriftFromHeldAndBeatingPitches)
{
    struct Case
    {
        const char *name;
        std::function<double(int)> cents, levelDb;
        bool drifts;   // its slow pitch spreads by more than 2.5 cents
        bool still;    // by less than 1.5
        bool flickers; // quick flicker over three times its slow wander: no slow drift
        bool dies;     // level falls in more than half its frames
    };
    std::mt19937 random(3);
    auto noise = [&random](double size) {
        auto values = std::make_shared<std::vector<double>>();
        std::normal_distribution<double> n(0, size);
        for (int i = 0; i < 400; ++i)
            values->push_back(n(random));
        return [values](int i) { return (*values)[size_t(i)]; };
    };
    const auto levelNoise = noise(0.3), pitchNoise = noise(0.3);
    const Case cases[] = {
        {"a sung note drifting at a steady level", drifting(1), [&](int i) { return levelNoise(i); }, true, false, false,
         false},
        {"a sung note gliding up a tone", [](int i) { return 200.0 * std::min(1.0, i / 30.0); },
         [&](int i) { return levelNoise(i); }, true, false, false, false},
        {"a plucked note dying at an exact pitch", [&](int i) { return pitchNoise(i); },
         [](int i) { return -0.4 * i; }, false, true, true, true},
        {"partials beating within a bin", [](int i) { return 12.0 * std::sin(2 * M_PI * i / 4.0); },
         [](int i) { return 2.0 * std::sin(2 * M_PI * i / 4.0) - 0.2 * i; }, false, true, true, true},
    };
    for (const Case &c : cases) {
        const ContourCues cues = contourCues(shapedContour(40, c.cents, c.levelDb));
        EXPECT_EQ(cues.count, 40) << c.name;
        EXPECT_EQ(cues.driftCents > 2.5, c.drifts) << c.name << ": " << cues.driftCents;
        EXPECT_EQ(cues.driftCents < 1.5, c.still) << c.name << ": " << cues.driftCents;
        EXPECT_EQ(cues.fastJitterCents > 3 * cues.slowWanderCents, c.flickers)
            << c.name << ": " << cues.fastJitterCents << " against " << cues.slowWanderCents;
        EXPECT_EQ(cues.fallShare > 0.5, c.dies) << c.name << ": " << cues.fallShare;
    }
}

// Skipped frames count for nothing, and a contour with no pitch at all gives empty cues.
TEST(ContourCues, SkippedFramesAndEmptyContours)
{
    PitchContour c = shapedContour(20, [](int) { return 0.0; }, [](int i) { return -0.5 * i; });
    c.cents[5] = NAN;
    const ContourCues cues = contourCues(c);
    EXPECT_EQ(cues.count, 19);
    EXPECT_GT(cues.fallShare, 0.9);
    EXPECT_TRUE(std::isfinite(cues.driftCents) && std::isfinite(cues.fastJitterCents));

    PitchContour none;
    none.cents.assign(10, NAN);
    none.salience.assign(10, 0);
    none.share.assign(10, 0);
    none.power.assign(10, 0);
    const ContourCues empty = contourCues(none);
    EXPECT_EQ(empty.count, 0);
    EXPECT_EQ(empty.steps, 0);
}

} // namespace
} // namespace vellory
