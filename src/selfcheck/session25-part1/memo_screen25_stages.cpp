// The memo screen check's later stages: note flags, a note dragged and undone, the Colour
// menus' dots and a stretch slid; then the one-time hints, Space twice, the plain words and
// the report.
#include "model/app_model.h"
#include "platform/clock.h"
#include "model/navigation/navigation_model.h"
#include "model/study/study_actions.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/session25-part1/memo_screen25_check.h"
#include "selfcheck/session25-part1/memo_screen25_notes.h"
#include "selfcheck/session25-part1/memo_screen25_run.h"
#include "selfcheck/session25-part1/probes.h"
#include "selfcheck/session26/part_d_waits.h"
#include "songs/songs_model.h"
#include "study/memo_marks.h"
#include "study/memo_study.h"
#include "ui/memo/memo_marks_menus.h"
#include "ui/menus/brand_menu_item.h"

#include <QSet>

namespace vellory {
namespace {

struct StageNote
{
    double time;
    const char *text;
};
// Only 0.2 s apart, so the flags would overlap if they weren't stacked. The first text is over 24
// characters to force the cut, and the last time, 2.4 s, is the one noteDragNote expects after
// Undo.
const StageNote kStageNotes[] = {
    {2.0, "Chorus idea starts here and keeps going a while"},
    {2.2, "Bridge"},
    {2.4, "Key change"},
};

// Looks the note up afresh in the stored marks each time, so it gives the note as it stands after
// a drag or an Undo.
std::optional<TimeNote> noteOf(const QUuid &id, const QString &memoID, AppModel &app)
{
    for (const TimeNote &note : app.study().marks().notes(memoID))
        if (note.id == id)
            return note;
    return std::nullopt;
}

// A missing note reads as 0, which is far enough from 2.4 s to fail the Undo comparison.
double noteStart(const QUuid &id, const QString &memoID, AppModel &app)
{
    const std::optional<TimeNote> note = noteOf(id, memoID, app);
    return note ? note->start : 0;
}

// Adds the three notes and gives their ids, which the drag stage uses and then deletes. An id is
// kept only for a note that was really added, so the list can be shorter than three.
QCoro::Task<QList<QUuid>> noteFlagsStage(MemoScreen25Run &run)
{
    AppModel &app = run.model;
    app.study().openMemoStudy(run.memo);
    co_await waitForMemoScreen(app, 2);
    // Shows the whole memo, so all three flags are in view and a share of the strip's width equals
    // the same share of the memo.
    run.study.setWindow(0, run.study.duration());
    co_await pause(400);
    QList<QUuid> ids;
    for (const StageNote &added : kStageNotes) {
        if (const std::optional<QUuid> id =
                app.study().addTimeNote(run.memo, added.time, std::nullopt, QString::fromUtf8(added.text), std::nullopt))
            ids << *id;
        // Ends the editing of each note before the next is added, so no open editor is in the way
        // when the flags are measured.
        run.study.setEditingNote(std::nullopt);
    }
    co_await pause(600);
    const QList<QRectF> flags = noteFlagFrames(ids);
    const QList<int> tops = roundedTops(flags);
    // A set keeps one of each rounded top, so its size is the number of different heights. Tops of
    // 10, 30 and 30 give 2, and the note fails.
    const int heights = int(QSet<int>(tops.cbegin(), tops.cend()).size());
    QString label;
    if (!ids.isEmpty())
        if (const std::optional<TimeNote> first = noteOf(ids.first(), run.memo.id, app))
            label = noteFlagLabel(first->text);
    const Screen25Note note = noteFlagsNote(int(flags.size()), heights, label);
    run.checks.note(note.text, note.holds);
    co_return ids;
}

QCoro::Task<> noteDragStage(MemoScreen25Run &run, const QList<QUuid> &ids)
{
    AppModel &app = run.model;
    const std::optional<QUuid> dragged = lastID(ids);
    // The mark's name carries the id in capitals without braces; any other spelling finds no
    // frame.
    const std::optional<QRectF> flag =
        dragged ? markFrame(QStringLiteral("timeline:note:") + dragged->toString(QUuid::WithoutBraces).toUpper())
                : std::nullopt;
    const std::optional<QRectF> strip = markFrame(QStringLiteral("timeline"));
    if (dragged && flag && strip && run.window) {
        // Takes hold 4 px inside the flag's left edge, at its middle height. The end is a quarter
        // of the strip to the right, at the same height, so the drag is purely sideways.
        const QPointF start(flag->left() + 4, flag->center().y());
        const QPointF end(start.x() + 0.25 * strip->width(), start.y());
        co_await dragInWindow(run.window, 12, start, end);
        NoteDragFindings f;
        f.movedTo = noteStart(*dragged, run.memo.id, app);
        // The strip's own left edge is taken off first, because the study turns a distance from
        // the start of the strip into a time.
        f.pointer = run.study.time(end.x() - strip->left(), strip->width());
        // Comes straight after the drag and before the deletions below, so that the drag is the
        // latest change to undo.
        app.songs().undo();
        co_await pause(300);
        f.backAt = noteStart(*dragged, run.memo.id, app);
        const Screen25Note note = noteDragNote(f);
        run.checks.note(note.text, note.holds);
    }
    // Runs even when the drag could not be made, so the notes this check added don't stay in the
    // memo.
    for (const QUuid &id : ids)
        app.study().deleteTimeNote(id, run.memo.id);
}

// Looks at the colour submenu of the memo's first snippet without opening a menu on screen. It
// also prepares the next stage, which needs the stretch it selects.
QCoro::Task<> colourDotsStage(MemoScreen25Run &run)
{
    AppModel &app = run.model;
    // Stays unset without a snippet or when the colour row is no submenu, which colourDotsNote
    // reads as nothing to look at.
    std::optional<bool> allDots;
    const QList<Snippet> snippets = app.study().marks().snippetsForMemo(run.memo.id);
    if (!snippets.isEmpty()) {
        const std::optional<BrandMenuItem> row = colourItem(snippetMenuItems(snippets.first(), app, run.song.id));
        if (row && row->isSubmenu())
            allDots = allShowColourDots(row->submenuItems());
    }
    const Screen25Note note = colourDotsNote(allDots);
    run.checks.note(note.text, note.holds);
    run.study.setWindow(0, run.study.duration());
    // The same 3 to 5 s that stretchSlideNote starts from, with the whole memo in the window so
    // that the strip's width stands for its full length.
    run.study.setSelection(TimeRange{3.0, 5.0});
    co_await pause(400);
}

QCoro::Task<> stretchSlideStage(MemoScreen25Run &run)
{
    const std::optional<QRectF> selection = markFrame(QStringLiteral("timeline:selection"));
    const std::optional<QRectF> strip = markFrame(QStringLiteral("timeline"));
    if (selection && strip && run.window) {
        // Held in the middle, away from both edges, so that the whole stretch should move. The 10
        // px downward keeps the pointer from being perfectly level, and only the sideways part
        // counts in the expected time.
        const QPointF start = selection->center();
        const QPointF end(start.x() + 0.2 * strip->width(), start.y() + 10);
        co_await dragInWindow(run.window, 12, start, end);
        const std::optional<TimeRange> now = run.study.selection();
        const Screen25Note note =
            stretchSlideNote(now ? now->lower : 0, now ? now->upper : 0, run.memoDuration);
        run.checks.note(note.text, note.holds);
    }
    // Clears the stretch so that the hint stage begins with nothing picked.
    run.study.setSelection(std::nullopt);
}

constexpr int kSpacePairTries = 3;
constexpr qint64 kDoublePressWindowMs = 300; // the app's own, for Space on the memo screen

std::optional<MemoHints::Kind> hintOnShow(AppModel &app) { return app.study().hints().current(); }

// Goes through the hints twice from a clean start: first counting how often the zoom hint shows
// when nobody zooms, then following one user who zooms, picks a stretch and loops it. Each reading
// depends on the steps before it, so their order must stay.
QCoro::Task<> hintsStage(MemoScreen25Run &run)
{
    AppModel &app = run.model;
    MemoHints &hints = app.study().hints();
    HintFindings f;
    hints.resetForChecks();
    for (int open = 0; open < 4; ++open) {
        co_await openMemoScreen(run, AppTab::all, false);
        if (hintOnShow(app) == MemoHints::Kind::zoom)
            ++f.zoomShows;
    }
    // The four opens above used up the zoom hint's showings; without this second reset it would
    // not be there to read as the first hint.
    hints.resetForChecks();
    co_await openMemoScreen(run, AppTab::all, false);
    f.first = hintOnShow(app);
    run.study.zoomStep(true);
    co_await pause(200);
    f.afterZoom = hintOnShow(app);
    co_await openMemoScreen(run, AppTab::all, false);
    f.nextOpen = hintOnShow(app);
    run.study.setSelection(TimeRange{2.0, 4.0});
    co_await pause(100);
    f.afterPick = hintOnShow(app);
    app.study().toggleLoop();
    co_await pause(200);
    f.afterLoop = hintOnShow(app);
    // Takes the loop off the player and clears the stretch before picking another, so the second
    // pick is a new one and would bring the loop hint back if it could return.
    run.player.setLoop(std::nullopt);
    run.study.setSelection(std::nullopt);
    run.study.setSelection(TimeRange{5.0, 6.0});
    f.afterSecondPick = hintOnShow(app);
    run.study.setSelection(std::nullopt);
    const Screen25Note note = hintsNote(f);
    run.checks.note(note.text, note.holds);
}

// Tells a jump to the start from a plain pause or play by the player's time, so each part starts
// well away from 0 or waits until the time has grown. The pauses between parts matter as much as
// those within them: they keep a press from pairing with the one before.
QCoro::Task<> spaceStage(MemoScreen25Run &run)
{
    AppModel &app = run.model;
    PlayerSeam &player = run.player;
    const auto space = [&app](bool detectDouble) { app.study().spaceOnMemoScreen(detectDouble); };
    SpaceFindings f;
    // A loaded machine can hold the 120 ms wait past the app's 300 ms double-press window, and
    // then the pair tests nothing: such a pair is made again, three times at most.
    for (int attempt = 1; attempt <= kSpacePairTries; ++attempt) {
        // From 8 s, plus the half second played, a plain resume would read about 8.5 s. Only a
        // jump to the start can give the time under 1 s asked for below.
        co_await playAndWait(run, 8.0);
        co_await pause(500);
        const qint64 firstPress = app.clock().elapsedMs();
        space(true);
        f.pausedAtOnce = !player.playing();
        co_await pause(120);
        // The real gap is measured because a pause can last longer than asked. Each try overwrites
        // the findings, so those of the last try are what count.
        const qint64 gap = app.clock().elapsedMs() - firstPress;
        space(true);
        co_await pause(250);
        f.restarted = player.playing() && screen25LiveTime(app) < 1.0;
        if (gap <= kDoublePressWindowMs)
            break;
        run.checks.add(QStringLiteral("the second Space came %1 ms after the first, past the double-press window")
                           .arg(gap));
    }
    // With the 250 ms before it, this leaves about 850 ms since the last press, so the next Space
    // stands alone.
    co_await pause(600);
    space(true);
    co_await pause(400);
    space(true);
    co_await pause(200);
    // About 0.85 s has played since the restart and 0.2 s more after resuming, so roughly 1.05 s
    // is expected. Had the second press jumped to the start, the time would be near 0.2 s and
    // fail.
    f.pauseAndPlay = player.playing() && screen25LiveTime(app) > 0.8;
    co_await pause(400);
    space(true);
    co_await pause(100);
    space(true);
    co_await pause(100);
    space(true);
    co_await pause(150);
    // Three presses 100 ms apart: the first pauses, the second restarts, and the third must pause
    // again instead of making another pair.
    f.thirdPauses = !player.playing();
    co_await playAndWait(run, 6.0);
    co_await pause(300);
    // Double-press detection is off here, standing for the play button. Two quick presses must
    // pause and resume near 6.3 s, so a time over 5 s shows that nothing jumped.
    space(false);
    co_await pause(120);
    space(false);
    co_await pause(250);
    f.noJump = player.playing() && screen25LiveTime(app) > 5.0;
    player.unload();
    const Screen25Note note = spaceNote(f);
    run.checks.note(note.text, note.holds);
}

} // namespace

QCoro::Task<> dragInWindow(QWidget *window, int steps, QPointF from, QPointF to)
{
    // The window could be destroyed during a pause. The guarded pointer then turns null and the
    // remaining events are left out.
    const QPointer<QWidget> target = window;
    // At least one move, which also keeps the division below away from 0.
    steps = std::max(1, steps);
    if (target)
        postMouseEvent(MouseAction::leftDown, target, screen25WindowPoint(from, target));
    co_await pause(30);
    for (int k = 1; k <= steps; ++k) {
        // Even steps along the line: with 12 of them, the third is a quarter of the way and the
        // twelfth lands on `to`.
        const QPointF at = from + (to - from) * (double(k) / steps);
        if (target)
            postMouseEvent(MouseAction::leftDragged, target, screen25WindowPoint(at, target));
        co_await pause(16);
    }
    if (target)
        postMouseEvent(MouseAction::leftUp, target, screen25WindowPoint(to, target));
    co_await pause(250);
}

// The order is fixed by what passes between the stages: the note ids go from the first to the
// second, and the selection made by the third is what the fourth drags.
QCoro::Task<> memoScreen25MarkStages(MemoScreen25Run &run)
{
    const QList<QUuid> ids = co_await noteFlagsStage(run);
    co_await noteDragStage(run, ids);
    co_await colourDotsStage(run);
    co_await stretchSlideStage(run);
}

// Leaves the app on Home with the memo screen closed before reporting. The result covers the notes
// of every stage, since they all went into the same run.checks.
QCoro::Task<bool> memoScreen25HintStagesAndReport(MemoScreen25Run &run)
{
    co_await hintsStage(run);
    co_await spaceStage(run);
    const Screen25Note words = plainWordsNote();
    run.checks.note(words.text, words.holds);
    run.model.navigation().closeMemoScreen();
    run.model.navigation().showTab(AppTab::home);
    co_return run.checks.report(QStringLiteral("Memo screen 25 test"));
}

} // namespace vellory
