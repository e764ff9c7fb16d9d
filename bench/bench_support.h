#pragma once
// What the audio benchmarks share: the memo they read, written once, and the real-time figure.
#include "fixtures/audio_fixtures.h"

#include <QString>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>
#include <vector>

namespace vellory::bench {

using ChordLoop = std::array<std::array<int, 4>, 4>; // four chords of four MIDI notes

// Chords struck on every beat at 100 bpm, four beats each: three harmonics per note, the
// h-th dying away at (`damping` + h) per second; room noise of deviation `noise` when above 0.
inline std::vector<float> struckChords(const ChordLoop &loop, double seconds, int rate, double damping,
                                       float noise = 0)
{
    const double beat = 0.6;
    std::vector<float> out(size_t(seconds * rate));
    std::mt19937 generator(5);
    std::normal_distribution<float> room(0.0f, noise > 0 ? noise : 1.0f);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / rate;
        const int beatIndex = int(t / beat);
        const double since = t - beatIndex * beat;
        const auto &chord = loop[size_t((beatIndex / 4) % 4)];
        double v = 0;
        for (int note : chord) {
            const double f = 440.0 * std::pow(2.0, (note - 69) / 12.0);
            for (int h = 1; h <= 3; ++h)
                v += std::sin(2 * std::numbers::pi * f * h * t) * std::exp(-since * (damping + h)) / h;
        }
        out[i] = float(0.08 * v) + (noise > 0 ? room(generator) : 0.0f);
    }
    return out;
}

// `samples` written as an AAC memo named `fileName` in a fresh folder; a benchmark without
// its memo cannot run, so a failure stops the program.
inline QString writeMemo(const QString &fileName, const std::vector<float> &samples, int rate = 44100)
{
    const QString file = vellory::fixtures::freshFolder() + "/" + fileName;
    if (!vellory::fixtures::writeSamples(file, samples, rate))
        std::abort();
    return file;
}

// Reports how many times faster than real time each iteration ran over `seconds` of audio.
inline void countRealTime(benchmark::State &state, double seconds)
{
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace vellory::bench
