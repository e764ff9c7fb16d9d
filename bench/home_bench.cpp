// The Home page over 5,000 memos in 400 songs, 40 of them new: the first paint after the page
// is made and shown (as choosing the Home tab does), and frames of scrolling the page while a
// memo plays.
#include "bench_home.h"
#include "screen_bench.h"
#include "frame_times.h"
#include "model/app_model.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "store/state_file.h"
#include "support/bench_library.h"
#include "support/fake_home_host.h"
#include "ui/design/tokens/fonts.h"
#include "ui/home/home_view.h"
#include "model/playing/playing_model.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

namespace vellory {
namespace {

struct HomeLibrary
{
    ManualClock clock;
    std::unique_ptr<AppModel> model;

    HomeLibrary()
    {
        bench::BenchLibrary library;
        const QList<Memo> memos = bench::benchLibraryMemos(library);
        model = bench::benchAppModel(clock, library, memos);
        model->setScreen(Screen::songs);
        QStringList fresh;
        for (int i = 0; i < 40; ++i)
            fresh.append(memos[i].id);
        model->newMemos().markArrived(fresh, clock.now());
    }
};

HomeLibrary &homeLibrary()
{
    static HomeLibrary l;
    return l;
}

// From choosing the Home tab to its first picture: the page stands made but hidden in the
// page stack, out of date (the model changed while another tab showed), and is shown.
void BM_HomeFirstPaint(benchmark::State &state)
{
    HomeLibrary &l = homeLibrary();
    QImage frame(1280, 760, QImage::Format_ARGB32_Premultiplied);
    test::FakeHomeHost homeHost;
    bench::BenchSongViewHost cards;
    HomeView page(*l.model, homeHost, cards);
    page.resize(1280, 760);
    for (auto _ : state) {
        state.PauseTiming();
        page.hide();
        page.refreshSoon();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        page.show();
        QCoreApplication::processEvents();
        bench::paintWidgetInto(page, frame);
        benchmark::DoNotOptimize(frame.bits());
    }
}
// The same with the page made anew, as at the first launch.
void BM_HomeMadeAndPainted(benchmark::State &state)
{
    HomeLibrary &l = homeLibrary();
    QImage frame(1280, 760, QImage::Format_ARGB32_Premultiplied);
    test::FakeHomeHost homeHost;
    bench::BenchSongViewHost cards;
    for (auto _ : state) {
        HomeView page(*l.model, homeHost, cards);
        page.resize(1280, 760);
        page.show();
        QCoreApplication::processEvents();
        bench::paintWidgetInto(page, frame);
        benchmark::DoNotOptimize(frame.bits());
    }
}
BENCHMARK(BM_HomeMadeAndPainted)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_HomeFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(20);

// One frame of scrolling while a memo plays: a wheel step, the page's refresh, a paint.
void BM_HomeScrollFrame(benchmark::State &state)
{
    HomeLibrary &l = homeLibrary();
    test::FakeHomeHost homeHost;
    bench::BenchSongViewHost cards;
    HomeView page(*l.model, homeHost, cards);
    page.resize(1280, 760);
    page.show();
    QCoreApplication::processEvents();
    l.model->playing().play(l.model->songs().allMemos().first());
    QCoreApplication::processEvents();
    bench::scrollFrames(state, page.scrollArea()->verticalScrollBar(), page, 60);
}
BENCHMARK(BM_HomeScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(400);

} // namespace
} // namespace vellory

int main(int argc, char **argv) { return vellory::bench::runScreenBenchmarks(argc, argv); }
