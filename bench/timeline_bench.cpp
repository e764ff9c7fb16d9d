// The memo timeline and the playback bar over 5,000 memos in 400 songs, with a one-hour memo
// holding 60 notes: the first paint of each after it is made, and frames of the timeline while
// the memo plays, while it scrolls sideways and while it zooms (p99 reported).
#include "bench_home.h"
#include "screen_bench.h"
#include "frame_times.h"
#include "model/app_model.h"
#include "model/study/study_actions.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "playback/waveform_overview.h"
#include "store/state_file.h"
#include "study/memo_study.h"
#include "support/bench_library.h"
#include "support/fake_player.h"
#include "ui/design/tokens/fonts.h"
#include "ui/timeline/memo_timeline.h"
#include "ui/timeline/playback_bar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

// Builds one populated app model on first use and lets every benchmark here share it. The
// first-paint benchmarks make a new widget inside the timed loop, while the frame benchmarks keep
// one timeline and change the fake player's position or the study's window before each paint. Both
// paths run pending events and then draw into an offscreen image. Changes to the player and the
// study outlast the benchmark that made them.
const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

namespace vellory {
namespace {

struct TimelineLibrary
{
    // Declared before the model, which is built on it, so that it is destroyed after the model.
    ManualClock clock;
    std::unique_ptr<AppModel> model;
    Memo hour;

    TimelineLibrary()
    {
        bench::BenchLibrary library;
        // Index 0 alone gets the hour; it is the memo taken as `hour` below.
        library.memoSeconds = [](int i) { return i == 0 ? 3600.0 : 60.0; };
        const QList<Memo> memos = bench::benchLibraryMemos(library);
        model = bench::benchAppModel(clock, library, memos);
        hour = memos.first();
        std::vector<float> levels(kOverviewValues);
        // 37 shares no factor with 100, so the levels run through 100 different heights from 0.2
        // to 0.893 before repeating: 0.2, 0.459, 0.718, 0.277 and so on.
        for (size_t i = 0; i < levels.size(); ++i)
            levels[i] = float(0.2 + 0.7 * ((i * 37) % 100) / 100.0);
        writeWaveformFile(levels, hour.id);
        bool done = false;
        // The callback writes to a local by reference, so the constructor must not go on until it
        // has run; the loop below keeps events moving until then.
        model->waveforms().loadWaveform(hour, false, {}, [&] { done = true; });
        while (!done)
            QCoreApplication::processEvents();
        // One note a minute, the last at 3545 s, inside the hour. Every third has an end 15 s
        // after its start: note 3 runs from 185 to 200 s, note 4 is the single point 245 s.
        for (int i = 0; i < 60; ++i)
            model->study().addTimeNote(hour, i * 60.0 + 5, i % 3 == 0 ? std::optional<double>(i * 60.0 + 20) : std::nullopt,
                                       QStringLiteral("Note %1 about this bit").arg(i), std::nullopt);
        model->study().study().show(hour);
        test::fake(model->player()).currentID() = hour.id;
        test::fake(model->player()).loaded() = true;
        test::fake(model->player()).currentTime() = 600;
    }
    // Twelve chapters 300 s apart, starting at 0 and ending with one at 3300 s, so they span the
    // hour.
    QList<Chapter> chapters() const
    {
        QList<Chapter> list;
        for (int i = 0; i < 12; ++i)
            list.append(Chapter{i * 300.0, QStringLiteral("Part %1").arg(i + 1), {}});
        return list;
    }
    std::vector<GoodBit> goodBits() const
    {
        std::vector<GoodBit> bits;
        for (int i = 0; i < 8; ++i)
            bits.push_back(GoodBit{i * 420.0 + 30, i * 420.0 + 45, 1, {}, {}});
        return bits;
    }
};

TimelineLibrary &timelineLibrary()
{
    // Built once, on the first call, which each benchmark makes before its timed loop; the notes
    // are therefore added only once.
    static TimelineLibrary l;
    return l;
}

// From making the timeline (as the memo screen does on opening) to its first picture.
void BM_TimelineFirstPaint(benchmark::State &state)
{
    TimelineLibrary &l = timelineLibrary();
    QImage frame(1280, 200, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Made anew in each iteration, so no picture is a repaint; its destruction at the end of
        // the body is timed too.
        MemoTimeline timeline(*l.model);
        timeline.setWaveHeight(120);
        timeline.setMemo(l.hour);
        timeline.setChapters(l.chapters());
        timeline.setGoodBits(l.goodBits());
        timeline.resize(1280, timeline.sizeHint().height());
        timeline.show();
        QCoreApplication::processEvents();
        bench::paintWidgetInto(timeline, frame);
        benchmark::DoNotOptimize(frame.bits());
    }
}
BENCHMARK(BM_TimelineFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(20);

// From making the bar (as the root view does when a memo loads) to its first picture.
void BM_PlaybackBarFirstPaint(benchmark::State &state)
{
    TimelineLibrary &l = timelineLibrary();
    QImage frame(1280, 84, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        PlaybackBar bar(*l.model);
        bar.resize(1280, bar.sizeHint().height());
        bar.show();
        QCoreApplication::processEvents();
        bench::paintWidgetInto(bar, frame);
        benchmark::DoNotOptimize(frame.bits());
    }
}
BENCHMARK(BM_PlaybackBarFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(20);

enum class Motion { playing, scrolling, zooming };

void timelineFrames(benchmark::State &state, Motion motion)
{
    TimelineLibrary &l = timelineLibrary();
    MemoStudy &study = l.model->study().study();
    // The study is shared, so the window left by an earlier run is put back to the first 600 s.
    study.setWindow(0, 600);
    MemoTimeline timeline(*l.model);
    timeline.setWaveHeight(120);
    timeline.setMemo(l.hour);
    timeline.setChapters(l.chapters());
    timeline.setGoodBits(l.goodBits());
    timeline.resize(1280, timeline.sizeHint().height());
    timeline.show();
    QCoreApplication::processEvents();
    QImage frame(1280, timeline.height(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> frames;
    double zoom = 1.05;
    for (auto _ : state) {
        // Each frame is timed by itself, since a percentile needs the separate times and not the
        // loop's mean.
        QElapsedTimer timer;
        timer.start();
        switch (motion) {
        case Motion::playing: test::fake(l.model->player()).currentTime() += 0.016; break;
        case Motion::scrolling:
            // Moves 2 s a frame and returns to 0 once the next start would pass 3000, where a 600
            // s window reaches the hour's end.
            study.setWindow(study.start() + 2 > 3000 ? 0 : study.start() + 2, study.span());
            break;
        case Motion::zooming:
            // Past either bound the factor becomes its reciprocal, so the span swings back: 1.05
            // turns into about 0.952. The check comes before the step, so a bound can be overshot
            // by one step.
            if (study.span() < 30 || study.span() > 3000)
                zoom = 1 / zoom;
            study.zoom(zoom, study.start() + study.span() / 2);
            break;
        }
        QCoreApplication::processEvents();
        bench::paintWidgetInto(timeline, frame);
        frames.push_back(timer.nsecsElapsed() / 1e6);
    }
    bench::reportFramesP99(state, frames);
}

void BM_TimelineFramePlaying(benchmark::State &state) { timelineFrames(state, Motion::playing); }
void BM_TimelineFrameScrolling(benchmark::State &state) { timelineFrames(state, Motion::scrolling); }
void BM_TimelineFrameZooming(benchmark::State &state) { timelineFrames(state, Motion::zooming); }
BENCHMARK(BM_TimelineFramePlaying)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_TimelineFrameScrolling)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_TimelineFrameZooming)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace
} // namespace vellory

int main(int argc, char **argv) { return vellory::bench::runScreenBenchmarks(argc, argv); }
