#pragma once
// What the screen benchmarks share: the app model over the bench library, the hosts a page
// is made with, one paint into a picture, and the run itself under a private home.
#include "bench_home.h"
#include "bench_hosts.h"
#include "model/app_model.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "store/state_file.h"
#include "support/bench_library.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"
#include "ui/design/tokens/fonts.h"
#include "ui/memos/memo_list.h"
#include "frame_times.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <memory>
#include <vector>

namespace vellory::bench {

// The library's sort saved where the model reads it, and a model that has taken in `memos`.
inline std::unique_ptr<AppModel> benchAppModel(Clock &clock, const BenchLibrary &library, const QList<Memo> &memos)
{
    saveStateFile(benchLibrarySort(library, memos), QStringLiteral("sort.json"));
    auto model = std::make_unique<AppModel>(clock, Defaults::shared(), AppServices::standard(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
    model->songs().takeInLibrary(memos);
    return model;
}

inline void paintWidgetInto(QWidget &widget, QImage &into)
{
    QPainter p(&into);
    widget.render(&p);
}

// One frame per iteration: `bar` moves by `step` (turning back at either end), the page
// settles and is painted; the frames' p99 is reported.
inline void scrollFrames(benchmark::State &state, QScrollBar *bar, QWidget &page, int step)
{
    QImage frame(page.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> frames;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        int next = bar->value() + step;
        if (next > bar->maximum() || next < 0) {
            step = -step;
            next = std::clamp(bar->value() + step, 0, bar->maximum());
        }
        bar->setValue(next);
        QCoreApplication::processEvents();
        paintWidgetInto(page, frame);
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    reportFramesP99(state, frames);
}

// Offscreen, our fonts, every folder under a throw-away home.
inline int runScreenBenchmarks(int argc, char **argv)
{
    QTemporaryDir home;
    usePrivateHome(home);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace vellory::bench
