// One window of the pitch model on one core, after a warm-up run.
// "x_realtime" is the audio each window adds (its 36164-sample hop at 22050 Hz)
// over the time the window takes; the target is at least 40.
#include "platform/app_identity.h"
#include "platform/ml/graph_model.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

using vellory::ml::GraphModel;
using vellory::ml::Tensor;

constexpr int64_t kWindow = 43844;
constexpr double kHopSeconds = 36164.0 / 22050.0;

void BM_PitchModelWindow(benchmark::State &state)
{
    auto model = GraphModel::load(vellory::resourcePath(QStringLiteral("models/basic-pitch/model.json")));
    if (!model.ok()) {
        state.SkipWithError(model.error().toStdString().c_str());
        return;
    }
    std::vector<float> samples(kWindow);
    for (int64_t k = 0; k < kWindow; ++k)
        samples[k] = 0.3f * std::sin(2.0 * M_PI * 220.0 * double(k) / 22050.0);
    const Tensor input = Tensor::ofFloats({1, kWindow, 1}, samples);
    const QStringList outputs{QStringLiteral("Identity"), QStringLiteral("Identity_1"), QStringLiteral("Identity_2")};
    const auto pool = vellory::ml::BufferPool::make();
    if (auto warm = (*model)->run({{QStringLiteral("input_2"), input}}, outputs, pool); !warm.ok()) {
        state.SkipWithError(warm.error().toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        auto out = (*model)->run({{QStringLiteral("input_2"), input}}, outputs, pool);
        benchmark::DoNotOptimize(out);
    }
    state.counters["x_realtime"] =
        benchmark::Counter(kHopSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PitchModelWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
