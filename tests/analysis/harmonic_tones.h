#pragma once
// Test windows made of harmonic tones, and their power as the voice tracker reads it.
#include "analysis/stems/window_dsp.h"
#include "window_power.h"

#include <cmath>
#include <initializer_list>
#include <vector>

namespace vellory::test {

// A held tone's pitch drifts slowly like a voice's: by this share of itself at most, this often.
constexpr double kToneDriftShare = 0.004, kToneDriftHz = 0.7;

// One source of a test window: harmonics of `hz` falling 6 dB an octave from `levelDb`, with the
// fundamental `fundamentalDb`, the second harmonic `secondDb`, the third `thirdDb`, the odd ones
// above the fundamental `oddDb` and all above it `upperDb` against that. A held tone drifts like a
// voice (powerOfTones) or keeps its pitch like an electric piano's note (powerOfSteadyTones); a
// struck one holds its pitch and falls `fallDbPerSecond`, struck again each second. Each sounds
// from `fromSecond` on.
struct Tone
{
    double hz;
    double levelDb = 0;
    double fundamentalDb = 0;
    double secondDb = 0;
    double thirdDb = 0;
    double oddDb = 0;
    double upperDb = 0;
    double fallDbPerSecond = 0;
    double fromSecond = 0;
};

inline std::vector<float> powerOfTones(std::initializer_list<Tone> tones, bool heldDrift)
{
    std::vector<float> window(size_t(WindowDSP::length));
    for (size_t i = 0; i < window.size(); ++i) {
        const double t = double(i) / 44100;
        double v = 0;
        for (const Tone &tone : tones) {
            if (t < tone.fromSecond)
                continue;
            const bool struck = tone.fallDbPerSecond > 0;
            const double drift = struck || !heldDrift
                                     ? 0
                                     : kToneDriftShare / (2 * M_PI * kToneDriftHz) * std::sin(2 * M_PI * kToneDriftHz * t);
            const double phase = 2 * M_PI * tone.hz * (t + drift);
            const double level = std::pow(10.0, (tone.levelDb - tone.fallDbPerSecond * std::fmod(t, 1.0)) / 20);
            for (int h = 1; h * tone.hz < 4000; ++h) {
                const double db = (h == 1 ? tone.fundamentalDb : tone.upperDb) + (h == 2 ? tone.secondDb : 0) +
                                  (h == 3 ? tone.thirdDb : 0) + (h % 2 && h > 1 ? tone.oddDb : 0);
                v += level * std::pow(10.0, db / 20) * std::sin(h * phase) / h;
            }
        }
        window[i] = float(0.05 * v);
    }
    return windowPowerOf(window);
}

inline std::vector<float> powerOfTones(std::initializer_list<Tone> tones) { return powerOfTones(tones, true); }

inline std::vector<float> powerOfSteadyTones(std::initializer_list<Tone> tones) { return powerOfTones(tones, false); }

} // namespace vellory::test
