#include "analysis/stems/vibrato.h"

#include "analysis/stems/partial_balance.h"
#include "analysis/stems/partial_wander.h"
#include "analysis/stems/window_dsp.h"

#include "shaped_contour.h"

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <gtest/gtest.h>

namespace vellory {
namespace {

using test::drifting;
using test::shapedContour;

constexpr double kHop = 1024.0 / 44100;

// A swing of `cents` either side at `hz`, set in after `onset` frames and full `ramp` frames later.
std::function<double(int)> swinging(double hz, double cents, int onset = 0, int ramp = 0)
{
    return [=](int i) {
        const double grown = ramp > 0 ? std::clamp(double(i - onset) / ramp, 0.0, 1.0) : double(i >= onset);
        return cents * grown * std::sin(2 * M_PI * hz * i * kHop);
    };
}

std::function<double(int)> plus(std::function<double(int)> a, std::function<double(int)> b)
{
    return [a, b](int i) { return a(i) + b(i); };
}

// Which contours swing like a sung vibrato and which hold, glide, beat or die like other sounds.
TEST(Vibrato, TellsASingersSwingFromOtherPitchMovement)
{
    const auto steady = [](int i) { return 0.3 * std::sin(i * 1.7); };
    // Its harmonics sweeping across the formants: the level wobbles with the swing.
    const auto wobbling = [](int i) { return 1.5 * std::sin(2 * M_PI * 4.6 * i * kHop + 1); };
    struct Case
    {
        const char *name;
        int frames;
        std::function<double(int)> cents, levelDb;
        double hz; // the swing's rate; 0 where none is to be found
    };
    const Case cases[] = {
        {"a slow light vibrato over a drift", 40, plus(drifting(1), swinging(4.6, 10)), wobbling, 4.6},
        {"a faster vibrato", 40, plus(drifting(2), swinging(6, 8)), steady, 6},
        {"a quick wide vibrato", 40, plus(drifting(3), swinging(7.5, 15)), wobbling, 7.5},
        {"a vibrato setting in after the note's start", 40, plus(drifting(4), swinging(4.6, 12, 11, 13)), wobbling, 4.6},
        {"a vibrato after a glide up from the note before",
         40, plus([](int i) { return i < 4 ? -200.0 * (1 - i / 4.0) : 0.0; }, swinging(5, 10, 10, 8)), steady, 5},
        {"a vibrato with a skipped frame", 40,
         [v = plus(drifting(5), swinging(5.5, 10))](int i) { return i == 20 ? NAN : v(i); }, steady, 5.5},
        {"a note holding its drift", 60, drifting(1), steady, 0},
        {"another drift", 60, drifting(6), wobbling, 0},
        {"a vibrato too light to tell from the reading's noise", 40, plus(drifting(7), swinging(5, 3)), steady, 0},
        {"a swing slower than a singer's vibrato", 60, swinging(2, 15), steady, 0},
        {"partials beating within a bin", 40, [](int i) { return 12.0 * std::sin(2 * M_PI * i / 4.0); },
         [](int i) { return 2.0 * std::sin(2 * M_PI * i / 4.0) - 0.2 * i; }, 0},
        {"a string dying at an exact pitch", 40, [](int i) { return 0.3 * std::sin(i * 2.3); },
         [](int i) { return -0.4 * i; }, 0},
        {"a glide up a tone", 40, [](int i) { return 200.0 * std::min(1.0, i / 30.0); }, steady, 0},
        {"a smooth glide between two held notes", 40,
         [](int i) { const double x = std::clamp((i - 15) / 8.0, 0.0, 1.0); return 100 * x * x * (3 - 2 * x); }, steady, 0},
        {"a string dying into a gap, its pitch dipping, struck again", 22,
         [](int i) {
             const double dips[] = {0, -9, -5, -5, -2, -5, -3, 0, -1, -4, -7, NAN, -15, -20, -7, -3, -4, -4, -3, -4, -7, -8};
             return dips[i];
         },
         [](int i) {
             const double levels[] = {3.2, 10.8, 9.9, 10.1, 9.8, 9.5, 8.9, 8.7, 8.2, 7.5, 2.7,
                                      0,   -6.7, 6.7, 11.5, 12.6, 11.8, 10.3, 8.5, 7.1, 5.8, 4.2};
             return levels[i];
         },
         0},
        {"a vibrato too short to be sure of", 14, swinging(5, 12), steady, 0},
        {"a string dying fast, its partials beating at a vibrato's rate", 40, swinging(5, 8),
         [](int i) { return -0.6 * i; }, 0},
        {"a keyboard trill a semitone wide", 40,
         [](int i) { return std::sin(2 * M_PI * 6 * i * kHop) > 0 ? 50.0 : -50.0; }, steady, 0},
    };
    for (const Case &c : cases) {
        const Vibrato v = readVibrato(shapedContour(c.frames, c.cents, c.levelDb, 100), kHop);
        EXPECT_EQ(v.found, c.hz > 0) << c.name << ": depth " << v.depthCents << ", period " << v.periodFrames;
        if (!v.found || c.hz <= 0)
            continue;
        EXPECT_NEAR(v.periodFrames, 1 / (c.hz * kHop), 1.5) << c.name;
    }
}

// Which quick notes swing at a steady singer's rate though too briefly for the vibrato reader, and
// which only flicker, leap, drift or die.
TEST(Vibrato, TellsASteadySwingInAShortNote)
{
    const auto steady = [](int i) { return 0.3 * std::sin(i * 1.7); };
    struct Case
    {
        const char *name;
        int frames;
        std::function<double(int)> cents, levelDb;
        bool swings;
    };
    const Case cases[] = {
        {"a vibrato building up after a quick note's start", 30, plus(drifting(2), swinging(5.5, 11, 8, 8)), steady, true},
        {"a quick note's full vibrato", 20, swinging(5, 14), steady, true},
        {"a held note drifting", 26, drifting(3), steady, false},
        {"a glide up a tone", 26, [](int i) { return 200.0 * std::min(1.0, i / 20.0); }, steady, false},
        {"partials beating within a bin", 26, [](int i) { return 12.0 * std::sin(2 * M_PI * i / 4.0); }, steady, false},
        {"a keyboard trill a semitone wide", 26,
         [](int i) { return std::sin(2 * M_PI * 6 * i * kHop) > 0 ? 50.0 : -50.0; }, steady, false},
        {"a string dying fast, its partials beating at a vibrato's rate", 26, swinging(5, 8),
         [](int i) { return -1.0 * i; }, false},
        {"a swing too light to tell from the reading's noise", 26, swinging(5, 2), steady, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(swingsAtAVibratoRate(shapedContour(c.frames, c.cents, c.levelDb, 100), kHop), c.swings) << c.name;
}

// A singer's vibrato sweeps its harmonics across broad formants, so their levels move together; a
// bowed string's sweeps them across its body's narrow resonances, so each swings its own way.
TEST(Vibrato, TellsAStringsFlutteringPartialsFromASingersSwing)
{
    constexpr double kBinHz = 44100.0 / WindowDSP::n;
    constexpr int kFrames = 40;
    // The dB of harmonic h (1 to 8) in frame i, over a 220 Hz contour swinging 15 cents at 5 Hz.
    using Levels = std::function<double(int h, int i)>;
    const auto swing = [](int i) { return std::sin(2 * M_PI * 5 * i * kHop); };
    struct Case
    {
        const char *name;
        int frames;
        Levels db;
        bool string;  // flutters like a string's
        bool untold;  // too short to read
        // Where a held note's partials stand two bins over its second and third harmonics, louder
        // than they and swinging their own way: an accompaniment's, not its own.
        bool accompanied = false;
    };
    const Case cases[] = {
        {"a held tone", kFrames, [](int h, int) { return -6.0 * h; }, false, false},
        {"a singer's vibrato, its level swinging with it",
         kFrames, [&](int h, int i) { return -6.0 * h + 3 * swing(i); }, false, false},
        {"a singer's vibrato tilting its harmonics gently", kFrames,
         [&](int h, int i) { return -6.0 * h + 0.2 * h * swing(i); }, false, false},
        {"a bowed string's vibrato, each partial on a resonance of its own",
         kFrames, [&](int h, int i) { return -6.0 * h + 4 * std::sin(2 * M_PI * 5 * i * kHop + 2.1 * h); }, true, false},
        {"a short swing", 6, [&](int h, int i) { return -6.0 * h + 4 * std::sin(2 * M_PI * 5 * i * kHop + 2.1 * h); }, false,
         true},
        {"a singer's vibrato over a chord's held partials", kFrames,
         [&](int h, int i) { return -6.0 * h + 3 * swing(i); }, false, false, true},
    };
    for (const Case &c : cases) {
        std::vector<float> power(size_t(c.frames) * WindowDSP::bins, 1e-12f);
        const PitchContour contour = shapedContour(c.frames, [&](int i) { return 15 * swing(i); }, [](int) { return 0.0; });
        for (int i = 0; i < c.frames; ++i)
            for (int h = 1; h <= 8; ++h) {
                const int bin = int(std::lround(h * contourHz(contour.cents[size_t(i)]) / kBinHz));
                power[size_t(i) * WindowDSP::bins + size_t(bin)] = float(std::pow(10.0, c.db(h, i) / 10));
                if (c.accompanied && (h == 2 || h == 3)) {
                    const double held = std::pow(10.0, (-6.0 * h + 6 + 6 * std::sin(2 * M_PI * 7 * i * kHop + 2.1 * h)) / 10);
                    for (int d = -1; d <= 1; ++d) // its window's skirt reaches the harmonic's bin beside
                        power[size_t(i) * WindowDSP::bins + size_t(bin + 2 + d)] = float(held * (d == 0 ? 1 : 0.4));
                }
            }
        // The judge's read takes every harmonic's bins; the splitter's trust reads only those
        // whose peak follows the contour, which an accompanying partial does not fool.
        std::vector<double> flutters{followedBalanceFlutterDb(contour, power, WindowDSP::bins, kBinHz)};
        if (!c.accompanied)
            flutters.push_back(balanceFlutterDb(contour, power, WindowDSP::bins, kBinHz));
        for (double flutter : flutters) {
            if (c.untold) {
                EXPECT_TRUE(std::isnan(flutter)) << c.name << ": " << flutter;
                continue;
            }
            EXPECT_EQ(fluttersLikeAString(flutter), c.string) << c.name << ": " << flutter;
        }
    }
}

// The splitter trusts a swinging contour's voice fully while its flutter stays within a singer's
// reach, less past it, and not at all where it flutters as only a string does.
TEST(Vibrato, TrustsAVoiceLessAsItsBalanceFluttersLikeAString)
{
    EXPECT_EQ(voiceTrustUnderFlutter(NAN), 1.0);
    EXPECT_EQ(voiceTrustUnderFlutter(1.2), 1.0);
    const double past = voiceTrustUnderFlutter(1.9);
    EXPECT_GT(past, 0.0);
    EXPECT_LT(past, 1.0);
    EXPECT_GT(past, voiceTrustUnderFlutter(2.2));
    EXPECT_EQ(voiceTrustUnderFlutter(3.0), 0.0);
}

// One body's partials move together, whatever its vibrato; each partial of a section's sum is
// pulled about its own way by the beating of its players'. Only partials that stand clear are
// read: not those an accompanying note's partial widens beside them, nor weak ones in breath noise.
// A section's partials wander all through its note; ones that step once wander over the whole only.
TEST(Vibrato, TellsASectionsWanderingPartialsFromOneVoices)
{
    constexpr double kBinHz = 44100.0 / WindowDSP::n;
    constexpr int kFrames = 40;
    // Harmonic h's offset from its place in frame i, in cents.
    using Offset = std::function<double(int h, int i)>;
    const auto none = [](int, int) { return 0.0; };
    const auto beating = [](int h, int i) { return 14 * std::sin(2 * M_PI * (3.1 + 0.7 * h) * i * kHop + 1.3 * h); };
    const auto jittered = [](int h, int i) { return h >= 4 ? 25 * std::sin(i * 2.7 + h * 1.9) : 0.0; };
    // Each partial steps once, halfway through, as where an accompanying note's comes in beside it.
    const auto stepping = [](int h, int i) { return i >= kFrames / 2 ? (h % 2 ? 20.0 : -20.0) : 0.0; };
    struct Case
    {
        const char *name;
        int frames;
        Offset off;
        bool breathy = false;     // harmonics 4 to 8 only 12 dB over a noise floor, 1 to 3 30 dB over it
        bool accompanied = false; // a chord's partial 1.8 bins over harmonics 2 to 6, louder, its level swinging
        int section = 0;          // wanders like a section's (1), not (0), too short to read (-1)
        bool throughout = false;  // and in each half of it too
    };
    const Case cases[] = {
        {"one voice through a vibrato", kFrames, none},
        {"a section, its partials beating each their own way", kFrames, beating, false, false, 1, true},
        {"a voice whose upper harmonics read astray in breath noise", kFrames, jittered, true},
        {"a voice over a chord's partials beside most of its harmonics", kFrames, none, false, true},
        {"a note too short to read", 10, beating, false, false, -1},
        {"a voice whose partials step once", kFrames, stepping, false, false, 1},
    };
    const auto addPartial = [](float *frame, double hz, double db) {
        const double at = hz / kBinHz;
        for (int k = int(at) - 4; k <= int(at) + 5; ++k) {
            const double x = k - at;
            const double w = std::fabs(x) < 1e-9                ? 1.0
                             : std::fabs(std::fabs(x) - 1) < 1e-9 ? 0.5
                                                                  : std::sin(M_PI * x) / (M_PI * x) / (1 - x * x);
            frame[k] += float(std::pow(10.0, db / 10) * w * w);
        }
    };
    for (const Case &c : cases) {
        const PitchContour contour = shapedContour(c.frames, [&](int i) { return 15 * std::sin(2 * M_PI * 5 * i * kHop); }, [](int) { return 0.0; });
        std::vector<float> power(size_t(c.frames) * WindowDSP::bins, 1e-9f);
        for (int i = 0; i < c.frames; ++i) {
            float *frame = power.data() + size_t(i) * WindowDSP::bins;
            const double f0 = contourHz(contour.cents[size_t(i)]);
            if (c.breathy)
                std::fill(frame, frame + WindowDSP::bins, 1e-3f);
            for (int h = 1; h <= 8; ++h) {
                addPartial(frame, h * f0 * std::pow(2.0, c.off(h, i) / 1200), c.breathy ? (h <= 3 ? -2.0 * h : -18.0) : -3.0 * h);
                if (c.accompanied && h >= 2 && h <= 6)
                    addPartial(frame, h * f0 + 1.8 * kBinHz, -3.0 * h + 4 + 8 * std::sin(2 * M_PI * 7 * i * kHop + h));
            }
        }
        const double wander = partialWanderCents(contour, power, WindowDSP::bins, kBinHz);
        if (c.section < 0) {
            EXPECT_TRUE(std::isnan(wander)) << c.name << ": " << wander;
        }
        EXPECT_EQ(wandersLikeASection(wander), c.section > 0) << c.name << ": " << wander << " cents";
        EXPECT_EQ(wandersLikeASection(wander) && wandersThroughout(contour, power, WindowDSP::bins, kBinHz), c.section > 0 && c.throughout)
            << c.name;
    }
    // A section's partials beat in both their pitch and their balance; a voice's wandering over a
    // chord's partials with its balance held, or one unread, is no section's.
    EXPECT_TRUE(beatsLikeASection(6, 2.2));
    EXPECT_FALSE(beatsLikeASection(6, 1.2));
    EXPECT_FALSE(beatsLikeASection(NAN, 2.2));
    EXPECT_FALSE(beatsLikeASection(6, NAN));
}

} // namespace
} // namespace vellory
