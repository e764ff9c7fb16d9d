// The All page over 5,000 memos in 400 songs: the first paint after the page is made and
// shown (as the tab switch does), and frames of scrolling through every card.
#include "bench_home.h"
#include "screen_bench.h"
#include "frame_times.h"
#include "model/app_model.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "store/state_file.h"
#include "support/bench_library.h"
#include "ui/design/tokens/fonts.h"
#include "ui/memos/all_memos_view.h"
#include "ui/memos/memo_list.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

namespace vellory {
namespace {

struct AllPageLibrary
{
    ManualClock clock;
    std::unique_ptr<AppModel> model;

    AllPageLibrary()
    {
        bench::BenchLibrary library;
        const QList<Memo> memos = bench::benchLibraryMemos(library);
        model = bench::benchAppModel(clock, library, memos);
        model->setScreen(Screen::songs);
    }
};

AllPageLibrary &allPageLibrary()
{
    static AllPageLibrary l;
    return l;
}

void BM_AllPageFirstPaint(benchmark::State &state)
{
    AllPageLibrary &l = allPageLibrary();
    QImage frame(1280, 760, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        AllMemosView page(*l.model, bench::benchMemoListHooks());
        page.resize(1280, 760);
        page.show();
        QCoreApplication::processEvents();
        bench::paintWidgetInto(page, frame);
        benchmark::DoNotOptimize(frame.bits());
    }
}
BENCHMARK(BM_AllPageFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(20);

// What the page asks of the model at a tab switch, one at a time.
void BM_AllPageModelReads(benchmark::State &state)
{
    AllPageLibrary &l = allPageLibrary();
    const int which = int(state.range(0));
    for (auto _ : state) {
        switch (which) {
        case 0: benchmark::DoNotOptimize(l.model->memoList().size()); break;
        case 1: benchmark::DoNotOptimize(l.model->labelCounts().size()); break;
        case 2: benchmark::DoNotOptimize(l.model->songs().songNameByMemo().size()); break;
        case 3: benchmark::DoNotOptimize(l.model->wallSongColours().size()); break;
        default: benchmark::DoNotOptimize(l.model->songs().allMemos().size()); break;
        }
    }
}
BENCHMARK(BM_AllPageModelReads)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(10);

// One frame: a wheel step down (back up at the ends), the list builds and drops cards, paint.
void BM_AllPageScrollFrame(benchmark::State &state)
{
    AllPageLibrary &l = allPageLibrary();
    AllMemosView page(*l.model, bench::benchMemoListHooks());
    page.resize(1280, 760);
    page.show();
    QCoreApplication::processEvents();
    bench::scrollFrames(state, page.list()->verticalScrollBar(), page, 240);
    state.counters["built_cards"] = double(page.list()->builtCards().size());
}
BENCHMARK(BM_AllPageScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(400);

} // namespace
} // namespace vellory

int main(int argc, char **argv) { return vellory::bench::runScreenBenchmarks(argc, argv); }
