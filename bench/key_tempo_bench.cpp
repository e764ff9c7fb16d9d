// Key and tempo of a 90-second memo, decode included: a voice-memo-like AAC file (mono,
// 44.1 kHz) read at 22050 Hz and estimated. Goal: at least 200x real time on one core.
#include "analysis/features/audio_analysis.h"
#include "fixtures/audio_fixtures.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <numbers>
#include <random>

namespace {

constexpr double kMemoSeconds = 90;

// Struck chords on every beat at 100 bpm (I V vi IV in C), with room noise.
std::vector<float> strummedChords(double seconds, int rate)
{
    const int loop[4][4] = {{48, 60, 64, 67}, {43, 59, 62, 67}, {45, 60, 64, 69}, {41, 60, 65, 69}};
    const double beat = 0.6;
    std::vector<float> out(size_t(seconds * rate));
    std::mt19937 generator(5);
    std::normal_distribution<float> noise(0.0f, 0.005f);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / rate;
        const int beatIndex = int(t / beat);
        const double since = t - beatIndex * beat;
        const int *chord = loop[(beatIndex / 4) % 4];
        double v = 0;
        for (int n = 0; n < 4; ++n) {
            const double f = 440.0 * std::pow(2.0, (chord[n] - 69) / 12.0);
            for (int h = 1; h <= 3; ++h)
                v += std::sin(2 * std::numbers::pi * f * h * t) * std::exp(-since * (2.0 + h)) / h;
        }
        out[i] = float(0.08 * v) + noise(generator);
    }
    return out;
}

const QString &memoFile()
{
    static const QString path = [] {
        const QString file = vellory::fixtures::freshFolder() + "/memo.m4a";
        if (!vellory::fixtures::writeSamples(file, strummedChords(kMemoSeconds, 44100), 44100))
            std::abort();
        return file;
    }();
    return path;
}

void keyAndTempoOfMemo(benchmark::State &state)
{
    const QString &path = memoFile();
    for (auto _ : state) {
        auto estimate = vellory::AudioAnalysis::estimateFromFile(path, 0);
        if (!estimate || !estimate->bpm || !estimate->key) {
            state.SkipWithError("the memo gave no key or tempo");
            return;
        }
        benchmark::DoNotOptimize(estimate);
    }
    state.counters["x_realtime"] = benchmark::Counter(kMemoSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

// The estimate alone, on samples already read.
void keyAndTempoOfSamples(benchmark::State &state)
{
    const auto samples = vellory::AudioAnalysis::readMono(memoFile(), 0, kMemoSeconds);
    if (!samples) {
        state.SkipWithError(qPrintable(samples.error()));
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(vellory::AudioAnalysis::estimate(*samples));
    state.counters["x_realtime"] = benchmark::Counter(kMemoSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(keyAndTempoOfMemo)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(keyAndTempoOfSamples)->Unit(benchmark::kMillisecond)->UseRealTime();
