// The import sheet over 5,000 memos in 400 songs: from the top bar's click to the sheet's
// first picture (places), the Settings window's Import page, and the running count's
// redraw while a folder is counted.
#include "screen_bench.h"
#include "bench_home.h"
#include "frame_times.h"
#include "model/app_model.h"
#include "model/import/import_model.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "store/state_file.h"
#include "support/bench_library.h"
#include "ui/design/tokens/fonts.h"
#include "ui/import/import_sheet.h"
#include "ui/import/sources_settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

namespace vellory {
namespace {

struct ImportBenchLibrary
{
    ManualClock clock;
    std::unique_ptr<AppModel> model;

    ImportBenchLibrary()
    {
        bench::BenchLibrary library;
        const QList<Memo> memos = bench::benchLibraryMemos(library);
        model = bench::benchAppModel(clock, library, memos);
        model->setScreen(Screen::songs);
        model->setFolder(QStringLiteral("/recordings"));
        model->setVoiceMemoCount(int(memos.size()));
        model->importModel();
    }
};

ImportBenchLibrary &importLibrary()
{
    static ImportBenchLibrary l;
    return l;
}

// Made, laid out and drawn once: what the user waits for after "Import".
template <class Make>
void firstPaint(benchmark::State &state, Make make)
{
    std::vector<double> frames;
    QImage frame(800, 700, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<QWidget> widget(make());
        widget->show();
        QCoreApplication::processEvents();
        QPainter p(&frame);
        widget->render(&p);
        p.end();
        frames.push_back(timer.nsecsElapsed() / 1e6);
        benchmark::DoNotOptimize(frame.bits());
    }
    bench::reportFramesP99(state, frames);
}

void BM_ImportSheetFirstPaint(benchmark::State &state)
{
    ImportBenchLibrary &l = importLibrary();
    firstPaint(state, [&] { return new ImportSheet(*l.model, [] {}); });
}
BENCHMARK(BM_ImportSheetFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_SourcesSettingsFirstPaint(benchmark::State &state)
{
    ImportBenchLibrary &l = importLibrary();
    firstPaint(state, [&] { return new SourcesSettings(*l.model); });
}
BENCHMARK(BM_SourcesSettingsFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace
} // namespace vellory

int main(int argc, char **argv) { return vellory::bench::runScreenBenchmarks(argc, argv); }
