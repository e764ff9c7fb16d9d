// The good-bit stage and the nothing check of one 3-minute AAC memo, decoding included:
// the seconds streamed and searched for good bits, then the first 120 s measured for the
// junk profile. Target: at least 150x real time on one core.
#include "analysis/goodbits/good_bit_rules.h"
#include "analysis/goodbits/good_bit_stages.h"
#include "analysis/listening/junk_profile.h"
#include "analysis/goodbits/second_feature_meter.h"
#include "bench_support.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <numbers>
#include <random>

namespace {

using namespace vellory;

constexpr double kMemoSeconds = 180;

// A song idea: a hummed line over strummed chords with quieter talk between takes.
const QString &memoFile()
{
    static const QString path = [] {
        const int rate = 44100;
        std::vector<float> samples(std::size_t(kMemoSeconds * rate));
        std::mt19937 generator(3);
        std::normal_distribution<float> room(0.0f, 0.005f);
        const double roots[] = {220.0, 174.61, 261.63, 196.0};
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const double t = double(i) / rate;
            const bool talk = std::fmod(t, 45.0) > 38.0;
            const double root = roots[std::size_t(t / 2.4) % 4];
            const double strum = std::exp(-std::fmod(t, 0.6) * 4);
            double v = 0;
            for (double ratio : {1.0, 1.26, 1.5})
                v += std::sin(2 * std::numbers::pi * root * ratio * t) * strum;
            const double hum = std::sin(2 * std::numbers::pi * root * 2 * t + 0.3 * std::sin(2 * std::numbers::pi * 5 * t));
            samples[i] = float(talk ? 0.05 * hum * (0.5 + 0.5 * std::sin(2 * std::numbers::pi * 4 * t)) : 0.1 * v + 0.08 * hum) +
                         room(generator);
        }
        return vellory::bench::writeMemo("idea.m4a", samples, rate);
    }();
    return path;
}

void BM_GoodBitsAndNothingCheck(benchmark::State &state)
{
    const QString path = memoFile();
    const QList<Chapter> chapters{{0, "Guitar and vocals", {}}, {38, "Talking", {}}, {45, "Guitar and vocals", {}}};
    const std::atomic<bool> go{false};
    ChromaGoodBitFinder finder;
    for (auto _ : state) {
        const Result<SecondFeatures> seconds = SecondFeatureMeter::load(path);
        if (!seconds)
            state.SkipWithError("the memo could not be read");
        benchmark::DoNotOptimize(finder.find(*seconds, chapters, {"Guitar", "Vocals"}));
        const Result<std::vector<float>> start = NothingCheckStage::decodeStart(path, go);
        benchmark::DoNotOptimize(NothingCheckStage::profileOf(path, start));
    }
    vellory::bench::countRealTime(state, kMemoSeconds);
}
BENCHMARK(BM_GoodBitsAndNothingCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
