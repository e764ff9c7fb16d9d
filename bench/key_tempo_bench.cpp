// Key and tempo of a 90-second memo, decode included: a voice-memo-like AAC file (mono,
// 44.1 kHz) read at 22050 Hz and estimated. Goal: at least 200x real time on one core.
#include "analysis/features/audio_analysis.h"
#include "bench_support.h"

#include <benchmark/benchmark.h>

namespace {

constexpr double kMemoSeconds = 90;

const QString &memoFile()
{
    // I V vi IV in C, with room noise.
    static const QString path = vellory::bench::writeMemo(
        "memo.m4a", vellory::bench::struckChords({{{48, 60, 64, 67}, {43, 59, 62, 67}, {45, 60, 64, 69}, {41, 60, 65, 69}}},
                                                 kMemoSeconds, 44100, 2.0, 0.005f));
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
    vellory::bench::countRealTime(state, kMemoSeconds);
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
    vellory::bench::countRealTime(state, kMemoSeconds);
}

} // namespace

BENCHMARK(keyAndTempoOfMemo)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(keyAndTempoOfSamples)->Unit(benchmark::kMillisecond)->UseRealTime();
