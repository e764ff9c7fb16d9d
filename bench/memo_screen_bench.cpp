// The memo screen over 5,000 memos in 400 songs: the first paint after a 1-hour memo with 40
// notes, 20 snippets and 12 chapters is opened, and frames while it plays and while a slider
// is dragged (p99 reported).
#include "bench_home.h"
#include "screen_bench.h"
#include "frame_times.h"
#include "model/app_model.h"
#include "model/study/study_actions.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "store/state_file.h"
#include "support/bench_library.h"
#include "support/fake_player.h"
#include "ui/design/tokens/fonts.h"
#include "ui/memoscreen/big_player_view.h"
#include "ui/memo/study_controls.h"
#include "ui/memo/study_slider.h"
#include "ui/timeline/memo_timeline.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

namespace vellory {
namespace {

struct MemoScreenLibrary
{
    ManualClock clock;
    QTemporaryDir recordings;
    std::unique_ptr<AppModel> model;
    Memo studied;

    MemoScreenLibrary()
    {
        bench::BenchLibrary library;
        library.memoSeconds = [](int i) { return i == 0 ? 3600.0 : 60.0; };
        QList<Memo> memos = bench::benchLibraryMemos(library);
        // The studied memo's recording must exist for the player to load it.
        studied = memos.first();
        studied.url = recordings.filePath(QStringLiteral("memo-0.m4a"));
        QFile file(studied.url);
        if (file.open(QIODevice::WriteOnly))
            file.write("x");
        memos.first() = studied;
        model = bench::benchAppModel(clock, library, memos);
        model->setFolder(recordings.path());
        model->setScreen(Screen::songs);
        StudyActions &study = model->study();
        QList<Chapter> chapters;
        for (int i = 0; i < 12; ++i)
            chapters.append({i * 300.0, QStringLiteral("Part %1").arg(i + 1), {}});
        study.marks().edit([&](MarksFile &f) { f.chapters[studied.id] = chapters; }, model->songs());
        for (int i = 0; i < 40; ++i)
            study.addTimeNote(studied, i * 85.0, std::nullopt, QStringLiteral("Note %1 about the second verse").arg(i),
                              std::nullopt);
        for (int i = 0; i < 20; ++i)
            study.makeSnippet(studied, i * 170.0, i * 170.0 + 12, std::nullopt);
        study.study().setRenamingSnippet(std::nullopt);
    }
};

MemoScreenLibrary &memoScreenLibrary()
{
    static MemoScreenLibrary l;
    return l;
}

// From opening the memo (as a double click does) to the screen's first picture.
void BM_MemoScreenFirstPaint(benchmark::State &state)
{
    MemoScreenLibrary &l = memoScreenLibrary();
    QImage frame(1280, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        l.model->study().openMemoStudy(l.studied);
        {
            BigPlayerView screen(*l.model);
            screen.resize(1280, 800);
            screen.show();
            QCoreApplication::processEvents();
            QPainter p(&frame);
            screen.render(&p);
        }
        state.PauseTiming();
        l.model->setShowingBigPlayer(false);
        l.model->study().closeMemoStudy();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
        benchmark::DoNotOptimize(frame.bits());
    }
}
BENCHMARK(BM_MemoScreenFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(20);

// What a frame repaints: the parts of the screen that changed, as the window repaints only those.
void memoScreenPaintParts(const QList<QWidget *> &parts, QImage &into)
{
    QPainter p(&into);
    for (QWidget *part : parts)
        part->render(&p, part->mapTo(part->window(), QPoint()));
}

// One frame while the memo plays: the playhead moves on, the follow tick runs, the timeline and
// the play row repaint. The whole screen's repaint is counted alongside (whole_ms).
void BM_MemoScreenPlayingFrame(benchmark::State &state)
{
    MemoScreenLibrary &l = memoScreenLibrary();
    l.model->study().openMemoStudy(l.studied);
    BigPlayerView screen(*l.model);
    screen.resize(1280, 800);
    screen.show();
    QCoreApplication::processEvents();
    l.model->study().study().setWindow(0, 60);
    l.model->player().play(0);
    QImage frame(1280, 800, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> frames;
    double t = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        t += 0.05;
        test::fake(l.model->player()).currentTime() = t;
        l.clock.advance(50);
        QCoreApplication::processEvents();
        memoScreenPaintParts({static_cast<QWidget *>(screen.timeline()), screen.playRow()}, frame);
        frames.push_back(timer.nsecsElapsed() / 1e6);
    }
    state.counters["p99_ms"] = bench::framesP99(frames);
    QElapsedTimer whole;
    whole.start();
    {
        QPainter p(&frame);
        screen.render(&p);
    }
    state.counters["whole_ms"] = whole.nsecsElapsed() / 1e6;
    l.model->player().togglePlay();
}
BENCHMARK(BM_MemoScreenPlayingFrame)->Unit(benchmark::kMillisecond)->Iterations(400);

// One frame of a Speed slider drag: a pointer move on the track, the sound set, the study
// controls repaint.
void BM_MemoScreenSliderDragFrame(benchmark::State &state)
{
    MemoScreenLibrary &l = memoScreenLibrary();
    l.model->study().openMemoStudy(l.studied);
    BigPlayerView screen(*l.model);
    screen.resize(1280, 800);
    screen.show();
    QCoreApplication::processEvents();
    QWidget *track = screen.controls()->slider(0)->track();
    QImage frame(1280, 800, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> frames;
    const QPointF start(track->width() / 2.0, track->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, start, track->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(track, &press);
    int step = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QPointF at((step++ % 100) * track->width() / 100.0, start.y());
        QMouseEvent move(QEvent::MouseMove, at, track->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(track, &move);
        QCoreApplication::processEvents();
        memoScreenPaintParts({static_cast<QWidget *>(screen.controls())}, frame);
        frames.push_back(timer.nsecsElapsed() / 1e6);
    }
    state.counters["p99_ms"] = bench::framesP99(frames);
}
BENCHMARK(BM_MemoScreenSliderDragFrame)->Unit(benchmark::kMillisecond)->Iterations(400);

} // namespace
} // namespace vellory

int main(int argc, char **argv) { return vellory::bench::runScreenBenchmarks(argc, argv); }
