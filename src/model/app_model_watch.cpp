// Noticing new and changed recordings while the app runs: the library folder's watcher,
// watched import folders, the 60-second safety net, the app becoming active and a retry for
// files still being written; and what happens to the memos seen for the first time.
#include "model/app_model.h"
#include "model/clock_sleep.h"
#include "model/pool_job.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/folder_watcher.h"
#include "platform/logger.h"
#include "songs/songs_model.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QPointer>

namespace vellory {

namespace {
constexpr qint64 kSafetyNetMs = 60'000;
constexpr qint64 kSourceSettleMs = 2'000;
// At one check a second this bounds the waiting at about two hours (7,200 s), so a file that never
// settles cannot keep a loop going for good.
constexpr int kUnsettledChecks = 7'200;
constexpr qint64 kUnsettledCheckMs = 1'000;
constexpr qint64 kArrivalSettleMs = 1'000;
// 19 new recordings are still announced; 20 are sorted as a batch.
constexpr int kBatchFrom = 20;
} // namespace

// May be called again at any time: the watcher, the timer and the signal connection are each made
// only if not there yet, while the import sources are compared afresh on every call.
void AppModel::watchLibrary(const QString &folder)
{
    if (!m_watcher) {
        m_watcher = FolderWatcher::start(
            folder,
            [model = QPointer<AppModel>(this)] {
                if (model)
                    model->pokeArrivals();
            },
            0, m_clock);
    }
    watchSources();
    if (m_safetyNet == 0)
        scheduleSafetyNet();
    if (!m_lastUnsettled.isEmpty())
        retryUnsettled();
    if (!m_activeObserved) {
        m_activeObserved = true;
        // The application object tells when the app comes to the front (a GUI application
        // has the signal; a plain core one never becomes active).
        QObject *app = QCoreApplication::instance();
        // Looked up by name at run time, so a core application without the signal gives -1 and is
        // simply not connected.
        const int signal = app ? app->metaObject()->indexOfSignal("applicationStateChanged(Qt::ApplicationState)") : -1;
        if (signal >= 0) {
            const QMetaMethod slot =
                metaObject()->method(metaObject()->indexOfSlot("applicationStateChanged(Qt::ApplicationState)"));
            connect(app, app->metaObject()->method(signal), this, slot);
        }
    }
}

void AppModel::applicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive)
        refreshLibrary(false, false, false);
}

void AppModel::scheduleSafetyNet()
{
    // The real fallback where change events never come (network and FUSE mounts).
    m_safetyNet = m_clock.schedule(
        kSafetyNetMs,
        [this] {
            // The next round is booked before the check starts, so the chain goes on however the
            // check ends.
            scheduleSafetyNet();
            safetyNetCheck();
        },
        this);
}

QCoro::Task<> AppModel::retryUnsettled()
{
    // The coroutine can resume after the model is gone. This guard lives in its own frame and is
    // tested before any member is touched after a pause.
    QPointer<AppModel> self(this);
    for (int check = 0; check < kUnsettledChecks; ++check) {
        if (!self || m_lastUnsettled.isEmpty())
            co_return;
        // Waits until the songs screen is up and idle, then hands over to the arrival loop, which
        // does the re-reading from there.
        if (m_screen == Screen::songs && !m_isLoadingSongs) {
            pokeArrivals();
            co_return;
        }
        const ClockSleep pause{m_clock, kUnsettledCheckMs, this};
        co_await pause;
    }
}

void AppModel::watchSources()
{
    const QList<WatchedSource> sources = m_services.sources();
    QSet<QUuid> current;
    for (const WatchedSource &source : sources)
        current.insert(source.id);
    std::erase_if(m_sourceWatchers, [&](const auto &entry) { return !current.contains(entry.first); });
    for (const WatchedSource &source : sources) {
        // Sources that already have a watcher are skipped, so repeated calls add no second one.
        if (!source.watching || m_sourceWatchers.count(source.id) || !source.folder)
            continue;
        std::unique_ptr<FolderWatcher> watcher = FolderWatcher::start(
            *source.folder,
            [model = QPointer<AppModel>(this)] {
                if (model)
                    model->refreshLibrary(false, false, false);
            },
            kSourceSettleMs, m_clock);
        // Only a watcher that really started is kept; a source whose start failed has no entry and
        // is tried again on the next call.
        if (watcher)
            m_sourceWatchers.emplace(source.id, std::move(watcher));
    }
}

void AppModel::pokeArrivals()
{
    // Set before the early return below: a loop already running sees the flag and goes another
    // round instead of a second loop being started.
    m_arrivalPoked = true;
    if (m_arrivalLoop || m_screen != Screen::songs || m_isLoadingSongs || !m_folder)
        return;
    arrivalLoop();
}

QCoro::Task<> AppModel::arrivalLoop()
{
    // Files still being written are read again once they stop changing; the reader names
    // them in lastUnsettled.
    QPointer<AppModel> self(this);
    // Raised before the first pause, so a poke arriving during that pause finds the loop running.
    m_arrivalLoop = true;
    for (int round = 0; round < kUnsettledChecks; ++round) {
        // The pause gathers bursts: pokes at 0 s, 0.3 s and 0.8 s lead to one refresh at about 1
        // s.
        const ClockSleep settle{m_clock, kArrivalSettleMs, this};
        co_await settle;
        if (!self)
            co_return;
        // Cleared before the refresh, not after it; a poke that comes in while the library is
        // being read then survives and brings another round.
        m_arrivalPoked = false;
        co_await refreshLibrary(true, false, false);
        if (!self)
            co_return;
        if (!m_arrivalPoked && m_lastUnsettled.isEmpty())
            break;
    }
    m_arrivalLoop = false;
}

QCoro::Task<> AppModel::safetyNetCheck()
{
    if (m_screen != Screen::songs || m_isLoadingSongs || !m_folder)
        co_return;
    QStringList folders{*m_folder};
    for (const WatchedSource &source : m_services.sources())
        if (source.watching && source.folder)
            folders.append(*source.folder);
    // The function and the folder list are copied into the job, so the pool thread does not reach
    // into the model.
    auto signatureOf = m_services.folderSignature;
    auto job = poolJob([signatureOf, folders] { return signatureOf(folders); });
    QPointer<AppModel> self(this);
    const QString signature = co_await job;
    if (!self)
        co_return;
    // An unchanged signature is enough to skip the reading only while no file is still unsettled;
    // then just the time of the check is noted.
    if (signature == m_lastSignature && m_lastUnsettled.isEmpty()) {
        setLastChecked(m_clock.now());
        co_return;
    }
    co_await refreshLibrary(false, false, false);
    if (!self)
        co_return;
    // This is the signature taken before the refresh. A change made during the refresh gives a
    // different one at the next check and so is not missed.
    m_lastSignature = signature;
    if (!m_lastUnsettled.isEmpty())
        pokeArrivals();
}

// Takes one of three ways: the preview sheet only lists the memos, a small group of recordings is
// announced, and imports or large groups are sorted straight away.
void AppModel::takeInNewMemos(const QStringList &memoIDs, bool fromImport)
{
    if (!fromImport)
        m_newMemos.markArrived(memoIDs, m_clock.now());
    if (m_newMemosPreview) {
        // Joined to what the sheet already lists, in order and without repeats: a, b followed by
        // b, c gives a, b, c. The song matches are then worked out for the whole list, not just
        // the newcomers.
        QStringList listed = m_newMemoIDs;
        for (const QString &id : memoIDs)
            if (!listed.contains(id))
                listed.append(id);
        setNewMemoIDs(listed);
        setNewMemoMatches(m_songs->matchMemosByName(listed, false));
        setShowingNewMemos(true);
        appLogger().log("New memos: %{public}ld matching a song: %{public}ld", qint64(m_newMemoIDs.size()),
                        qint64(m_newMemoMatches.size()));
        return;
    }
    // The size counts only for recordings; an import of a single memo goes on to the sort below.
    if (!fromImport && memoIDs.size() < kBatchFrom) {
        announceNewRecordings(memoIDs);
        return;
    }
    // Imports (which the import side can still take back) and big batches are sorted at once.
    if (m_defaults.boolValue(QStringLiteral("keepNewMemosTidy")))
        setPendingAutoNames(m_pendingAutoNames | QSet<QString>(memoIDs.begin(), memoIDs.end()));
    batchSort(memoIDs);
}

void AppModel::announceNewRecordings(const QStringList &memoIDs)
{
    if (memoIDs.isEmpty())
        return;
    m_newMemos.markArrived(memoIDs, m_clock.now());
    const bool tidy = m_defaults.boolValue(QStringLiteral("keepNewMemosTidy"));
    appLogger().log("New recordings: %{public}ld, sort and name %{bool,public}d", qint64(memoIDs.size()), tidy);
    if (tidy) {
        // With tidying on, the memos join the waiting arrivals and no toast is shown.
        setArrivals(m_arrivals | QSet<QString>(memoIDs.begin(), memoIDs.end()));
        return;
    }
    const Memo first = m_songs->memos().value(memoIDs.first());
    showToast(memoIDs.size() == 1 ? QStringLiteral("New recording: %1").arg(first.title)
                                  : QStringLiteral("%1 new recordings").arg(memoIDs.size()));
}

void AppModel::closeNewMemos(bool sortThem)
{
    // Closing a preview files nothing, even when sorting is asked for. Otherwise the matches are
    // worked out again from the ids, which is why this comes before the lists are emptied.
    if (sortThem && !m_newMemosPreview) {
        const QHash<QString, QUuid> matches = m_songs->matchMemosByName(m_newMemoIDs, false);
        if (!matches.isEmpty())
            m_songs->fileMatches(matches);
    }
    setNewMemoIDs({});
    setNewMemoMatches({});
    // Ends the preview, so memos taken in later follow the usual announce or sort path.
    m_newMemosPreview = false;
    setShowingNewMemos(false);
}

} // namespace vellory
