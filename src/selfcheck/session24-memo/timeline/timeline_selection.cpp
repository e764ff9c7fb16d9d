// The timeline check's second stretch: markers on the waveform's time axis, chapter names and
// the narrow chapter's hover label, and picking out, snapping, extending, letting go,
// resizing, playing, looping and right-clicking a stretch; "Split here" off it.
#include "analysis/listening/good_bit_record.h"
#include "analysis/listening/listener.h"
#include "devtools/snapshots.h"
#include "model/app_model.h"
#include "model/listening/listening_model.h"
#include "model/owned_listener.h"
#include "model/owned_player.h"
#include "model/playing/playing_model.h"
#include "model/relations/relations_model.h"
#include "model/study/study_actions.h"
#include "playback/player.h"
#include "selfcheck/core/quoted_list.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/session24-memo/timeline/timeline_notes.h"
#include "selfcheck/session24-memo/timeline/timeline_run.h"
#include "study/memo_study.h"
#include "ui/menus/brand_menu_controller.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QWidget>
#include <cmath>

namespace vellory {
namespace {

QString selectionTrueFalse(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// Gives the length of the stretch rather than its two ends, so 10 to 20 reads as a 10 second
// length. An empty range reads as "nothing", which lets the notes below be built without testing
// first.
QString selectionText(const std::optional<TimeRange> &range)
{
    return range ? stretchLengthText(range->lower, range->upper) : QStringLiteral("nothing");
}

Player *selectionRealPlayer(AppModel &app)
{
    // The app hands out its player as an interface, and the cast reaches the real one behind
    // OwnedPlayer. With another kind of player it gives null, so callers test the pointer.
    auto *owned = dynamic_cast<OwnedPlayer *>(&app.player());
    return owned ? &owned->real() : nullptr;
}

// Prefers the real player's live time, since the steps that compare against a moving playhead need
// a reading of now. Falls back to the interface's currentTime when there is no real player to ask.
double selectionLiveTime(AppModel &app)
{
    const Player *real = selectionRealPlayer(app);
    return real ? real->liveTime() : app.player().currentTime();
}

// Empty means either no loop or no real player. The looping step therefore demands a matching loop
// first, and takes emptiness as "cleared" only together with that.
std::optional<TimeRange> selectionLoop(AppModel &app)
{
    const Player *real = selectionRealPlayer(app);
    return real ? real->loop() : std::nullopt;
}

// A window point from a content point of the main window.
QPointF selectionContentPoint(const TimelineRun &run, double x, double y)
{
    return run.window ? windowPointFromWidgetPoint(run.window, QPointF(x, y)) : QPointF();
}

} // namespace

// Runs as one long sequence in which the steps lean on each other: each leaves a zoom, a pan or a
// selection that the next starts from. The numbers assume a memo with a 20 second chapter at index
// 1 and a chapter edge at 240 s. The result carries the chapters as they were before "Split here",
// which timelineNoteSteps compares against.
QCoro::Task<TimelineSplitPick> timelineSelectionSteps(TimelineRun &run)
{
    AppModel &app = run.app;
    StudyActions &actions = app.study();
    MemoStudy &study = actions.study();
    Session24Tests::Checks &checks = run.checks;
    const Memo memo = run.memo;
    // A copy of the waveform's frame, taken once. The points worked out from it hold only while
    // the window keeps its layout during the run.
    const QRectF T = run.timeline;
    // Puts a time on the axis from the study's current start and span, read at each call, so it
    // follows zooming. With start 600, span 100 and a width of 1000, time 615 lands 150 points
    // from the left edge. The floor of 0.001 keeps an empty span from dividing by zero.
    const auto waveX = [&study, &T](double time) {
        return T.left() + T.width() * (time - study.start()) / std::max(0.001, study.span());
    };

    // Markers: a good bit, a note and a snippet of the app's own making.
    {
        // The start of 610 is also what the search for the diamond below goes by, so the two must
        // change together.
        const std::vector<GoodBit> bits{GoodBit{610, 640, 0.8, std::nullopt, std::nullopt}};
        if (auto *owned = dynamic_cast<OwnedListener *>(&app.listener()))
            owned->real().setGoodBitsForCheck(memo.id, bits);
    }
    const std::optional<QUuid> noteID =
        actions.addTimeNote(memo, 615, std::nullopt, QStringLiteral("Louder here, try capo 2"), std::nullopt);
    // Ends the editing that adding a note may have begun; the same is done for the snippet's name
    // below. Space and L are typed as shortcuts later and need no text field waiting for words.
    study.setEditingNote(std::nullopt);
    const std::optional<QUuid> snippetID = actions.makeSnippet(memo, 620, 650, std::nullopt);
    study.setRenamingSnippet(std::nullopt);
    bool made = noteID && snippetID;
    QStringList readings;
    // Measures twice, with the whole memo showing and zoomed in around 620 s. A marker that
    // ignored the zoom could sit right in one view and would drift in the other.
    for (int view = 0; view < 2; ++view) {
        study.showWhole();
        if (view == 1)
            study.zoom(9, 620);
        // Frames are read from what is on screen, so the view needs time to settle after the zoom.
        co_await pause(450);
        std::optional<double> block;
        // Takes the first chapter that starts inside the view. The range is half open, so a start
        // exactly at the right edge doesn't count, and with none in view the block reading stays
        // empty.
        for (qsizetype i = 0; i < run.chapters.size(); ++i) {
            const double at = run.chapters[i].start;
            if (study.start() <= at && at < study.end()) {
                block = markerOffset(markFrame(QStringLiteral("chapterblock:%1").arg(i)), waveX(at), 0);
                break;
            }
        }
        // The mark's name holds the id in upper case without braces. Any other spelling would find
        // no frame, and the flag would count as missing.
        const std::optional<double> flag =
            noteID ? markerOffset(markFrame(QStringLiteral("timeline:note:") + noteID->toString(QUuid::WithoutBraces).toUpper()),
                                  waveX(615), -2)
                   : std::nullopt;
        const std::optional<double> band =
            snippetID ? markerOffset(markFrame(QStringLiteral("timeline:snippet:") +
                                               snippetID->toString(QUuid::WithoutBraces).toUpper()),
                                     waveX(620), 0)
                      : std::nullopt;
        const std::vector<GoodBit> moments = app.relations().momentsToShow(memo);
        // Diamonds are named by their place in momentsToShow, not by an id, so the place of the
        // 610 s bit has to be looked up. Other moments may come before it.
        qsizetype at = 0;
        for (size_t i = 0; i < moments.size(); ++i)
            if (std::abs(moments[i].start - 610) < 0.01) {
                at = qsizetype(i);
                break;
            }
        const std::optional<double> diamond = markerOffset(markFrame(QStringLiteral("diamond:%1").arg(at)), waveX(610), -8);
        readings << QStringLiteral("at %1 s across: block %2, flag %3, snippet %4, diamond %5")
                        .arg(qint64(study.span()))
                        .arg(offsetText(block), offsetText(flag), offsetText(band), offsetText(diamond));
        // One bad view is enough to fail the check, as is a note or snippet that wasn't made at
        // the start.
        made = made && markersOnTheAxis(block, flag, band, diamond);
    }
    checks.note(QStringLiteral("chapter blocks, note flags, snippet bands and diamonds share the waveform's time axis: "
                               "how far each sits from where the waveform puts its time, in points (") +
                    readings.join(QStringLiteral("; ")) + QLatin1Char(')'),
                made);
    study.showWhole();
    co_await pause(450);

    // Chapter names with the whole memo showing.
    {
        TimelineNamesSeen seen;
        seen.firstNamed = markExists(QStringLiteral("chaptername:0"));
        seen.secondNamed = markExists(QStringLiteral("chaptername:1"));
        if (const std::optional<QRectF> shortBlock = markFrame(QStringLiteral("chapterblock:3")))
            seen.shortBlockWidth = shortBlock->width();
        // A block without a frame adds no width, so this list can be shorter than the chapter
        // count, which comes from the run and not from the screen.
        for (qsizetype i = 0; i < run.chapters.size(); ++i)
            if (const std::optional<QRectF> block = markFrame(QStringLiteral("chapterblock:%1").arg(i)))
                seen.blockWidths << block->width();
        seen.chapterCount = run.chapters.size();
        seen.scale = run.scale;
        const TimelineNote note = timelineNamesNote(seen);
        checks.note(note.text, note.holds);
    }

    // The narrow chapter's name when it is pointed at.
    {
        // The clock starts before the hover is set, so the time covers the whole wait. The hover
        // is set on the study directly and the real pointer isn't moved, which is why its own
        // place is read separately below.
        QElapsedTimer timer;
        timer.start();
        study.setHoveredBlock(1);
        bool found = false;
        // Looks again about every 8 ms, so a label that never comes costs at least 800 ms before
        // the loop gives up.
        for (int i = 0; i < 100 && !found; ++i) {
            co_await pause(8);
            found = markExists(QStringLiteral("chapterlabel"));
        }
        // Read before the snapshot, whose saving would otherwise count towards the label's delay.
        const qint64 ms = timer.elapsed();
        saveSnapshot(QStringLiteral("s24-chapter-hover-label"), false);
        bool overWave = false;
        if (run.window) {
            // The cursor's place is global and the marks' frames belong to the window, so it is
            // mapped before the two are compared. A margin of 4 points counts as over the
            // waveform.
            const QPointF pointer = run.window->mapFromGlobal(QCursor::pos());
            if (const std::optional<QRectF> line = markFrame(QStringLiteral("timeline")))
                overWave = line->adjusted(-4, -4, 4, 4).contains(pointer);
        }
        checks.note(QStringLiteral("pointing at the narrow one shows its name beside it %1 ms later (the real pointer "
                                   "rests over the waveform: %2)")
                        .arg(ms)
                        .arg(selectionTrueFalse(overWave)),
                    hoverLabelHolds(found, ms, overWave));
        // Left set, the label would stay up through the following steps and their snapshots.
        study.setHoveredBlock(std::nullopt);
    }

    // Zoomed in until the 20 s chapter is named.
    study.zoom(12, run.chapters.value(1).start + 10);
    // Index 1 is the chapter that was just too narrow for its name. The zoom above aims at its
    // start plus 10 s, the middle of its 20 seconds.
    const auto named = [] { return markExists(QStringLiteral("chaptername:1")); };
    checks.note(QStringLiteral("zoomed in until it is wide enough, the 20 second chapter shows its name"),
                co_await waitUntil(1.5, named));
    study.showWhole();
    // Aims for about a minute across, starting at the beginning, so that 0:10 and 0:20 are both on
    // screen and far enough apart to drag between. A 1200 s memo gives a factor of 20.
    study.zoom(run.length / 60, 0);
    co_await pause(300);

    // A drag picks out a stretch.
    co_await dragPointer(timelineWavePoint(run, 10), timelineWavePoint(run, 20), Qt::NoModifier, run.window);
    {
        const std::optional<TimeRange> sel = study.selection();
        checks.note(QStringLiteral("a drag from 0:10 to 0:20 picks out ") + selectionText(sel) +
                        QStringLiteral(", and the readout shows it"),
                    sel && std::abs(sel->lower - 10) <= 0.2 && std::abs(sel->upper - 20) <= 0.2 &&
                        markExists(QStringLiteral("memoscreen:readout")) &&
                        markExists(QStringLiteral("timeline:selection")));
    }
    saveSnapshot(QStringLiteral("s24-memo-selection"), false);
    study.showWhole();
    study.zoom(run.length / 60, 240);
    // Pan takes a distance, not a place: from a start of 212 it moves by 8 to begin at 220. The
    // steps that follow use points from 228 to 270, which a minute from 220 holds.
    study.pan(220 - study.start());
    co_await pause(300);

    // An end let go near a chapter's edge snaps to it.
    {
        // The edge's offset within the waveform, so T.left() is added for a window place. The two
        // drags differ in points, not seconds, as snapping is judged by distance on screen. If a
        // minute took 1200 points, 4 points would be 0.2 s and 14 points 0.7 s.
        const double e = study.x(240, T.width());
        co_await dragPointer(timelineWavePoint(run, 228), selectionContentPoint(run, T.left() + e + 4, run.waveY),
                             Qt::NoModifier, run.window);
        // A drag that left no selection counts as 0, which fails both halves of the check below.
        const double u1 = study.selection() ? study.selection()->upper : 0;
        co_await dragPointer(timelineWavePoint(run, 228), selectionContentPoint(run, T.left() + e + 14, run.waveY),
                             Qt::NoModifier, run.window);
        const double u2 = study.selection() ? study.selection()->upper : 0;
        // The snapped end is compared exactly, because it must take the edge's own value. Merely
        // landing near, at 240.2 for instance, would mean no snap happened.
        checks.note(QStringLiteral("an end let go 4 points from a chapter's edge snaps to it (%1 s for 240), and 14 "
                                   "points away it doesn't (%2 s)")
                        .arg(twoDecimals(u1), twoDecimals(u2)),
                    u1 == 240 && u2 > 240.3);
        // Starts from round ends set directly, so the next step can demand that the lower one is
        // still exactly 230.
        study.setSelection(TimeRange{230, 240});
        co_await pause(150);
    }

    // Shift click reaches the stretch out; a click elsewhere lets it go.
    {
        const QPointF at = timelineWavePoint(run, 262);
        // Shift goes with both the press and the release. The pauses hand control back to the
        // event loop, so the posted events are handled before the selection is read.
        postMouseEvent(MouseAction::leftDown, run.window, at, 1, Qt::ShiftModifier);
        co_await pause(30);
        postMouseEvent(MouseAction::leftUp, run.window, at, 1, Qt::ShiftModifier);
        co_await pause(250);
        // Kept in a copy now, because the plain click that follows is meant to clear the
        // selection.
        const std::optional<TimeRange> sel2 = study.selection();
        if (run.window)
            co_await click(timelineWavePoint(run, 270), run.window);
        co_await pause(250);
        const double now = app.player().currentTime();
        checks.note(QStringLiteral("Shift click reaches it out to the click (") + selectionText(sel2) +
                        QStringLiteral("); a click elsewhere lets it go and moves the playhead there (") +
                        twoDecimals(now) + QStringLiteral(" s)"),
                    sel2 && sel2->lower == 230 && std::abs(sel2->upper - 262) <= 0.3 && !study.selection() &&
                        std::abs(now - 270) <= 0.3);
        // The click has just cleared the selection, and the end handle needs one to sit on.
        study.setSelection(TimeRange{230, 250});
        co_await pause(250);
    }

    // The end handle moves that end only.
    if (const std::optional<QRectF> handle = markFrame(QStringLiteral("timeline:handle:end")); handle && run.window)
        co_await dragPointer(framePoint(*handle, 0.5, 0.5, run.window), timelineWavePoint(run, 256), Qt::NoModifier,
                             run.window);
    {
        // If no handle was found, no drag took place and the upper end is still 250, so the
        // comparison with 256 fails. The lower end must be exactly 230, since it was never
        // touched.
        const std::optional<TimeRange> sel = study.selection();
        checks.note(QStringLiteral("dragging the handle at its end moves that end only (") + selectionText(sel) +
                        QLatin1Char(')'),
                    sel && sel->lower == 230 && std::abs(sel->upper - 256) <= 0.3);
    }
    // Only 1.2 s long, so playing it through fits well within the 4 s wait for the stop.
    study.setSelection(TimeRange{231.0, 232.2});

    // Space plays the stretch; L loops it.
    co_await typeKey(49, QStringLiteral(" "), Qt::NoModifier, run.window);
    // Playing alone isn't enough: the playhead must also have reached the stretch's start.
    const auto startedAt = [&app] { return app.player().playing() && selectionLiveTime(app) >= 231; };
    const bool started = co_await waitUntil(2, startedAt);
    const auto stoppedAgain = [&app] { return !app.player().playing(); };
    // A player that never started passes this at once, which is why the check asks for started as
    // well.
    const bool stopped = co_await waitUntil(4, stoppedAgain);
    checks.note(QStringLiteral("Space plays the stretch from its start (") + selectionTrueFalse(started) +
                    QStringLiteral(") and stops at its end, waiting at its start again (") +
                    twoDecimals(app.player().currentTime()) + QStringLiteral(" s)"),
                started && stopped && std::abs(app.player().currentTime() - 231) <= 0.05);
    {
        co_await typeKey(37, QStringLiteral("l"), Qt::NoModifier, run.window);
        const std::optional<TimeRange> loop = selectionLoop(app);
        // Read straight after the key, with no wait. L must both set the loop to the stretch's
        // ends and have the player running.
        const bool looped = loop && std::abs(loop->lower - 231) <= 0.01 && std::abs(loop->upper - 232.2) <= 0.01 &&
                            app.player().playing();
        // Longer than the 1.2 s stretch, so the playhead has to have gone round. Without a loop
        // 1.7 s from 231 would reach 232.7, past the 232.3 allowed; looped, it would be near
        // 231.5.
        co_await pause(1700);
        const double live = selectionLiveTime(app);
        const bool inside = live >= 230.9 && live <= 232.3;
        co_await typeKey(37, QStringLiteral("l"), Qt::NoModifier, run.window);
        checks.note(QStringLiteral("L loops it (") + selectionTrueFalse(looped) +
                        QStringLiteral("), it goes round inside it (") + selectionTrueFalse(inside) +
                        QStringLiteral("), and L again clears the loop"),
                    looped && inside && !selectionLoop(app));
        // Clearing the loop may leave the player running, and the menu steps want it still.
        if (app.player().playing())
            app.playing().togglePlay();
        study.setSelection(TimeRange{230, 250});
        co_await pause(200);
    }

    // The right-click menus, on the stretch and off it; then "Split here" off it.
    {
        const QStringList onStretch = co_await rightClickMenuTitles(timelineWavePoint(run, 240), run.window);
        // The first menu has to go before the second right click. The second one is left open on
        // purpose, because "Split here" is picked from it below.
        if (BrandMenuController *menu = BrandMenuController::current())
            menu->close(false, QString());
        const QStringList offStretch = co_await rightClickMenuTitles(timelineWavePoint(run, 265), run.window);
        // Compared as whole lists, so a row that is added, renamed or moved fails the check until
        // these are changed too.
        const QStringList onWanted{QStringLiteral("Make a snippet"), QStringLiteral("Add a note"),
                                   QStringLiteral("Loop this"), QStringLiteral("Split here"),
                                   QStringLiteral("Colour"), QStringLiteral("Copy")};
        const QStringList offWanted{QStringLiteral("Add a note here"), QStringLiteral("Split here")};
        checks.note(QStringLiteral("right click on the stretch: ") + quotedList(onStretch) +
                        QStringLiteral(". With nothing picked out under the pointer: ") + quotedList(offStretch),
                    onStretch == onWanted && offStretch == offWanted);
        TimelineSplitPick pick;
        // Must be read before the row is picked. Taken afterwards, it would already hold the cut,
        // and the next stretch would find no new chapter.
        pick.before = app.listening().chapters(memo);
        pick.picked = co_await pickMenuRow(QStringLiteral("Split here"));
        co_return pick;
    }
}

} // namespace vellory
