/*
 * Puts the memo screen's timeline through its paces on a generated half-hour recording, using the
 * app's real window, model and player. The main coroutine makes and imports the recording, opens
 * it, and fills a TimelineRun whose frame, scale and length the later steps use to turn times into
 * window points. Each result goes into the run's checks as a claim with a verdict, a plain remark
 * or a skip with its reason. The blocks share one live study, so most set the view they need
 * before measuring. Once the run exists, its exits pass through the report and the clean-up, which
 * puts back the window, player and key handling.
 */
#include "selfcheck/session24-memo/timeline/timeline_check.h"

#include "app/playback_keys.h"
#include "app/timeline_scroll.h"
#include "app/window_registry.h"
#include "app/wording.h"
#include "devtools/snapshots.h"
#include "export/wav_format.h"
#include "export/drag_render.h"
#include "export/stretch_render.h"
#include "model/app_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/import/import_source.h"
#include "model/navigation/navigation_model.h"
#include "model/owned_player.h"
#include "model/playing/playing_model.h"
#include "model/study/export_actions.h"
#include "model/study/study_actions.h"
#include "model/takes/goodbits_model.h"
#include "model/windows/windows_model.h"
#include "platform/harness_note.h"
#include "platform/temp_folder.h"
#include "platform/trash.h"
#include "playback/memo_cache_name.h"
#include "playback/peaks.h"
#include "playback/player.h"
#include "selfcheck/core/fixture_library.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/fixtures.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/session24-memo/timeline/timeline_notes.h"
#include "selfcheck/session24-memo/timeline/timeline_run.h"
#include "selfcheck/session24-memo/why/why_check.h"
#include "study/memo_marks.h"
#include "study/memo_study.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/timeline/memo_timeline.h"
#include "ui/menus/brand_menu_controller.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QScreen>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace vellory {
namespace {

const QString kTimelineTitle = QStringLiteral("Timeline test");
// Looked up among the toasts with contains, so it has to match the shown wording exactly.
const QString kTimelineRefusal = QStringLiteral("Not saved there. Vellory only reads that folder. Pick another place.");

// The player under the model's wrapper, or null when the app's player is of another kind. Callers
// test for null, and the check then goes on without silencing it.
Player *timelineRealPlayer(AppModel &app)
{
    auto *owned = dynamic_cast<OwnedPlayer *>(&app.player());
    return owned ? &owned->real() : nullptr;
}

QString timelineTrueFalse(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// One pixel wheel with its modifiers, queued to the widget under the window point and
// offered up its parents as the window system's wheels are; returns 30 ms later.
QCoro::Task<> postPixelScroll(int dx, int dy, Qt::KeyboardModifiers flags, QWidget *window, QPointF windowPoint)
{
    if (!window)
        co_return;
    // The wheel is delivered later from the event loop, when the window may be gone, so the lambda
    // holds a guarded pointer and copies of the other values.
    QPointer<QWidget> top = window->window();
    const QPointF local = widgetPointFromWindowPoint(top, windowPoint);
    const QPoint pixels(dx, dy);
    auto wheel = [top, local, pixels, flags] {
        if (!top)
            return;
        QWidget *under = top->childAt(local.toPoint());
        // Starts at the deepest child under the point, or at the window itself when there is none.
        // The pointer is guarded because a widget may be deleted while it handles the event, which
        // ends the walk.
        for (QPointer<QWidget> w = under ? under : top.data(); w;) {
            // Each widget gets a new event with the position in its own coordinates; the same
            // delta stands for both pixels and angle.
            QWheelEvent event(w->mapFrom(top, local), top->mapToGlobal(local), pixels, pixels, Qt::NoButton, flags,
                              Qt::NoScrollPhase, false);
            const bool handled = QCoreApplication::sendEvent(w, &event);
            // Stops where a widget accepts the wheel, at a window, or at a widget that keeps mouse
            // events from its parents.
            if ((handled && event.isAccepted()) || !w || w->isWindow() || w->testAttribute(Qt::WA_NoMousePropagation))
                break;
            w = w->parentWidget();
        }
    };
    // Queued, so the handlers run from the event loop and not inside this call; the pause after it
    // gives them the time to run before the caller measures.
    QMetaObject::invokeMethod(top, wheel, Qt::QueuedConnection);
    co_await pause(30);
}

// The memo screen closed, the player unloaded and quiet again, the keys back to the key
// window, the frame put back, the memo taken out and its Imported copy (only that) trashed.
void restoreAfterTimelineTest(TimelineRun &run)
{
    AppModel &app = run.app;
    if (BrandMenuController *menu = BrandMenuController::current())
        menu->close(false, QString());
    // Closed only when it is up, since the early exits can come here before the memo screen ever
    // opened.
    if (app.showingBigPlayer())
        app.navigation().closeMemoScreen();
    app.player().unload();
    if (Player *real = timelineRealPlayer(app))
        real->silentForTest = false;
    keysWithoutKeyWindow() = false;
    if (run.window) {
        run.window->setGeometry(run.savedFrame);
        run.window->update();
    }
    // A memo that is not the check's own copy was already in the app: it stays.
    if (!run.ownCopy)
        return;
    // The memo leaves the app before its file goes, so the app is not left listing a recording
    // that has been moved away.
    app.goodBitsModel().removeMemos({run.memo.id});
    moveToTrash(run.memo.url);
}

// The check's report, then the clean-up.
bool timelineReportAndRestore(TimelineRun &run, Session24Tests::Checks &checks)
{
    if (!run.ownCopy)
        checks.add(QStringLiteral("the recording at ") + run.memo.url +
                   QStringLiteral(" isn't the app's own copy, so it stays where it lies and in the app"));
    // The verdict is settled before the clean-up starts, so closing, unloading and resizing cannot
    // affect it.
    const bool holds = checks.report(kTimelineTitle);
    restoreAfterTimelineTest(run);
    return holds;
}

// Prefers the real player's live time, which the paging claim compares with the view's edges; the
// model's own time is the fallback when there is no real player.
double timelineLiveTime(AppModel &app)
{
    const Player *real = timelineRealPlayer(app);
    return real ? real->liveTime() : app.player().currentTime();
}

} // namespace

// Maps a time to its place on the waveform by its share of the visible span. With 0 to 60 s
// showing, 30 s lands in the middle of the timeline's width. Times out of view give points beyond
// its edges, as nothing is clamped. The floor of 0.001 keeps an empty span from dividing by zero,
// and without a window the result is the zero point.
QPointF timelineWavePoint(const TimelineRun &run, double time)
{
    const MemoStudy &study = run.app.study().study();
    const QRectF &T = run.timeline;
    const double x = T.left() + T.width() * (time - study.start()) / std::max(0.001, study.span());
    return run.window ? windowPointFromWidgetPoint(run.window, QPointF(x, run.waveY)) : QPointF();
}

// Needs a main window and gives false at once without one. The window is held by a guarded pointer
// and tested again after waits, because it can close while the coroutine sleeps.
QCoro::Task<bool> timelineHolds(AppModel &app)
{
    const QPointer<QWidget> window = mainWindowForTests();
    if (!window)
        co_return false;
    const QString couldNot =
        QStringLiteral("Timeline test: the half hour recording couldn't be made or brought in. Holds: false");
    // Lives as long as the coroutine: it holds the generated recording and later the copies of the
    // dragged-out stretches.
    FixtureFolder folder(QStringLiteral("s24-timeline-"));
    // One stamp gives the title, the nominal length and, later, the name of the file the refusal
    // must keep from appearing, so all three belong to the same run.
    const qint64 stamp = QDateTime::currentSecsSinceEpoch();
    const QString title = timelineRecordingTitle(stamp);
    const double nominal = timelineNominalSeconds(stamp);
    const QString file = folder.filePath(title + QStringLiteral(".m4a"));
    if (!folder.ok() || !writeSwellingTone(file, nominal)) {
        harnessNote(couldNot);
        co_return false;
    }
    const std::optional<Memo> found = co_await importFixtureAndWait(file, title, app);
    // The import waits, so the window is tested again here. Nothing of the window or player has
    // been changed yet, which is why this exit needs no clean-up.
    if (!found || !window) {
        harnessNote(couldNot);
        co_return false;
    }
    // The window's geometry is taken here, before the resize below, since this is the frame the
    // clean-up puts back.
    TimelineRun run{app, window, window->geometry(), *found};
    Session24Tests::Checks &checks = run.checks;
    // Only the app's own copy of the dropped file may go: a memo of this title lying
    // anywhere else is someone's recording.
    run.ownCopy = whyRecordingIsImportedCopy(run.memo.url, importedFolderPath());
    const Memo memo = run.memo;

    if (Player *real = timelineRealPlayer(app))
        real->silentForTest = true;
    // Lets the typed shortcuts work though the window may not be the key window; the clean-up
    // switches it off again.
    keysWithoutKeyWindow() = true;
    const QScreen *screen = window->screen();
    const QRectF area = screen ? QRectF(screen->availableGeometry()) : QRectF(window->geometry());
    // Centres a window of 1100 by 700 on the free screen area: half of each side, 550 and 350, is
    // taken off the centre. The timeline is measured after this, and later points rely on the size
    // staying put.
    window->setGeometry(QRectF(area.center().x() - 550, area.center().y() - 350, 1100, 700).toRect());
    window->update();
    app.navigation().showTab(AppTab::all);
    co_await pause(600);
    harnessNote(QStringLiteral("Timeline test: the half hour recording is in, %1 s long")
                    .arg(memo.duration ? qint64(*memo.duration) : 0));

    StudyActions &actions = app.study();
    const QList<Chapter> chapters = timelineChapters(nominal);
    // The chapters are in the marks before the memo screen opens, so it finds them from the start.
    actions.marks().edit([&memo, &chapters](MarksFile &marks) { marks.chapters.insert(memo.id, chapters); },
                         app.songs());
    // The recording's own length is preferred to the nominal one, and at least 1, because the zoom
    // factors and expected spans below are worked out from it.
    const double L = std::max(1.0, memo.duration.value_or(nominal));
    run.length = L;
    run.chapters = chapters;
    actions.openMemoStudy(memo);
    const auto screenUp = [&app] { return app.windows().bigPlayerOnScreen; };
    const bool up = co_await waitUntil(3, screenUp);
    // The timeline's mark is waited for only once the screen is up; otherwise the frame stays
    // empty and the next test ends the run with a failed claim.
    const std::optional<QRectF> timeline =
        up ? co_await waitForMark(QStringLiteral("timeline"), 3) : std::optional<QRectF>();
    if (!timeline || !window) {
        checks.note(QStringLiteral("the memo screen opened on the half hour recording"), false);
        co_return timelineReportAndRestore(run, checks);
    }
    const QRectF T = *timeline;
    const double s = InterfaceScale::shared().value();
    // The height of the waveform's middle. At scale 1, a timeline 300 high with its top at 0 gives
    // 18 + (300 - 64) / 2 = 136.
    const double yWave = T.top() + 18 * s + (T.height() - 64 * s) / 2;
    run.timeline = T;
    run.scale = s;
    run.waveY = yWave;
    // The pointer rests on a whole point, as a real one does (the app reads wheels at whole
    // points); the anchor is the moment there.
    const double pointerX = std::round(T.left() + 0.3 * T.width()) - T.left();
    const QPointF Q = windowPointFromWidgetPoint(window, QPointF(T.left() + pointerX, yWave));

    // Peaks.
    PeakStore &peaks = PeakStore::shared();
    const auto peaksReady = [&peaks, &memo] { return peaks.ready().contains(memo.id); };
    // Peaks for half an hour take time to build, so this wait is far longer than the others;
    // without them the run stops, as the timings below would have nothing to read.
    if (!co_await waitUntil(40, peaksReady)) {
        checks.note(QStringLiteral("the half hour's peaks were built"), false);
        co_return timelineReportAndRestore(run, checks);
    }
    {
        const Peaks kept = peaks.ready().value(memo.id);
        TimelinePeaksSeen seen;
        seen.length = L;
        seen.levels = int(kept.levels.size());
        // Guarded because front may not be called on an empty list of levels.
        seen.finest = kept.levels.empty() ? 0 : qint64(kept.levels.front().size());
        seen.fileBytes = QFileInfo(peaksFilePath(memo.id)).size();
        seen.buildSeconds = peaks.lastBuildSeconds();
        // One bar for every 3 points of width, so a timeline 1000 wide asks for 333 columns.
        seen.bars = int(T.width() / 3);
        const double spans[] = {L, L * 0.125, 300, 60, 20, 5};
        double sum = 0;
        // Times 300 reads, pairing 50 starts (0 to 343 s, 7 apart) with 6 spans. Read 7, for
        // example, starts at 49 s and covers an eighth of the memo. The pairs repeat after 150
        // reads, so each is timed twice, and both the worst and the mean are kept.
        for (int i = 0; i < 300; ++i) {
            QElapsedTimer timer;
            timer.start();
            const std::vector<float> columns = kept.columns(seen.bars, 7.0 * (i % 50), spans[i % 6]);
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            Q_UNUSED(columns);
            sum += ms;
            seen.worstMs = std::max(seen.worstMs, ms);
        }
        seen.meanMs = sum / 300;
        const TimelineNote note = timelinePeaksNote(seen);
        checks.note(note.text, note.holds);
    }

    // A reference to the live study, so every read below shows the view as the latest wheel, click
    // or key left it.
    MemoStudy &study = actions.study();
    checks.note(QStringLiteral("it opens showing the whole memo"), study.isWhole() && std::abs(study.span() - L) <= 0.5);

    // Ctrl and the wheel, in and back out.
    {
        TimelineZoomSeen seen;
        // The moment under the pointer before any zoom. Zooming about the pointer has to keep it
        // there, so drift records the farthest it strayed after any single step, not just at the
        // end.
        seen.anchor = study.time(pointerX, T.width());
        seen.spanBefore = study.span();
        seen.countBefore = timelineWheelEventsHandled();
        // Ends at the zoom floor, or after the most scrolls allowed when the wheel has no effect,
        // so a dead wheel fails the claim instead of looping for ever.
        while (study.span() > kTimelineZoomFloor && seen.scrolls < kTimelineMostScrolls && window) {
            co_await postPixelScroll(0, 40, Qt::ControlModifier, window, Q);
            ++seen.scrolls;
            seen.drift = std::max(seen.drift, std::abs(study.x(seen.anchor, T.width()) - pointerX));
        }
        seen.span = study.span();
        seen.countAfter = timelineWheelEventsHandled();
        const TimelineNote note = timelineZoomNote(seen);
        checks.note(note.text, note.holds);
        for (int i = 0; i < 6; ++i)
            co_await postPixelScroll(0, -60, Qt::ControlModifier, window, Q);
        // Tested against the same anchor as the way in: the moment must still be within one point
        // of the pointer after six steps out.
        checks.note(QStringLiteral("and back out again the same way (") + twoDecimals(study.span()) +
                        QStringLiteral(" s across)"),
                    study.span() > 5.5 && std::abs(study.x(seen.anchor, T.width()) - pointerX) < 1);
        saveSnapshot(QStringLiteral("s24-memo-zoomed"), false);
        // Back to the whole memo, because the button steps below expect to start from the full
        // length.
        study.showWhole();
        co_await pause(150);
    }

    // The + and − buttons.
    {
        const struct
        {
            const char *mark;
            // The spans follow on from one another: for 1800 s they are 900, then 450, then 900
            // again.
            double expected;
        } steps[] = {{"zoom:in", L / 2}, {"zoom:in", L / 4}, {"zoom:out", L / 2}};
        bool ok = true;
        int ran = 0;
        for (const auto &step : steps) {
            const std::optional<QRectF> button = markFrame(QString::fromLatin1(step.mark));
            // A missing button ends the loop with ok still true, so the claim also asks that all
            // three steps ran.
            if (!button || !window)
                break;
            co_await click(framePoint(*button, 0.5, 0.5, window), window);
            co_await pause(200);
            ok = ok && std::abs(study.span() - step.expected) <= 0.01;
            ++ran;
        }
        // Starting from the whole memo, zooming about the middle keeps the view's centre at half
        // the length, whatever the span.
        const double middle = study.start() + study.span() / 2;
        checks.note(QStringLiteral("+ and − halve and double what shows, about the middle (") +
                        twoDecimals(study.span()) + QStringLiteral(" s across, middle at ") + clockText(middle) +
                        QLatin1Char(')'),
                    ran == 3 && ok && std::abs(middle - L / 2) <= 0.5);
    }

    // Fit, then Ctrl+0.
    if (const std::optional<QRectF> fitButton = markFrame(QStringLiteral("zoom:fit")); fitButton && window)
        co_await click(framePoint(*fitButton, 0.5, 0.5, window), window);
    co_await pause(200);
    // Read before the next zoom changes the view. Without the Fit button the view is still halved
    // here, so this is false.
    const bool fit = study.isWhole();
    // Zooms in again first, so that Ctrl+0 has something to undo; on a view that is already whole,
    // a key that did nothing would pass.
    study.zoom(30, 600);
    co_await typeKey(29, QStringLiteral("0"), Qt::ControlModifier, window);
    checks.note(QStringLiteral("Fit shows the whole memo (") + timelineTrueFalse(fit) +
                    QStringLiteral("), and so does Ctrl+0"),
                fit && study.isWhole());

    // A pinch, as the timeline's own pinch handling zooms.
    study.showWhole();
    // Applied to the study directly, and so counted by hand on the next line. For a memo of 1800 s
    // the view becomes 1200 s, from 300 to 1500, and 900 s stays at 500 of 1000 points.
    study.zoom(1.5, 900);
    countTimelineEvent();
    checks.note(QStringLiteral("a pinch zooms about the fingers: opening by half shows ") + twoDecimals(study.span()) +
                    QStringLiteral(" s, with 15:00 still where it was"),
                std::abs(study.span() - L / 1.5) <= 0.01 && std::abs(study.x(900, 1000) - 900 / L * 1000) <= 0.5);

    // Two fingers sideways, then straight up and down.
    study.showWhole();
    // Thirty times closer about 15:00: 1800 s becomes 60 s. On a timeline 1000 wide, 80 points
    // should then move the view by 4.8 s.
    study.zoom(30, 900);
    const double s0 = study.start();
    co_await postPixelScroll(-80, 0, Qt::NoModifier, window, Q);
    const double moved = study.start() - s0;
    const double expectedMove = study.span() * 80 / T.width();
    checks.note(QStringLiteral("two fingers sideways move along the memo: 80 points is ") + twoDecimals(moved) +
                    QStringLiteral(" s at this zoom (") + twoDecimals(expectedMove) + QStringLiteral(" s)"),
                std::abs(moved - expectedMove) <= 0.05);
    // The view has already moved sideways, so the upright scroll is judged by whether that same
    // shift is unchanged.
    co_await postPixelScroll(0, 60, Qt::NoModifier, window, Q);
    checks.note(QStringLiteral("a scroll straight up and down is left alone"),
                std::abs((study.start() - s0) - moved) <= 0.001);

    // Paging with the playhead.
    study.showWhole();
    // A factor of a tenth of the length leaves 10 s showing, whatever the length is. Playing from
    // 0.7 s before the right edge then makes the playhead run off it soon after.
    study.zoom(L / 10, 100);
    const double e0 = study.end();
    // The page counter is noted before playing starts, so that the wait reacts only to a new page
    // turn.
    const qint64 p0 = study.pages;
    app.playing().play(memo, e0 - 0.7);
    const auto paged = [&study, p0] { return study.pages > p0; };
    const bool didPage = co_await waitUntil(6, paged);
    co_await pause(200);
    const double ph = timelineLiveTime(app);
    // The new page has to begin within 0.4 s of the old right edge, and the playhead has to lie
    // inside it.
    checks.note(QStringLiteral("while it plays, the view pages along: the playhead ran off the right edge at ") +
                    clockText(e0) + QStringLiteral(" and the next page starts there (now showing ") +
                    twoDecimals(study.start()) + QStringLiteral(" to ") + twoDecimals(study.end()) +
                    QStringLiteral(" s, playhead at ") + twoDecimals(ph) + QStringLiteral(" s)"),
                didPage && std::abs(study.start() - e0) <= 0.4 && study.start() <= ph && ph <= study.end());

    // How often the waveform is drawn while it plays zoomed in.
    {
        const qint64 d0 = MemoTimeline::waveformDrawCount();
        QElapsedTimer timer;
        timer.start();
        co_await pause(2000);
        // Divides by the time measured, not by the 2 seconds asked for, since a pause can run
        // over. The rate is reported without a verdict.
        const double rate = double(MemoTimeline::waveformDrawCount() - d0) / std::max(0.001, timer.elapsed() / 1000.0);
        checks.add(QStringLiteral("while it plays zoomed in, the waveform was drawn %1 times a second (the window sits "
                                  "behind others for this test, where the system may draw it less often)")
                       .arg(qint64(rate)));
    }
    // Stops the playback, which would go on turning pages under the next steps, and opens the memo
    // again for them.
    app.player().unload();
    actions.openMemoStudy(memo);
    co_await waitUntil(2, screenUp);

    // The first group of steps hands its pick to the second by move, so their order is fixed and
    // the pick is not to be used here afterwards.
    TimelineSplitPick pick = co_await timelineSelectionSteps(run);
    co_await timelineNoteSteps(run, std::move(pick));

    // Stretches rendered as a drag out hands them over, copied as a receiver would.
    {
        const double stretches[][2] = {{30, 35}, {100, 159}};
        bool okSoFar = true;
        bool passed = false;
        QStringList lines;
        for (int i = 0; i < 2; ++i) {
            const double from = stretches[i][0], to = stretches[i][1];
            const std::optional<StudyActions::StretchCheckRender> r =
                co_await actions.renderStretchForChecks(memo, from, to);
            const std::optional<WavWriter::Inspection> inspected =
                r ? WavWriter::inspect(r->file) : std::optional<WavWriter::Inspection>();
            // A stretch that could not be rendered or read adds no line, and the claim wants two
            // lines. The first stretch's failure is carried on in okSoFar, so a good second one
            // cannot cover it.
            if (!r || !inspected) {
                if (i == 0)
                    okSoFar = false;
                else
                    passed = false;
                continue;
            }
            TimelineDragSeen seen;
            seen.from = from;
            seen.to = to;
            seen.fileName = QFileInfo(r->file).fileName();
            seen.rate = inspected->rate;
            seen.channels = inspected->channels;
            seen.bits = inspected->bits;
            seen.bytes = QFileInfo(r->file).size();
            seen.took = r->took;
            lines << timelineDragLine(seen);
            const QString dest = folder.filePath(QStringLiteral("out-%1.wav").arg(qint64(from)));
            const bool written = QFile::copy(r->file, dest);
            // Released only after the copy, since the copy reads the rendered file.
            r->render->removeWhenDone();
            const bool good = timelineDragGood(seen) && okSoFar;
            // The last stretch decides passed, but good includes okSoFar, so it is true only when
            // both stretches are.
            passed = written && good && QFileInfo::exists(dest);
            if (i == 0)
                okSoFar = passed;
        }
        checks.note(QStringLiteral("a stretch dragged out is a WAV of only that stretch, at the recording's own rate "
                                   "and channels, ready in under 300 ms, copied where it was dropped (") +
                        lines.join(QStringLiteral("; ")) + QLatin1Char(')'),
                    passed && lines.size() == 2);
        checks.skip(QStringLiteral("its temp copy goes once it is written where it was dropped"),
                    QStringLiteral("a drag here hands over a finished file, with no moment it is written"));
    }

    // The folder the recordings are read from refuses a stretch: aimed there only in a
    // library the test kit made, so a refusal that fails leaves nothing among someone's
    // recordings.
    if (const std::optional<QString> readFolder = app.folder(); !readFolder) {
        checks.note(QStringLiteral("a stretch could be made for the refusal check"), false);
    } else if (!isMarkedFixtureLibrary(*readFolder)) {
        checks.skip(QStringLiteral("dropped into the folder the recordings are read from: refused"),
                    QStringLiteral("the recordings here are not a test library, so nothing is aimed at them"));
    } else {
        const std::optional<StudyActions::StretchCheckRender> r2 = co_await actions.renderStretchForChecks(memo, 30, 35);
        if (!r2) {
            checks.note(QStringLiteral("a stretch could be made for the refusal check"), false);
        } else {
            // Only toasts added after this count are looked at, so an earlier refusal cannot pass
            // for this one.
            const qsizetype toastsBefore = app.cornerCards().toastHistory().size();
            const QString dest2 = QDir(*readFolder).filePath(QStringLiteral("should-never-exist-%1.wav").arg(stamp));
            const bool refused = refuseIfReadFolder(app, dest2);
            // When the refusal fails, the copy is made just as a drop would make it, and the test
            // for the file at the end then shows it.
            if (!refused)
                QFile::copy(r2->file, dest2);
            r2->render->removeWhenDone();
            co_await pause(300);
            const bool toasted = app.cornerCards().toastHistory().mid(toastsBefore).contains(kTimelineRefusal);
            const QString folderOfRender = r2->render->folder();
            // Removal may come a little after it is asked for, so the folder's absence is waited
            // for. The lambda keeps its own copy of the path.
            const auto renderGone = [folderOfRender] { return !QFileInfo::exists(folderOfRender); };
            const bool gone2 = co_await waitUntil(3, renderGone);
            checks.note(QStringLiteral("dropped into the folder the recordings are read from: refused (") +
                            timelineTrueFalse(refused) + QStringLiteral("), nothing written there, \"") +
                            kTimelineRefusal + QStringLiteral("\" shown (") + timelineTrueFalse(toasted) +
                            QStringLiteral("), and no temp copy left (") + timelineTrueFalse(gone2) +
                            QLatin1Char(')'),
                        refused && !QFileInfo::exists(dest2) && gone2 && toasted);
        }
    }

    // Puts the results so far on record before the drag, whose loop may not end by itself.
    harnessNote(QStringLiteral("Timeline test so far: ") + checks.notes.join(QStringLiteral("; ")) +
                QStringLiteral(". Holds so far: ") + timelineTrueFalse(checks.holds));

    // Press inside a picked-out stretch, drag up off the waveform, let go.
    study.showWhole();
    // Shows 0 to 60 s whatever the length, so the stretch from 20 to 40 lies across the middle and
    // the press at 30 s falls inside it.
    study.zoom(L / 60, 0);
    study.setSelection(TimeRange{20, 40});
    co_await pause(300);
    {
        const QPointF p = timelineWavePoint(run, 30);
        postMouseEvent(MouseAction::leftDown, window, p, 1, Qt::NoModifier);
        co_await pause(40);
        postMouseEvent(MouseAction::leftDragged, window, p + QPointF(3, 0), 1, Qt::NoModifier);
        co_await pause(60);
        // Read after only 3 points of movement: a drag already running here means it started too
        // easily.
        const bool early = dragOutActive();
        const std::optional<QRectF> line = markFrame(QStringLiteral("timeline"));
        // The timeline's full height and 30 more clears its top from any point inside it; 300
        // stands in when no frame is found.
        const double h = line ? line->height() : 300;
        // Window points grow upwards: adding moves the pointer up, off the timeline.
        const QPointF off = p + QPointF(7, h + 30);
        // Counting the drags begun tells a drag that started and ended within the pause from one
        // that did not start; the active flag alone reads false for both.
        const int begunBefore = dragOutsBegun();
        postMouseEvent(MouseAction::leftDragged, window, off, 1, Qt::NoModifier);
        co_await pause(120);
        const bool begun = dragOutActive();
        // A drag loop that returned at once (this display's drag takes no posted events) began
        // and ended inside the pause: the drag started, but pressing on and letting go cannot be
        // driven from here.
        const bool loopTookNothing = !begun && dragOutsBegun() > begunBefore;
        postMouseEvent(MouseAction::leftUp, window, off, 1, Qt::NoModifier);
        const auto dragEnded = [] { return !dragOutActive(); };
        const bool ended = co_await waitUntil(4, dragEnded);
        // Skips only if the rest behaved: no early start, and the stretch still picked out.
        // Otherwise the claim is judged and fails, since begun is false.
        if (loopTookNothing && !early && study.selection() == TimeRange{20, 40}) {
            checks.skip(QStringLiteral("a press inside the stretch dragged 3 points starts nothing; up off the waveform "
                                       "the drag out has begun; let go, it ends"),
                        QStringLiteral("the drag out began, but this display's drag loop ended at once and takes no "
                                       "posted events"));
        } else {
            checks.note(QStringLiteral("a press inside the stretch dragged 3 points starts nothing (") +
                            timelineTrueFalse(!early) + QStringLiteral("); up off the waveform the drag out has begun (") +
                            timelineTrueFalse(begun) + QStringLiteral("); let go, it ends (") +
                            timelineTrueFalse(ended) + QStringLiteral(") and the stretch is still picked out"),
                        begun && !early && ended && study.selection() == TimeRange{20, 40});
        }
        if (!ended) {
            // A drag loop that took no release: Escape ends it, and later drags are not held back.
            postKeyPress(53, QString(QChar(0x1b)), window);
            setDragOutActive(false);
        }
    }

    // Drag folders left in the temporary folder, reported only.
    {
        const auto dragFolders = [] {
            QStringList names = QDir(privateTempRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            names.erase(std::remove_if(names.begin(), names.end(),
                                       [](const QString &n) { return !n.startsWith(QLatin1String("Vellory-drag-")); }),
                        names.end());
            return names;
        };
        const QStringList first = dragFolders();
        co_await pause(1500);
        // Counts the folders found in both listings, 1.5 s apart, so one that is just being
        // cleared away is left out.
        qsizetype count = 0;
        for (const QString &name : dragFolders())
            count += first.contains(name) ? 1 : 0;
        checks.add(QStringLiteral("drag folders in the temp folder now: %1 (from older runs or other drags; ones over "
                                  "a day old are cleared at launch)")
                       .arg(count));
    }

    // Takes this memo's notes, chapters and snippets out of the marks, found by its id, while the
    // memo is still in the app; the restore that follows deals with the memo and its file.
    actions.marks().edit(
        [&memo](MarksFile &marks) {
            marks.notes.remove(memo.id);
            marks.chapters.remove(memo.id);
            marks.snippets.erase(std::remove_if(marks.snippets.begin(), marks.snippets.end(),
                                                [&memo](const Snippet &s) { return s.memoID == memo.id; }),
                                 marks.snippets.end());
        },
        app.songs());
    co_return timelineReportAndRestore(run, checks);
}

} // namespace vellory
