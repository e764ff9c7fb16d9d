// The Connections page over 5,000 memos in 400 songs with 300 shown connections: the first
// paint after the tab switch and frames of scrolling through the cards; and the Sounds page
// with 60 labels. Goals on one core: 50 ms, 8 ms a frame (p99), 30 ms.
#include "bench_home.h"
#include "screen_bench.h"
#include "frame_times.h"
#include "analysis/connections/connection.h"
#include "model/app_model.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "store/state_file.h"
#include "support/bench_library.h"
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
        model = std::make_unique<AppModel>(clock, Defaults::shared());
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
        model->setConnectionsReady(true);
        model->setConnectionsFile(file);
        for (int i = 0; i < memos.size(); ++i)
            model->listener().keptLabels.insert(memos[i].id, {QStringLiteral("Label %1").arg(i % 60)});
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

void BM_ConnectionsPageFirstPaint(benchmark::State &state)
{
    Library &l = library();
    QImage frame(1280, 760, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        ConnectionsView page(*l.model, rows(*l.model));
        page.resize(1280, 760);
        page.show();
        QCoreApplication::processEvents();
        bench::paintWidgetInto(page, frame);
        benchmark::DoNotOptimize(frame.bits());
    }
    state.counters["cards"] = kShown;
}
BENCHMARK(BM_ConnectionsPageFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ConnectionsPageScrollFrame(benchmark::State &state)
{
    Library &l = library();
    ConnectionsView page(*l.model, rows(*l.model));
    page.resize(1280, 760);
    page.show();
    QCoreApplication::processEvents();
    bench::scrollFrames(state, page.scrollArea()->verticalScrollBar(), page, 120);
}
BENCHMARK(BM_ConnectionsPageScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_SoundsPageFirstPaint(benchmark::State &state)
{
    Library &l = library();
    QImage frame(1280, 760, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        HeardView page(*l.model);
        page.resize(1280, 760);
        page.show();
        QCoreApplication::processEvents();
        bench::paintWidgetInto(page, frame);
        benchmark::DoNotOptimize(frame.bits());
    }
    state.counters["labels"] = 60;
}
BENCHMARK(BM_SoundsPageFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
} // namespace vellory

int main(int argc, char **argv) { return vellory::bench::runScreenBenchmarks(argc, argv); }
