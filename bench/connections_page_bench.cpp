// The Connections page over 5,000 memos in 400 songs with 300 shown connections: the first
// paint after the tab switch and frames of scrolling through the cards, each painted once as
// on screen; and the Sounds page with 60 labels. Goals on one core: 50 ms, 8 ms a frame (p99), 30 ms.
#include "bench_home.h"
#include "screen_bench.h"
#include "frame_times.h"
#include "analysis/connections/connection.h"
#include "model/app_model.h"
#include "model/relations/relations_model.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "store/state_file.h"
#include "support/bench_library.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"
#include "ui/connections/connections_page.h"
#include "ui/connections/sounds_page.h"
#include "ui/design/tokens/fonts.h"
#include "ui/panels/mini_memo_row.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <vector>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

namespace vellory {
namespace {

constexpr int kShown = 300;

struct Library
{
    ManualClock clock;
    std::unique_ptr<AppModel> model;

    Library()
    {
        bench::BenchLibrary library;
        // The first 300 memos stayed loose; each sounds like the song after it.
        library.loose = [](int i) { return i < kShown; };
        const QList<Memo> memos = bench::benchLibraryMemos(library);
        const SortState sort = bench::benchLibrarySort(library, memos);
        saveStateFile(sort, QStringLiteral("sort.json"));
        Defaults::shared().setValue(QStringLiteral("connectionsBannerHidden"), true);
        Defaults::shared().setValue(QStringLiteral("soundsIntroSeen"), true);
        model = std::make_unique<AppModel>(clock, Defaults::shared(), AppServices::standard(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
        model->songs().takeInLibrary(memos);
        ConnectionsFile file;
        for (int i = 0; i < kShown; ++i) {
            const Song &song = model->songs().state().songs[i % model->songs().state().songs.size()];
            Connection c;
            c.kind = Connection::memoToSong;
            c.memoA = memos[i].id;
            c.memoB = song.memoIDs.value(0);
            c.songB = song.id;
            c.reasons = {QStringLiteral("Same melody"), QStringLiteral("Same chords (C G Am F)")};
            c.when = QStringLiteral("Recorded 7 months apart (October and May)");
            c.id = Connection::makeID(c.kind, c.memoA, Connection::songKey(song.id));
            file.connections << c;
        }
        model->relations().setConnectionsReady(true);
        model->relations().setConnectionsFile(file);
        for (int i = 0; i < memos.size(); ++i)
            test::fake(model->listener()).keptLabels().insert(memos[i].id, {QStringLiteral("Label %1").arg(i % 60)});
    }
};

Library &library()
{
    static Library l;
    return l;
}

MemoRowMaker rows(AppModel &model)
{
    return [&model](const QString &memoID, std::optional<double> from) -> QWidget * {
        PanelTexts texts;
        texts.clock = [](std::optional<double> s) { return QString::number(s.value_or(0)); };
        texts.dateTime = [](const QDateTime &d) { return d.toString(QStringLiteral("d MMM")); };
        return new MiniMemoRow(model, memoID, from, std::move(texts));
    };
}

// Counts the paints the page itself is given.
class ConnectionsPagePaints : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Lets the page settle, which paints it into its window as the screen shows it; paints it
// then when the events left it unpainted. Tells whether it had to.
bool settleAndPaintOnce(QWidget &page, const ConnectionsPagePaints &counter)
{
    const int before = counter.paints;
    QCoreApplication::processEvents();
    if (counter.paints != before)
        return false;
    page.repaint();
    return true;
}

double connectionsBenchCpuMs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void BM_ConnectionsPageFirstPaint(benchmark::State &state)
{
    Library &l = library();
    int forced = 0;
    for (auto _ : state) {
        ConnectionsView page(*l.model, rows(*l.model));
        ConnectionsPagePaints counter;
        page.installEventFilter(&counter);
        page.resize(1280, 760);
        page.show();
        forced += settleAndPaintOnce(page, counter) ? 1 : 0;
        page.removeEventFilter(&counter);
    }
    state.counters["cards"] = kShown;
    state.counters["forced_paints"] = forced;
}
BENCHMARK(BM_ConnectionsPageFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10);

// One frame as a user sees it: the bar moves, the page settles and is painted once into its
// window (the events' own paint; a frame they left unpainted is painted then). The frames'
// p99 is reported, and the main thread's processor time, which leaves out time spent waiting.
void BM_ConnectionsPageScrollFrame(benchmark::State &state)
{
    Library &l = library();
    ConnectionsView page(*l.model, rows(*l.model));
    page.resize(1280, 760);
    page.show();
    QCoreApplication::processEvents();
    ConnectionsPagePaints counter;
    page.installEventFilter(&counter);
    QScrollBar *bar = page.scrollArea()->verticalScrollBar();
    int step = 120;
    std::vector<double> frames, cpu;
    double processCpu = 0;
    int forced = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const double threadFrom = connectionsBenchCpuMs(CLOCK_THREAD_CPUTIME_ID);
        const double processFrom = connectionsBenchCpuMs(CLOCK_PROCESS_CPUTIME_ID);
        int next = bar->value() + step;
        if (next > bar->maximum() || next < 0) {
            step = -step;
            next = std::clamp(bar->value() + step, 0, bar->maximum());
        }
        bar->setValue(next);
        forced += settleAndPaintOnce(page, counter) ? 1 : 0;
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        cpu.push_back(connectionsBenchCpuMs(CLOCK_THREAD_CPUTIME_ID) - threadFrom);
        processCpu += connectionsBenchCpuMs(CLOCK_PROCESS_CPUTIME_ID) - processFrom;
    }
    page.removeEventFilter(&counter);
    bench::reportFramesP99(state, frames);
    state.counters["cpu_p99_ms"] = bench::framesP99(cpu);
    state.counters["process_cpu_ms"] = frames.empty() ? 0 : processCpu / double(frames.size());
    state.counters["paints_per_frame"] = frames.empty() ? 0 : double(counter.paints) / double(frames.size());
    state.counters["forced_paints"] = forced;
}
BENCHMARK(BM_ConnectionsPageScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_SoundsPageFirstPaint(benchmark::State &state)
{
    Library &l = library();
    int forced = 0;
    for (auto _ : state) {
        HeardView page(*l.model);
        ConnectionsPagePaints counter;
        page.installEventFilter(&counter);
        page.resize(1280, 760);
        page.show();
        forced += settleAndPaintOnce(page, counter) ? 1 : 0;
        page.removeEventFilter(&counter);
    }
    state.counters["labels"] = 60;
    state.counters["forced_paints"] = forced;
}
BENCHMARK(BM_SoundsPageFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
} // namespace vellory

int main(int argc, char **argv) { return vellory::bench::runScreenBenchmarks(argc, argv); }
