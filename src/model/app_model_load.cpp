// Reading the library and the saved sort into a working app, and reading it again later.
#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "analysis/listening/listener_plan.h"
#include "library/arrival_trace.h"
#include "model/app_model_private.h"
#include "model/listening/listening_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/firstrun/first_run_model.h"
#include "model/arrivals/arrivals_model.h"
#include "model/launch_examples_hook.h"
#include "model/tidy/tidy_model.h"
#include "model/import/import_model.h"
#include "model/clock_sleep.h"
#include "model/firstrun/first_run.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "model/connections/connections_model.h"
#include "model/relations/relations_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/pool_job.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/logger.h"
#include "platform/sort_press_timeline.h"
#include "songs/songs_model.h"
#include "store/state_file.h"

#include <QFileInfo>
#include <QPointer>
#include <algorithm>
#include <utility>

namespace vellory {

namespace {
const QString kBookmarkKey = QStringLiteral("recordingsFolderBookmark");
constexpr qint64 kRefreshFailureLogGapMs = 60'000;
constexpr int kIdleChecks = 1200;
constexpr qint64 kIdleCheckMs = 50;
constexpr int kScreenUpChecks = 20;
constexpr qint64 kScreenUpCheckMs = 10;
constexpr qint64 kScreenUpFrameMs = 17;
// While the Voice Memos list can't be read, how long before it is tried again.
constexpr qint64 kListRetryMs = 60'000;

SongsModel::LibraryRead listRead(const std::optional<QString> &unreadBecause)
{
    return unreadBecause ? SongsModel::LibraryRead::failed : SongsModel::LibraryRead::complete;
}

// "I couldn't read the Voice Memos list: no space left on device."
QString listUnreadLine(QString why)
{
    if (why.size() > 1 && why[0].isUpper() && why[1].isLower())
        why[0] = why[0].toLower();
    if (!why.endsWith(QLatin1Char('.')))
        why += QLatin1Char('.');
    return QStringLiteral("I couldn't read the Voice Memos list: ") + why;
}

QSet<QString> memoIDsOfSort(const SortState &sort)
{
    QSet<QString> ids(sort.looseIDs.begin(), sort.looseIDs.end());
    for (const Song &song : sort.songs)
        ids.unite(QSet<QString>(song.memoIDs.begin(), song.memoIDs.end()));
    return ids;
}

// The self-check switch of the old way: the load or refresh that brings in a first run an
// import or a drop began onto an empty Home neither wires the Listener nor watches.
bool leavesImportedFirstRunUnwired(const Defaults &defaults)
{
    return defaults.switchOn(QStringLiteral("devOldFinishUnwired"));
}

QSet<QString> restoredFrom(const QStringList &saved, const QHash<QString, Memo> &present)
{
    QSet<QString> ids;
    for (const QString &id : saved)
        if (present.contains(id))
            ids.insert(id);
    return ids;
}
// While the Voice Memos list or the saved sort can't be read, they are read again in a while:
// nothing in the folder need change for them to read (space freed elsewhere, a descriptor free).
void readAgainSoon(AppModel &app, AppModelPrivate &d)
{
    if (d.m_listRetryDue || !(d.m_listUnread || d.m_sortUnread))
        return;
    d.m_listRetryDue = true;
    d.m_clock.schedule(
        kListRetryMs,
        [&app, &d] {
            d.m_listRetryDue = false;
            if (d.m_listUnread || d.m_sortUnread)
                app.refreshLibrary(true, false, false);
        },
        &app);
}

// After each read of the library: while the Voice Memos list can't be read, the user is told
// once and the read is tried again (the reads meanwhile leave the sort as it was).
void noteVoiceMemosList(AppModel &app, AppModelPrivate &d, const std::optional<QString> &unreadBecause)
{
    d.m_listUnread = unreadBecause;
    if (!unreadBecause) {
        d.m_listUnreadTold = false;
    } else if (!d.m_listUnreadTold) {
        d.m_listUnreadTold = true;
        appLogger().error("Voice Memos list not read (%{public}s): the songs keep their memos until it reads",
                          *unreadBecause);
        app.cornerCards().showToast(listUnreadLine(*unreadBecause), 8);
    }
    readAgainSoon(app, d);
}

} // namespace

QCoro::Task<> AppModel::loadLibraryAndSongs()
{
    const bool begunByImport = std::exchange(d->m_loadBegunByImport, false);
    if (!m_folder || m_isLoadingSongs)
        co_return;
    const bool sortExisted = sortFileExists();
    // The self-check's old way: a first run an import began is left with nobody to hear its end.
    const bool leaveUnwired = begunByImport && !sortExisted && leavesImportedFirstRunUnwired(d->m_defaults);
    // Loading before the songs screen comes up, so what watches the screen never takes the
    // list still unread for the library's songs.
    setIsLoadingSongs(true);
    // A first build left on its building screen comes back after the read, not inside.
    if (sortExisted && !d->m_firstRun->shouldResumeBuilding())
        setScreen(Screen::songs);
    const int generation = d->m_buildGeneration;
    const auto finish = [this] {
        d->m_firstRun->setFirstRunLoading(false);
        setIsLoadingSongs(false);
    };
    // The stem model loads while the library is read; the Listener starts only once it was asked for.
    QFuture<void> stemWarmUp = d->m_services.warmStemModel ? poolJob(d->m_services.warmStemModel) : QFuture<void>();
    if (!sortExisted && m_screen != Screen::sorting) {
        d->m_firstRun->setSortingScreenShown(false);
        d->m_firstRun->setFirstRunLoading(true);
        d->m_firstRun->startBuilding();
        // The building screen paints before the read takes the machine: a few short waits on
        // the model's clock until it says it is up, then one frame more. Only a screen that
        // will show is waited for, so a model without one (or a hidden window) reads at once.
        if (const BuildingScreen *screen = d->m_firstRun->buildingScreen(); screen && screen->willShow()) {
            for (int check = 0; check < kScreenUpChecks && !d->m_firstRun->sortingScreenShown(); ++check)
                co_await ClockSleep{d->m_clock, kScreenUpCheckMs, this};
            co_await ClockSleep{d->m_clock, kScreenUpFrameMs, this};
        }
    }

    noteSortPressMoment(QStringLiteral("screen up"));
    QSet<QString> known;
    const std::optional<SortState> saved = loadStateFile<SortState>(QStringLiteral("sort.json"));
    if (saved)
        known = memoIDsOfSort(*saved);
    // Still there, so not set aside: it couldn't be read this time, and is read again later.
    d->m_sortUnread = sortExisted && !saved && sortFileExists();

    const QString folder = *m_folder;
    auto reader = d->m_services.readLibrary;
    auto readJob = poolJob([reader, folder, known] { return reader(folder, known); });
    QPointer<AppModel> self(this);
    Result<MemoLibrary::LoadResult> read = co_await readJob;
    if (!self)
        co_return; // the model went while the library was read
    if (d->m_buildGeneration != generation) {
        finish();
        co_return;
    }
    // A first sort made without the list would know every memo by its file name for good.
    const bool firstRunUnread = read && read->listUnreadBecause && !sortExisted;
    if (!read || firstRunUnread) {
        appLogger().error("Songs failed: %{public}s", read ? *read->listUnreadBecause : read.error());
        setMessage(read ? listUnreadLine(*read->listUnreadBecause) : QStringLiteral("I couldn't read the memos. Please try again."));
        if (!sortExisted)
            d->m_defaults.remove(QStringLiteral("firstRunStage"));
        if (m_screen != Screen::songs) {
            // A saved sort means this is the user's library: keep it for the next try; so is a
            // folder whose list could only not be read this time.
            if (!sortFileExists() && !firstRunUnread) {
                d->m_defaults.remove(kBookmarkKey);
                setFolder(std::nullopt);
            }
            setScreen(Screen::welcome);
        }
        finish();
        co_return;
    }

    noteSortPressMoment(QStringLiteral("library read"));
    noteVoiceMemosList(*this, *d, read->listUnreadBecause);
    d->m_lastUnsettled = read->unsettled;
    if (!sortExisted)
        d->m_arrivals->holdForFirstBuild(read->unsettled);
    setWithoutRecording(read->withoutRecording);
    ++d->m_libraryReads;
    setLastChecked(d->m_clock.now());
    QList<Memo> memos = read->memos;
    d->m_recentlyDeleted->applyRecentlyDeletedRule(memos, known);
    const QList<Memo> imported = co_await importModel().scanImportSources(memos, known);
    if (!self)
        co_return;
    noteSortPressMoment(QStringLiteral("imports read"));
    if (d->m_buildGeneration != generation) {
        finish();
        co_return;
    }
    setVoiceMemoCount(int(memos.size()));
    memos += imported;

    const std::optional<QStringList> removed = loadStateFile<QStringList>(QStringLiteral("removed.json"));
    d->m_songs->setRemovedIDs(removed ? QSet<QString>(removed->begin(), removed->end()) : QSet<QString>{});

    std::optional<SortState> firstSort;
    if (!sortFileExists()) {
        auto group = d->m_services.groupFirstSort;
        auto sortJob = poolJob([group, memos] { return group(memos); });
        firstSort = co_await sortJob;
        if (!self)
            co_return;
    }
    noteSortPressMoment(QStringLiteral("sorted"));
    if (d->m_buildGeneration != generation) {
        finish();
        co_return;
    }

    // A read without the Voice Memos list says nothing of which memos are gone: the sort stays.
    const QStringList newIDs = d->m_songs->takeInLibrary(memos, firstSort, listRead(d->m_listUnread));
    d->m_songs->takeInDamage();
    d->m_libraryLoaded = true;
    noteSortPressMoment(QStringLiteral("loaded"));
    d->m_arrivals->pruneAutoSorted();
    tidyModel().repairNames();
    const QHash<QString, Memo> &present = d->m_songs->memos();
    // Marks of memos out of sight for now stay for when they are read again.
    if (!present.isEmpty() && !d->m_listUnread) {
        QSet<QString> kept = d->m_songs->removedIDs();
        for (auto it = present.cbegin(); it != present.cend(); ++it)
            kept.insert(it.key());
        d->m_newMemos.keepOnly(kept);
    }
    const QSet<QString> arrivals = restoredFrom(d->m_defaults.value(QStringLiteral("waitingArrivals")).toStringList(), present);
    if (!d->m_arrivals->arrivals().contains(arrivals))
        d->m_arrivals->setArrivals(d->m_arrivals->arrivals() | arrivals);
    const QSet<QString> autoNames =
        restoredFrom(d->m_defaults.value(QStringLiteral("waitingAutoNames")).toStringList(), present);
    if (!d->m_pendingAutoNames.contains(autoNames))
        setPendingAutoNames(d->m_pendingAutoNames | autoNames);

    seedDoneMomentShown(int(d->m_songs->allMemos().size()), int(d->m_songs->state().songs.size()), d->m_defaults);

    if (sortExisted && !newIDs.isEmpty())
        d->m_arrivals->takeInNewMemos(newIDs, false);
    if (!d->m_libraryWatched && !leaveUnwired) {
        d->m_libraryWatched = true;
        d->m_arrivals->watchLibrary(folder);
        // A job of its own on the main thread, after the load's turn.
        QMetaObject::invokeMethod(this, [this] { loadCachedWaveforms(); }, Qt::QueuedConnection);
    }

    if (d->m_defaults.boolValue(QStringLiteral("showNewMemos"))) {
        d->m_arrivals->setNewMemosPreview(true);
        QStringList shown;
        for (const Memo &memo : d->m_songs->allMemos().mid(0, 4))
            shown.append(memo.id);
        d->m_arrivals->setNewMemoIDs(shown);
        d->m_arrivals->setNewMemoMatches(d->m_songs->matchMemosByName(shown, true));
        d->m_arrivals->setShowingNewMemos(true);
    }
    if (d->m_defaults.boolValue(QStringLiteral("showProgressStrip"))) {
        ListenProgress madeUp;
        madeUp.phase = ListenProgress::Phase::Heavy;
        madeUp.done = 139;
        madeUp.total = std::max(1, int(d->m_songs->allMemos().size()));
        madeUp.fraction = 0.57;
        d->m_listener->setProgressForChecks(madeUp);
    }
    noteSortPressMoment(QStringLiteral("watching"));
    if (stemWarmUp.isValid()) {
        co_await stemWarmUp;
        if (!self)
            co_return;
        if (d->m_buildGeneration != generation) {
            finish();
            co_return;
        }
    }

    const bool resumed = sortExisted && d->m_firstRun->resumeFirstRun();
    if (!sortExisted && m_screen != Screen::sorting)
        d->m_firstRun->startBuilding();
    if (sortExisted && d->m_defaults.boolValue(QStringLiteral("showSorting"))) {
        d->m_firstRun->setSortingPreview(true);
        d->m_firstRun->setSortingStarted(d->m_clock.now());
        setScreen(Screen::sorting);
    }
    noteSortPressMoment(QStringLiteral("screen set"));
    d->m_cornerCards->startWatchingUse();
    d->m_recentlyDeleted->startDeletedWarningTimer();
    noteSortPressMoment(QStringLiteral("watchers"));
    if (d->m_defaults.boolValue(QStringLiteral("showWhatHappened")))
        d->m_clock.schedule(400, [this] { d->m_navigation->setShowingWhatHappened(true); }, this);

    const QList<SongsModel::SidebarItem> sidebar = d->m_songs->sidebarItems();
    QList<SongsModel::SidebarItem> songsOnly;
    for (const auto &item : sidebar)
        if (item.id != SongsModel::looseIdeasID())
            songsOnly.append(item);
    std::stable_sort(songsOnly.begin(), songsOnly.end(), [](const auto &a, const auto &b) { return a.count > b.count; });
    QStringList biggest;
    for (qsizetype i = 0; i < std::min<qsizetype>(10, songsOnly.size()); ++i)
        biggest.append(songsOnly[i].name + QLatin1Char(' ') + QString::number(songsOnly[i].count));
    appLogger().log("Songs ok. memos: %{public}ld titles from database: %{public}ld saved sort loaded: "
                    "%{bool,public}d new memos: %{public}ld songs: %{public}ld loose: %{public}ld biggest: %{public}s",
                    qint64(memos.size()), qint64(read->titlesFromDatabase), sortExisted, qint64(newIDs.size()),
                    qint64(std::max<qsizetype>(0, sidebar.size() - 1)),
                    qint64(sidebar.isEmpty() ? 0 : sidebar.last().count), biggest.join(QStringLiteral(", ")));
    noteSortPressMoment(QStringLiteral("logged"));
    if (leaveUnwired)
        d->m_firstRunLeftUnwired = true;
    else
        d->m_listening->wireListener();
    d->m_listener->start(memos, folder, std::nullopt);
    noteSortPressMoment(QStringLiteral("listener started"));
    if (d->m_defaults.boolValue(QStringLiteral("exportSelfTest")) && launchExamples())
        launchExamples()(*this);
    if (resumed)
        d->m_firstRun->showWelcomeBack();
    finish();
}

QCoro::Task<bool> AppModel::waitUntilIdle()
{
    for (int check = 0; check < kIdleChecks; ++check) {
        if (!d->m_refreshing && !m_isLoadingSongs)
            co_return true;
        const ClockSleep pause{d->m_clock, kIdleCheckMs, this};
        co_await pause;
    }
    co_return !d->m_refreshing && !m_isLoadingSongs;
}

void AppModel::logRefreshFailure(const QString &error)
{
    // A read that keeps failing (an unmounted share) is told once a minute, not at every try.
    const qint64 now = d->m_clock.elapsedMs();
    if (d->m_lastRefreshFailureLogMs && now - *d->m_lastRefreshFailureLogMs < kRefreshFailureLogGapMs)
        return;
    d->m_lastRefreshFailureLogMs = now;
    appLogger().error("Library refresh failed: %{public}s", error);
}

QCoro::Task<QStringList> AppModel::refreshLibrary(bool waitForIdle, bool dropped, bool imported)
{
    QPointer<AppModel> alive(this);
    if (waitForIdle)
        co_await waitUntilIdle();
    if (!alive)
        co_return QStringList{};
    if (!(m_screen == Screen::songs || waitForIdle) || m_isLoadingSongs || d->m_refreshing)
        co_return QStringList{};
    if (!m_folder)
        co_return QStringList{};
    // Until the library was read once, merging would take every memo as new against an
    // empty sort: read it the launch's way instead.
    if (!d->m_libraryLoaded) {
        d->m_loadBegunByImport = dropped || imported;
        co_await loadLibraryAndSongs();
        co_return QStringList{};
    }
    d->m_refreshing = true;
    // Once left unwired, the rest of that run's reads leave it so, or the end would be heard.
    const bool leaveUnwired = d->m_firstRunLeftUnwired ||
                              ((dropped || imported) && d->m_songs->allMemos().isEmpty() && leavesImportedFirstRunUnwired(d->m_defaults));
    d->m_firstRunLeftUnwired = leaveUnwired;
    if (!leaveUnwired)
        d->m_listening->wireListener();
    if (!d->m_libraryWatched && !leaveUnwired) {
        d->m_libraryWatched = true;
        d->m_arrivals->watchLibrary(*m_folder);
        d->m_recentlyDeleted->startDeletedWarningTimer();
    }

    QSet<QString> known = memoIDsOfSort(d->m_songs->state());
    for (auto it = d->m_songs->memos().cbegin(); it != d->m_songs->memos().cend(); ++it)
        known.insert(it.key());
    const QString folder = *m_folder;
    auto reader = d->m_services.readLibrary;
    auto readJob = poolJob([reader, folder, known] { return reader(folder, known); });
    QPointer<AppModel> self(this);
    Result<MemoLibrary::LoadResult> read = co_await readJob;
    if (!self)
        co_return QStringList{};
    if (!read) {
        logRefreshFailure(read.error());
        d->m_refreshing = false;
        co_return QStringList{};
    }
    noteVoiceMemosList(*this, *d, read->listUnreadBecause);
    d->m_lastUnsettled = read->unsettled;
    setWithoutRecording(read->withoutRecording);
    ++d->m_libraryReads;
    setLastChecked(d->m_clock.now());
    QSet<QString> present;
    for (auto it = d->m_songs->memos().cbegin(); it != d->m_songs->memos().cend(); ++it)
        present.insert(it.key());
    QList<Memo> memos = read->memos;
    d->m_recentlyDeleted->applyRecentlyDeletedRule(memos, present);
    setVoiceMemoCount(int(memos.size()));
    memos += co_await importModel().scanImportSources(memos, present);
    if (!self)
        co_return QStringList{};

    // The user's sort, unread at the launch, is taken in as the launch would as soon as it reads.
    const bool sortReadNow = d->m_sortUnread && loadStateFile<SortState>(QStringLiteral("sort.json"));
    if (sortReadNow)
        d->m_sortUnread = false;
    const QStringList newIDs = sortReadNow ? d->m_songs->takeInLibrary(memos, std::nullopt, listRead(d->m_listUnread))
                                           : d->m_songs->takeInRefresh(memos, listRead(d->m_listUnread));
    d->m_songs->takeInDamage();
    d->m_arrivals->pruneAutoSorted();
    const QHash<QString, Memo> &held = d->m_songs->memos();
    if (arrivalTraceOn())
        for (const QString &id : newIDs)
            if (const auto memo = held.constFind(id); memo != held.cend())
                recordTakenIn(QFileInfo(memo->url).fileName());
    if (d->m_player->currentID() && !held.contains(*d->m_player->currentID()))
        d->m_player->unload();
    QSet<QString> ticked = d->m_songs->selectedMemoIDs();
    const qsizetype tickedBefore = ticked.size();
    for (auto it = ticked.begin(); it != ticked.end();)
        it = held.contains(*it) ? std::next(it) : ticked.erase(it);
    if (ticked.size() != tickedBefore)
        d->m_songs->setSelectedMemoIDs(ticked);
    if (m_detail && m_detail->kind == Detail::Kind::memo && !held.contains(m_detail->memoID))
        setDetail(std::nullopt);
    if (!newIDs.isEmpty())
        tidyModel().repairNames();

    if (!read->unsettled.isEmpty())
        d->m_arrivals->pokeArrivals();

    QList<Memo> candidates;
    for (const Memo &memo : memos)
        if (!dropped || newIDs.contains(memo.id))
            candidates.append(memo);
    const bool needsListening = std::any_of(candidates.begin(), candidates.end(), [this](const Memo &m) {
        return !d->m_listener->keptLabels().contains(m.id) && isListenedTo(m);
    });
    const QSet<QString> newSet(newIDs.cbegin(), newIDs.cend());
    if (needsListening) {
        d->m_relations->connections().settleExistingMemos(newSet);
        d->m_listener->start(candidates, folder, dropped ? std::optional<int>(int(candidates.size())) : std::nullopt);
        if (newIDs.isEmpty()) {
            // The Listener's finish settles the arrivals.
            d->m_refreshing = false;
            co_return QStringList{};
        }
    } else {
        if (dropped) {
            d->m_relations->connections().settleExistingMemos(newSet);
            checkDroppedConnections();
        }
        if (newIDs.isEmpty()) {
            d->m_arrivals->settleArrivalsStep();
            d->m_refreshing = false;
            co_return QStringList{};
        }
    }
    QStringList takenIn = newIDs;
    if (dropped && importModel().dropHasTarget()) {
        // A drop aimed at a song: its own new memos go there, the rest the usual way.
        const QStringList filed = importModel().droppedOntoTarget(newIDs);
        importModel().fileDroppedMemos(filed, *importModel().dropTarget());
        takenIn.removeIf([&](const QString &id) { return filed.contains(id); });
    }
    if (!takenIn.isEmpty())
        d->m_arrivals->takeInNewMemos(takenIn, dropped || imported);
    if (!needsListening) {
        // The first build's Listener gets its run even when nothing new needs listening, so
        // its finish moves the build on.
        if (d->m_listener->isIdle() && m_screen == Screen::sorting && d->m_firstRun->firstListen())
            d->m_listener->start({}, folder, std::nullopt);
        d->m_arrivals->settleArrivalsStep();
    }
    d->m_refreshing = false;
    co_return newIDs;
}

QCoro::Task<> AppModel::checkDroppedConnections()
{
    // Dropped memos already heard: their connections are checked at once.
    QPointer<AppModel> self(this);
    co_await checkConnectionsThenSettle();
    if (!self)
        co_return;
    d->m_listening->raiseConnectionsRound();
}

QCoro::Task<> AppModel::checkConnectionsThenSettle()
{
    QPointer<AppModel> self(this);
    co_await d->m_listening->checkConnectionsStep();
    if (!self)
        co_return;
    d->m_listening->markConnectionsSettledStep();
}

QCoro::Task<> AppModel::sortIfWaiting()
{
    if (!d->m_arrivals->sortWaiting() || m_screen != Screen::songs || m_isLoadingSongs)
        co_return;
    co_await d->m_recentlyDeleted->askAboutRecentlyDeleted();
}

void AppModel::sortAgainFromScratch()
{
    // Memos out of sight while the Voice Memos list can't be read would leave the sort for good.
    if (d->m_listUnread) {
        cornerCards().showToast(listUnreadLine(*d->m_listUnread), 8);
        return;
    }
    ConnectionsFile file = d->m_relations->connectionsFile();
    file.settled.reset();
    d->m_relations->setConnectionsFile(file);
    file.connections.clear();
    d->m_relations->setConnectionsFile(file);
    saveStateFile(d->m_relations->connectionsFile(), QStringLiteral("connections.json"));
    setDetail(std::nullopt);
    const QList<Song> oldSongs = d->m_songs->state().songs;
    // A big change on the user's behalf: its card offers the Undo.
    tidyModel().withBigChangeCard(QStringLiteral("Sorted again from scratch."), [this] { d->m_songs->sortAgainFromScratch(); });
    d->m_songsPage->carrySongExtras(oldSongs);
    d->m_songsPage->carrySongIDs(oldSongs);
    // A fresh connections pass over the new songs.
    checkConnectionsThenSettle();
}

} // namespace vellory
