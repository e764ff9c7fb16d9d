// Splitting a 3-minute memo end to end: decode and measure, the model over every window, both
// AAC stems written and put in place, on one core and then on eight (or all the process was
// given, when fewer). "x_realtime" is the memo's length over the time the split took; the
// target is at least 20 on one core.
#include "analysis/stems/split_engine.h"
#include "analysis/stems/voice_music_splitter.h"

#include "fixtures/audio_fixtures.h"
#include "fixtures/musical_fixtures.h"

#include <QDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <optional>
#include <sched.h>

namespace {

using namespace vellory;

constexpr double kMemoSeconds = 180;

// A sung melody over piano chords, repeated to three minutes, as an AAC memo.
QString makeMemo()
{
    return fixtures::writeSungSongMemo(QDir(fixtures::freshFolder()).filePath("memo.m4a"), kMemoSeconds);
}

// Keeps this process, every thread it has and the threads it starts after to the first `count`
// processors it was given; false when it cannot.
bool keepToCores(int count)
{
    // What the process was given at its start: an earlier run may have kept it to fewer.
    static const std::optional<cpu_set_t> atStart = []() -> std::optional<cpu_set_t> {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof set, &set) != 0)
            return std::nullopt;
        return set;
    }();
    if (!atStart)
        return false;
    const cpu_set_t given = *atStart;
    cpu_set_t kept;
    CPU_ZERO(&kept);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
        if (CPU_ISSET(cpu, &given)) {
            CPU_SET(cpu, &kept);
            ++taken;
        }
    }
    // Every thread the process has: threads made by an earlier run (the split queue's, the frame
    // pool's) keep the processors they were given, and the threads they start inherit them.
    bool all = sched_setaffinity(0, sizeof kept, &kept) == 0;
    for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        all = sched_setaffinity(pid_t(task.toInt()), sizeof kept, &kept) == 0 && all;
    return all;
}

void BM_SplitThreeMinuteMemo(benchmark::State &state)
{
    // The split's queues share the processors given: one, then eight.
    const int cores = int(state.range(0));
    if (!keepToCores(cores)) {
        state.SkipWithError("could not keep to those cores");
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
    std::printf("Split a 3-minute memo on %d cores in %.2f s: %.1fx real time\n", cores, seconds / runs, speed);
    std::printf("  %s\n", qPrintable(GiveWay::shared().summaryLine()));
}
BENCHMARK(BM_SplitThreeMinuteMemo)->Arg(1)->Arg(8)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(3);

} // namespace
