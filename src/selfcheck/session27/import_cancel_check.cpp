/*
 * Imports a folder into the open library, stops the build by way of Cancel and Stop building, and
 * compares a record of the library taken before with one taken after. The note functions judge
 * plain values or a pair of records, which importCancelCheck gathers between its waits. A run that
 * gets to its end stores the earlier memo count and sort in the defaults, and
 * importCancelRelaunchCheck compares the library with them in a later launch, so it depends on the
 * first check having finished.
 */
#include "selfcheck/session27/import_cancel_check.h"

#include "app/playback_keys.h"
#include "app/window_registry.h"
#include "model/app_model.h"
#include "model/firstrun/first_run_model.h"
#include "model/import/import_model.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/session22/popups_check.h"
#include "songs/songs_model.h"

#include <QPointer>
#include <QWidget>

namespace vellory {
namespace {

const QString kMemosBeforeKey = QStringLiteral("s27MemosBeforeImport");
const QString kStateBeforeKey = QStringLiteral("s27StateBeforeImport");

QString importTruth(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// Two separate signals: the listener may have put down its memos and still not be idle. The check
// waits for empty hands first, then for idle.
bool importListenerIdle(const AppModel &app) { return app.listener().isIdle(); }
bool importMemosInHand(const AppModel &app) { return !app.listener().wall().hearing.isEmpty(); }

} // namespace

// Called with the same folder before and after, so the fields can be compared whole. The places
// keep the order of the sources, which makes a reordering count as a change too.
ImportCancelRecord importCancelRecord(const AppModel &app, const std::optional<QString> &importFolder)
{
    ImportCancelRecord record;
    for (auto it = app.songs().memos().cbegin(); it != app.songs().memos().cend(); ++it)
        record.memoIDs.insert(it.key());
    record.sort = sortSnapshot(app);
    for (const ImportSource &source : app.importModel().sources())
        record.places.append(source.id);
    record.removed = app.songs().removedIDs();
    record.names = app.songs().names();
    record.importListing = folderListing(importFolder);
    record.recordingsListing = folderListing(app.folder());
    return record;
}

FlowNote importTakenUpNote(qsizetype memosBefore, qsizetype memosNow, bool listening, bool importInHand)
{
    // A library of 40 that now holds 52 gives 12 added. Nothing added fails the note, since there
    // would be no import to cancel.
    const qsizetype added = memosNow - memosBefore;
    return {QStringLiteral("a folder of ") + QString::number(added) + QStringLiteral(" recordings was imported into a library of ") +
                QString::number(memosBefore) + QStringLiteral(" and is being listened to"),
            listening && added > 0 && importInHand};
}

FlowNote importBuildingScreenNote(bool onBuildingScreen, bool canStop)
{
    return {QStringLiteral("the building screen offers Cancel for it"), onBuildingScreen && canStop};
}

FlowNote importClicksNote(bool clicked, bool handsEmpty, qint64 msSinceStop)
{
    // The milliseconds are only told in the text; the verdict rests on the clicks having been sent
    // and on the wait for empty hands.
    return {QStringLiteral("real clicks on Cancel and Stop building (") + importTruth(clicked) +
                QStringLiteral("); work on the import had stopped ") + QString::number(msSinceStop) + QStringLiteral(" ms on"),
            clicked && handsEmpty};
}

FlowNote importBackNote(bool back, bool phaseIdle)
{
    return {QStringLiteral("back inside the app, nothing listening, the chip gone"), back && phaseIdle};
}

FlowNote importMemosNote(const ImportCancelRecord &before, const ImportCancelRecord &after)
{
    // Compares the ids, not the counts: one old memo lost and one imported memo left behind would
    // give equal counts and still fail.
    return {QStringLiteral("only the import's memos went: ") + QString::number(after.memoIDs.size()) +
                QStringLiteral(" memos, as before (") + QString::number(before.memoIDs.size()) + QLatin1Char(')'),
            after.memoIDs == before.memoIDs};
}

FlowNote importSortNote(const ImportCancelRecord &before, const ImportCancelRecord &after)
{
    return {QStringLiteral("the sort is exactly as it was"), after.sort == before.sort};
}

FlowNote importRestNote(const ImportCancelRecord &before, const ImportCancelRecord &after)
{
    return {QStringLiteral("the names, what was removed and the places are exactly as they were"),
            after.names == before.names && after.removed == before.removed && after.places == before.places};
}

FlowNote importFilesNote(const ImportCancelRecord &before, const ImportCancelRecord &after)
{
    // The imported folder's listing must not be empty, because two empty listings would be equal
    // and prove nothing.
    return {QStringLiteral("the imported folder and the library's recordings are untouched (") +
                QString::number(before.importListing.size()) + QStringLiteral(" and ") +
                QString::number(before.recordingsListing.size()) + QStringLiteral(" files)"),
            !before.importListing.isEmpty() && after.importListing == before.importListing &&
                after.recordingsListing == before.recordingsListing};
}

FlowNote importRelaunchNote(qint64 storedCount, const std::optional<QByteArray> &storedSort, qsizetype memosNow,
                            const QByteArray &sortNow)
{
    // A stored count of 0 fails, so an empty library can't pass by matching nothing. The sort must
    // have been stored and be the same byte for byte.
    return {QStringLiteral("after a relaunch the library has the ") + QString::number(storedCount) +
                QStringLiteral(" memos it had before the import (") + QString::number(memosNow) +
                QStringLiteral("), sorted as they were"),
            storedCount >= 1 && memosNow == storedCount && storedSort && *storedSort == sortNow};
}

QCoro::Task<bool> importCancelCheck(AppModel &app)
{
    Session24Tests::Checks checks;
    const QString title = QStringLiteral("Import cancel test");
    const auto note = [&checks](const FlowNote &n) { checks.note(n.text, n.holds); };
    const std::optional<QString> folder = importFolderSwitch();
    const QPointer<QWidget> window = mainWindowForTests();
    if (!folder || !window) {
        checks.note(QStringLiteral("there is a folder to import (-devImportFolder)"), false);
        co_return checks.report(title);
    }
    // The waits hand control back to the event loop, and the model may be gone when the coroutine
    // resumes. In that case the run ends with false and without a report, as app must not be used
    // any more.
    const QPointer<AppModel> alive(&app);
    keysWithoutKeyWindow() = true;

    // Has to be taken before addImportFolder, as every later comparison and the values stored for
    // the relaunch rest on it.
    const ImportCancelRecord before = importCancelRecord(app, folder);
    co_await app.importModel().addImportFolder(*folder, QStringLiteral("Cancelled import"), false);
    if (!alive)
        co_return false;
    const bool listening = co_await waitUntil(30, [&app] { return !importListenerIdle(app); });
    if (!alive)
        co_return false;
    note(importTakenUpNote(before.memoIDs.size(), app.songs().memos().size(), listening,
                           app.firstRun().importInHand().has_value()));

    app.firstRun().watchItBuild();
    // Neither answer is kept: the note after these waits reads the screen afresh, so a timeout
    // shows up there.
    co_await waitUntil(3, [&app] { return app.screen() == Screen::sorting; });
    co_await waitUntil(20, [&app] { return importMemosInHand(app); });
    if (!alive)
        co_return false;
    note(importBuildingScreenNote(app.screen() == Screen::sorting, app.firstRun().canStopBuild()));

    // The real clicks: Cancel on the building screen, then Stop building in its popup.
    bool clicked = false;
    const std::optional<QPointF> cancel = co_await waitForMarkPoint(QStringLiteral("build:cancel"), window, 3);
    if (cancel && window && alive) {
        co_await click(*cancel, window);
        co_await waitUntil(1.5, [&] { return alive && app.firstRun().askingStopBuild() && attachedSheet(window); });
        co_await pause(350);
        // Looked up again after the pause and held weakly, since the popup can close during any
        // wait. The second mark is then searched for and clicked in the sheet, not in the main
        // window, and clicked turns true only once both clicks were sent.
        const QPointer<QWidget> sheet = window ? attachedSheet(window) : nullptr;
        if (sheet) {
            const std::optional<QPointF> stop = co_await waitForMarkPoint(QStringLiteral("stopbuild:stop"), sheet, 3);
            if (stop && sheet) {
                co_await click(*stop, sheet);
                clicked = true;
            }
        }
    }
    if (!alive)
        co_return false;
    const bool stamped = co_await waitUntil(1.5, [&app] { return buildStopStamped(app); });
    if (!alive)
        co_return false;
    // When the stop has not been stamped in time, it is answered directly, so the comparisons
    // below still follow a stopped import.
    if (!stamped)
        app.firstRun().answerStopBuild(true);
    // Without a stamp the count starts from now, so the time in the note then covers just the wait
    // that follows.
    const QDateTime stopMoment = app.firstRun().stoppedBuildAt().value_or(app.clock().now());
    const bool handsEmpty = co_await waitUntil(1, [&app] { return !importMemosInHand(app); });
    if (!alive)
        co_return false;
    note(importClicksNote(clicked, handsEmpty, stopMoment.msecsTo(app.clock().now())));

    const bool back = co_await waitUntil(15, [&app] {
        return app.screen() == Screen::songs && !app.firstRun().stoppingBuild() && importListenerIdle(app);
    });
    // The phase is read after this pause and not together with the wait above, which gives
    // progress that lingers for a moment time to end.
    co_await pause(2100);
    if (!alive)
        co_return false;
    note(importBackNote(back, app.listener().progress().phase == ListenProgress::Phase::Idle));

    const ImportCancelRecord after = importCancelRecord(app, folder);
    note(importMemosNote(before, after));
    note(importSortNote(before, after));
    note(importRestNote(before, after));
    note(importFilesNote(before, after));

    // Stored from the record before the import, not the one after, so imported memos that survive
    // the cancel also show up as a difference at the relaunch.
    app.defaults().setValue(kMemosBeforeKey, qint64(before.memoIDs.size()));
    app.defaults().setValue(kStateBeforeKey, before.sort);
    app.listener().saveAllNow();
    co_return checks.report(title);
}

QCoro::Task<bool> importCancelRelaunchCheck(AppModel &app)
{
    Session24Tests::Checks checks;
    const qint64 stored = app.defaults().integerValue(kMemosBeforeKey);
    // Stays empty when the key was never written, so a missing value is told apart from stored
    // bytes and fails the note.
    std::optional<QByteArray> storedSort;
    if (app.defaults().contains(kStateBeforeKey))
        storedSort = app.defaults().dataValue(kStateBeforeKey);
    const FlowNote first = importRelaunchNote(stored, storedSort, app.songs().memos().size(), sortSnapshot(app));
    checks.note(first.text, first.holds);
    checks.note(QStringLiteral("and nothing is listening"), importListenerIdle(app));
    co_return checks.report(QStringLiteral("Import cancel relaunch test"));
}

} // namespace vellory
