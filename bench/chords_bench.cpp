// Chords of a 10-minute memo, decode included: a music-stem-like AAC file (mono, 44.1 kHz)
// read at 22050 Hz (at most 600 s) and estimated. Goal: at least 100x real time on one core.
#include "analysis/features/audio_analysis.h"
#include "analysis/features/chords.h"
#include "bench_support.h"

#include <benchmark/benchmark.h>

namespace {

constexpr double kMemoSeconds = 600;

const QString &memoFile()
{
    // Held chords, vi IV I V in C.
    static const QString path = vellory::bench::writeMemo(
        "music.m4a", vellory::bench::struckChords({{{45, 60, 64, 69}, {41, 60, 65, 69}, {48, 60, 64, 67}, {43, 59, 62, 67}}},
                                                  kMemoSeconds, 44100, 1.0));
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
    vellory::bench::countRealTime(state, kMemoSeconds);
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
    vellory::bench::countRealTime(state, kMemoSeconds);
}

} // namespace

BENCHMARK(chordsOfMemo)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(chordsOfSamples)->Unit(benchmark::kMillisecond)->UseRealTime();
