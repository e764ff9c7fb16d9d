// Snippets and the drag shelf over 5,000 memos in 400 songs: a song's shelf of 40 snippets
// made and drawn, 20 stereo 48 kHz 24-bit snippets of 30 s joined into one WAV (with the
// process's peak memory growth), and the drag shelf's 400 song tiles brought up and drawn.
#include "screen_bench.h"
#include "bench_home.h"
#include "export/snippet_join.h"
#include "export/wav_format.h"
#include "model/app_model.h"
#include "model/study/study_actions.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "store/state_file.h"
#include "support/bench_library.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"
#include "ui/design/tokens/fonts.h"
#include "model/windows/windows_model.h"
#include "ui/shelves/drag_shelf.h"
#include "ui/shelves/snippet_shelf.h"

#include <QCursor>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

// Times making and drawing one song's snippet shelf, joining WAV files, and bringing up the drag
// shelf. The two shelf benchmarks share one model, which library() builds on first use with its
// snippets already made; the join works on its own files in a temporary folder. The model runs on
// a manual clock, which the drag shelf benchmark moves on by hand between passes.
const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

namespace vellory {
namespace {

struct Library
{
    ManualClock clock;
    std::unique_ptr<AppModel> model;
    QUuid song;

    Library()
    {
        // The manual clock becomes the shared one before the model exists, so code that asks for
        // the shared clock and code given this one agree on the time. Its address is handed over,
        // so this object has to stay in place, as the static in library() does.
        Clock::setShared(&clock);
        bench::BenchLibrary library;
        const QList<Memo> memos = bench::benchLibraryMemos(library);
        const SortState sort = bench::benchLibrarySort(library, memos);
        song = sort.songs[0].id;
        saveStateFile(sort, QStringLiteral("sort.json"));
        model = std::make_unique<AppModel>(clock, Defaults::shared(), AppServices::standard(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
        model->songs().takeInLibrary(memos);
        model->setFolder(QStringLiteral("/recordings"));
        // 40 snippets over the song's memos, a few seconds each.
        const QList<Memo> own = model->songs().memosOfSong(song);
        // Snippets go round the memos, and the whole-number division starts each round 2 s later.
        // With 12 memos, snippet 0 is memo 0 from 0 to 1.5 s, snippet 12 is memo 0 from 2 to 3.5
        // s, and snippet 39 is memo 3 from 6 to 7.5 s. The song must hold at least one memo.
        for (int i = 0; i < 40; ++i)
            model->study().makeSnippet(own[i % own.size()], 2.0 * (i / own.size()), 2.0 * (i / own.size()) + 1.5, std::nullopt);
    }
};

Library &library()
{
    static Library l;
    return l;
}

void BM_ShelfOf40SnippetsMadeAndDrawn(benchmark::State &state)
{
    Library &l = library();
    QImage frame(1000, 1400, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        SnippetShelf shelf(*l.model, l.song);
        shelf.resize(1000, shelf.heightForWidth(1000));
        QPainter p(&frame);
        shelf.render(&p);
        benchmark::DoNotOptimize(frame.bits());
    }
    state.counters["snippets"] = double(l.model->study().snippetsForSong(l.song).size());
}
BENCHMARK(BM_ShelfOf40SnippetsMadeAndDrawn)->Unit(benchmark::kMillisecond)->Iterations(20);

// ru_maxrss is a high-water mark, in KiB on Linux, and does not fall. Two readings differ only by
// growth past the earlier peak: after a peak of 300,000, a join that reaches 280,000 adds 0.
long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_Join20StereoSnippetsOf30Seconds(benchmark::State &state)
{
    QTemporaryDir dir;
    QStringList inputs;
    const qint64 bytes = qint64(30) * 48000 * 2 * 3;
    // Written in small blocks, so the peak memory before the joins is not raised by the inputs.
    QByteArray block(64 * 1024, '\0');
    for (qsizetype i = 0; i < block.size(); ++i)
        block[i] = char(i * 31);
    for (int i = 0; i < 20; ++i) {
        QByteArray header = WavWriter::header(2, 48000);
        // 30 s of 48,000 frames, 2 channels and 3 bytes make 8,640,000 bytes, so 8,640,036 goes in
        // at byte 4 and 8,640,000 at byte 40.
        qToLittleEndian<quint32>(quint32(36 + bytes), header.data() + 4);
        qToLittleEndian<quint32>(quint32(bytes), header.data() + 40);
        const QString path = dir.filePath(QStringLiteral("s%1.wav").arg(i));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(header);
        // 131 full blocks of 65,536 bytes leave 54,784, which the minimum writes as the last
        // piece; left then drops below zero and ends the loop.
        for (qint64 left = bytes; left > 0; left -= block.size())
            f.write(block.constData(), std::min<qint64>(left, block.size()));
        inputs << path;
    }
    // One join first, so the code and file machinery it touches count before the measure.
    joinSnippetWavs(inputs, dir.filePath(QStringLiteral("warm.wav")));
    QFile::remove(dir.filePath(QStringLiteral("warm.wav")));
    const long before = peakKiB();
    int n = 0;
    for (auto _ : state) {
        const QString out = dir.filePath(QStringLiteral("joined%1.wav").arg(n++));
        if (!joinSnippetWavs(inputs, out))
            state.SkipWithError("join failed");
        // Deleting is untimed, and it keeps outputs of about 173 MB from piling up on the disk.
        state.PauseTiming();
        QFile::remove(out);
        state.ResumeTiming();
    }
    state.counters["extra_peak_KiB"] = double(peakKiB() - before);
    state.counters["MB_joined"] = double(20 * bytes) / 1e6;
}
BENCHMARK(BM_Join20StereoSnippetsOf30Seconds)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_DragShelfOf400TilesUpAndDrawn(benchmark::State &state)
{
    Library &l = library();
    QWidget host;
    host.resize(1280, 800);
    DragShelf shelf(*l.model, &host);
    host.show();
    QImage frame(1280, 92, QImage::Format_ARGB32_Premultiplied);
    DragShelfState &shelfState = l.model->windows().dragShelf();
    for (auto _ : state) {
        shelfState.show(1, QCursor::pos());
        shelf.finishMotion();
        QPainter p(&frame);
        shelf.render(&p);
        benchmark::DoNotOptimize(frame.bits());
        state.PauseTiming();
        // Sent off and the clock moved on, untimed, so that the next pass brings the shelf up
        // again instead of finding it in view.
        shelfState.startLeaving();
        l.clock.advance(200);
        state.ResumeTiming();
    }
    state.counters["tiles"] = double(shelf.tiles().size());
}
BENCHMARK(BM_DragShelfOf400TilesUpAndDrawn)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
} // namespace vellory

int main(int argc, char **argv) { return vellory::bench::runScreenBenchmarks(argc, argv); }
