// The All page over 5,000 memos in 400 songs: the first paint after the page is made and
// shown (as the tab switch does), its drawing ahead of the first visit while hidden, frames of scrolling through every card, and a search
// keystroke over memos with heard words, with the lines that match shown under their cards.
#include "bench_home.h"
#include "model/listening/listening_model.h"
#include "screen_bench.h"
#include "frame_times.h"
#include "model/app_model.h"
#include "model/memolist/memo_list_model.h"
#include "model/firstrun/first_run_model.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "store/state_file.h"
#include "support/bench_library.h"
#include "support/fake_listener.h"
#include "ui/design/motion/draw_ahead.h"
#include "ui/design/tokens/fonts.h"
#include "ui/memos/all_memos_view.h"
#include "ui/memos/memo_list.h"
#include "analysis/listening/heard_word.h"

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
    bench::BenchMemoListHost host;
    for (auto _ : state) {
        AllMemosView page(*l.model, host);
        page.resize(1280, 760);
        page.show();
        QCoreApplication::processEvents();
        bench::paintWidgetInto(page, frame);
        benchmark::DoNotOptimize(frame.bits());
    }
}
BENCHMARK(BM_AllPageFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(20);

// The page drawn ahead of its first visit while the app is idle: one block of the main thread,
// which a click that comes meanwhile waits behind.
void BM_AllPageDrawnAhead(benchmark::State &state)
{
    AllPageLibrary &l = allPageLibrary();
    bench::BenchMemoListHost host;
    for (auto _ : state) {
        QWidget stack;
        stack.resize(1280, 760);
        stack.show();
        auto *page = new AllMemosView(*l.model, host, &stack);
        page->hide();
        page->setGeometry(stack.rect());
        drawAhead(page);
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_AllPageDrawnAhead)->Unit(benchmark::kMillisecond)->Iterations(20);

// What the page asks of the model at a tab switch, one at a time.
void BM_AllPageModelReads(benchmark::State &state)
{
    AllPageLibrary &l = allPageLibrary();
    const int which = int(state.range(0));
    for (auto _ : state) {
        switch (which) {
        case 0: benchmark::DoNotOptimize(l.model->memoListArea().memoList().size()); break;
        case 1: benchmark::DoNotOptimize(l.model->listening().labelCounts().size()); break;
        case 2: benchmark::DoNotOptimize(l.model->songs().songNameByMemo().size()); break;
        case 3: benchmark::DoNotOptimize(l.model->firstRun().wallSongColours().size()); break;
        default: benchmark::DoNotOptimize(l.model->songs().allMemos().size()); break;
        }
    }
}
BENCHMARK(BM_AllPageModelReads)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(10);

// One frame: a wheel step down (back up at the ends), the list builds and drops cards, paint.
void BM_AllPageScrollFrame(benchmark::State &state)
{
    AllPageLibrary &l = allPageLibrary();
    bench::BenchMemoListHost host;
    AllMemosView page(*l.model, host);
    page.resize(1280, 760);
    page.show();
    QCoreApplication::processEvents();
    bench::scrollFrames(state, page.list()->verticalScrollBar(), page, 240);
    state.counters["built_cards"] = double(page.list()->builtCards().size());
}
BENCHMARK(BM_AllPageScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(400);

// Every memo has three heard lines; one in ten sings the searched phrase, so a few hundred
// memos show a line.
void giveEveryMemoHeardWords(AppModel &model)
{
    const QStringList pool = QStringLiteral("river light falling over again ready morning slow "
                                            "window pocket summer broken alone careful golden").split(u' ');
    const QList<Memo> all = model.songs().allMemos();
    for (int i = 0; i < all.size(); ++i) {
        QList<HeardLine> lines;
        for (int line = 0; line < 3; ++line) {
            QStringList words;
            for (int w = 0; w < 6; ++w)
                words.append(pool[(i * 7 + line * 5 + w * 3) % pool.size()]);
            lines.append(HeardLine::example(words.join(u' '), 4.0 * line));
        }
        if (i % 10 == 0)
            lines.append(HeardLine::example(QStringLiteral("hold on to the night"), 14));
        test::fake(model.listener()).lyrics().insert(all[i].id, lines);
    }
}

const QStringList &typedSearches()
{
    static const QStringList typed{QStringLiteral("to the ni"), QStringLiteral("to the nig")};
    return typed;
}

// The model's part of a keystroke: the memos whose titles or heard words hold the search.
void BM_AllPageSearchFilterWithLyrics(benchmark::State &state)
{
    AllPageLibrary &l = allPageLibrary();
    giveEveryMemoHeardWords(*l.model);
    int n = 0;
    for (auto _ : state) {
        l.model->memoListArea().setSearch(typedSearches()[n++ % 2]);
        benchmark::DoNotOptimize(l.model->memoListArea().memoList().size());
    }
    l.model->memoListArea().setSearch(QString());
    test::fake(l.model->listener()).lyrics().clear();
}
BENCHMARK(BM_AllPageSearchFilterWithLyrics)->Unit(benchmark::kMillisecond)->Iterations(60);

// One keystroke in the search field: the model's search changes, the page lists the memos
// whose titles or heard words hold it, the list finds each one's heard line and lays out and
// builds the rows in view; then the page is painted. Reported: the first keystroke after the
// words came in (first_ms), then each keystroke after it.
void BM_AllPageSearchKeystrokeWithLyricRows(benchmark::State &state)
{
    AllPageLibrary &l = allPageLibrary();
    giveEveryMemoHeardWords(*l.model);
    bench::BenchMemoListHost host;
    AllMemosView page(*l.model, host);
    page.resize(1280, 760);
    page.show();
    QCoreApplication::processEvents();
    QImage frame(page.size(), QImage::Format_ARGB32_Premultiplied);
    // The first keystroke after the heard words changed reads every memo's words once.
    QElapsedTimer first;
    first.start();
    l.model->memoListArea().setSearch(QStringLiteral("to the"));
    QCoreApplication::processEvents();
    bench::paintWidgetInto(page, frame);
    state.counters["first_ms"] = double(first.nsecsElapsed()) / 1e6;
    std::vector<double> frames;
    int n = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        l.model->memoListArea().setSearch(typedSearches()[n++ % 2]);
        QCoreApplication::processEvents();
        bench::paintWidgetInto(page, frame);
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    bench::reportFramesP99(state, frames);
    state.counters["memos_listed"] = double(l.model->memoListArea().memoList().size());
    state.counters["lyric_rows"] = double(page.list()->lyricHits().size());
    l.model->memoListArea().setSearch(QString());
    test::fake(l.model->listener()).lyrics().clear();
}
BENCHMARK(BM_AllPageSearchKeystrokeWithLyricRows)->Unit(benchmark::kMillisecond)->Iterations(60);

// The same keystroke with a pasted page of text (10,000 characters): nothing matches, and the
// list must not stall over it.
void BM_AllPageSearchOverlongPaste(benchmark::State &state)
{
    AllPageLibrary &l = allPageLibrary();
    giveEveryMemoHeardWords(*l.model);
    bench::BenchMemoListHost host;
    AllMemosView page(*l.model, host);
    page.resize(1280, 760);
    page.show();
    QCoreApplication::processEvents();
    QString words;
    while (words.size() < 10000)
        words += QStringLiteral("hold on to the night ");
    const QStringList pasted{words.left(10000), QString(10000, QLatin1Char('a'))};
    int n = 0;
    for (auto _ : state) {
        l.model->memoListArea().setSearch(pasted[n++ % 2]);
        QCoreApplication::processEvents();
    }
    state.counters["lyric_rows"] = double(page.list()->lyricHits().size());
    l.model->memoListArea().setSearch(QString());
    test::fake(l.model->listener()).lyrics().clear();
}
BENCHMARK(BM_AllPageSearchOverlongPaste)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
} // namespace vellory

int main(int argc, char **argv) { return vellory::bench::runScreenBenchmarks(argc, argv); }
