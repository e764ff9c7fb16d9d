// The player's speed. Targets: play() to the first sounding frame handed to the output within
// 50 ms; rendering at 0.75x speed and +2 semitones at least 20x real time on one core (at most
// 5 % of a core while playing); peaks of a 10-minute memo, decode included, at least 500x real
// time.
#include "bench_support.h"
#include "platform/audio/audio_output.h"
#include "platform/clock.h"
#include "playback/peaks.h"
#include "playback/player.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cmath>
#include <numbers>

namespace {

using namespace vellory;

// A voice-like memo: drifting partials under a syllable-rate envelope.
QString memoOf(double seconds)
{
    const int rate = 44100;
    std::vector<float> samples(size_t(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / rate;
        const double pitch = 180 + 40 * std::sin(2 * std::numbers::pi * 0.3 * t);
        const double envelope = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * 4 * t);
        double voice = 0;
        // Six partials at 1/h strength sum to at most 2.45, so after the 0.15 factor samples stay
        // within about 0.37 and cannot clip.
        for (int h = 1; h <= 6; ++h)
            voice += std::sin(2 * std::numbers::pi * pitch * h * t) / h;
        samples[i] = float(0.15 * envelope * voice);
    }
    return bench::writeMemo("memo.m4a", samples, rate);
}

const QString &tenMinuteMemo()
{
    // Made on the first call and shared by the benchmarks that use it, so the ten minutes are
    // synthesized and written once per process.
    static const QString path = memoOf(600);
    return path;
}

Memo memoAt(const QString &path, double seconds)
{
    Memo memo;
    memo.id = "bench";
    memo.url = path;
    memo.duration = seconds;
    return memo;
}

void playToFirstSound(benchmark::State &state)
{
    ManualClock clock;
    auto output = std::make_unique<audio::OfflineOutput>();
    // Taken before the move: the player owns the output from then on, and this pointer serves for
    // pulling sound as long as the player lives.
    audio::OfflineOutput *out = output.get();
    Player player(std::move(output), clock);
    const Memo memo = memoAt(tenMinuteMemo(), 600);
    double worstMs = 0;
    for (auto _ : state) {
        // Each run loads the memo anew with the timing paused, so the figure covers starting to
        // play and not loading.
        state.PauseTiming();
        player.unload();
        if (!player.load(memo))
            std::abort();
        state.ResumeTiming();
        // The benchmark reports an average over the iterations; this separate timer is there to
        // keep the slowest single start.
        QElapsedTimer timer;
        timer.start();
        player.play(1.0);
        player.settleStart();
        bool sounding = false;
        // Blocks are pulled as fast as they render, not in real time, until one holds any sample
        // other than zero. Silence handed out first therefore adds to the measured time.
        while (!sounding) {
            const std::vector<float> block = out->pull(256);
            sounding = std::any_of(block.begin(), block.end(), [](float s) { return s != 0.0f; });
        }
        worstMs = std::max(worstMs, double(timer.nsecsElapsed()) / 1e6);
        // Stopping is left out of the figure too. The manual clock moves only when advanced, so
        // the pause gets its time and a further block here, before the next unload.
        state.PauseTiming();
        player.pause();
        clock.advance(50);
        out->pull(2048);
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worstMs;
}
BENCHMARK(playToFirstSound)->Unit(benchmark::kMillisecond)->Iterations(20);

void renderStudySound(benchmark::State &state)
{
    ManualClock clock;
    auto output = std::make_unique<audio::OfflineOutput>();
    audio::OfflineOutput *out = output.get();
    Player player(std::move(output), clock);
    if (!player.load(memoAt(tenMinuteMemo(), 600)))
        std::abort();
    // Waits for the memo's audio to be complete, so the loop below measures rendering without
    // decoding beside it.
    player.source()->audio()->waitUntilComplete();
    // Speed, semitones, then varispeed, which stays at 1.
    player.setSound(0.75, 2, 1);
    player.play(0);
    player.settleStart();
    constexpr double kSeconds = 10;
    for (auto _ : state) {
        // 10 * 48000 / 512 is 937.5, cut to 937 blocks: 479,744 frames, or 9.995 s, counted as ten
        // seconds.
        for (int i = 0; i < int(kSeconds * 48000 / 512); ++i)
            benchmark::DoNotOptimize(out->pull(512));
    }
    bench::countRealTime(state, kSeconds);
}
BENCHMARK(renderStudySound)->Unit(benchmark::kMillisecond)->MinTime(2);

// The same on two-channel memos: a different tone on each side (the stretcher works on both),
// and one voice on both sides with a faint hiss between them (stretched as one channel).
void renderStudySoundStereo(benchmark::State &state)
{
    // The registration below runs this twice: 0 puts 220 Hz on the left and 330 Hz on the right, 1
    // puts the 220 Hz tone on both.
    const bool sidesAlike = state.range(0) == 1;
    const int rate = 48000;
    std::vector<float> interleaved(size_t(120 * rate) * 2);
    quint32 noise = 1;
    for (size_t i = 0; i < interleaved.size() / 2; ++i) {
        const double t = double(i) / rate;
        // Unsigned arithmetic wraps at 32 bits, which this generator relies on; starting from 1
        // gives the same hiss on each run.
        noise = noise * 1664525u + 1013904223u;
        // The top 24 bits become a fraction from 0 up to 1, then a value from -1 up to 1. At
        // 0.0005 the hiss is 1/400 of the tone's 0.2, enough to make the sides differ.
        const float hiss = 0.0005f * (float(noise >> 8) / float(1 << 24) * 2 - 1);
        interleaved[2 * i] = float(0.2 * std::sin(2 * std::numbers::pi * 220 * t));
        interleaved[2 * i + 1] =
            sidesAlike ? interleaved[2 * i] + hiss : float(0.2 * std::sin(2 * std::numbers::pi * 330 * t));
    }
    const QString path = fixtures::freshFolder() + "/stereo.wav";
    if (!fixtures::writeWav(path, interleaved, rate, 2))
        std::abort();
    ManualClock clock;
    auto output = std::make_unique<audio::OfflineOutput>();
    audio::OfflineOutput *out = output.get();
    Player player(std::move(output), clock);
    if (!player.load(memoAt(path, 120)))
        std::abort();
    player.source()->audio()->waitUntilComplete();
    player.setSound(0.75, 2, 1);
    player.play(0);
    player.settleStart();
    constexpr double kSeconds = 10;
    for (auto _ : state) {
        for (int i = 0; i < int(kSeconds * 48000 / 512); ++i)
            benchmark::DoNotOptimize(out->pull(512));
    }
    bench::countRealTime(state, kSeconds);
}
BENCHMARK(renderStudySoundStereo)->ArgName("sidesAlike")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);

void peaksOfTenMinutes(benchmark::State &state)
{
    for (auto _ : state) {
        // Built from the file again in every iteration; nothing is carried over from the last pass
        // here.
        auto peaks = buildPeaks(tenMinuteMemo(), 600);
        if (!peaks)
            std::abort();
        benchmark::DoNotOptimize(peaks);
    }
    // Each iteration covers the memo's full 600 seconds, so this must match the length
    // tenMinuteMemo is made with.
    bench::countRealTime(state, 600);
}
BENCHMARK(peaksOfTenMinutes)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
