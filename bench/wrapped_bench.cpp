// The year in review's numbers over a library of 400 songs and 5,000 memos, on one core:
// all time and one year, with a key, a tempo and sound labels heard for every memo.
// Goal: ≤ 20 ms each.
#include "model/app_model.h"
#include "model/app_services.h"
#include "model/app_model_wrapped.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "songs/songs_model.h"
#include "store/state_file.h"
#include "support/bench_library.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace vellory;

struct Fixture
{
    ManualClock clock;
    std::unique_ptr<AppModel> model;

    Fixture()
    {
        bench::BenchLibrary library;
        const QList<Memo> memos = bench::benchLibraryMemos(library);
        saveStateFile(bench::benchLibrarySort(library, memos), QStringLiteral("sort.json"));
        model = std::make_unique<AppModel>(clock, Defaults::shared());
        model->songs().takeInLibrary(memos);
        static const QStringList keys{"A minor", "C major", "F minor", "G major", "D minor"};
        static const QStringList sounds{"Guitar", "Singing", "Piano", "Humming", "Not sure"};
        for (int i = 0; i < int(memos.size()); ++i) {
            AnalysisResult result;
            result.key = keys[i % keys.size()];
            result.bpm = 80 + i % 60;
            model->listener().keptAnalysis.insert(memos[i].id, result);
            model->listener().keptLabels.insert(memos[i].id, {sounds[i % 5], sounds[(i / 5) % 5]});
        }
        ++model->listener().analysisRevision;
    }
};

void BM_WrappedStatsAllTime(benchmark::State &state)
{
    static Fixture &f = *new Fixture;
    for (auto _ : state)
        benchmark::DoNotOptimize(wrappedStats(*f.model, std::nullopt));
}
BENCHMARK(BM_WrappedStatsAllTime)->Unit(benchmark::kMillisecond);

void BM_WrappedStatsOneYear(benchmark::State &state)
{
    static Fixture &f = *new Fixture;
    for (auto _ : state)
        benchmark::DoNotOptimize(wrappedStats(*f.model, 2020));
}
BENCHMARK(BM_WrappedStatsOneYear)->Unit(benchmark::kMillisecond);

} // namespace
