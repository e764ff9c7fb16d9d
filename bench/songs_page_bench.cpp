// The Songs page over 5,000 memos in 400 songs: the first paint after the page is made and
// shown, frames of scrolling through all 400 cards with the gold glows breathing, and, on a
// later launch whose best takes have kept overviews, the first frame with every shown card's
// overview in it.
#include "bench_home.h"
#include "screen_bench.h"
#include "frame_times.h"
#include "later_launch.h"
#include "model/app_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/finish/finish_model.h"
#include "library/recordings_folder.h"
#include "playback/waveform_overview.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"
#include "ui/songs/cover_waveform.h"
#include "ui/songs/song_card.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "store/state_file.h"
#include "support/bench_library.h"
#include "ui/design/tokens/fonts.h"
#include "ui/songs/songs_grid_page.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <qcoro/qcorotask.h>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

namespace vellory {
namespace {

struct Library
{
    ManualClock clock;
    std::unique_ptr<AppModel> model;

    Library()
    {
        bench::BenchLibrary library;
        const QList<Memo> memos = bench::benchLibraryMemos(library);
        model = bench::benchAppModel(clock, library, memos);
        // A few finished songs, so glows breathe while scrolling.
        const QList<Song> &songs = model->songs().state().songs;
        for (int i = 0; i < 40 && i < songs.size(); i += 4)
            model->finish().previewFinished.insert(songs[i].id);
    }
};

Library &library()
{
    static Library l;
    return l;
}

// From making the page (as the tab switch does) to its first picture.
void BM_SongsPageFirstPaint(benchmark::State &state)
{
    Library &l = library();
    QImage frame(1280, 760, QImage::Format_ARGB32_Premultiplied);
    bench::BenchSongViewHost host;
    for (auto _ : state) {
        SongsGridPage page(*l.model, host);
        page.resize(1280, 760);
        page.show();
        QCoreApplication::processEvents();
        bench::paintWidgetInto(page, frame);
        benchmark::DoNotOptimize(frame.bits());
    }
}
BENCHMARK(BM_SongsPageFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(20);

// One frame of scrolling: move by one wheel step, let the grid make and drop cards, paint.
void BM_SongsPageScrollFrame(benchmark::State &state)
{
    Library &l = library();
    bench::BenchSongViewHost host;
    SongsGridPage page(*l.model, host);
    page.resize(1280, 760);
    page.show();
    QCoreApplication::processEvents();
    bench::scrollFrames(state, page.verticalScrollBar(), page, 120);
    state.counters["cards"] = double(l.model->songsPage().orderedSongs(l.model->songsPage().songSort()).size());
}
BENCHMARK(BM_SongsPageScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(400);

// Whether every card the page shows draws its best take's overview.
bool shownCardsDrawTheirOverviews(SongsGridPage &page)
{
    int shown = 0;
    for (SongCard *card : page.grid()->cardsInOrder()) {
        if (!card->isVisible() || card->visibleRegion().isEmpty())
            continue;
        ++shown;
        if (!card->waveform()->isVisible())
            return false;
    }
    return shown > 0;
}

// A later launch (the library answered from memory), and the Songs page opened the given
// milliseconds after the load ends (0: at once, as when the launch lands on it): from the start
// of the launch, and from the page made, to the first frame in which every shown card draws its
// overview, read from the kept files of the best takes (no overview is built).
void BM_LaterLaunchSongsPageWithOverviews(benchmark::State &state)
{
    bench::BenchLibrary library;
    library.memos = 5000;
    library.songs = 400;
    const QList<Memo> memos = bench::benchLibraryMemos(library);
    const SortState sort = bench::benchLibrarySort(library, memos);
    ManualClock clock;
    {
        // The kept overviews, as an earlier run's cards left them.
        const std::unique_ptr<AppModel> earlier = bench::benchAppModel(clock, library, memos);
        for (const Song &song : earlier->songs().state().songs)
            if (const std::optional<Memo> best = earlier->songsPage().bestTake(song.id))
                writeWaveformFile(Waveform(kOverviewValues, 0.5f), best->id);
    }
    QTemporaryDir folder;
    saveRecordingsBookmark(folder.path());
    const AppServices services = bench::laterLaunchServices(memos);
    bench::BenchSongViewHost host;
    QImage frame(1280, 760, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> times;
    std::vector<double> pageTimes;
    std::vector<double> framesTaken;
    for (auto _ : state) {
        state.PauseTiming();
        saveStateFile(sort, QStringLiteral("sort.json"));
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        AppModel model(clock, Defaults::shared(), services, std::make_unique<test::FakeListener>(),
                       std::make_unique<test::FakePlayer>(), AppStores::process());
        QCoro::waitFor(model.launch());
        QElapsedTimer before;
        before.start();
        while (before.elapsed() < state.range(0))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QElapsedTimer onPage;
        onPage.start();
        SongsGridPage page(model, host);
        page.resize(1280, 760);
        page.show();
        int frames = 0;
        bool whole = false;
        while (!whole && timer.elapsed() < 10'000) {
            QCoreApplication::processEvents();
            whole = shownCardsDrawTheirOverviews(page);
            bench::paintWidgetInto(page, frame);
            ++frames;
        }
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        pageTimes.push_back(double(onPage.nsecsElapsed()) / 1e6);
        framesTaken.push_back(frames);
        if (!whole)
            state.SkipWithError("the shown cards never drew their overviews");
        state.PauseTiming();
        page.hide();
        state.ResumeTiming();
    }
    if (times.empty())
        return;
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    const auto slowest = [](const std::vector<double> &values) { return *std::max_element(values.begin(), values.end()); };
    std::printf("page opened %lld ms after the load; launch to the Songs page's first frame with its overviews: first %.1f ms, median %.1f ms, "
                "slowest %.1f ms; from the page made: first %.1f ms, median %.1f ms, slowest %.1f ms; frames drawn "
                "until then: first %.0f, median %.0f, most %.0f\n",
                static_cast<long long>(state.range(0)), times.front(), median(times), slowest(times), pageTimes.front(), median(pageTimes), slowest(pageTimes),
                framesTaken.front(), median(framesTaken), slowest(framesTaken));
    state.counters["first_ms"] = times.front();
    state.counters["median_ms"] = median(times);
    state.counters["slowest_ms"] = slowest(times);
}
BENCHMARK(BM_LaterLaunchSongsPageWithOverviews)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace
} // namespace vellory

int main(int argc, char **argv) { return vellory::bench::runScreenBenchmarks(argc, argv); }
