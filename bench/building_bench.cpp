// The building screen over 5,000 memos in 400 songs (715 squares on a 780-point wall): the
// first paint after the screen is put up, one once-a-second refresh while the wall fills,
// and the processor time the app takes from one second after a stop (target: under a quarter
// of one core over 5 s).
#include "screen_bench.h"
#include "app/main_window.h"
#include "bench_home.h"
#include "frame_times.h"
#include "model/app_model.h"
#include "model/firstrun/first_run_model.h"
#include "model/app_services.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "store/state_file.h"
#include "support/bench_library.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"
#include "ui/building/building_parts.h"
#include "ui/building/building_view.h"
#include "ui/design/tokens/fonts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

namespace vellory {
namespace {

constexpr int kBuildingWidth = 1280;
constexpr int kBuildingHeight = 800;

// The model of a first build under way: the heavy pass a third of the way through the
// library, four memos being heard. `warmWall` false: the wall's order is left unworked (the
// memos heard are taken in library order).
std::unique_ptr<AppModel> buildingModel(Clock &clock, bool warmWall = true)
{
    bench::BenchLibrary library;
    const QList<Memo> memos = bench::benchLibraryMemos(library);
    saveStateFile(bench::benchLibrarySort(library, memos), QStringLiteral("sort.json"));
    auto model = std::make_unique<AppModel>(clock, Defaults::shared(), AppServices::standard(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
    model->songs().takeInLibrary(memos);
    model->firstRun().startBuilding();
    test::FakeListener &listener = test::fake(model->listener());
    ListenProgress progress;
    progress.phase = ListenProgress::Phase::Heavy;
    progress.library = progress.heavyTotal = progress.soundsTotal = progress.soundsDone = progress.keysTotal =
        progress.keysDone = int(memos.size());
    progress.heavyDone = int(memos.size()) / 3;
    listener.shownProgress = listener.rawProgress = progress;
    listener.quickDone = true;
    const QList<Memo> order = warmWall ? model->firstRun().wallMemos() : memos;
    for (int i = 0; i < progress.heavyDone; ++i)
        listener.wallNow.heard.insert(order[i].id);
    for (int i = progress.heavyDone; i < progress.heavyDone + 4; ++i)
        listener.wallNow.hearing.insert(order[i].id);
    listener.activity() = ListenerActivity::listening(order[progress.heavyDone].title);
    return model;
}

struct BuildingLibrary
{
    ManualClock clock;
    std::unique_ptr<AppModel> model = buildingModel(clock);
};

BuildingLibrary &buildingLibrary()
{
    static BuildingLibrary l;
    return l;
}

void paintInto(QWidget &view, QImage &frame)
{
    QPainter p(&frame);
    view.render(&p);
}

// The screen made with the window and kept hidden until the model turns to it, as the root
// view does: from being shown to its first picture.
void BM_BuildingFirstPaint(benchmark::State &state)
{
    BuildingLibrary &l = buildingLibrary();
    QImage frame(kBuildingWidth, kBuildingHeight, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> paints;
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<BuildingView>(l.model.get());
        view->resize(kBuildingWidth, kBuildingHeight);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        view->show();
        QCoreApplication::processEvents();
        paintInto(*view, frame);
        paints.push_back(timer.nsecsElapsed() / 1e6);
        benchmark::DoNotOptimize(frame.bits());
        state.PauseTiming();
        if (view->wall()->looks().size() != 715)
            state.SkipWithError("the wall is not 715 squares");
        view.reset();
        state.ResumeTiming();
    }
    bench::reportFramesP99(state, paints);
}
BENCHMARK(BM_BuildingFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(30);

// The same on a model whose wall order is not worked out yet (the first showing of a launch).
void BM_BuildingFirstPaintCold(benchmark::State &state)
{
    QImage frame(kBuildingWidth, kBuildingHeight, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> paints;
    for (auto _ : state) {
        state.PauseTiming();
        ManualClock clock;
        std::unique_ptr<AppModel> model = buildingModel(clock, false);
        auto view = std::make_unique<BuildingView>(model.get());
        view->resize(kBuildingWidth, kBuildingHeight);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        view->show();
        QCoreApplication::processEvents();
        paintInto(*view, frame);
        paints.push_back(timer.nsecsElapsed() / 1e6);
        benchmark::DoNotOptimize(frame.bits());
        state.PauseTiming();
        view.reset();
        model.reset();
        state.ResumeTiming();
    }
    bench::reportFramesP99(state, paints);
}
BENCHMARK(BM_BuildingFirstPaintCold)->Unit(benchmark::kMillisecond)->Iterations(5);

// One second of the build: seven more memos heard (a square turns), the clock's tick works
// every figure out again, and the screen repaints what changed (as the window does).
void BM_BuildingRefreshTick(benchmark::State &state)
{
    BuildingLibrary &l = buildingLibrary();
    BuildingView view(l.model.get());
    view.resize(kBuildingWidth, kBuildingHeight);
    view.show();
    QCoreApplication::processEvents();
    test::FakeListener &listener = test::fake(l.model->listener());
    const QList<Memo> order = l.model->firstRun().wallMemos();
    int next = listener.rawProgress.heavyDone;
    const int ticksBefore = view.ticks();
    std::vector<double> frames;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 7 && next < order.size(); ++i, ++next) {
            listener.wallNow.hearing.remove(order[next].id);
            listener.wallNow.heard.insert(order[next].id);
            if (next + 4 < order.size())
                listener.wallNow.hearing.insert(order[next + 4].id);
        }
        listener.shownProgress.heavyDone = listener.rawProgress.heavyDone = next;
        const int paintsBefore = view.wall()->paints();
        l.clock.advance(1000);
        QCoreApplication::processEvents();
        frames.push_back(timer.nsecsElapsed() / 1e6);
        if (view.wall()->paints() == paintsBefore)
            state.SkipWithError("the wall was not repainted");
    }
    if (view.ticks() - ticksBefore < int(state.iterations()))
        state.SkipWithError("the screen did not tick once a second");
    bench::reportFramesP99(state, frames);
}
BENCHMARK(BM_BuildingRefreshTick)->Unit(benchmark::kMillisecond)->Iterations(300);

// A change of the model while the app is inside and the building screen stands hidden.
void BM_ModelChangeWhileHidden(benchmark::State &state)
{
    BuildingLibrary &l = buildingLibrary();
    BuildingView view(l.model.get());
    view.resize(kBuildingWidth, kBuildingHeight);
    QCoreApplication::processEvents();
    for (auto _ : state)
        l.model->firstRun().setLeavingBuild(!l.model->firstRun().leavingBuild());
    l.model->firstRun().setLeavingBuild(false);
}
BENCHMARK(BM_ModelChangeWhileHidden)->Unit(benchmark::kMicrosecond)->Iterations(200);

double processSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The whole window on the real clock: the building screen for 5 s, then "Stop building",
// and the cores the process takes over 5 s from one second after the stop.
void BM_AfterAStop(benchmark::State &state)
{
    for (auto _ : state) {
        std::unique_ptr<AppModel> model = buildingModel(Clock::shared());
        MainWindow window(model.get());
        window.resize(kBuildingWidth, kBuildingHeight);
        window.show();
        runFor(1000);
        double before = processSeconds();
        runFor(5000);
        state.counters["cores_building"] = (processSeconds() - before) / 5.0;
        if (model->screen() != Screen::sorting) {
            state.SkipWithError("the building screen is not up");
            break;
        }
        model->firstRun().askToStopBuild();
        model->firstRun().answerStopBuild(true);
        runFor(1000);
        before = processSeconds();
        runFor(5000);
        state.SetIterationTime(5);
        state.counters["cores_after_stop"] = (processSeconds() - before) / 5.0;
        state.counters["screen_after_stop_is_building"] = model->screen() == Screen::sorting ? 1 : 0;
    }
}
BENCHMARK(BM_AfterAStop)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
} // namespace vellory

int main(int argc, char **argv) { return vellory::bench::runScreenBenchmarks(argc, argv); }
