// The sound tap's cost on the render thread: one 1024-frame stereo block copied into its
// ring, alone and inside the player's graph (with and without the tap), with every
// allocation made during the timed calls counted (the render path must make none).
// Run on one core: taskset -c 0 build/bin/selfcheck_kit_bench
#include "platform/audio/audio_output.h"
#include "playback/audio_graph.h"
#include "selfcheck/kit/sound_tap.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {
std::atomic<long> g_allocations{0};
thread_local bool t_counting = false;
} // namespace

void *operator new(std::size_t size)
{
    if (t_counting)
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace vellory;

std::vector<float> toneBlock(int frames)
{
    std::vector<float> block(size_t(frames) * 2);
    for (int i = 0; i < frames; ++i)
        block[size_t(i) * 2] = block[size_t(i) * 2 + 1] = float(0.5 * std::sin(i * 0.0576));
    return block;
}

void BM_TapBlock(benchmark::State &state)
{
    SoundTap tap;
    const std::vector<float> block = toneBlock(1024);
    qint64 frame = 0;
    long blocks = 0;
    g_allocations = 0;
    for (auto _ : state) {
        t_counting = true;
        tap.feed(block.data(), 2, 1024, frame, 48000);
        t_counting = false;
        frame += 1024;
        if (++blocks % 128 == 0) {
            state.PauseTiming();
            tap.clear(); // what the main thread does every 20 ms
            state.ResumeTiming();
        }
    }
    state.counters["allocations"] = double(g_allocations.load());
    state.counters["overruns"] = double(tap.overruns());
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_TapBlock);

// The graph's render of one block with nothing playing, without and with the tap: the
// difference is the tap's share of a real render call.
void BM_GraphRender(benchmark::State &state)
{
    auto output = std::make_unique<audio::OfflineOutput>();
    PlaybackEngine engine(std::move(output));
    SoundTap tap;
    const bool tapped = state.range(0) != 0;
    if (tapped)
        tap.install(engine);
    std::vector<float> block(2048);
    long blocks = 0;
    g_allocations = 0;
    for (auto _ : state) {
        t_counting = true;
        engine.render(block.data(), 1024);
        t_counting = false;
        benchmark::DoNotOptimize(block.data());
        if (++blocks % 128 == 0) {
            state.PauseTiming();
            tap.clear();
            state.ResumeTiming();
        }
    }
    state.counters["allocations"] = double(g_allocations.load());
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_GraphRender)->Arg(0)->Arg(1)->ArgName("tap");

} // namespace
