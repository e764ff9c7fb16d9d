// A song's page over 5,000 memos in 400 songs, the song holding 40 of them: from the page
// change to the first picture of the new page, opening a memo's side panel, and the frames of
// the fade that brings the page in.
#include "bench_home.h"
#include "screen_bench.h"
#include "frame_times.h"
#include "model/app_model.h"
#include "model/finish/finish_model.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "store/state_file.h"
#include "support/bench_library.h"
#include "support/fake_listener.h"
#include "support/fake_memo_list_host.h"
#include "support/fake_player.h"
#include "support/fake_song_page_host.h"
#include "ui/design/motion/whole_fade.h"
#include "ui/design/tokens/fonts.h"
#include "ui/panels/detail_panel.h"
#include "ui/songpage/page_stack.h"
#include "ui/songpage/song_detail.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

namespace vellory {
namespace {

constexpr int kSongPageMemos = 40;

struct Library
{
    ManualClock clock;
    std::unique_ptr<AppModel> model;
    QUuid song;

    Library()
    {
        bench::BenchLibrary library;
        const QList<Memo> memos = bench::benchLibraryMemos(library);
        SortState sort = bench::benchLibrarySort(library, memos);
        // The first song takes memos from the next ones until it holds 40.
        for (int k = 1; sort.songs[0].memoIDs.size() < kSongPageMemos; ++k)
            if (!sort.songs[k].memoIDs.isEmpty())
                sort.songs[0].memoIDs.append(sort.songs[k].memoIDs.takeFirst());
        song = sort.songs[0].id;
        saveStateFile(sort, QStringLiteral("sort.json"));
        model = std::make_unique<AppModel>(clock, Defaults::shared(), AppServices::standard(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
        model->songs().takeInLibrary(memos);
        model->storeTab(AppTab::songs);
    }
};

Library &library()
{
    static Library l;
    return l;
}

// The song page's memo lists: whole seconds and short dates, no menus, keys never guarded.
class PageListHost final : public test::FakeMemoListHost
{
public:
    QString clockText(std::optional<double> s) const override
    {
        return s ? QString::number(int(*s)) : QStringLiteral("–");
    }
    QString dateTimeText(const QDateTime &d) const override { return d.toString(QStringLiteral("d MMM")); }
};

PageListHost pageLists;
test::FakeSongPageHost songPages(pageLists);

PanelTexts texts()
{
    PanelTexts t;
    t.clock = [](std::optional<double> s) { return s ? QString::number(int(*s)) : QStringLiteral("–"); };
    t.dateTime = [](const QDateTime &d) { return d.toString(QStringLiteral("d MMM")); };
    t.durationWords = [](double s) { return QString::number(int(s)); };
    return t;
}

struct Stack
{
    QWidget grid;
    std::unique_ptr<PageStack> stack;

    explicit Stack(Library &l)
    {
        PageStack::Pages pages;
        pages.kept = [this](AppTab) { return &grid; };
        pages.make = [&l](const PageKey &key) { return new SongDetail(*l.model, key.id, songPages); };
        stack = std::make_unique<PageStack>(*l.model, l.model->currentPage(), pages);
        stack->resize(1280, 760);
        stack->show();
    }
    ~Stack() { grid.setParent(nullptr); }
};

// From the page change (as a click on a song card makes it) to the first picture of the song
// page above the grid.
// One timed visit: the page change, the push and the first picture; then, untimed, back to the
// grid with the page left gone as it would on returning to the main loop.
void visitSongPage(benchmark::State &state, Library &l, Stack &s, QImage &frame)
{
    l.model->openSong(l.song, false);
    // The push and the layer coming into view, each a turn of the main loop.
    while (!(s.stack->layers().back().key == PageKey::song(l.song)))
        QCoreApplication::processEvents();
    bench::paintWidgetInto(*s.stack, frame);
    benchmark::DoNotOptimize(frame.bits());
    state.PauseTiming();
    l.clock.advance(400);
    l.model->backFromSongPage();
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
    l.clock.advance(400);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
}

void BM_SongPageFromChangeToFirstPaint(benchmark::State &state)
{
    Library &l = library();
    Stack s(l);
    QImage frame(1280, 760, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        visitSongPage(state, l, s, frame);
}
BENCHMARK(BM_SongPageFromChangeToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(30);

// The same, with a change to what the help-to-finish search reads made before each visit:
// the page works out its "Help me finish" count afresh, as on the first visit after a change.
void BM_SongPageAfterAChangeFromChangeToFirstPaint(benchmark::State &state)
{
    Library &l = library();
    Stack s(l);
    QImage frame(1280, 760, QImage::Format_ARGB32_Premultiplied);
    const int searches = l.model->finish().searches();
    for (auto _ : state) {
        state.PauseTiming();
        l.model->setNamingRevision(l.model->namingRevision() + 1);
        state.ResumeTiming();
        visitSongPage(state, l, s, frame);
    }
    state.counters["searches"] = double(l.model->finish().searches() - searches) / double(state.iterations());
}
BENCHMARK(BM_SongPageAfterAChangeFromChangeToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(30);

// Opening a memo's side panel: the panel made for the detail and drawn once.
void BM_MemoPanelOpen(benchmark::State &state)
{
    Library &l = library();
    const QString memoID = l.model->songs().memosOfSong(l.song).value(0).id;
    QImage frame(340, 760, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        l.model->setDetail(Detail::memo(memoID));
        DetailPanel panel(*l.model, texts(), nullptr);
        panel.resize(340, 760);
        panel.show();
        QCoreApplication::processEvents();
        bench::paintWidgetInto(panel, frame);
        benchmark::DoNotOptimize(frame.bits());
        state.PauseTiming();
        l.model->setDetail(std::nullopt);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MemoPanelOpen)->Unit(benchmark::kMillisecond)->Iterations(30);

// One frame of the fade: the song page at a step of its opacity over the grid, drawn.
void BM_FadeFrame(benchmark::State &state)
{
    Library &l = library();
    Stack s(l);
    l.model->openSong(l.song, false);
    while (!(s.stack->layers().back().key == PageKey::song(l.song)))
        QCoreApplication::processEvents();
    QWidget *page = s.stack->topPage();
    QImage frame(1280, 760, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> frames;
    int step = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        setWholeFade(page, 0.05 + 0.9 * ((step++ % 9) / 8.0));
        bench::paintWidgetInto(*s.stack, frame);
        frames.push_back(timer.nsecsElapsed() / 1e6);
    }
    bench::reportFramesP99(state, frames);
    setWholeFade(page, 1);
    l.model->backFromSongPage();
}
BENCHMARK(BM_FadeFrame)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
} // namespace vellory

int main(int argc, char **argv) { return vellory::bench::runScreenBenchmarks(argc, argv); }
