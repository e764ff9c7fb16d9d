#include "analysis/stems/pitch_contours.h"
#include "analysis/stems/lone_partial.h"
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

// A window's power with one harmonic note at `hz`: frames up to `gapAt` at one level, nothing in
// frame `gapAt`, and the frames after it `againDb` louder.
std::vector<float> noteWithAGap(double hz, int gapAt, double againDb)
{
    constexpr double binHz = 44100.0 / WindowDSP::n;
    std::vector<float> power(size_t(WindowDSP::frames) * WindowDSP::bins, 1e-9f);
    for (int t = 0; t < WindowDSP::frames; ++t) {
        if (t == gapAt)
            continue;
        const double level = t < gapAt ? 1.0 : std::pow(10.0, againDb / 10);
        for (int h = 1; h <= 8; ++h) {
            const double at = h * hz / binHz;
            const int k = int(std::lround(at));
            for (int d = -1; d <= 1; ++d)
                power[size_t(t) * WindowDSP::bins + size_t(k + d)] =
                    float(level / (h * h) * std::exp(-2.0 * (k + d - at) * (k + d - at)));
        }
    }
    return power;
}

// A pitch that skips a frame goes on as one contour; one struck again much louder at the same
// pitch (a strum over the singer's last note) starts a contour of its own.
TEST(PitchContours, APitchStruckAgainMuchLouderAfterAGapStartsAContourOfItsOwn)
{
    constexpr double kHz = 349.23;
    constexpr int kGap = WindowDSP::frames / 2;
    struct Case
    {
        const char *name;
        double againDb;
        bool split;
    } cases[] = {
        {"back at its level", 0, false},
        {"back a little louder", 3, false},
        {"back a little quieter", -6, false},
        {"struck again much louder", 12, true},
    };
    for (const Case &c : cases) {
        bool across = false, startsAfter = false;
        for (const PitchContour &contour :
             pitchContours(noteWithAGap(kHz, kGap, c.againDb), WindowDSP::frames, WindowDSP::bins, 44100.0 / WindowDSP::n)) {
            const double cents = contour.cents[contour.cents.size() / 2];
            if (std::fabs(1200 * std::log2(contourHz(cents) / kHz)) > 30)
                continue;
            across = across || (contour.first < kGap && contour.last() > kGap);
            startsAfter = startsAfter || contour.first == kGap + 1;
        }
        EXPECT_EQ(across, !c.split) << c.name;
        EXPECT_EQ(startsAfter, c.split) << c.name;
    }
}


// A partial stands alone only where nothing of a series of its own sounds near it: a whistle's
// tone with its faint second harmonic does; a voice's harmonic up there, beside its neighbours or
// over its fundamental, does not, nor does a faint partial under a loud note, nor one low enough
// for the harmonic sums to read it at its own pitch.
TEST(PitchContours, APartialStandsAloneOnlyWithNothingOfItsSeriesNearIt)
{
    struct Case
    {
        const char *name;
        std::vector<PartialLevel> partials; // the first is the one asked about
        bool alone;
    };
    const auto db = [](double v) { return float(std::pow(10.0, v / 10)); };
    const Case cases[] = {
        {"a whistle's tone", {{1500, db(0)}, {3000, db(-30)}}, true},
        {"a whistle's tone over a low chord", {{1500, db(0)}, {196, db(-3)}, {247, db(-4)}, {392, db(-8)}}, true},
        {"a voice's fifth harmonic beside its fourth and sixth", {{1500, db(0)}, {1200, db(-4)}, {1800, db(-6)}}, false},
        {"a high voice's second harmonic over its fundamental", {{1174, db(0)}, {587, db(-2)}, {1761, db(-20)}}, false},
        {"a faint partial beside a loud note", {{1500, db(-20)}, {220, db(0)}}, false},
        {"a tone the sums read at its own pitch", {{800, db(0)}}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(standsAlone(c.partials, 0), c.alone) << c.name;
}

// A whistle's tone above the harmonic sums' reach gets a contour at its own pitch, and none at the
// undertones the sums would read it at. Heard alone, it carries on where an instrument's partial
// comes near it in its octave; where one comes in at half its pitch, the tone is that note's
// second harmonic as far as the frame can tell, and its own contour stops.
TEST(PitchContours, AWhistlesToneIsAContourAtItsOwnPitch)
{
    constexpr double kToneHz = 1480;
    struct Case
    {
        const char *name;
        double comingHz; // a partial 6 dB under the tone from the window's middle on; 0 for none
        double leastShare, mostShare;
    } cases[] = {
        {"the tone alone", 0, 0.9, 1.0},
        {"a partial coming in its octave", 1250, 0.9, 1.0},
        {"a partial coming in at half its pitch", kToneHz / 2, 0.4, 0.6},
    };
    for (const Case &c : cases) {
        std::vector<float> window(size_t(WindowDSP::length));
        double phase = 0;
        for (size_t i = 0; i < window.size(); ++i) {
            const double t = double(i) / 44100;
            phase += 2 * M_PI * kToneHz * std::exp2(4 * std::sin(2 * M_PI * 0.7 * t) / 1200) / 44100;
            const double coming = c.comingHz > 0 && i >= window.size() / 2 ? 0.5 * std::sin(2 * M_PI * c.comingHz * t) : 0.0;
            window[i] = float(0.05 * (std::sin(phase) + 0.03 * std::sin(2 * phase) + coming));
        }
        const std::vector<PitchContour> contours =
            pitchContours(test::windowPowerOf(window), WindowDSP::frames, WindowDSP::bins, 44100.0 / WindowDSP::n);
        const double share = framesNear(contours, kToneHz);
        EXPECT_GE(share, c.leastShare) << c.name;
        EXPECT_LE(share, c.mostShare) << c.name;
        if (c.comingHz == 0) {
            for (int under = 2; under <= 4; ++under)
                EXPECT_LT(framesNear(contours, kToneHz / under), 0.1) << "an undertone " << under << " times under it";
        }
    }
}

} // namespace
} // namespace vellory
