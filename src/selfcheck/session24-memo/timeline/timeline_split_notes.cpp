// The timeline check's third stretch: "Split here" with and without a stretch picked out,
// and time notes from adding to the marks file on disk.
#include "analysis/goodbits/describe_query.h"
#include "model/app_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/listening/listening_model.h"
#include "model/study/study_actions.h"
#include "model/takes/goodbits_model.h"
#include "selfcheck/core/quoted_list.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/session24-memo/timeline/timeline_notes.h"
#include "selfcheck/session24-memo/timeline/timeline_run.h"
#include "songs/songs_model.h"
#include "study/memo_marks.h"
#include "study/memo_study.h"

#include <QWidget>
#include <cmath>

namespace vellory {
namespace {

QString noteStepTrueFalse(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

QString noteStepIdText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// Gives the first match in list order, with half a second allowed either way: for 265 that is
// 264.5 to 265.5. A click lands on a point of the screen, so its time is rarely exact.
std::optional<TimeNote> noteNear(const QList<TimeNote> &notes, double at)
{
    for (const TimeNote &note : notes)
        if (std::abs(note.start - at) <= 0.5)
            return note;
    return std::nullopt;
}

// Goes by id, so an edit of the words or a neighbouring note can't confuse it. The answer is a
// copy as things stood at the call, and the steps below ask again after each change.
std::optional<TimeNote> noteWithID(const QList<TimeNote> &notes, const QUuid &id)
{
    for (const TimeNote &note : notes)
        if (note.id == id)
            return note;
    return std::nullopt;
}

} // namespace

// Expects the menu's "Split here" at 265 s to have been picked just before, with nothing changed
// since. The two undos at the start take back the rename and then that cut, so a change in between
// would be undone in its place.
QCoro::Task<> timelineNoteSteps(TimelineRun &run, TimelineSplitPick pick)
{
    AppModel &app = run.app;
    StudyActions &actions = app.study();
    MemoStudy &study = actions.study();
    MemoMarks &marks = actions.marks();
    SongsModel &songs = app.songs();
    Session24Tests::Checks &checks = run.checks;
    const Memo memo = run.memo;
    const QList<Chapter> &before = pick.before;

    // "Split here" at 4:25, renamed, then two undos.
    {
        // Read before the rename and the undos, so it shows the chapters with just the cut made.
        const QList<Chapter> after = app.listening().chapters(memo);
        const std::optional<Chapter> cut = chapterNear(after, 265);
        if (cut)
            actions.renameChapter(QStringLiteral("Second verse idea"), cut->start, memo);
        // Asked for again, since the chapter found above is a copy and keeps its old label.
        const std::optional<Chapter> relabelled = chapterNear(app.listening().chapters(memo), 265);
        // Undo goes backwards: this one takes back the rename, the next the cut. The check then
        // reads the chapters afresh and wants them equal to those from before the split.
        songs.undo();
        songs.undo();
        checks.note(QStringLiteral("Split here cuts the chapter at 4:25 (%1 chapters become %2, the new one called %3); "
                                   "renamed, it reads %4; two Undos put the chapters back")
                        .arg(before.size())
                        .arg(after.size())
                        .arg(cut ? cut->label : QStringLiteral("nothing"),
                             relabelled ? relabelled->label : QStringLiteral("nothing")),
                    pick.picked && after.size() == before.size() + 1 && cut &&
                        cut->label == QLatin1String("Keys and vocals") && relabelled &&
                        relabelled->label == QLatin1String("Second verse idea") &&
                        app.listening().chapters(memo) == before);
        study.setSelection(TimeRange{230, 250});
        co_await pause(150);
    }

    // "Split here" with a stretch picked out.
    {
        co_await rightClickMenuTitles(timelineWavePoint(run, 240), run.window);
        co_await pickMenuRow(QStringLiteral("Split here"));
        // Kept before the undo, which takes the cuts away. A single undo has to remove both, so
        // cutting at two ends must count as one change.
        const QList<Chapter> cut2 = app.listening().chapters(memo);
        songs.undo();
        QStringList starts;
        for (const Chapter &chapter : chaptersNotIn(cut2, before))
            starts << twoDecimals(chapter.start);
        checks.note(QStringLiteral("with a stretch picked out it cuts at both ends (%1 new chapters, at %2)")
                        .arg(cut2.size() - before.size())
                        .arg(quotedList(starts)),
                    splitAtBothEnds(cut2, before, app.listening().chapters(memo), 230, 250));
        // With the stretch still picked out, the next steps wouldn't start from the plain state
        // that "Add a note here" belongs to.
        study.setSelection(std::nullopt);
    }

    // "Add a note here".
    co_await rightClickMenuTitles(timelineWavePoint(run, 265), run.window);
    // Counted with the menu open but the row not yet picked, so the difference of one comes from
    // the pick alone.
    const qsizetype notesBefore = marks.notes(memo.id).size();
    co_await pickMenuRow(QStringLiteral("Add a note here"));
    const std::optional<TimeNote> N = noteNear(marks.notes(memo.id), 265);
    checks.note(QStringLiteral("Add a note here puts a note at the moment clicked (") +
                    (N ? twoDecimals(N->start) : QStringLiteral("none")) +
                    QStringLiteral(" s), opens the Notes tab and waits for its words"),
                marks.notes(memo.id).size() == notesBefore + 1 && N && study.tab() == MemoStudy::Tab::notes &&
                    study.editingNote() == N->id);
    // The rest of this part works on the new note. Without one it is skipped, and the check just
    // above has already failed.
    if (N) {
        study.setEditingNote(std::nullopt);
        // Five characters 130 times make 650, well over the limit, and exactly 500 must remain.
        // The length is read before the next edit replaces the text with the words the search
        // looks for.
        actions.editTimeNote(N->id, memo.id, QStringLiteral("word ").repeated(130));
        const std::optional<TimeNote> long650 = noteWithID(marks.notes(memo.id), N->id);
        const qsizetype kept = long650 ? long650->text.size() : 0;
        actions.editTimeNote(N->id, memo.id, QStringLiteral("Tambourine comes in here"));
        co_await pause(300);

        const bool flag = markExists(QStringLiteral("timeline:note:") + noteStepIdText(N->id));
        const bool row = markExists(QStringLiteral("note:row:") + noteStepIdText(N->id));
        // Asks the model with both the parsed query and the typed word. The note says "Tambourine"
        // and the search "tambourine", so capitals mustn't matter. The word that appears nowhere
        // guards against a search that matches everything.
        const auto memoMatches = [&app, &memo](const QString &word) {
            return app.goodBitsModel().matches(memo, DescribeQuery::parse(word), word);
        };
        const bool found = memoMatches(QStringLiteral("tambourine")) && !memoMatches(QStringLiteral("xylophone"));
        checks.note(QStringLiteral("a note holds 500 characters at most (%1 of 650 kept); it has a flag above the "
                                   "waveform and a row in the Notes tab; search finds the memo by its words (%2)")
                        .arg(kept)
                        .arg(noteStepTrueFalse(found)),
                    kept == 500 && found && flag && row);
        study.showWhole();
        // The row's frame is looked up at the time of the click, after the view has changed, since
        // an older frame might no longer be where the row is.
        if (const std::optional<QRectF> row2 = markFrame(QStringLiteral("note:row:") + noteStepIdText(N->id));
            row2 && run.window) {
            co_await click(framePoint(*row2, 0.5, 0.5, run.window), run.window);
            co_await pause(250);
        }
        const bool jumped = std::abs(app.player().currentTime() - 265) <= 0.5;
        // Remembers how many toasts there were, so that mid() leaves just the new ones. An earlier
        // "Note deleted." can't pass for this one.
        const qsizetype toastsBefore = app.cornerCards().toastHistory().size();
        actions.deleteTimeNote(N->id, memo.id);
        // Read between the deletion and the undo; the last part of the check looks again after the
        // undo, when the same id must be back.
        const bool gone = !noteWithID(marks.notes(memo.id), N->id);
        const bool toasted =
            app.cornerCards().toastHistory().mid(toastsBefore).contains(QStringLiteral("Note deleted."));
        songs.undo();
        checks.note(QStringLiteral("a click on its row jumps there (") + noteStepTrueFalse(jumped) +
                        QStringLiteral("); deleted, it goes (") + noteStepTrueFalse(gone) +
                        QStringLiteral(") with \"Note deleted.\" and Undo (") + noteStepTrueFalse(toasted) +
                        QStringLiteral("), and Undo brings it back"),
                    jumped && gone && toasted && noteWithID(marks.notes(memo.id), N->id));
    }
    study.showWhole();
    study.zoom(run.length / 60, 240);
    // The right click at 240 has to fall inside a stretch, or the menu would offer the row for a
    // single moment instead.
    study.setSelection(TimeRange{230, 250});
    co_await pause(300);

    // "Add a note" on a picked-out stretch.
    {
        const QStringList titles = co_await rightClickMenuTitles(timelineWavePoint(run, 240), run.window);
        const bool pickedNote = co_await pickMenuRow(QStringLiteral("Add a note"));
        std::optional<TimeNote> S;
        // The ends are compared exactly here, unlike for a clicked moment, because the note should
        // take over the selection's own 230 and 250. A note without an end is passed over before
        // its end is read.
        for (const TimeNote &note : marks.notes(memo.id))
            if (note.start == 230 && note.end && *note.end == 250) {
                S = note;
                break;
            }
        study.setEditingNote(std::nullopt);
        // The menu's titles and the pick are printed to help explain a failure. The verdict rests
        // on the note alone.
        checks.note(QStringLiteral("Add a note on a stretch notes the whole stretch (") +
                        (S ? twoDecimals(S->start) + QStringLiteral(" to ") + twoDecimals(*S->end)
                           : QStringLiteral("none")) +
                        QStringLiteral("; the menu was ") + quotedList(titles) + QStringLiteral(", picked ") +
                        noteStepTrueFalse(pickedNote) + QLatin1Char(')'),
                    S.has_value());
    }

    // Read from disk here, before the throwaway note below, and judged at the end. The note at 265
    // and the one on the stretch already make the two it asks for.
    const std::optional<MarksFile> onDisk = MemoMarks::readFile(QString::fromLatin1(MemoMarks::kFileName));

    // A note left empty goes again; a snippet made after it stays.
    {
        const qsizetype notesBefore2 = marks.notes(memo.id).size();
        const std::optional<QUuid> emptyNote = actions.addTimeNote(memo, 300, std::nullopt, QString(), std::nullopt);
        // The order matters: the snippet is the newer change when the empty note is finished. If
        // the note were removed by undoing the latest change, the snippet would go instead.
        const std::optional<QUuid> snippet = actions.makeSnippet(memo, 400, 410, std::nullopt);
        study.setRenamingSnippet(std::nullopt);
        if (emptyNote)
            actions.finishEditingNote(*emptyNote, memo.id);
        const qsizetype notesNow = marks.notes(memo.id).size();
        bool snippetKept = false;
        if (snippet)
            for (const Snippet &s : marks.snippetsForMemo(memo.id))
                snippetKept = snippetKept || s.id == *snippet;
        // The note must be gone by count, the snippet still found by its id, and no note left in
        // editing.
        checks.note(QStringLiteral("a note left empty is taken away again (%1 notes for %2), and the snippet made "
                                   "after it is still there")
                        .arg(notesNow)
                        .arg(notesBefore2),
                    emptyNote && notesNow == notesBefore2 && snippet && snippetKept && !study.editingNote());
    }

    // A file that couldn't be read, or one with no entry for this memo, counts as 0 and fails the
    // check.
    const qsizetype kept2 = onDisk ? onDisk->notes.value(memo.id).size() : 0;
    checks.note(QStringLiteral("notes live in the app's own data (memomarks.json holds %1 for this memo), never in the "
                               "recording")
                    .arg(kept2),
                kept2 >= 2);
}

} // namespace vellory
