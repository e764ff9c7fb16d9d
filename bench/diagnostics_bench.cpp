// The diagnostics on one core: the click finder over a 10-minute 48 kHz recording (goal
// 500x real time), the timing guard in the plain app (goal 50 ns a call), and the share of
// a core the stall monitor's thread takes (goal 0.5 %).
#include "devtools/diagnostics/click_finder.h"
#include "platform/stall_monitor.h"
#include "platform/time_on_main.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <random>
#include <sys/resource.h>
#include <thread>

namespace {

using namespace vellory;

// Ten minutes of a plucked-sounding tone with a few cuts and knocks, 48 kHz.
std::vector<float> tenMinutes()
{
    const size_t count = size_t(600 * 48000);
    std::vector<float> x(count);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.01f, 0.01f);
    for (size_t j = 0; j < count; ++j) {
        const double t = double(j) / 48000.0;
        const double decay = std::exp(-3.0 * std::fmod(t, 0.5));
        x[j] = float(0.4 * decay * std::sin(2 * M_PI * 196.0 * t)) + noise(random);
        if (j % 480000 == 0)
            x[j] += 0.5f;
    }
    return x;
}

void BM_ClickFinderTenMinutes(benchmark::State &state)
{
    const std::vector<float> x = tenMinutes();
    std::vector<double> events;
    for (int e = 0; e < 600; e += 10)
        events.push_back(e + 0.25);
    for (auto _ : state) {
        const ClickFinder::Found found = ClickFinder::find({{0.0, x}}, events, {}, 48000, 0.004f);
        benchmark::DoNotOptimize(found.clicks);
    }
    state.counters["realtime_x"] =
        benchmark::Counter(600.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClickFinderTenMinutes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TimeOnMainInThePlainApp(benchmark::State &state)
{
    int value = 0;
    for (auto _ : state) {
        value += timeOnMain(QLatin1String("starting a tidy pass"), [&] { return value & 1; });
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_TimeOnMainInThePlainApp);

double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Five seconds of pinging an idle main loop: the monitor thread's own cpu time over the wall
// time; the whole process's share, and that of its threads besides the two, beside it.
void BM_StallMonitorShareOfACore(benchmark::State &state)
{
    double share = 0, processShare = 0;
    for (auto _ : state) {
        StallMonitor monitor;
        const double processBefore = cpuSeconds(RUSAGE_SELF), mainBefore = cpuSeconds(RUSAGE_THREAD);
        const auto wallBefore = std::chrono::steady_clock::now();
        monitor.start();
        QEventLoop idle;
        QTimer::singleShot(5000, &idle, &QEventLoop::quit);
        idle.exec();
        const double threadCpu = monitor.threadCpuSeconds();
        const StallMonitor::Reading reading = monitor.stop();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        const double process = cpuSeconds(RUSAGE_SELF) - processBefore;
        const double main = cpuSeconds(RUSAGE_THREAD) - mainBefore;
        share = threadCpu / wall;
        state.counters["others_core_pct"] = (process - main - threadCpu) / wall * 100.0;
        processShare = process / wall;
        state.counters["pings"] = reading.pings;
    }
    state.counters["monitor_core_pct"] = share * 100.0;
    state.counters["process_core_pct"] = processShare * 100.0;
}
BENCHMARK(BM_StallMonitorShareOfACore)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
