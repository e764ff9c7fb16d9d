// Splitting a 3-minute memo end to end on one core: decode and measure, the model over every
// window, both AAC stems written and put in place. "x_realtime" is the memo's length over the
// time the split took; the target is at least 20.
#include "analysis/stems/split_engine.h"
#include "analysis/stems/voice_music_splitter.h"

#include "fixtures/audio_fixtures.h"
#include "fixtures/musical_fixtures.h"

#include <QDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sched.h>

namespace {

using namespace vellory;

constexpr double kMemoSeconds = 180;

// A sung melody over piano chords, repeated to three minutes, as an AAC memo.
QString makeMemo()
{
    return fixtures::writeSungSongMemo(QDir(fixtures::freshFolder()).filePath("memo.m4a"), kMemoSeconds);
}

void BM_SplitThreeMinuteMemo(benchmark::State &state)
{
    // Every queue of the split shares one processor.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0) {
        state.SkipWithError("could not keep to one core");
        return;
    }
    const QString memo = makeMemo();
    if (memo.isEmpty()) {
        state.SkipWithError("could not make the memo");
        return;
    }
    SplitEnvironment env;
    env.model = [] { return std::make_shared<VoiceMusicSplitter>(); };
    double seconds = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto record = StemEngine::split(memo, "bench-memo", nullptr, nullptr, env);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!record) {
            state.SkipWithError(record.error().toStdString().c_str());
            return;
        }
        state.SetIterationTime(took);
        seconds += took;
        ++runs;
    }
    const double speed = kMemoSeconds * runs / seconds;
    state.counters["x_realtime"] = speed;
    std::printf("Split a 3-minute memo on one core in %.2f s: %.1fx real time\n", seconds / runs, speed);
}
BENCHMARK(BM_SplitThreeMinuteMemo)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(3);

} // namespace
