#pragma once
#include "library/memo.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <any>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QThreadPool;

namespace vellory {

class DeepPassGate;

// Works through a list of memos, at most `width` in hand at once, on a thread pool,
// waiting at the deep-pass gate between memos. Each memo's work runs off the main
// thread and polls its stop flag; its result comes back to the main thread by queued
// call and goes to the keep step. A skipped memo frees its place at once: its keep
// step gets no result without waiting for the work to wind down, while the pool (no
// wider than the loop) keeps stopped work from stacking up. Main thread only.
class ListeningJobLoop : public QObject
{
    Q_OBJECT
public:
    // Runs off the main thread; gives the memo's result (an empty any for none).
    using Work = std::function<std::any(const Memo &memo, const std::atomic<bool> &stop)>;
    // On the main thread: the memo and its result, nothing when it failed or was skipped.
    using Keep = std::function<void(const Memo &memo, std::any result)>;

    struct Options
    {
        int width = 1;
        bool moreFollows = false;     // other work follows: wait at the gate after the last memo too
        bool finishWait = false;      // the self-check switch that always waits after the last memo
        DeepPassGate *gate = nullptr; // the shared gate when null
        QThreadPool *pool = nullptr;  // a pool of its own, `width` wide, when null
        // Memos someone waits for: the first queued one of these starts before the others, at the
        // user's priority (other work runs at the background priority), and no gate wait comes
        // before it.
        std::function<QSet<QString>()> preferred;
        // Among the others, the longest queued memo starts next (equal lengths in list order), so
        // the end of a pass is not one long memo on one processor while the rest sit idle.
        bool longestFirst = false;
    };

    ListeningJobLoop(QList<Memo> memos, Options options, Work work, Keep keep, QObject *parent = nullptr);
    ~ListeningJobLoop() override;

    // Starts the first memos; `finished` is emitted once every memo has been handled
    // (at once for an empty list) or after cancel().
    void start();
    // Stops one memo's work; its place frees at once. False when it is not in hand, or when
    // its work has already given its result, which then still reaches the keep step.
    bool skip(const QString &memoID);
    // Stops everything: results still arriving are dropped, no keep step runs again.
    void cancel();

    bool isCancelled() const { return m_cancelled; }
    bool isFinished() const { return m_finished; }
    QList<QString> inHand() const;

signals:
    void memoStarted(const Memo &memo);
    void memoEnded(const Memo &memo);
    // A memo ended and no other took its place: the list has run out.
    void nothingStarted();
    void finished();

private:
    struct Running
    {
        Memo memo;
        std::shared_ptr<std::atomic<bool>> stop;
        // Taken once, by the work's answer or by a skip, whichever comes first.
        std::shared_ptr<std::atomic<bool>> answered;
    };

    void startNext();
    void handle(int index, std::any result);
    void afterGate();
    bool preferredQueued() const;
    int nextPick(bool &urgent) const;
    void checkFinished();

    QList<Memo> m_queue;
    Options m_options;
    Work m_work;
    Keep m_keep;
    std::unique_ptr<QThreadPool> m_ownPool;
    QThreadPool *m_pool;
    std::map<int, Running> m_inHand;
    int m_started = 0;
    int m_gateWaits = 0;
    QList<quint64> m_waitIds;
    bool m_cancelled = false;
    bool m_finished = false;
    bool m_begun = false;
    std::shared_ptr<ListeningJobLoop *> m_alive;
};

} // namespace vellory
