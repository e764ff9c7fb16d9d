// Noticing new and changed recordings while the app runs: the library folder's watcher,
// watched import folders, the 60-second safety net, the app becoming active and a retry for
// files still being written; and what happens to the memos seen for the first time.
#include "model/arrivals/arrivals_model.h"

#include "analysis/listening/listener_plan.h"
#include "model/app_services.h"
#include "model/arrivals/arrival_texts.h"
#include "model/arrivals/arrival_tracker.h"
#include "model/clock_sleep.h"
#include "model/pool_job.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/folder_watcher.h"
#include "platform/logger.h"
#include "songs/songs_model.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaMethod>
#include <QPointer>

namespace vellory {

namespace {
constexpr qint64 kSafetyNetMs = 60'000;
constexpr qint64 kSourceSettleMs = 2'000;
constexpr int kUnsettledChecks = 7'200;
constexpr qint64 kUnsettledCheckMs = 1'000;
constexpr qint64 kArrivalLookMs = 500;
constexpr int kBatchFrom = 20;
} // namespace

void ArrivalsModel::watchLibrary(const QString &folder)
{
    if (!m_watcher) {
        m_watcher = FolderWatcher::start(
            folder,
            [model = QPointer<ArrivalsModel>(this)] {
                if (model)
                    model->pokeArrivals();
            },
            0, m_clock);
    }
    watchSources();
    if (m_safetyNet == 0)
        scheduleSafetyNet();
    if (!m_links.lastUnsettled().isEmpty())
        retryUnsettled();
    if (!m_activeObserved) {
        m_activeObserved = true;
        // The application object tells when the app comes to the front (a GUI application
        // has the signal; a plain core one never becomes active).
        QObject *app = QCoreApplication::instance();
        const int signal = app ? app->metaObject()->indexOfSignal("applicationStateChanged(Qt::ApplicationState)") : -1;
        if (signal >= 0) {
            const QMetaMethod slot =
                metaObject()->method(metaObject()->indexOfSlot("applicationStateChanged(Qt::ApplicationState)"));
            connect(app, app->metaObject()->method(signal), this, slot);
        }
    }
}

void ArrivalsModel::forgetLibraryWatcher() { m_watcher.reset(); }

void ArrivalsModel::applicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive)
        m_links.refreshLibrary(false);
}

void ArrivalsModel::scheduleSafetyNet()
{
    // The real fallback where change events never come (network and FUSE mounts).
    m_safetyNet = m_clock.schedule(
        kSafetyNetMs,
        [this] {
            scheduleSafetyNet();
            safetyNetCheck();
        },
        this);
}

QCoro::Task<> ArrivalsModel::retryUnsettled()
{
    QPointer<ArrivalsModel> self(this);
    for (int check = 0; check < kUnsettledChecks; ++check) {
        if (!self || m_links.lastUnsettled().isEmpty())
            co_return;
        if (m_links.songsScreenIdle()) {
            pokeArrivals();
            co_return;
        }
        const ClockSleep pause{m_clock, kUnsettledCheckMs, this};
        co_await pause;
    }
}

void ArrivalsModel::watchSources()
{
    const QList<WatchedSource> sources = m_links.watchedSources();
    QSet<QUuid> current;
    for (const WatchedSource &source : sources)
        current.insert(source.id);
    std::erase_if(m_sourceWatchers, [&](const auto &entry) { return !current.contains(entry.first); });
    for (const WatchedSource &source : sources) {
        if (!source.watching || m_sourceWatchers.count(source.id) || !source.folder)
            continue;
        std::unique_ptr<FolderWatcher> watcher = FolderWatcher::start(
            *source.folder,
            [model = QPointer<ArrivalsModel>(this)] {
                if (model)
                    model->m_links.refreshLibrary(false);
            },
            kSourceSettleMs, m_clock);
        if (watcher)
            m_sourceWatchers.emplace(source.id, std::move(watcher));
    }
}

void ArrivalsModel::pokeArrivals()
{
    m_arrivalPoked = true;
    if (m_arrivalLoop || !m_links.songsScreenIdle() || !m_links.libraryFolder())
        return;
    arrivalLoop();
}

QCoro::Task<> ArrivalsModel::arrivalLoop()
{
    // Twice a second: list the folder's files the library does not hold, and refresh once
    // some have stopped changing. Ends after two quiet looks with no poke between.
    QPointer<ArrivalsModel> self(this);
    m_arrivalLoop = true;
    const QString folder = *m_links.libraryFolder();
    int quiet = 0;
    for (;;) {
        m_arrivalPoked = false;
        const QSet<QString> known = memoFileNames(m_songs.memos());
        auto listing = poolJob([folder, known] { return listArrivalFiles({folder}, known); });
        const QList<ArrivalFile> files = co_await listing;
        if (!self)
            co_return;
        const ArrivalTracker::Update look = m_arrivalTracker.update(files, m_clock.now());
        if (!look.settled.isEmpty()) {
            co_await m_links.refreshLibrary(true);
            if (!self)
                co_return;
            // Settled but not taken in, and not called unsettled by the read: quiet until
            // they change.
            const QSet<QString> after = memoFileNames(m_songs.memos());
            QList<ArrivalFile> passed;
            for (const ArrivalFile &file : files)
                if (look.settled.contains(file.name) && !after.contains(file.name) &&
                    !m_links.lastUnsettled().contains(file.name))
                    passed.append(file);
            m_arrivalTracker.passOver(passed);
        }
        if (look.unsettled.isEmpty() && m_links.lastUnsettled().isEmpty()) {
            if (++quiet >= 2 && !m_arrivalPoked)
                break;
        } else {
            quiet = 0;
        }
        ++m_arrivalLooks;
        const ClockSleep pause{m_clock, kArrivalLookMs, this};
        co_await pause;
        if (!self)
            co_return;
    }
    m_arrivalLoop = false;
}

QCoro::Task<> ArrivalsModel::safetyNetCheck()
{
    if (!m_links.songsScreenIdle() || !m_links.libraryFolder())
        co_return;
    QStringList folders{*m_links.libraryFolder()};
    for (const WatchedSource &source : m_links.watchedSources())
        if (source.watching && source.folder)
            folders.append(*source.folder);
    auto signatureOf = m_folderSignature;
    auto job = poolJob([signatureOf, folders] { return signatureOf(folders); });
    QPointer<ArrivalsModel> self(this);
    const QString signature = co_await job;
    if (!self)
        co_return;
    if (signature == m_lastSignature && m_links.lastUnsettled().isEmpty()) {
        m_links.setLastChecked(m_clock.now());
        co_return;
    }
    const int readsBefore = m_links.libraryReads();
    co_await m_links.refreshLibrary(false);
    if (!self)
        co_return;
    // A refresh that bailed out (another one running, songs loading, a failed read) must
    // not hide the change from the next check.
    if (m_links.libraryReads() != readsBefore)
        m_lastSignature = signature;
    if (!m_links.lastUnsettled().isEmpty())
        pokeArrivals();
}

void ArrivalsModel::takeInNewMemos(const QStringList &given, bool fromImport)
{
    QStringList memoIDs = given;
    if (!fromImport && !m_heldForFirstBuild.isEmpty()) {
        // Taken in quietly, as the first build took in the rest of the folder.
        memoIDs.removeIf([this](const QString &id) {
            const auto memo = m_songs.memos().constFind(id);
            return memo != m_songs.memos().cend() && m_heldForFirstBuild.remove(QFileInfo(memo->url).fileName());
        });
        if (memoIDs.isEmpty())
            return;
    }
    if (!fromImport && !m_newMemosPreview) {
        // A recording of no length may well be damaged (a file that does not open, an empty
        // one): it is announced once listening has read it and found it whole, never before.
        memoIDs.removeIf([this](const QString &id) {
            const auto memo = m_songs.memos().constFind(id);
            if (memo == m_songs.memos().cend() || !lengthUnknown(*memo))
                return false;
            m_awaitingRead.insert(id);
            return true;
        });
        if (memoIDs.isEmpty())
            return;
    }
    if (!fromImport)
        m_links.markArrived(memoIDs, m_clock.now());
    else if (!m_newMemosPreview)
        m_links.holdImportForFirstRun(memoIDs);
    if (m_newMemosPreview) {
        QStringList listed = newMemoIDs();
        for (const QString &id : memoIDs)
            if (!listed.contains(id))
                listed.append(id);
        setNewMemoIDs(listed);
        setNewMemoMatches(m_songs.matchMemosByName(listed, false));
        setShowingNewMemos(true);
        appLogger().log("New memos: %{public}ld matching a song: %{public}ld", qint64(newMemoIDs().size()),
                        qint64(newMemoMatches().size()));
        return;
    }
    if (!fromImport && memoIDs.size() < kBatchFrom) {
        announceNewRecordings(memoIDs);
        return;
    }
    // Imports (which the import side can still take back) and big batches are sorted at once.
    if (m_defaults.boolValue(QStringLiteral("keepNewMemosTidy")))
        m_links.addPendingAutoNames(QSet<QString>(memoIDs.begin(), memoIDs.end()));
    batchSort(memoIDs);
}

void ArrivalsModel::holdForFirstBuild(const QStringList &fileNames)
{
    m_heldForFirstBuild = QSet<QString>(fileNames.cbegin(), fileNames.cend());
}

void ArrivalsModel::announceNewRecordings(const QStringList &memoIDs)
{
    if (memoIDs.isEmpty())
        return;
    m_links.markArrived(memoIDs, m_clock.now());
    const bool tidy = m_defaults.boolValue(QStringLiteral("keepNewMemosTidy"));
    appLogger().log("New recordings: %{public}ld, sort and name %{bool,public}d", qint64(memoIDs.size()), tidy);
    if (tidy) {
        setArrivals(arrivals() | QSet<QString>(memoIDs.begin(), memoIDs.end()));
        return;
    }
    m_links.showToast(newRecordingsText({}, int(memoIDs.size()), 0), 4);
}

void ArrivalsModel::closeNewMemos(bool sortThem)
{
    if (sortThem && !m_newMemosPreview) {
        const QHash<QString, QUuid> matches = m_songs.matchMemosByName(newMemoIDs(), false);
        if (!matches.isEmpty())
            m_songs.fileMatches(matches);
    }
    setNewMemoIDs({});
    setNewMemoMatches({});
    m_newMemosPreview = false;
    setShowingNewMemos(false);
}

} // namespace vellory
