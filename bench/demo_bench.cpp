// Rendering a demo: a 3-minute demo of 8 blocks from AAC memos, read on one core, at least
// 50x real time. Prints the figure as x_realtime.
#include "bench_support.h"
#include "study/demo_audio.h"

#include <QThreadPool>
#include <benchmark/benchmark.h>
#include <cmath>
#include <numbers>

namespace {

using namespace vellory;

// Eight voice-like memos of 30 s at 44.1 kHz, each a little higher than the last.
const std::vector<QString> &memos()
{
    static const std::vector<QString> paths = [] {
        std::vector<QString> out;
        const int rate = 44100;
        for (int m = 0; m < 8; ++m) {
            std::vector<float> samples(size_t(30 * rate));
            for (size_t i = 0; i < samples.size(); ++i) {
                const double t = double(i) / rate;
                const double pitch = 160 + 10 * m + 30 * std::sin(2 * std::numbers::pi * 0.25 * t);
                const double envelope = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * 3 * t);
                double voice = 0;
                for (int h = 1; h <= 5; ++h)
                    voice += std::sin(2 * std::numbers::pi * pitch * h * t) / h;
                samples[i] = float(0.15 * envelope * voice);
            }
            out.push_back(bench::writeMemo(QStringLiteral("memo%1.m4a").arg(m), samples, rate));
        }
        return out;
    }();
    return paths;
}

void renderThreeMinuteDemo(benchmark::State &state)
{
    // 8 blocks of 22.5 s: 180 s before joins.
    std::vector<DemoAudio::Piece> pieces;
    for (int b = 0; b < 8; ++b)
        pieces.push_back({memos()[size_t(b)], 3.0, 25.5});
    QThreadPool oneCore;
    oneCore.setMaxThreadCount(1);
    double seconds = 0;
    for (auto _ : state) {
        const std::optional<DemoAudio::Rendered> rendered = DemoAudio::render(pieces, &oneCore);
        if (!rendered || rendered->missing != 0) {
            state.SkipWithError("the demo did not render");
            return;
        }
        seconds = rendered->seconds();
        benchmark::DoNotOptimize(rendered->left.data());
    }
    bench::countRealTime(state, seconds);
}
BENCHMARK(renderThreeMinuteDemo)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
