#pragma once
// New arrivals, settling them and automatic sorting: watching the library and the import
// folders, the arrival loop and the safety net, the waiting arrivals, the new-memos sheet's
// memos, how sure we are an arrived memo goes with a song, the batch sort and the list of
// memos it put into songs. Main thread only; observed fields tell their signal only when the
// value really changed.
#include "analysis/connections/connection.h"
#include "library/memo.h"
#include "model/arrivals/arrival_match.h"
#include "model/arrivals/arrival_tracker.h"
#include "model/arrivals/auto_sorted.h"
#include "model/arrivals/new_since_list.h"
#include "platform/observable.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorofwd.h>
#include <utility>

namespace vellory {

class Clock;
class Defaults;
class FolderWatcher;
class PlayLog;
class SongsModel;
class TakesStore;
class TidyModel;
struct WatchedSource;

using NewMemoMatches = QHash<QString, QUuid>; // new memo id -> the song its name matches

// What the area reads of the rest of the app and asks it to do; the app model answers.
class ArrivalsLinks
{
public:
    virtual ~ArrivalsLinks() = default;
    // Runs a test's settle in place of the area's own; false when none is set.
    virtual bool runSettleSeam() = 0;
    // The Listener has nothing left to do.
    virtual bool listenerIdle() const = 0;
    // The Listener keeps sound labels for the memo.
    virtual bool labelsKept(const QString &memoID) const = 0;
    // Listening found the memo's recording cannot be read: it is damaged.
    virtual bool isDamaged(const QString &memoID) const = 0;
    virtual TidyModel &tidyModel() = 0;
    virtual TakesStore &takesStore() = 0;
    // Memos that are "Probably nothing", with why.
    virtual const QHash<QString, QString> &junkReasons() const = 0;
    // The action toast (Undo for `token`, Open song for `songID`).
    virtual void showActionToast(const QString &text, std::optional<QUuid> token, std::optional<QUuid> songID) = 0;
    // The connections are ready to be read.
    virtual bool connectionsReady() const = 0;
    virtual QList<Connection> connectionsOfMemo(const QString &memoID) = 0;
    // The song worked on now.
    virtual void touchSong(const QUuid &songID) = 0;
    // The memo came in as a new arrival; the new memos not seen yet.
    virtual bool isNewArrival(const QString &memoID) const = 0;
    virtual QSet<QString> unseenNewMemoIDs() const = 0;
    // The first sort's building screen.
    virtual void startBuilding() = 0;
    // Leaves the song page shown.
    virtual void backFromSongPage() = 0;

    // ---- watching ----
    // The songs screen is up and no load runs: only then do the loop and the safety net look.
    virtual bool songsScreenIdle() const = 0;
    // The Voice Memos folder read; none without one.
    virtual std::optional<QString> libraryFolder() const = 0;
    // The refresh of a change seen (waiting for listening to go idle when asked).
    virtual QCoro::Task<QStringList> refreshLibrary(bool waitForIdle) = 0;
    // Files the last read found still being written.
    virtual QStringList lastUnsettled() const = 0;
    // Library reads that gave a result so far.
    virtual int libraryReads() const = 0;
    // The import sources as watching and the safety net see them.
    virtual QList<WatchedSource> watchedSources() = 0;
    // The safety net found nothing changed at `when`.
    virtual void setLastChecked(const QDateTime &when) = 0;
    // ---- memos seen for the first time ----
    virtual void markArrived(const QStringList &memoIDs, const QDateTime &when) = 0;
    // An import's new memos held by the first run, to take back when its build is stopped.
    virtual void holdImportForFirstRun(const QStringList &memoIDs) = 0;
    // These memos are named when they are sorted.
    virtual void addPendingAutoNames(const QSet<QString> &memoIDs) = 0;
    virtual void showToast(const QString &text, double seconds) = 0;
};

class ArrivalsModel : public QObject
{
    Q_OBJECT

public:
    // The signature of the files in folders, worked out on a pool thread.
    using FolderSignature = std::function<QString(const QStringList &folders)>;

    // Reads autosorted.json; watches nothing yet. Every argument must outlive the model.
    ArrivalsModel(Clock &clock, Defaults &defaults, SongsModel &songs, FolderSignature folderSignature,
                  ArrivalsLinks &links, QObject *parent = nullptr);
    ~ArrivalsModel() override;

    // Any observed field below changed.
    VELLORY_TELLS_CHANGED
    Q_SIGNAL void changed();

    // What Home's "New since last time" card has shown as new in this run.
    NewSinceList &newSinceList() { return m_newSinceList; }

    // The new-memos sheet: its memos, the songs their names match, and whether it shows.
    VELLORY_OBSERVED(QStringList, newMemoIDs, setNewMemoIDs)
    VELLORY_OBSERVED(NewMemoMatches, newMemoMatches, setNewMemoMatches)
    VELLORY_OBSERVED(bool, showingNewMemos, setShowingNewMemos, false)
    // The memos automatic sorting put into songs in the last week.
    VELLORY_OBSERVED(AutoSortedRows, autoSorted, setAutoSorted)
    // New recordings waiting to be settled; kept in the waitingArrivals default.
    VELLORY_OBSERVED_CUSTOM(QSet<QString>, arrivals, setArrivals)
    // The greeting's "Not now": the first sort waits until the user asks for it.
    VELLORY_OBSERVED(bool, sortWaiting, setSortWaiting, false)
    // The "Sort again from scratch?" question is up over the songs screen.
    VELLORY_OBSERVED(bool, confirmingResort, setConfirmingResort, false)

public:
    // ---- settling new recordings (import and arrivals) ----
    // Files and names the waiting arrivals whose listening is far enough along (with
    // keepNewMemosTidy on), as one undoable change with an action toast.
    void settleArrivals();
    // Announces the new recordings of no length that listening has read since they came in
    // and found whole; the damaged ones are taken in without a word.
    void announceReadArrivals();
    // New recordings of no length, held back from the announcement until they are read.
    const QSet<QString> &awaitingRead() const { return m_awaitingRead; }
    // The seam's settle when a test set one, else settleArrivals().
    void settleArrivalsStep();
    // Those of `memoIDs` whose sound labels the Listener keeps.
    QSet<QString> arrivalsWithLabels(const QSet<QString> &memoIDs) const;
    // A settle's undo: the automatic placements as they were, saved.
    void restoreAutoSorted(const AutoSortedRows &rows);

    // ---- new memos and automatic sorting ----
    // How sure we are that an arrived memo goes with a song; `recurring` is the batch's set of
    // recurring titles, else the cached one. Changes nothing.
    ArrivalMatch matchArrival(const Memo &memo, const std::optional<QSet<QString>> &recurring = std::nullopt);
    std::optional<std::pair<QUuid, QString>> matchByPlayLog(const Memo &memo);
    std::optional<QUuid> nameHintSong(const Memo &memo);
    bool titleIsCommonInSong(const Memo &memo, const QUuid &songID) const;
    QSet<QString> cachedRecurringTitles();
    // The connections the memo is one side of, in their order.
    QList<Connection> connectionsOfMemo(const QString &memoID);
    PlayLog &playLog();
    // A play of the memo's song, when it is in one, and the song worked on now.
    void logSongPlay(const Memo &memo);
    bool songHasNewMemos(const QUuid &songID);
    // Files many new memos at once: a fresh sort and a first build for a library with no song
    // holding a memo, else into songs as one undoable step with an Undo toast.
    BatchSort::Plan batchSort(const QStringList &memoIDs);
    AutoSortedRows loadAutoSorted() const;
    void pruneAutoSorted();
    void putBackInLooseIdeas(const AutoSortedRow &row);
    void clearAutoSorted();
    const ImportSkips &importSkips() const { return m_importSkips; }
    void setImportSkips(const ImportSkips &skips) { m_importSkips = skips; }
    const std::optional<QString> &pendingBatchToast() const { return m_pendingBatchToast; }
    void setPendingBatchToast(const std::optional<QString> &text) { m_pendingBatchToast = text; }
    // The first build's toast is given once, or dropped with the build.
    std::optional<QString> takePendingBatchToast() { return std::exchange(m_pendingBatchToast, std::nullopt); }
    void dropPendingBatchToast() { m_pendingBatchToast.reset(); }

    // ---- watching and new arrivals (arrivals_model_watch.cpp) ----
    void watchLibrary(const QString &folder);
    // The library folder changed: its old watcher goes, the next watchLibrary watches the new one.
    void forgetLibraryWatcher();
    void watchSources();
    void takeInNewMemos(const QStringList &memoIDs, bool fromImport);
    // Files that the first build's read held back as maybe still being written (a library
    // copied in moments before, a damaged file): they were there when the library was first
    // read, so when a later read takes them in they are the first build's memos, not arrivals.
    void holdForFirstBuild(const QStringList &fileNames);
    void closeNewMemos(bool sortThem);
    void pokeArrivals();
    QCoro::Task<void> safetyNetCheck();
    void announceNewRecordings(const QStringList &memoIDs);
    bool newMemosPreview() const { return m_newMemosPreview; }
    void setNewMemosPreview(bool on) { m_newMemosPreview = on; }
    const FolderWatcher *libraryWatcher() const { return m_watcher.get(); }
    int sourceWatcherCount() const { return int(m_sourceWatchers.size()); }
    bool safetyNetRunning() const { return m_safetyNet != 0; }
    bool arrivalLoopRunning() const { return m_arrivalLoop; }
    // Looks of the arrival loop finished so far (each ends waiting half a second).
    int arrivalLooks() const { return m_arrivalLooks; }

private:
    void scheduleSafetyNet();
    QCoro::Task<void> retryUnsettled();
    QCoro::Task<void> arrivalLoop();
    Q_SLOT void applicationStateChanged(Qt::ApplicationState state);

    Clock &m_clock;
    Defaults &m_defaults;
    SongsModel &m_songs;
    ArrivalsLinks &m_links;
    std::unique_ptr<PlayLog> m_playLog;
    struct RecurringCache
    {
        qint64 revision = 0;
        QSet<QString> words;
        QSet<QString> titles;
    };
    std::optional<RecurringCache> m_recurringCache;
    ImportSkips m_importSkips;
    std::optional<QString> m_pendingBatchToast;
    FolderSignature m_folderSignature;
    std::unique_ptr<FolderWatcher> m_watcher;
    std::map<QUuid, std::unique_ptr<FolderWatcher>> m_sourceWatchers;
    bool m_newMemosPreview = false;
    QSet<QString> m_awaitingRead;
    QSet<QString> m_heldForFirstBuild; // file names
    quint64 m_safetyNet = 0;
    bool m_activeObserved = false;
    bool m_arrivalLoop = false;
    bool m_arrivalPoked = false;
    QString m_lastSignature;
    ArrivalTracker m_arrivalTracker;
    int m_arrivalLooks = 0;
    NewSinceList m_newSinceList;
};

} // namespace vellory
