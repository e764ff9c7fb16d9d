// The year in review over a library of 400 songs and 5,000 memos, on one core: its
// numbers for all time and one year, with a key, a tempo and sound labels heard for every
// memo (goal ≤ 20 ms each); each 1080 × 1920 picture drawn and encoded (≤ 500 ms); the
// sheet's first paint (≤ 50 ms).
#include "screen_bench.h"
#include "bench_home.h"
#include "model/app_model.h"
#include "platform/app_identity.h"
#include "ui/design/tokens/fonts.h"
#include "ui/wrapped/wrapped_page.h"
#include "ui/wrapped/wrapped_pictures.h"
#include "model/app_services.h"
#include "model/app_model_wrapped.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "songs/songs_model.h"
#include "store/state_file.h"
#include "support/bench_library.h"
#include "support/fake_listener.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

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
        model = bench::benchAppModel(clock, library, memos);
        static const QStringList keys{"A minor", "C major", "F minor", "G major", "D minor"};
        static const QStringList sounds{"Guitar", "Singing", "Piano", "Humming", "Not sure"};
        for (int i = 0; i < int(memos.size()); ++i) {
            AnalysisResult result;
            result.key = keys[i % keys.size()];
            result.bpm = 80 + i % 60;
            test::fake(model->listener()).keptAnalysis().insert(memos[i].id, result);
            test::fake(model->listener()).keptLabels().insert(memos[i].id, {sounds[i % 5], sounds[(i / 5) % 5]});
        }
        ++test::fake(model->listener()).analysisRevision();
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

// One picture of each card, drawn and encoded as PNG.
void BM_WrappedPicture(benchmark::State &state)
{
    static Fixture &f = *new Fixture;
    const WrappedStats stats = wrappedStats(*f.model, std::nullopt);
    const int index = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(wrappedCardPNG(stats, index));
}
BENCHMARK(BM_WrappedPicture)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// From making the sheet to its first picture: the numbers, the layout and the paint.
void BM_WrappedSheetFirstPaint(benchmark::State &state)
{
    static Fixture &f = *new Fixture;
    for (auto _ : state) {
        WrappedSheet sheet(*f.model);
        sheet.setAttribute(Qt::WA_DontShowOnScreen);
        sheet.show();
        sheet.adjustSize();
        QImage frame(sheet.size(), QImage::Format_ARGB32_Premultiplied);
        sheet.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
        state.PauseTiming();
        sheet.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WrappedSheetFirstPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return vellory::bench::runScreenBenchmarks(argc, argv); }
