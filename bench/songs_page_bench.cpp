// The Songs page over 5,000 memos in 400 songs: the first paint after the page is made and
// shown, and frames of scrolling through all 400 cards with the gold glows breathing.
#include "bench_home.h"
#include "screen_bench.h"
#include "frame_times.h"
#include "model/app_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/finish/finish_model.h"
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

} // namespace
} // namespace vellory

int main(int argc, char **argv) { return vellory::bench::runScreenBenchmarks(argc, argv); }
