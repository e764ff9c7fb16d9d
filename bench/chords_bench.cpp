// Chords of a 10-minute memo, decode included: a music-stem-like AAC file (mono, 44.1 kHz)
// read at 22050 Hz (at most 600 s) and estimated. Goal: at least 100x real time on one core.
#include "analysis/features/audio_analysis.h"
#include "analysis/features/chords.h"
#include "fixtures/audio_fixtures.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <numbers>

namespace {

constexpr double kMemoSeconds = 600;

// Held chords, four beats each at 100 bpm (vi IV I V in C), struck on every beat.
std::vector<float> chordLoop(double seconds, int rate)
{
    const int loop[4][4] = {{45, 60, 64, 69}, {41, 60, 65, 69}, {48, 60, 64, 67}, {43, 59, 62, 67}};
    const double beat = 0.6;
    std::vector<float> out(size_t(seconds * rate));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / rate;
        const int beatIndex = int(t / beat);
        const double since = t - beatIndex * beat;
        const int *chord = loop[(beatIndex / 4) % 4];
        double v = 0;
        for (int n = 0; n < 4; ++n) {
            const double f = 440.0 * std::pow(2.0, (chord[n] - 69) / 12.0);
            for (int h = 1; h <= 3; ++h)
                v += std::sin(2 * std::numbers::pi * f * h * t) * std::exp(-since * (1.0 + h)) / h;
        }
        out[i] = float(0.08 * v);
    }
    return out;
}

const QString &memoFile()
{
    static const QString path = [] {
        const QString file = vellory::fixtures::freshFolder() + "/music.m4a";
        if (!vellory::fixtures::writeSamples(file, chordLoop(kMemoSeconds, 44100), 44100))
            std::abort();
        return file;
    }();
    return path;
}

void chordsOfMemo(benchmark::State &state)
{
    const QString &path = memoFile();
    for (auto _ : state) {
        const auto samples = vellory::AudioAnalysis::readMono(path, 0, vellory::kChordSeconds);
        if (!samples) {
            state.SkipWithError(qPrintable(samples.error()));
            return;
        }
        const auto chords = vellory::estimateChords(*samples, 100);
        if (chords.main.size() != 4) {
            state.SkipWithError("the memo's loop was not found");
            return;
        }
        benchmark::DoNotOptimize(chords);
    }
    state.counters["x_realtime"] = benchmark::Counter(kMemoSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

// The estimate alone, on samples already read.
void chordsOfSamples(benchmark::State &state)
{
    const auto samples = vellory::AudioAnalysis::readMono(memoFile(), 0, vellory::kChordSeconds);
    if (!samples) {
        state.SkipWithError(qPrintable(samples.error()));
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(vellory::estimateChords(*samples, 100));
    state.counters["x_realtime"] = benchmark::Counter(kMemoSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(chordsOfMemo)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(chordsOfSamples)->Unit(benchmark::kMillisecond)->UseRealTime();
