// Noticing new and changed recordings while the app runs: the library folder's watcher,
// watched import folders, the 60-second safety net, the app becoming active and a retry for
// files still being written; and what happens to the memos seen for the first time.
#include "model/app_model.h"
#include "model/app_model_private.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/app_model_areas.h"
#include "model/arrivals/arrivals_model.h"
#include "model/arrivals/arrival_texts.h"
#include "model/import/arrival_tracker.h"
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
// With a pause of one second between checks, retryUnsettled gives up after about two hours.
constexpr int kUnsettledChecks = 7'200;
constexpr qint64 kUnsettledCheckMs = 1'000;
constexpr qint64 kArrivalLookMs = 500;
constexpr int kBatchFrom = 20;
} // namespace

// Can be called again: the watcher, the timer and the activation signal are set up when missing
// and otherwise left alone. A watcher that exists stays on the folder it was started with, so
// m_watcher must be cleared before another folder can be watched.
void AppModel::watchLibrary(const QString &folder)
{
    if (!m_watcher) {
        m_watcher = FolderWatcher::start(
            folder,
            [model = QPointer<AppModel>(this)] {
                // The QPointer turns null when the model is destroyed, so a late callback does
                // nothing.
                if (model)
                    model->pokeArrivals();
            },
            0, m_clock);
    }
    watchSources();
    if (d->m_safetyNet == 0)
        scheduleSafetyNet();
    if (!d->m_lastUnsettled.isEmpty())
        retryUnsettled();
    if (!d->m_activeObserved) {
        d->m_activeObserved = true;
        // The application object tells when the app comes to the front (a GUI application
        // has the signal; a plain core one never becomes active).
        QObject *app = QCoreApplication::instance();
        // Looking the signal up by name avoids needing the GUI application class here. The
        // signature text must match exactly, because a mismatch gives -1 and nothing is connected.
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
    d->m_safetyNet = m_clock.schedule(
        kSafetyNetMs,
        [this] {
            // The next check is set before this one starts, so the chain goes on however the check
            // ends.
            scheduleSafetyNet();
            safetyNetCheck();
        },
        this);
}

// Waits until the songs screen is up and loaded, then pokes the arrival loop once and ends. It
// also ends as soon as no unsettled files are left. The self test comes before any member is read,
// because the model may be destroyed during the pause.
QCoro::Task<> AppModel::retryUnsettled()
{
    QPointer<AppModel> self(this);
    for (int check = 0; check < kUnsettledChecks; ++check) {
        if (!self || d->m_lastUnsettled.isEmpty())
            co_return;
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
    const QList<WatchedSource> sources = watchedSources();
    QSet<QUuid> current;
    for (const WatchedSource &source : sources)
        current.insert(source.id);
    std::erase_if(m_sourceWatchers, [&](const auto &entry) { return !current.contains(entry.first); });
    for (const WatchedSource &source : sources) {
        if (!source.watching || m_sourceWatchers.count(source.id) || !source.folder)
            continue;
        std::unique_ptr<FolderWatcher> watcher = FolderWatcher::start(
            *source.folder,
            [model = QPointer<AppModel>(this)] {
                if (model)
                    model->refreshLibrary(false, false, false);
            },
            kSourceSettleMs, m_clock);
        // A watcher that could not be started is not stored, so the next call tries that source
        // again.
        if (watcher)
            m_sourceWatchers.emplace(source.id, std::move(watcher));
    }
}

// The flag is set before the early return, so a poke during a running loop still reaches it and
// buys another look. m_arrivalLoop keeps a second loop from starting beside the first.
void AppModel::pokeArrivals()
{
    d->m_arrivalPoked = true;
    if (d->m_arrivalLoop || m_screen != Screen::songs || m_isLoadingSongs || !m_folder)
        return;
    arrivalLoop();
}

QCoro::Task<> AppModel::arrivalLoop()
{
    // Twice a second: list the folder's files the library does not hold, and refresh once
    // some have stopped changing. Ends after two quiet looks with no poke between.
    QPointer<AppModel> self(this);
    // Must be set before the first co_await, since a poke can arrive while this coroutine is
    // suspended.
    d->m_arrivalLoop = true;
    const QString folder = *m_folder;
    int quiet = 0;
    for (;;) {
        // Cleared before the listing starts, so a poke that comes during the listing or the
        // refresh is still there for the test at the end of the look.
        d->m_arrivalPoked = false;
        const QSet<QString> known = memoFileNames(m_songs->memos());
        // The job gets copies of the folder and the names, so the pool thread does not touch the
        // model.
        auto listing = poolJob([folder, known] { return listArrivalFiles({folder}, known); });
        const QList<ArrivalFile> files = co_await listing;
        if (!self)
            co_return;
        const ArrivalTracker::Update look = d->m_arrivalTracker.update(files, m_clock.now());
        if (!look.settled.isEmpty()) {
            co_await refreshLibrary(true, false, false);
            if (!self)
                co_return;
            // Settled but not taken in, and not called unsettled by the read: quiet until
            // they change.
            const QSet<QString> after = memoFileNames(m_songs->memos());
            QList<ArrivalFile> passed;
            for (const ArrivalFile &file : files)
                if (look.settled.contains(file.name) && !after.contains(file.name) &&
                    !d->m_lastUnsettled.contains(file.name))
                    passed.append(file);
            d->m_arrivalTracker.passOver(passed);
        }
        if (look.unsettled.isEmpty() && d->m_lastUnsettled.isEmpty()) {
            // Quiet looks must follow one another, and anything unsettled sets the count back to
            // 0. If the second quiet look was poked, the loop goes on, and an unpoked third one
            // ends it.
            if (++quiet >= 2 && !d->m_arrivalPoked)
                break;
        } else {
            quiet = 0;
        }
        ++d->m_arrivalLooks;
        const ClockSleep pause{m_clock, kArrivalLookMs, this};
        co_await pause;
        if (!self)
            co_return;
    }
    // The other ways out leave the flag alone because the model is gone by then and its members
    // must not be touched.
    d->m_arrivalLoop = false;
}

// Compares a signature of the library and the watched folders with the last one, and does a full
// refresh just when it differs or files are still unsettled.
QCoro::Task<> AppModel::safetyNetCheck()
{
    if (m_screen != Screen::songs || m_isLoadingSongs || !m_folder)
        co_return;
    QStringList folders{*m_folder};
    for (const WatchedSource &source : watchedSources())
        if (source.watching && source.folder)
            folders.append(*source.folder);
    // The service function is copied out first, so the job can run without reaching into the
    // model.
    auto signatureOf = m_services.folderSignature;
    auto job = poolJob([signatureOf, folders] { return signatureOf(folders); });
    QPointer<AppModel> self(this);
    const QString signature = co_await job;
    if (!self)
        co_return;
    if (signature == d->m_lastSignature && d->m_lastUnsettled.isEmpty()) {
        setLastChecked(m_clock.now());
        co_return;
    }
    const int readsBefore = d->m_libraryReads;
    // The signature was taken before this refresh, so a change made while it runs gives a
    // different signature at the next check and is not missed.
    co_await refreshLibrary(false, false, false);
    if (!self)
        co_return;
    // A refresh that bailed out (another one running, songs loading, a failed read) must
    // not hide the change from the next check.
    if (d->m_libraryReads != readsBefore)
        d->m_lastSignature = signature;
    if (!d->m_lastUnsettled.isEmpty())
        pokeArrivals();
}

// Sends new memos one of three ways: onto the open preview list, to the announcement, or straight
// to batch sorting.
void AppModel::takeInNewMemos(const QStringList &memoIDs, bool fromImport)
{
    if (!fromImport)
        m_newMemos.markArrived(memoIDs, m_clock.now());
    else if (!d->m_newMemosPreview)
        firstRunHoldImport(*this, memoIDs);
    if (d->m_newMemosPreview) {
        // Ids already listed are not added twice, and the order on show is kept. The matches are
        // then worked out again for the whole list, old ids included.
        QStringList listed = m_arrivals->newMemoIDs();
        for (const QString &id : memoIDs)
            if (!listed.contains(id))
                listed.append(id);
        m_arrivals->setNewMemoIDs(listed);
        m_arrivals->setNewMemoMatches(m_songs->matchMemosByName(listed, false));
        m_arrivals->setShowingNewMemos(true);
        appLogger().log("New memos: %{public}ld matching a song: %{public}ld", qint64(m_arrivals->newMemoIDs().size()),
                        qint64(m_arrivals->newMemoMatches().size()));
        return;
    }
    // 19 new recordings are announced, 20 are sorted as a batch, and an import goes to the batch
    // even with a single memo.
    if (!fromImport && memoIDs.size() < kBatchFrom) {
        announceNewRecordings(memoIDs);
        return;
    }
    // Imports (which the import side can still take back) and big batches are sorted at once.
    if (m_defaults.boolValue(QStringLiteral("keepNewMemosTidy")))
        setPendingAutoNames(d->m_pendingAutoNames | QSet<QString>(memoIDs.begin(), memoIDs.end()));
    m_arrivals->batchSort(memoIDs);
}

void AppModel::announceNewRecordings(const QStringList &memoIDs)
{
    if (memoIDs.isEmpty())
        return;
    m_newMemos.markArrived(memoIDs, m_clock.now());
    const bool tidy = m_defaults.boolValue(QStringLiteral("keepNewMemosTidy"));
    appLogger().log("New recordings: %{public}ld, sort and name %{bool,public}d", qint64(memoIDs.size()), tidy);
    // With tidying on, the ids join the waiting arrivals, where the set union drops repeats, and
    // no toast is shown from here.
    if (tidy) {
        m_arrivals->setArrivals(m_arrivals->arrivals() | QSet<QString>(memoIDs.begin(), memoIDs.end()));
        return;
    }
    m_cornerCards->showToast(newRecordingsText({}, int(memoIDs.size()), 0), 4);
}

// Files by matches worked out afresh, not by those kept for display. Filing has to come before the
// clearing below, which empties the id list it reads, and the preview flag must be tested before
// it is reset. During a preview nothing is filed, even with sortThem true.
void AppModel::closeNewMemos(bool sortThem)
{
    if (sortThem && !d->m_newMemosPreview) {
        const QHash<QString, QUuid> matches = m_songs->matchMemosByName(m_arrivals->newMemoIDs(), false);
        if (!matches.isEmpty())
            m_songs->fileMatches(matches);
    }
    m_arrivals->setNewMemoIDs({});
    m_arrivals->setNewMemoMatches({});
    d->m_newMemosPreview = false;
    m_arrivals->setShowingNewMemos(false);
}

} // namespace vellory
