// Where the user starts: the welcome screen, the greeting, or straight into the library;
// the folder scan and the road for imported recordings only.
#include "library/dev_library.h"
#include "library/folder_scan.h"
#include "export/drag_render.h"
#include "export/file_placing.h"
#include "library/recordings_folder.h"
#include "model/app_model.h"
#include "model/arrivals/arrivals_model.h"
#include "model/app_model_private.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/launch_sweep.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "platform/eval_clock.h"
#include "model/import/import_model.h"
#include "model/import/import_scan.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/logger.h"
#include "platform/temp_folder.h"
#include "platform/work_pool.h"
#include "songs/songs_model.h"
#include "store/state_file.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>
#include "model/pool_job.h"

namespace vellory {

namespace {
// Decides which screen the user meets and fills the model for it. launch tries the saved folder,
// then imported recordings, then the welcome screen. A folder goes through scanFolder and imports
// alone through openImportedOnly; both count what is there and lead to the library, the greeting
// or back to the welcome screen. This key is removed when its folder cannot be reopened, proves
// unusable before a sort is saved, or is given up from the greeting.
const QString kBookmarkKey = QStringLiteral("recordingsFolderBookmark");
} // namespace

QCoro::Task<> AppModel::launch()
{
    // Launching happens once: after any other screen is up, a second call returns at once.
    if (m_screen != Screen::starting)
        co_return;
    // This hook and the two below hold a QPointer, since they may be called after the model is
    // gone.
    d->m_player->setCouldNotOpenHook([model = QPointer<AppModel>(this)] {
        if (model)
            model->cornerCards().showToast(QStringLiteral("I couldn't play this memo."));
    });
    d->m_player->setCouldNotStartHook([model = QPointer<AppModel>(this)] {
        if (model)
            model->cornerCards().showToast(QStringLiteral("I couldn't open the sound output, so nothing is playing."));
    });
    // What a drag out tells the user once it has handed its files over.
    setDragMessageHook([model = QPointer<AppModel>(this)](const QString &text) {
        if (model)
            model->cornerCards().showToast(text, 3);
    });
    LaunchSweep::clearTemporaryLeftovers(d->m_clock, d->m_defaults.settingsPath());
    // Folder walks, some perhaps on slow drives: off the main thread.
    workPool().start([launchedAt = processStartTime(), settings = d->m_defaults.settingsPath()] {
        LaunchSweep::clearFileLeftovers(launchedAt, settings);
    });
    // A self-check build may be pointed at a folder of test recordings.
    applyDevLibrary();
    // This setting goes ahead of a saved folder and of imports, and neither is looked at.
    if (d->m_defaults.boolValue(QStringLiteral("showWelcome"))) {
        setScreen(Screen::welcome);
        co_return;
    }
    if (const std::optional<QString> folder = resolveRecordingsBookmark()) {
        setFolder(*folder);
        appLogger().log("Launch: using saved bookmark, skipping welcome");
        co_await scanFolder(true);
        co_return;
    }
    // Reached when a bookmark is stored but did not resolve. It is removed so that the next launch
    // does not fail on it again, and the user is told why the choice is needed once more.
    if (hasRecordingsBookmark()) {
        d->m_defaults.remove(kBookmarkKey);
        setMessage(QStringLiteral("I couldn't reopen the folder you chose last time. Please choose it again."));
        setScreen(Screen::welcome);
        co_return;
    }
    if (!importModel().sources().isEmpty()) {
        co_await openImportedOnly(true);
        co_return;
    }
    setScreen(Screen::welcome);
}

QCoro::Task<> AppModel::useChosenFolder(QString folder)
{
    setMessage(std::nullopt);
    // Saved before the folder is set, so a failure leaves the model's current folder as it was.
    const Result<QByteArray> saved = saveRecordingsBookmark(folder);
    if (!saved) {
        appLogger().error("Bookmark save failed: %{public}s", saved.error());
        setMessage(QStringLiteral("I couldn't keep access to that folder. Please try again."));
        co_return;
    }
    // The folder as the bookmark gives it back is preferred, as that is what later launches will
    // use; the picked path serves if it does not resolve.
    setFolder(resolveRecordingsBookmark().value_or(folder));
    co_await scanFolder(false);
}

QCoro::Task<> AppModel::addVoiceMemosFolder(QString picked)
{
    if (hasVoiceMemosFolder())
        co_return;
    // Only an app living on imports alone needs the switch below. Without that, this is an
    // ordinary first choice of folder.
    if (!m_importOnly) {
        co_await useChosenFolder(picked);
        co_return;
    }
    const Result<QByteArray> saved = saveRecordingsBookmark(picked);
    if (!saved) {
        appLogger().error("Bookmark save failed: %{public}s", saved.error());
        // The user is inside the app: a toast, not a first-screen message.
        cornerCards().showToast(QStringLiteral("I couldn't keep access to that folder. Please try again."), 3);
        co_return;
    }
    const QString folder = resolveRecordingsBookmark().value_or(picked);
    setFolder(folder);
    setImportOnly(false);
    // The stand-in folder's watcher goes; the Recordings folder is watched from now on.
    d->m_arrivals->forgetLibraryWatcher();
    // A new watcher is set up only if the library was being watched before.
    if (d->m_libraryWatched)
        d->m_arrivals->watchLibrary(folder);
    d->m_arrivals->setImportSkips({});
    co_await refreshLibrary(true, false, true);
}

QCoro::Task<std::pair<int, QMap<QString, int>>> AppModel::countImportedRecordings()
{
    if (d->m_services.countImported) {
        // The function is copied so that the job holds its own and need not touch the model while
        // running.
        auto count = d->m_services.countImported;
        auto job = poolJob([count] { return count(); });
        co_return co_await job;
    }
    // The sources' folders resolve here; their listing runs off the main thread.
    QList<std::pair<QString, ImportSource>> places;
    for (const ImportSource &source : importModel().sources()) {
        if (const std::optional<QString> folder = source.folder())
            places.append({*folder, source});
    }
    // The time is read once here, so all sources are scanned against the same moment.
    auto job = poolJob([places, now = clock().now()] {
        std::pair<int, QMap<QString, int>> counted;
        for (const auto &[folder, source] : places) {
            // A folder that cannot be listed gives nothing and is passed over; the other sources
            // still count.
            const std::optional<QList<Memo>> memos = scanImportFolder(folder, source, nullptr, nullptr, now);
            if (!memos)
                continue;
            counted.first += int(memos->size());
            // Lower case puts "M4A" and "m4a" under one type.
            for (const Memo &memo : *memos)
                ++counted.second[QFileInfo(memo.url).suffix().toLower()];
        }
        return counted;
    });
    co_return co_await job;
}

QCoro::Task<> AppModel::scanFolder(bool fromSavedBookmark)
{
    if (!m_folder)
        co_return;
    // Copied out because the model's folder may change, or the model go away, while the jobs below
    // run.
    const QString folder = *m_folder;
    auto scanner = d->m_services.scanFolder;
    auto scanJob = poolJob([scanner, folder] { return scanner(folder); });
    QPointer<AppModel> self(this);
    const Result<FolderScan> scan = co_await scanJob;
    // Each wait in this method is followed by this test, as the model may have been destroyed
    // meanwhile.
    if (!self)
        co_return;
    // With a saved sort the folder is the user's library: an unmounted share or an empty
    // listing keeps it (and its bookmark) for the next launch to try again.
    const auto forgetFolder = [this] {
        if (sortFileExists())
            return;
        d->m_defaults.remove(kBookmarkKey);
        setFolder(std::nullopt);
    };
    if (!scan) {
        appLogger().error("Scan failed. fromSavedBookmark: %{bool,public}d error: %{public}s", fromSavedBookmark,
                          scan.error());
        forgetFolder();
        setMessage(QStringLiteral("I couldn't read that folder. Please choose the Recordings folder again."));
        setScreen(Screen::welcome);
        co_return;
    }
    const int audio = int(scan->audioFiles.size());
    appLogger().log("Scan ok. fromSavedBookmark: %{bool,public}d audio files: %{public}ld audio types: %{public}s "
                    "everything: %{public}s databases: %{public}s",
                    fromSavedBookmark, qint64(audio), describeTally(scan->audioExtensions),
                    describeTally(scan->allExtensions), scan->databaseNames.join(QLatin1Char(',')));
    int imported = 0;
    QMap<QString, int> importedTypes;
    // Imports are counted only when the folder has no audio of its own, to tell an empty start
    // from one with imported recordings.
    if (audio == 0) {
        const auto counted = co_await countImportedRecordings();
        if (!self)
            co_return;
        imported = counted.first;
        importedTypes = counted.second;
    }
    // Nothing in the folder and nothing imported: the choice is dropped unless a sort is saved,
    // and the user is asked again.
    if (audio + imported == 0) {
        forgetFolder();
        setMessage(QStringLiteral("I couldn't find any voice memos in that folder. Please choose the Recordings folder."));
        setScreen(Screen::welcome);
        co_return;
    }
    setFileTypeNote(describeTally(audio > 0 ? scan->audioExtensions : importedTypes));
    auto countDeleted = d->m_services.countRecentlyDeleted;
    auto deletedJob = poolJob([countDeleted, folder] { return countDeleted(folder); });
    const int deleted = co_await deletedJob;
    if (!self)
        co_return;
    d->m_recentlyDeleted->setRecentlyDeletedCount(deleted);
    d->m_scanTotal = audio;
    // Held at 0 in case more deleted recordings are counted than audio files were found.
    const int visible = std::max(0, audio - deleted);
    const bool includeDeleted = d->m_defaults.boolValue(QStringLiteral("includeRecentlyDeleted"));
    // With 40 audio files, 3 of them deleted, and no imports, the count is 37, or 40 if deleted
    // ones are included. It must be set before the next line, which takes the imports off it
    // again.
    setCount(imported + (includeDeleted ? audio : visible));
    setVoiceMemoCount(m_count - imported);
    // An evaluation run measures a first launch without anyone at the greeting.
    if ((sortFileExists() && !d->m_defaults.boolValue(QStringLiteral("showGreeting"))) || evalReportIsOn()) {
        co_await loadLibraryAndSongs();
        co_return;
    }
    // If 3 files were found and all 3 are deleted, nothing is visible: unless deleted ones are
    // included, the user goes to the song screen with the looks-empty notice instead of a
    // greeting.
    if (visible + imported > 0 || deleted < 1 || includeDeleted) {
        setScreen(Screen::greeting);
    } else {
        setScreen(Screen::songs);
        d->m_recentlyDeleted->setShowingLooksEmpty(true);
    }
}

QCoro::Task<> AppModel::openImportedOnly(bool atLaunch)
{
    if ((m_folder && !m_importOnly) || importModel().sources().isEmpty())
        co_return;
    QPointer<AppModel> self(this);
    const auto [total, types] = co_await countImportedRecordings();
    if (!self)
        co_return;
    if (total == 0) {
        // On a first run, sources that are there and empty go; one out of reach stays for
        // the next try.
        if (!sortFileExists()) {
            ImportSources kept;
            for (const ImportSource &source : importModel().sources()) {
                // The dropped source is let go without looking at its folder.
                if (source.kind == ImportSource::Kind::dropped)
                    continue;
                const std::optional<QString> place = source.folder();
                // The folder is there and the count found nothing in it, so the source goes. One
                // that does not resolve or is not mounted fails this test and is kept.
                if (place && QFileInfo(*place).isDir())
                    continue;
                kept.append(source);
            }
            // The list is written back only if something was left out.
            if (kept.size() != importModel().sources().size())
                importModel().replaceSources(kept);
        }
        // At launch nobody has just picked a folder, so the welcome screen comes up without a
        // complaint.
        if (!atLaunch)
            setMessage(QStringLiteral("I couldn't find any recordings there. Try another folder."));
        setScreen(Screen::welcome);
        co_return;
    }
    // The rest of the model expects a folder, so an otherwise unused one in the app's data folder
    // stands in, and the import-only mark tells it from a real one.
    const QString place = dataFolder() + QStringLiteral("/No Voice Memos");
    QDir().mkpath(place);
    setFolder(place);
    setImportOnly(true);
    setMessage(std::nullopt);
    setCount(total);
    setFileTypeNote(describeTally(types));
    appLogger().log("Launch: no Voice Memos folder, %{public}ld imported recordings in %{public}ld places", qint64(total),
                    qint64(importModel().sources().size()));
    // With a saved sort the greeting is skipped, unless the setting asks for it.
    if (sortFileExists() && !d->m_defaults.boolValue(QStringLiteral("showGreeting"))) {
        co_await loadLibraryAndSongs();
        co_return;
    }
    setScreen(Screen::greeting);
}

void AppModel::greetingNotNow()
{
    // Once loading has begun from the greeting, this choice no longer applies.
    if (m_screen != Screen::greeting || m_isLoadingSongs)
        return;
    // Marks the memos as waiting to be sorted; startBuilding clears this when the sort does begin.
    d->m_arrivals->setSortWaiting(true);
    storeTab(AppTab::home);
    setShowingSongPage(false);
    setScreen(Screen::songs);
    appLogger().log("Greeting: not now. Home is open with %{public}ld memos waiting", qint64(m_count));
}

void AppModel::greetingChooseDifferentFolder()
{
    if (m_screen != Screen::greeting || m_isLoadingSongs || m_laterMessage)
        return;
    if (m_importOnly) {
        // Asked before the list is emptied below, since the dropped source is found through that
        // list.
        if (importModel().droppedSource())
            trashImportedFiles();
        importModel().replaceSources({});
        setImportOnly(false);
    } else {
        // Without this the next launch would open the same folder again.
        d->m_defaults.remove(kBookmarkKey);
    }
    // From here on, what the scan set is put back to its empty state, so that the next choice does
    // not start with old counts or notes.
    setFolder(std::nullopt);
    setCount(0);
    d->m_scanTotal = 0;
    d->m_recentlyDeleted->setRecentlyDeletedCount(0);
    setFileTypeNote(QString());
    setMessage(std::nullopt);
    d->m_arrivals->setSortWaiting(false);
    setScreen(Screen::welcome);
    appLogger().log("Greeting: choose a different folder. Back on the first screen");
}

QCoro::Task<> AppModel::startOver()
{
    // Follows the order used at launch, but an import-only run skips the bookmark and goes
    // straight to its sources. A bookmark that does not resolve is left stored here.
    if (!m_importOnly) {
        if (const std::optional<QString> folder = resolveRecordingsBookmark()) {
            setFolder(*folder);
            co_await scanFolder(true);
            co_return;
        }
    }
    // Passing true keeps the "no recordings" message away, as at launch.
    if (!importModel().sources().isEmpty()) {
        co_await openImportedOnly(true);
        co_return;
    }
    setScreen(Screen::welcome);
}

} // namespace vellory
