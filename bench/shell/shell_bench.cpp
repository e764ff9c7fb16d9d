// The app shell's speed: process start to the main window's first painted frame
// (target under 400 ms) and switching the page by tab until painted (under 30 ms).
// Both run offscreen on one large screen (the default 800 by 600 is below the window's minimum).
#include "app/main_window.h"
#include "../bench_home.h"
#include "app/root_view.h"
#include "app/top_bar/tab_picker.h"
#include "app/top_bar/top_bar.h"
#include "model/app_model.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/app_identity.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <benchmark/benchmark.h>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

namespace {

QString g_screenConfig;

void LaunchToFirstPaint(benchmark::State &state)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + g_screenConfig);
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        env.insert(QString::fromLatin1(name), home.path());
    double firstPaintMs = 0;
    for (auto _ : state) {
        QProcess app;
        app.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        app.start(QStringLiteral(VELLORY_EXECUTABLE), {QStringLiteral("-firstPaintQuits"), QStringLiteral("YES")});
        if (!app.waitForFinished(10000)) {
            state.SkipWithError("the app did not quit after its first paint");
            break;
        }
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        const auto match = QRegularExpression(QStringLiteral("first paint (\\d+) ms")).match(QString::fromUtf8(app.readAllStandardOutput()));
        firstPaintMs = match.hasMatch() ? match.captured(1).toDouble() : -1;
    }
    state.counters["first_paint_ms"] = firstPaintMs;
}
BENCHMARK(LaunchToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void SwitchPageByTab(benchmark::State &state)
{
    // The real model over the private home: it launches to the welcome screen, then the main
    // pages are put up by hand.
    vellory::AppModel model(vellory::Clock::shared(), vellory::Defaults::shared(), vellory::AppServices::standard(), std::make_unique<vellory::test::FakeListener>(), std::make_unique<vellory::test::FakePlayer>(), vellory::AppStores::process());
    vellory::MainWindow window(&model);
    window.show();
    QCoreApplication::processEvents();
    model.setScreen(vellory::Screen::songs);
    QCoreApplication::processEvents();
    vellory::TabPicker *tabs = window.rootView()->topBar()->tabs();
    const vellory::AppTab order[] = {vellory::AppTab::songs, vellory::AppTab::connections, vellory::AppTab::heard,
                                     vellory::AppTab::all};
    size_t i = 0;
    for (auto _ : state) {
        QTest::mouseClick(tabs->button(order[i++ % 4]), Qt::LeftButton);
        // Painted: the whole window drawn once with the new page.
        window.repaint();
    }
}
BENCHMARK(SwitchPageByTab)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    vellory::bench::usePrivateHome(home);
    QTemporaryFile screen(home.path() + QStringLiteral("/screen-XXXXXX.json"));
    screen.open();
    screen.write(R"({"screens": [{"name": "big", "x": 0, "y": 0, "width": 2560, "height": 1600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    screen.flush();
    g_screenConfig = screen.fileName();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + g_screenConfig.toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
