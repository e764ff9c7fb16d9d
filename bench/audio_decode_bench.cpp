// Decoding speed: a 3-minute voice-memo-like AAC file (mono, 44.1 kHz, 96 kb/s) read as mono
// float at the analysis rates. Target: at least 300x real time at 22050 Hz on one core.
#include "bench_support.h"
#include "platform/audio/audio_file.h"
#include "platform/audio/mono_decoder.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <numbers>
#include <random>

namespace {

constexpr double kMemoSeconds = 180;

// A voice-like signal: a few drifting partials under a syllable-rate envelope, plus room noise.
const QString &memoFile()
{
    static const QString path = [] {
        const int rate = 44100;
        std::vector<float> samples(size_t(kMemoSeconds * rate));
        std::mt19937 generator(11);
        std::normal_distribution<float> noise(0.0f, 0.01f);
        for (size_t i = 0; i < samples.size(); ++i) {
            const double t = double(i) / rate;
            const double pitch = 180 + 40 * std::sin(2 * std::numbers::pi * 0.3 * t);
            const double envelope = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * 4 * t);
            double voice = 0;
            for (int h = 1; h <= 6; ++h)
                voice += std::sin(2 * std::numbers::pi * pitch * h * t) / h;
            samples[i] = float(0.15 * envelope * voice) + noise(generator);
        }
        return vellory::bench::writeMemo("memo.m4a", samples, rate);
    }();
    return path;
}

void decodeMemo(benchmark::State &state)
{
    vellory::audio::DecodeRequest request;
    request.sampleRate = int(state.range(0));
    const QString &path = memoFile();
    size_t samples = 0;
    for (auto _ : state) {
        auto decoded = vellory::audio::readMono(path, request);
        if (!decoded.ok()) {
            state.SkipWithError(qPrintable(decoded.error()));
            return;
        }
        samples = decoded->size();
        benchmark::DoNotOptimize(decoded->data());
    }
    vellory::bench::countRealTime(state, kMemoSeconds);
    state.counters["samples"] = double(samples);
}

BENCHMARK(decodeMemo)->Arg(22050)->Arg(11025)->Arg(44100)->Unit(benchmark::kMillisecond)->UseRealTime();

// The recording's reads of one heavy listen with a split and its side stages: three decodes of
// their own (the split's measure and its windows at 44.1 kHz, the good bits at 11025 Hz), or
// one decode at both rates (range 1).
void heavyListenDecodes(benchmark::State &state)
{
    const bool once = state.range(0) == 1;
    const QString &path = memoFile();
    for (auto _ : state) {
        if (once) {
            auto decoded = vellory::audio::MonoDecoder::readAllAt(path, {}, {44100, 11025});
            if (decoded.failure) {
                state.SkipWithError("decode failed");
                return;
            }
            benchmark::DoNotOptimize(decoded.samples.data());
        } else {
            for (int rate : {44100, 44100, 11025}) {
                auto decoded = vellory::audio::readMono(path, {.sampleRate = rate});
                if (!decoded.ok()) {
                    state.SkipWithError(qPrintable(decoded.error()));
                    return;
                }
                benchmark::DoNotOptimize(decoded->data());
            }
        }
    }
    vellory::bench::countRealTime(state, kMemoSeconds);
}

BENCHMARK(heavyListenDecodes)->ArgName("once")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
