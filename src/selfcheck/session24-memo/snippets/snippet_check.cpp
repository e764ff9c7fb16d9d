/*
 * Drives the running app through the opening of the snippet check and holds the helpers and the
 * cleanup that the later steps share. It picks two songs and a loose memo from the library, makes
 * snippets on the first song's memo by key and by menu, renames one, copies a stretch, then hands
 * the same SnippetRun to the shelf steps and the finishing steps. That run carries the marks as
 * they were at the start and the ids touched since, and the cleanup restores from both. Once the
 * run has begun to change the app, a way out has to pass through cleanUpSnippetCheck.
 */
#include "selfcheck/session24-memo/snippets/snippet_check.h"

#include "app/playback_keys.h"
#include "app/window_registry.h"
#include "app/wording.h"
#include "devtools/snapshots.h"
#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "model/owned_player.h"
#include "model/study/study_actions.h"
#include "model/windows/windows_model.h"
#include "platform/harness_note.h"
#include "platform/temp_folder.h"
#include "playback/player.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/session24-memo/snippets/snippet_notes.h"
#include "selfcheck/session24-memo/snippets/snippet_run.h"
#include "songs/songs_model.h"
#include "study/memo_marks.h"
#include "study/memo_study.h"
#include "ui/design/environment/film_director.h"
#include "ui/design/tokens/interface_scale.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>
#include <cmath>

namespace vellory {
namespace {

QString snippetWhole(double value) { return QString::number(qint64(std::trunc(value))); }

QString studyTabName(MemoStudy::Tab tab)
{
    switch (tab) {
    case MemoStudy::Tab::chapters:
        return QStringLiteral("chapters");
    case MemoStudy::Tab::notes:
        return QStringLiteral("notes");
    case MemoStudy::Tab::snippets:
        return QStringLiteral("snippets");
    case MemoStudy::Tab::words:
        return QStringLiteral("words");
    }
    // Reached only by a value outside the four cases, which gives a null string. With no default
    // case a compiler can warn when a tab is added.
    return QString();
}

// Counts over all the shared marks, whichever snippet they belong to, so a count above zero beside
// a missing row means rows are marked under other ids.
int marksStartingWith(const QString &prefix)
{
    int count = 0;
    for (const QString &name : FrameMarks::shared().names())
        if (name.startsWith(prefix))
            ++count;
    return count;
}

// Keeps the order and length of the list, because the indexes pickSnippetSongs returns are used on
// the full memo lists afterwards.
QList<SnippetPickMemo> pickMemos(const QList<Memo> &memos)
{
    QList<SnippetPickMemo> picked;
    for (const Memo &memo : memos)
        picked << SnippetPickMemo{memo.id, memo.duration};
    return picked;
}

// Compares both times exactly, with no tolerance. That suits 1.0 and 3.0, which a double holds
// exactly, and it finds nothing if the stored times were shifted at all.
std::optional<Snippet> snippetAt(MemoMarks &marks, const Memo &memo, double start, double end)
{
    for (const Snippet &snippet : marks.snippetsForMemo(memo.id, memo.duration))
        if (snippet.start == start && snippet.end == end)
            return snippet;
    return std::nullopt;
}

// The band, row and waveform after the rename, and the claim on them.
QString renamedClaimText(SnippetRun &run, const std::optional<Snippet> &stored, const std::optional<QRectF> &row,
                         const std::optional<QRectF> &band, const std::optional<QRectF> &waveform, qint64 drawnMs)
{
    AppModel &app = run.app;
    MemoStudy &study = app.study().study();
    const std::optional<QString> playing = app.player().currentID();
    // A missing window, one with no native handle yet and one that is not exposed all read as
    // occluded. The tests run in that order so a null pointer is never followed.
    const bool occluded = !run.window || !run.window->windowHandle() || !run.window->windowHandle()->isExposed();
    QString text = QStringLiteral("renamed in place it reads \"") + (stored ? stored->name : QString()) +
                   QStringLiteral("\"; on the memo screen it is a band under the waveform and a row in the Snippets "
                                  "tab (row ") +
                   (row ? snippetWhole(row->top()) : QStringLiteral("missing"));
    text += QStringLiteral(", band ") + snippetSpanText(band);
    text += QStringLiteral(", waveform ") + snippetSpanText(waveform);
    text += QStringLiteral(", tab ") + studyTabName(study.tab());
    text += QStringLiteral("; the memo on screen is this one ") + snippetTrueFalse(playing == run.memo.id);
    text += QStringLiteral(", memo screen ") + snippetTrueFalse(app.showingBigPlayer());
    text += QStringLiteral(", ") +
            QString::number(app.study().marks().snippetsForMemo(run.memo.id, run.memo.duration).size()) +
            QStringLiteral(" snippets on it, row marks ") + QString::number(marksStartingWith(QStringLiteral("snippet:row:"))) +
            QStringLiteral(", band marks ") + QString::number(marksStartingWith(QStringLiteral("timeline:snippet:")));
    text += QStringLiteral(", in view ") + QString::number(study.start()) + QStringLiteral(" to ") +
            QString::number(study.start() + study.span()) + QStringLiteral(" s; drawn after ") +
            QString::number(drawnMs) + QStringLiteral(" ms more; window occluded ") + snippetTrueFalse(occluded);
    text += QStringLiteral(", on screen ") + snippetTrueFalse(app.windows().bigPlayerOnScreen) + QLatin1Char(')');
    return text;
}

} // namespace

// The upper case form without braces is used both in mark names and as the song key in the saved
// order, so a change here would break those lookups together.
QString snippetIdText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }
QString snippetTrueFalse(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// Gives null when the app's player is not an OwnedPlayer, so callers test the result before using
// it.
Player *snippetRealPlayer(AppModel &app)
{
    auto *owned = dynamic_cast<OwnedPlayer *>(&app.player());
    return owned ? &owned->real() : nullptr;
}

QList<QUuid> snippetIds(const QList<Snippet> &snippets)
{
    QList<QUuid> ids;
    for (const Snippet &snippet : snippets)
        ids << snippet.id;
    return ids;
}

// Undoes what the run did to the app, and copes with a run that stopped early: the folder may be
// empty and the memo screen may already be closed.
void cleanUpSnippetCheck(SnippetRun &run)
{
    AppModel &app = run.app;
    if (!run.folder.isEmpty())
        removeTreeNoFollow(run.folder);
    if (app.showingBigPlayer()) {
        app.navigation().closeMemoScreen();
        app.study().closeMemoStudy();
    }
    // The player is unloaded while it is still silenced; lifting the silence first would leave the
    // memo loaded in a player free to sound.
    app.player().unload();
    if (Player *real = snippetRealPlayer(app))
        real->silentForTest = false;
    keysWithoutKeyWindow() = false;
    MemoMarks &marks = app.study().marks();
    QSet<QUuid> touched = run.touched;
    // Picks up snippets on the two memos whose ids were never recorded, for example when the key
    // press made one with bounds other than 1.0 to 3.0 and the check stopped there.
    touched.unite(snippetsMadeSince(marks.file(), run.kept, {run.memo.id, run.looseMemo.id}));
    // The restored file is worked out in full, then swapped in as a single edit. It starts from
    // the present marks, so untouched snippets made meanwhile on other memos are kept.
    const MarksFile putBack = snippetCheckPutBack(marks.file(), run.kept, touched, run.songKeys);
    const auto takeBack = [&putBack](MarksFile &file) { file = putBack; };
    marks.edit(takeBack, app.songs());
    app.navigation().showTab(AppTab::home);
}

QCoro::Task<bool> session24SnippetTest(AppModel &app)
{
    const QPointer<QWidget> window = mainWindowForTests();
    if (!window)
        co_return false;
    SongsModel &songs = app.songs();
    const QList<Song> allSongs = songs.state().songs;
    QList<SnippetPickSong> candidates;
    for (const Song &song : allSongs)
        candidates << SnippetPickSong{song.id, pickMemos(songs.memosOfSong(song.id))};
    const QList<Memo> looseMemos = songs.memosOfSong(SongsModel::looseIdeasID());
    const std::optional<SnippetPick> pick = pickSnippetSongs(candidates, pickMemos(looseMemos));
    // Nothing has been changed yet at this point, so this way out needs no cleanup.
    if (!pick) {
        harnessNote(kSnippetNeedsLine);
        co_return false;
    }
    SnippetRun run{app, window};
    run.firstSong = allSongs[pick->firstSong];
    run.secondSong = allSongs[pick->secondSong];
    // The index was found in a list built from this same call, and nothing is awaited in between,
    // so it still points at the chosen memo.
    run.memo = songs.memosOfSong(run.firstSong.id)[pick->memo];
    run.looseMemo = looseMemos[pick->looseMemo];
    run.songKeys = QStringList{snippetIdText(run.firstSong.id), snippetIdText(run.secondSong.id)};
    // A private folder of the check's own: the exports land there and go with it.
    const QString prefix = QStringLiteral("s24-snippets-%1-").arg(QDateTime::currentSecsSinceEpoch());
    // On failure the folder stays empty: the cleanup then removes nothing, and the export step
    // notes a failure instead of writing elsewhere.
    if (Result<QString> made = makeTempFolder(prefix))
        run.folder = *made;

    if (Player *real = snippetRealPlayer(app))
        real->silentForTest = true;
    keysWithoutKeyWindow() = true;
    MemoMarks &marks = app.study().marks();
    MemoStudy &study = app.study().study();
    // Has to be copied before the first edit, since the cleanup treats whatever is in it as the
    // state to return to.
    run.kept = marks.file();
    run.songSnippetsBefore = app.study().snippetsForSong(run.firstSong.id).size();
    app.study().openMemoStudy(run.memo);
    const auto screenUp = [&app] { return app.windows().bigPlayerOnScreen; };
    co_await waitUntil(3, screenUp);

    study.setSelection(TimeRange{1.0, 3.0});
    co_await typeKey(1, QStringLiteral("S"), Qt::ControlModifier | Qt::ShiftModifier, window);
    const std::optional<Snippet> made = snippetAt(marks, run.memo, 1.0, 3.0);
    // The later steps all build on this snippet, so without it the check reports the one failure,
    // cleans up and stops.
    if (!made) {
        run.checks.note(QStringLiteral("Ctrl+Shift+S makes a snippet of the stretch picked out"), false);
        const bool holds = run.checks.report(kSnippetTitle);
        cleanUpSnippetCheck(run);
        co_return holds;
    }
    run.first = *made;
    run.touched.insert(run.first.id);
    run.checks.note(QStringLiteral("Ctrl+Shift+S saves the stretch picked out as a snippet called \"") + run.first.name +
                        QStringLiteral("\" (the memo's name and where it starts), with its name ready to be typed, on "
                                       "the Snippets tab"),
                    snippetNameHolds(run.first.name, run.memo.title, study.renamingSnippet() == run.first.id,
                                     study.tab() == MemoStudy::Tab::snippets));

    // Making the snippet leaves its name open for typing. That is closed first, so the rename
    // below comes from the action alone.
    study.setRenamingSnippet(std::nullopt);
    app.study().renameSnippet(run.first.id, QStringLiteral("  The good turn  "));
    co_await pause(350);
    const QString bandID = QStringLiteral("timeline:snippet:") + snippetIdText(run.first.id);
    const QString rowID = QStringLiteral("snippet:row:") + snippetIdText(run.first.id);
    // Started after the pause above, so the figure in the report is only the extra time the band
    // and row needed to appear.
    QElapsedTimer drawn;
    drawn.start();
    const auto bothDrawn = [&bandID, &rowID] { return markExists(bandID) && markExists(rowID); };
    co_await waitUntil(5, bothDrawn);
    const qint64 drawnMs = drawn.elapsed();
    const std::optional<QRectF> band = markFrame(bandID);
    const std::optional<QRectF> row = markFrame(rowID);
    const std::optional<QRectF> waveform = markFrame(QStringLiteral("timeline"));
    const std::optional<Snippet> stored = marks.snippet(run.first.id);
    const double scale = interfaceScale();
    // The outer spaces typed into the new name must be gone from the stored one. The presence
    // tests come first because the last test dereferences band and waveform.
    const bool renamedHolds = stored && stored->name == QStringLiteral("The good turn") && row && band && waveform &&
                              snippetBandUnderWaveform(*band, *waveform, scale);
    run.checks.note(renamedClaimText(run, stored, row, band, waveform, drawnMs), renamedHolds);
    // Refreshes the run's copy, which otherwise would still carry the name from before the rename.
    if (stored)
        run.first = *stored;

    // Starts after the first snippet's end at 3.0, so the two do not overlap, and ends at 4.6,
    // within the 5 s the chosen memo is known to have.
    study.setSelection(TimeRange{3.2, 4.6});
    co_await pause(200);
    if (waveform && window) {
        // 3.9 s is the middle of the stretch, (3.2 + 4.6) / 2, so the right click lands inside the
        // selection and not on an edge.
        const double x = waveform->left() + study.x(3.9, waveform->width());
        // At scale 1 this is 48 below the waveform's top. Only the 18 grows with the scale; it is
        // the same offset snippetBandUnderWaveform measures from.
        const double y = waveform->top() + 18 * scale + 30;
        const QPointF point = framePoint(QRectF(x, y, 0, 0), 0, 0, window);
        co_await rightClickMenuTitles(point, window);
        co_await pickMenuRow(QStringLiteral("Make a snippet"));
    }
    study.setRenamingSnippet(std::nullopt);
    const QList<Snippet> onMemo = marks.snippetsForMemo(run.memo.id, run.memo.duration);
    // Matched by start within 0.01 s, not exactly: 3.195 would be taken, 3.0 would not, so the
    // first snippet cannot be mistaken for this one.
    for (const Snippet &snippet : onMemo)
        if (std::abs(snippet.start - 3.2) <= 0.01) {
            run.second = snippet;
            run.touched.insert(snippet.id);
            break;
        }
    // The two expected are the snippet made with the keys and this one.
    run.checks.note(QStringLiteral("\"Make a snippet\" in the stretch's right click menu makes another (") +
                        QString::number(onMemo.size()) + QStringLiteral(" on this memo)"),
                    run.second.has_value() && onMemo.size() == 2);
    saveSnapshot(QStringLiteral("s24-memo-snippets"), false);

    // Overlaps the first snippet without matching it, so a copy of that snippet instead of the
    // stretch would fail the comparison of start and end.
    study.setSelection(TimeRange{2.0, 4.0});
    co_await typeKey(8, QStringLiteral("c"), Qt::ControlModifier, window);
    const std::optional<Snippet> copied = app.study().copiedSnippet();
    run.checks.note(QStringLiteral("Ctrl+C on a stretch copies it (") +
                        (copied ? stretchLengthText(copied->start, copied->end) : QStringLiteral("nothing")) +
                        QLatin1Char(')'),
                    copied && copied->memoID == run.memo.id && copied->start == 2.0 && copied->end == 4.0);

    app.navigation().closeMemoScreen();
    co_await pause(400);
    app.openSong(run.firstSong.id, true);
    co_await pause(900);
    run.shelfFrame = co_await waitForMark(QStringLiteral("snippets:shelf:") + snippetIdText(run.firstSong.id), 3);

    // The order matters: the shelf steps work from the frame found above, and the finishing steps
    // write the report and clean up, so nothing may follow them.
    co_await snippetShelfSteps(run);
    co_return co_await snippetFinishSteps(run);
}

} // namespace vellory
