// The Part D steps that touch the library: exporting one song into a folder of our own,
// and removing memos and songs without the question, then undoing back to what was found.
#include "selfcheck/session26/part_d_steps.h"

#include "app/window_registry.h"
#include "export/exporter.h"
#include "model/app_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/navigation/navigation_model.h"
#include "model/remove_texts.h"
#include "model/tidy/tidy_model.h"
#include "platform/defaults.h"
#include "platform/temp_folder.h"
#include "selfcheck/core/quoted_list.h"
#include "selfcheck/core/undo_floor.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/session22/popups_check.h"
#include "selfcheck/session26/menu_readers.h"
#include "selfcheck/session26/part_d_routines.h"
#include "selfcheck/session26/part_d_waits.h"
#include "songs/big_change_cards.h"
#include "songs/songs_model.h"
#include "ui/design/environment/film_director.h"
#include "ui/menus/brand_menu_controller.h"
#include "model/playing/playing_model.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPointer>

namespace vellory {
namespace {

// Serves both to find a row by its menu and to press that menu's row, so it has to match the
// menu's text exactly.
const QString kRemoveTitle = QStringLiteral("Remove from Vellory");
// Set by the export step and put back by the removal step, so both must use this one key.
const QString kAskKey = QStringLiteral("askBeforeRemoving");

// Clicks the mark's centre in the main window's sheet, when both are there.
QCoro::Task<bool> libraryClickInSheet(const char *id, QWidget *window)
{
    // Held by a guarded pointer, so a sheet destroyed during the click leaves null here and not a
    // dangling address.
    QPointer<QWidget> sheet = attachedSheet(window);
    if (!sheet)
        co_return false;
    const std::optional<QPointF> point = markPoint(QString::fromLatin1(id), sheet);
    if (!point)
        co_return false;
    // The mark's point is in the sheet's own widget coordinates, while click takes window points,
    // so it is converted first.
    const QPointF at = windowPointFromWidgetPoint(sheet, *point);
    co_await click(at, sheet);
    co_return true;
}

// The song is taken by value and the model through a guarded pointer, because the predicate runs
// again after each suspension. If the model goes away, the predicate answers false and the wait
// runs out.
QCoro::Task<bool> libraryAsksPlaceFor(AppModel &app, QUuid song, double seconds)
{
    QPointer<AppModel> model(&app);
    const auto asks = [model, song] { return model && exportAsksPlace(*model, song); };
    QCoro::Task<bool> waiting = waitUntil(seconds, asks);
    co_return co_await std::move(waiting);
}

// The catcher's whole region lies in the band the catchers count in (a row half under the
// page's header would take the click on the header), and a click at its point reaches it.
bool libraryWhollyInBand(const CatcherEntry &entry, QWidget *window)
{
    if (!entry.view || !window)
        return false;
    const QPointF topLeft = entry.view->mapTo(window, QPointF(0, 0));
    // Widget coordinates run down from the top, and the band's run up from the bottom, so the
    // vertical position is flipped. In a window 800 high, a view 40 tall starting 100 from the top
    // gets y = 800 - 100 - 40 = 660.
    const QRectF inWindow(topLeft.x(), window->height() - topLeft.y() - entry.view->height(), entry.view->width(),
                          entry.view->height());
    if (!catcherBand(QSizeF(window->size())).contains(inWindow))
        return false;
    // And it is what a click at its point meets, not a row of a page under the one shown.
    const QWidget *hit = window->childAt(widgetPointFromWindowPoint(window, entry.point).toPoint());
    // childAt gives the deepest child, often a label inside the row, so a descendant of the
    // catcher's view counts as a hit too.
    return hit && (hit == entry.view || entry.view->isAncestorOf(hit));
}

// Finds something whose menu can remove it. A memo row and a song card both offer the remove
// title; the "Info" row tells them apart, present for a memo and absent for a song.
std::optional<CatcherEntry> libraryCatcher(QWidget *window, bool memoRow)
{
    QList<CatcherEntry> found;
    if (window)
        collectMenuCatchers(window, window, found, QSizeF(60, 24));
    QList<CatcherEntry> whole;
    for (const CatcherEntry &entry : found)
        if (libraryWhollyInBand(entry, window))
            whole << entry;
    const auto pick = [memoRow](const QList<CatcherEntry> &entries) {
        return memoRow ? firstCatcher(entries, menuHasRowAndInfo, kRemoveTitle)
                       : firstCatcher(entries, menuHasRowWithoutInfo, kRemoveTitle);
    };
    // Entries wholly in the band are tried first. Only when none of them has the right menu does
    // the search fall back to everything collected, so a partly covered row is still preferred to
    // no row.
    if (const std::optional<CatcherEntry> entry = pick(whole))
        return entry;
    return pick(found);
}

} // namespace

Result<QString> makeExportFolder() { return makeTempFolder(QStringLiteral("s26-export-")); }

ExportedFiles exportedFiles(const QString &root)
{
    ExportedFiles out;
    // The export step passes an empty path when its folder could not be made; that counts as no
    // files and no folders.
    if (root.isEmpty())
        return out;
    // Links are neither followed nor counted: only what the export wrote in our folder.
    QDirIterator walk(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        walk.next();
        const QFileInfo info = walk.fileInfo();
        if (info.isSymLink() || info.isDir())
            continue;
        ++out.files;
        const QString folder = info.absolutePath();
        // Each folder is listed once however many files it holds: three files in one folder and
        // two in another give 5 files and 2 folders.
        if (!out.folders.contains(folder))
            out.folders << folder;
    }
    return out;
}

QSet<QString> memoIDSet(const SongsModel &songs)
{
    QSet<QString> ids;
    for (const Memo &memo : songs.allMemos())
        ids.insert(memo.id);
    return ids;
}

// The set is taken by value so that it lives in the coroutine's frame across the pauses. The model
// and the floor are references and must outlive the awaited task. The count says nothing about
// success; the caller compares the ids again.
QCoro::Task<int> undoBackToFound(SongsModel &songs, const UndoFloor &floor, QSet<QString> found, int limit)
{
    int undone = 0;
    // All four conditions are tested anew before each undo, so it stops at the first moment the
    // ids match and does not spend the rest of the limit.
    while (memoIDSet(songs) != found && songs.canUndo() && !floor.reached(songs) && undone < limit) {
        songs.undo();
        ++undone;
        co_await pause(250);
    }
    co_return undone;
}

// Exports the run's song into a temporary folder, counts what arrived, then opens the export of
// everything without pressing it. It ends by preparing the removal setting, which
// partDRemoveAndUndo relies on, so this step has to run before that one.
QCoro::Task<> partDExportOneSong(PartDRun &run)
{
    AppModel &app = run.app;
    SongsModel &songs = app.songs();
    const QUuid songID = run.song.id;
    app.backFromSongPage();
    app.navigation().showTab(AppTab::songs);
    co_await pause(400);

    app.playing().askExport(songID);
    const bool chooserUp = co_await libraryAsksPlaceFor(app, songID, 2);
    const bool goShown = co_await markShows("export:go", 2);
    const bool cancelShown = co_await markShows("export:cancel", 2);
    const bool lineShown = co_await markShows("export:line", 2);

    const Result<QString> made = makeExportFolder();
    const QString folder = made ? made.value() : QString();
    // The preset is static and outlives this step, so the value found is kept and put back after
    // the wait for the export. It has to be in place before Export is pressed.
    const std::optional<QString> presetFound = Exporter::presetRoot;
    if (!folder.isEmpty())
        Exporter::presetRoot = folder;
    const bool pressed = co_await libraryClickInSheet("export:go", run.window);
    // Stays at -1 when the export does not finish in time, which can never equal the song's memo
    // count, so the verdict fails.
    int written = -1;
    if (co_await waitForExportFinished(app, 30))
        written = app.playing().songExporter().phase().summary.written;
    Exporter::presetRoot = presetFound;

    // The files have to be counted before the tree is removed a few lines down.
    const ExportedFiles files = exportedFiles(folder);
    app.playing().songExporter().dismiss();
    if (!folder.isEmpty())
        removeTreeNoFollow(folder);
    co_await pause(600);

    QStringList names;
    for (const QString &path : files.folders)
        names << QFileInfo(path).fileName();
    // Every item the library could export, with no song chosen. Comparing against it shows that
    // one song was exported and not everything: with 3 memos in the song and 40 in the library, 3
    // written into one folder as 3 files passes. The library must hold more than the song for this
    // to come out true.
    const qsizetype allItems = songs.exportItems<ExportMetadata>(std::nullopt, std::nullopt, {}, {}).size();
    const int songCount = int(run.memos.size());
    run.checks.note(QStringLiteral("step 20M: Export on a song opens \"Export ") + songs.songName(songID) +
                        QStringLiteral("\" (") + partDTF(chooserUp) + QStringLiteral(") with its line (") +
                        partDTF(lineShown) + QStringLiteral(") and Cancel and Export (") +
                        partDTF(cancelShown && goShown) + QStringLiteral("); Export (") + partDTF(pressed) +
                        QStringLiteral(") copied ") + QString::number(written) + QStringLiteral(" memos, the song's ") +
                        QString::number(songCount) + QStringLiteral(", into ") + QString::number(files.folders.size()) +
                        QStringLiteral(" song folder (") + quotedList(names) + QStringLiteral(") holding ") +
                        QString::number(files.files) + QStringLiteral(" files; the library has ") +
                        QString::number(allItems) + QStringLiteral(" to export in all"),
                    chooserUp && lineShown && cancelShown && goShown && pressed && written == songCount &&
                        files.folders.size() == 1 && files.files == written && written < allItems);

    // No song means the whole library. The chooser is only waited for and then dismissed, so
    // nothing is copied here.
    app.playing().askExport(std::nullopt);
    const bool allUp = co_await waitForExportChoice(app, 2);
    co_await pause(500);
    app.playing().songExporter().dismiss();
    co_await pause(600);
    run.checks.note(QStringLiteral("step 20M: File > Export\u2026 still exports everything (") + partDTF(allUp) +
                        QStringLiteral("; \"Export\", with a song selected: ") +
                        partDTF(songs.selectedSongID().has_value()) + QLatin1Char(')'),
                    allUp);

    // The user's value is kept before it is overwritten, with an empty optional standing for a key
    // that was not set. The removal step needs that difference to know whether to write the value
    // back or delete the key.
    Defaults &defaults = Defaults::shared();
    run.askKept = defaults.contains(kAskKey) ? std::optional<QVariant>(defaults.value(kAskKey)) : std::nullopt;
    defaults.setValue(kAskKey, true);
    app.navigation().showTab(AppTab::all);
    co_await pause(500);
}

// Removes one memo through its menu and the question, ticking Don't ask again, then two memos and
// two songs that should go without a question. It then undoes back to the ids found at the start,
// proves that the question returns with the setting, and restores the setting.
QCoro::Task<> partDRemoveAndUndo(PartDRun &run)
{
    AppModel &app = run.app;
    SongsModel &songs = app.songs();
    Defaults &defaults = Defaults::shared();
    // The newest step the user had: nothing at or below it is undone here.
    const UndoFloor floor(songs);
    const QSet<QString> found = memoIDSet(songs);
    run.idsBeforeRemoving = found;
    // Both counters are running totals, so their values now are kept and subtracted at the end to
    // count this step alone.
    const int asked0 = removeCallsOnSongs();
    const int raised0 = removeRequestsRaised();

    int memosWent = 0, songsWent = 0, undoable = 0;
    QString firstPart;
    bool firstHolds = false;
    if (const std::optional<CatcherEntry> row = libraryCatcher(run.window, true)) {
        // Cleared first so that a pick left from an earlier menu cannot be taken for this one.
        BrandMenuController::lastDestructivePick.reset();
        const QPointF point = row->point;
        co_await rightClickMenuTitles(point, run.window);
        // Read before the row is picked, while the menu should still be up.
        const bool menuOpened = BrandMenuController::current() != nullptr;
        co_await pickMenuRow(kRemoveTitle);
        const bool offScreen = BrandMenuController::lastDestructivePick.has_value() &&
                               !BrandMenuController::lastDestructivePick->panelVisible;
        // Asks the model for the pending question before waiting for the sheet, so this tells
        // whether the pick raised it, apart from whether a sheet appeared.
        const bool questionCame = app.songsPage().removeRequest().has_value();
        co_await waitForSheet(run.window, 2);
        co_await pause(500);
        // The tick has to come before Remove, which answers the question; it is what lets the
        // later removals go unasked.
        const bool ticked = co_await libraryClickInSheet("remove:dontask", run.window);
        co_await pause(200);
        const bool pressed = co_await libraryClickInSheet("remove:go", run.window);
        const bool went = co_await waitForOneMemoFewer(songs, found.size(), 2);
        const bool undo1 = songs.canUndo();
        co_await pause(600);
        const bool askingOff = !askBeforeRemovingSetting(defaults);
        firstPart = QStringLiteral("the menu was off the screen when the question was asked for (") + partDTF(offScreen) +
                    QStringLiteral("); the question came (") + partDTF(questionCame) +
                    QStringLiteral("); Don't ask again ticked (") + partDTF(ticked) + QStringLiteral(") and Remove pressed (") +
                    partDTF(pressed) + QStringLiteral("): the memo went (") + partDTF(went) +
                    QStringLiteral(") and Ask before removing is now off (") + partDTF(askingOff) + QLatin1Char(')');
        // Every part must hold, though only the memo's going is counted in memosWent.
        firstHolds = went && pressed && ticked && menuOpened && questionCame && offScreen && askingOff;
        memosWent = went ? 1 : 0;
        undoable = undo1 ? 1 : 0;
    } else {
        firstPart = QStringLiteral("no memo row to right click");
    }

    // The memos are chosen before any is removed, because the removals change the list being
    // walked. Fewer than two outside the song leaves memosWent short of 3 and fails the verdict.
    QList<Memo> outside;
    for (const Memo &memo : songs.allMemos())
        if (outside.size() < 2 && memoOutsideSong(memo, songs, run.song.id))
            outside << memo;
    for (const Memo &memo : outside) {
        const qsizetype before = songs.allMemosCount();
        app.songsPage().removeOrAsk({memo.id});
        if (co_await waitForOneMemoFewer(songs, before, 2))
            ++memosWent;
        // Asked after each removal, so the total shows that an undo was on offer every time and
        // not just at the end.
        if (songs.canUndo())
            ++undoable;
        co_await pause(300);
    }
    app.navigation().showTab(AppTab::songs);
    co_await pause(600);

    for (int i = 0; i < 2; ++i) {
        // Looked up anew on each turn, since the card removed last time is gone and the others may
        // have moved. With no card left the loop ends, and songsWent stays below 2.
        const std::optional<CatcherEntry> card = libraryCatcher(run.window, false);
        if (!card)
            break;
        const qsizetype before = songs.allMemosCount();
        const QPointF point = card->point;
        co_await rightClickMenuTitles(point, run.window);
        co_await pickMenuRow(kRemoveTitle);
        // A song can take several memos with it, so any drop in the count will do, where a single
        // memo's removal waits for exactly one fewer.
        if (co_await waitForFewerMemos(songs, before, 2))
            ++songsWent;
        if (songs.canUndo())
            ++undoable;
        // The card announcing a big change is closed before the next turn, so it is not left over
        // the page for the next click.
        app.tidyModel().bigChangeCards().close();
        co_await pause(700);
    }
    const int questions = removeRequestsRaised() - raised0;
    const int removals = removeCallsOnSongs() - asked0;

    // Five removals are expected, so a limit of 8 leaves three to spare while still bounding the
    // loop.
    const int undos = co_await undoBackToFound(songs, floor, found, 8);
    const bool restored = memoIDSet(songs) == found;
    // Must come before the removal asked for below: with the setting still off from the tick, that
    // call would remove the memo instead of asking, after the undos are already done.
    defaults.setValue(kAskKey, true);
    app.navigation().showTab(AppTab::all);
    co_await pause(300);
    app.songsPage().removeOrAsk({run.memo.id});
    co_await pause(300);
    const bool asksAgain = app.songsPage().removeRequest().has_value();
    if (asksAgain)
        app.songsPage().setRemoveRequest(std::nullopt);
    co_await pause(500);
    // Puts back the value the export step kept. An empty optional means the key was not set, so it
    // is deleted and not written with a default.
    if (run.askKept)
        defaults.setValue(kAskKey, *run.askKept);
    else
        defaults.remove(kAskKey);

    // The verdict's numbers add up as 1 memo from the menu and 2 outside the song, making 3, plus
    // 2 songs, making 5 removals, each undoable. Just one question is allowed among them, the
    // first; the later probe is not in that count, because the counters were read before it.
    run.checks.note(QStringLiteral("step 20N: ") + firstPart +
                        QStringLiteral(". Then 2 more memos and 2 songs from their menus: ") + QString::number(memosWent) +
                        QStringLiteral(" memos and ") + QString::number(songsWent) +
                        QStringLiteral(" songs went, the question showed ") + QString::number(questions) +
                        QStringLiteral(" time in ") + QString::number(removals) +
                        QStringLiteral(" removals, every one could be undone (") + QString::number(undoable) +
                        QStringLiteral("), and ") + QString::number(undos) +
                        QStringLiteral(" Ctrl+Zs brought everything back (") + partDTF(restored) +
                        QStringLiteral("); with the setting on again it asks again (") + partDTF(asksAgain) +
                        QLatin1Char(')'),
                    firstHolds && memosWent == 3 && songsWent == 2 && questions == 1 && removals == 5 &&
                        undoable == 5 && restored && asksAgain);
}

} // namespace vellory
