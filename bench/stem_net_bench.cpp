// One window's pass of the stem model by our own pass, spread over 1 and 8 threads of the
// frame pool. The weights: $STEM_NET_WEIGHTS (the full seeded model tests/judge/make_stem_fixture.py
// --full writes), else the reduced fixture. tests/judge/stem_side_by_side.py times the reference
// and ours alternately on the same window and threads (tests/judge/stem_model.md).
#include "analysis/stems/frame_pool.h"
#include "platform/ml/safetensors.h"
#include "platform/ml/stem_net.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vellory;

QString weightsPath()
{
    const QString chosen = qEnvironmentVariable("STEM_NET_WEIGHTS");
    return chosen.isEmpty() ? QStringLiteral(VELLORY_SOURCE_DIR "/tests/platform/ml/stem_fixture/model.safetensors") : chosen;
}

// arg: threads the pass spreads over.
void oneWindow(benchmark::State &state)
{
    const int width = int(state.range(0));
    const ml::StemNetSpread spread = framePoolSpread(width);
    auto net = ml::StemNet::load(weightsPath());
    auto windows = ml::SafetensorsFile::open(QStringLiteral(VELLORY_SOURCE_DIR "/tests/platform/ml/stem_fixture/windows.safetensors"));
    if (!net || !windows) {
        state.SkipWithError("no weights or windows");
        return;
    }
    const std::vector<float> mono = *windows->floats("w0.mix", {ml::kStemWindowSamples});
    std::vector<float> mix(mono);
    mix.insert(mix.end(), mono.begin(), mono.end());
    // The spectrum's values matter little to the time: the window's samples spread over it.
    std::vector<float> spec(size_t(4) * ml::StemNet::kBins * ml::StemNet::kFrames);
    for (size_t i = 0; i < spec.size(); ++i)
        spec[i] = mono[i % mono.size()];
    for (auto _ : state) {
        auto out = (*net)->run(spec.data(), mix.data(), spread);
        benchmark::DoNotOptimize(out.wave.data());
    }
    state.counters["channels"] = (*net)->args().channels;
}

} // namespace

BENCHMARK(oneWindow)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
