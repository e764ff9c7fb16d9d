// A switch of appearance over the whole main window with 5,000 memos in 400 songs: from the
// switch until every widget has been drawn again in the new colours (target: under 100 ms),
// on the All page (the longest list) and on the Songs page (the most cards).
#include "screen_bench.h"
#include "app/root_view.h"
#include "bench_home.h"
#include "model/app_model.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "support/bench_library.h"
#include "ui/design/tokens/app_appearance.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

namespace vellory {
namespace {

struct ThemeLibrary
{
    ManualClock clock;
    std::unique_ptr<AppModel> model;

    ThemeLibrary()
    {
        bench::BenchLibrary library;
        const QList<Memo> memos = bench::benchLibraryMemos(library);
        model = bench::benchAppModel(clock, library, memos);
        model->setScreen(Screen::songs);
    }
};

ThemeLibrary &themeLibrary()
{
    static ThemeLibrary l;
    return l;
}

// One switch: the appearance applied, its changes handed round, the window painted whole.
void BM_ThemeSwitchRepaint(benchmark::State &state)
{
    ThemeLibrary &l = themeLibrary();
    l.model->storeTab(state.range(0) == 0 ? AppTab::all : AppTab::songs);
    RootView root(l.model.get());
    root.resize(1280, 820);
    root.show();
    QCoreApplication::processEvents();
    QImage frame(root.size(), QImage::Format_ARGB32_Premultiplied);
    bench::paintWidgetInto(root, frame);
    bool dark = false;
    for (auto _ : state) {
        dark = !dark;
        AppAppearance::shared().apply(dark);
        QCoreApplication::processEvents();
        bench::paintWidgetInto(root, frame);
        benchmark::DoNotOptimize(frame.bits());
    }
    AppAppearance::shared().apply(false);
    QCoreApplication::processEvents();
}
BENCHMARK(BM_ThemeSwitchRepaint)->Arg(0)->Arg(1)->ArgName("songs_page")->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
} // namespace vellory

int main(int argc, char **argv) { return vellory::bench::runScreenBenchmarks(argc, argv); }
