// The settings, the guide and the tour over 5,000 memos in 400 songs: the shipped guide to
// PDF, the Settings content's first paint, one search keystroke in the guide, and one tour
// step laid out (entered, its card and ring placed).
#include "bench_home.h"
#include "screen_bench.h"
#include "model/app_model.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "store/state_file.h"
#include "support/bench_library.h"
#include "ui/design/tokens/fonts.h"
#include "ui/guide/guide_doc.h"
#include "ui/guide/guide_pdf.h"
#include "ui/guide/guide_window.h"
#include "ui/settings/settings_pages.h"
#include "ui/tour/tour_overlay.h"
#include "model/tour/tour_state.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

// Times four pieces of work: writing the guide to PDF, the first picture of the settings, a
// keystroke in the guide's search and one tour step. The settings and tour benchmarks share one
// app model, built on first use, while the guide ones ask for none. The typed search text and the
// running tour belong to state that outlives a benchmark, so the text is cleared and the tour
// ended after their loops.
const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

namespace vellory {
namespace {

struct SettingsBenchLibrary
{
    // Declared before the model, which is made with a reference to it, so the model is destroyed
    // first.
    ManualClock clock;
    std::unique_ptr<AppModel> model;

    SettingsBenchLibrary()
    {
        bench::BenchLibrary library;
        const QList<Memo> memos = bench::benchLibraryMemos(library);
        model = bench::benchAppModel(clock, library, memos);
        model->setScreen(Screen::songs);
    }
};

// Both callers ask for this before their timing loop, so building the model is in no measured
// pass. The first call has to come after the private home and the application are set up.
SettingsBenchLibrary &settingsLibrary()
{
    static SettingsBenchLibrary l;
    return l;
}

void BM_GuideToPDF(benchmark::State &state)
{
    const GuideDoc &doc = GuideDoc::loaded();
    for (auto _ : state) {
        const QByteArray pdf = GuidePDF::data(doc.title, doc.sections);
        benchmark::DoNotOptimize(pdf.data());
    }
}
BENCHMARK(BM_GuideToPDF)->Unit(benchmark::kMillisecond)->Iterations(10);

// From Ctrl+, making the content to its first picture.
void BM_SettingsFirstPaint(benchmark::State &state)
{
    SettingsBenchLibrary &l = settingsLibrary();
    QImage frame(720, 520, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Made anew on each pass, so building, layout and destruction are all timed.
        SettingsContent content(l.model.get(), {});
        content.show();
        QCoreApplication::processEvents();
        QPainter p(&frame);
        content.render(&p);
        benchmark::DoNotOptimize(frame.bits());
    }
}
BENCHMARK(BM_SettingsFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_GuideSearchKeystroke(benchmark::State &state)
{
    GuideWindow window;
    window.resize(980, 680);
    window.show();
    QCoreApplication::processEvents();
    // Even passes type and odd ones delete, so the reported time is the mean of the two kinds. The
    // 200 passes end on a delete.
    int i = 0;
    for (auto _ : state) {
        // One letter typed, then taken away, alternately.
        if (i++ % 2 == 0)
            QTest::keyClick(window.searchField(), Qt::Key_S);
        else
            QTest::keyClick(window.searchField(), Qt::Key_Backspace);
    }
    GuideState::shared().setTyped(QString());
}
BENCHMARK(BM_GuideSearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_TourStepLaidOut(benchmark::State &state)
{
    SettingsBenchLibrary &l = settingsLibrary();
    QWidget main;
    main.setObjectName(QStringLiteral("main"));
    main.resize(1280, 800);
    auto *overlay = new TourOverlay(*l.model, &main);
    main.show();
    TourState &tour = l.model->tour();
    tour.start(*l.model);
    int target = 0;
    for (auto _ : state) {
        // Begins at the second stop and wraps round: with five stops the order is 1, 2, 3, 4, 0.
        // The remainder needs at least one stop.
        target = (target + 1) % int(tour.stops().size());
        tour.go(target);
        l.clock.advance(120);
        overlay->relayout();
    }
    state.counters["stops"] = double(tour.stops().size());
    tour.end(false);
}
BENCHMARK(BM_TourStepLaidOut)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace
} // namespace vellory

int main(int argc, char **argv) { return vellory::bench::runScreenBenchmarks(argc, argv); }
