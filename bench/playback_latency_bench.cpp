// Measures how far the player's time-pitch and varispeed stages hold sound back, by playing a
// tone that starts at exactly 1 s offline and finding where it starts in the output
// (milliseconds of source time by rate). The player's varispeed table comes from these
// figures; the time-pitch stage reports what it holds as it renders.
#include "bench_support.h"
#include "platform/audio/audio_output.h"
#include "platform/clock.h"
#include "playback/player.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <numbers>

namespace {

using namespace vellory;

// One or two channels (a two-channel memo goes through its own stretcher), at the output's
// rate or at 44.1 kHz (stretched at its own rate).
QString onsetMemo(int channels, int rate = 48000)
{
    static QString paths[2][2];
    QString &path = paths[channels - 1][rate == 48000 ? 0 : 1];
    if (path.isEmpty()) {
        std::vector<float> samples(size_t(3 * rate) * size_t(channels), 0.0f);
        // A different tone on each side, so two channels are stretched as two.
        for (size_t i = size_t(rate); i < size_t(3 * rate); ++i) {
            for (int c = 0; c < channels; ++c)
                samples[i * size_t(channels) + size_t(c)] =
                    float(0.5 * std::sin(2 * std::numbers::pi * (1000 + 500 * c) * double(i - rate) / rate));
        }
        path = fixtures::freshFolder() + QString("/onset-%1-%2.wav").arg(channels).arg(rate);
        if (!fixtures::writeWav(path, samples, rate, channels, fixtures::WavSamples::Float32))
            std::abort();
    }
    return path;
}

// Milliseconds of source time between where the onset should be heard and where it is.
double measuredDelay(double speed, double varispeed, int channels = 1, int rate = 48000)
{
    ManualClock clock;
    auto output = std::make_unique<audio::OfflineOutput>();
    audio::OfflineOutput *out = output.get();
    Player player(std::move(output), clock);
    Memo memo;
    memo.id = "onset";
    memo.url = onsetMemo(channels, rate);
    if (!player.load(memo))
        std::abort();
    player.source()->audio()->waitUntilComplete();
    player.setSound(speed, 0, varispeed);
    player.play(0);
    player.settleStart();
    qint64 frame = 0;
    for (int block = 0; block < 2000; ++block) {
        const std::vector<float> samples = out->pull(256);
        for (size_t i = 0; i < samples.size(); i += 2, ++frame) {
            if (std::fabs(samples[i]) > 0.05f) {
                const double heard = double(frame) / audio::kOutputRate;
                const double expected = 1.0 / (speed * varispeed);
                return (heard - expected) * speed * varispeed * 1000.0;
            }
        }
    }
    return NAN;
}

void timePitchLatency(benchmark::State &state)
{
    const double speed = double(state.range(0)) / 100.0;
    double ms = 0;
    for (auto _ : state)
        ms = measuredDelay(speed, 1, int(state.range(1)), int(state.range(2)));
    state.counters["ms"] = ms;
}
BENCHMARK(timePitchLatency)->ArgsProduct({{50, 75, 100, 150, 200}, {1, 2}, {48000, 44100}})->Iterations(1);

void varispeedLatency(benchmark::State &state)
{
    const double rate = double(state.range(0)) / 100.0;
    double ms = 0;
    for (auto _ : state)
        ms = measuredDelay(1, rate);
    state.counters["ms"] = ms;
}
BENCHMARK(varispeedLatency)->Arg(50)->Arg(60)->Arg(80)->Arg(100)->Arg(150)->Arg(200)->Iterations(1);

} // namespace
