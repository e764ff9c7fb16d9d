/*
 * Works through a queue of memos on a thread pool, at most the set width at once, with all
 * bookkeeping on the main thread. startNext puts a memo in hand and sends its work to the pool;
 * the result returns to handle, which frees the place, passes the result to the keep callback and
 * may wait at the gate before afterGate starts another memo. finished is emitted once, either when
 * the queue, the memos in hand and the gate waits have all run out, or on cancel.
 */
#include "analysis/listening/listening_job_loop.h"

#include "analysis/listening/deep_pass_gate.h"
#include "platform/assert_main_thread.h"
#include "platform/main_thread.h"
#include "platform/work_priority.h"

#include <QThreadPool>
#include <algorithm>

namespace vellory {

// Tasks and gate callbacks hold m_alive weakly, so they can tell whether the loop still exists. A
// width below 1 becomes 1; a pool passed in keeps its own thread limit.
ListeningJobLoop::ListeningJobLoop(QList<Memo> memos, Options options, Work work, Keep keep, QObject *parent)
    : QObject(parent), m_queue(std::move(memos)), m_options(std::move(options)), m_work(std::move(work)),
      m_keep(std::move(keep)), m_alive(std::make_shared<ListeningJobLoop *>(this))
{
    m_options.width = std::max(1, m_options.width);
    if (m_options.pool) {
        m_pool = m_options.pool;
    } else {
        m_ownPool = std::make_unique<QThreadPool>();
        m_ownPool->setMaxThreadCount(m_options.width);
        m_pool = m_ownPool.get();
    }
}

ListeningJobLoop::~ListeningJobLoop()
{
    // Reset first, so results already posted to the main thread find no loop. Only the loop's own
    // pool is waited for; work on a pool passed in may still be running afterwards.
    m_alive.reset();
    for (auto &[id, running] : m_inHand)
        running.stop->store(true);
    if (m_ownPool)
        m_ownPool->waitForDone();
}

QList<QString> ListeningJobLoop::inHand() const
{
    QList<QString> ids;
    for (const auto &[id, running] : m_inHand)
        ids.append(running.memo.id);
    return ids;
}

void ListeningJobLoop::start()
{
    assertMainThread();
    if (m_begun)
        return;
    m_begun = true;
    // A slot on memoStarted may cancel, hence the check on each turn. With an empty queue nothing
    // starts and checkFinished ends the loop at once.
    for (int i = 0; i < m_options.width && !m_queue.isEmpty() && !m_cancelled; ++i)
        startNext();
    checkFinished();
}

// Needs a non-empty queue. The preferred set is asked for afresh at each pick, and the first
// queued memo in it wins over length.
int ListeningJobLoop::nextPick(bool &urgent) const
{
    urgent = false;
    if (m_options.preferred) {
        const QSet<QString> preferred = m_options.preferred();
        for (int i = 0; i < m_queue.size(); ++i)
            if (preferred.contains(m_queue[i].id)) {
                urgent = true;
                return i;
            }
    }
    if (!m_options.longestFirst)
        return 0;
    int pick = 0;
    // The strict comparison keeps the earlier of equals, and no length counts as 0: 60, none, 200,
    // 200 gives index 2.
    for (int i = 1; i < m_queue.size(); ++i)
        if (m_queue[i].duration.value_or(0) > m_queue[pick].duration.value_or(0))
            pick = i;
    return pick;
}

void ListeningJobLoop::startNext()
{
    bool urgent = false;
    const int pick = nextPick(urgent);
    const Memo memo = m_queue.takeAt(pick);
    const int index = m_started++;
    auto stop = std::make_shared<std::atomic<bool>>(false);
    // Claimed by whichever comes first, the work's answer or a skip, so a memo is handled once.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    // Entered before the signal, so a slot can already skip this memo; the task then sees stop and
    // leaves the work out.
    m_inHand[index] = Running{memo, stop, answered};
    emit memoStarted(memo);

    std::weak_ptr<ListeningJobLoop *> alive = m_alive;
    Work work = m_work;
    m_pool->start([alive, work, memo, stop, answered, index, urgent] {
        setWorkPriority(urgent ? WorkPriority::userInitiated : WorkPriority::utility);
        std::any result;
        if (!stop->load())
            result = work(memo, *stop);
        if (answered->exchange(true))
            result.reset(); // a skip came first
        // Posted even when the result is empty, since handle is what frees the place.
        runOnMain([alive, index, result = std::move(result)]() mutable {
            if (const std::shared_ptr<ListeningJobLoop *> loop = alive.lock())
                (*loop)->handle(index, std::move(result));
        });
    });
}

// Reaches only memos in hand; a queued or unknown one gives false. After a successful skip the
// keep callback receives an empty result.
bool ListeningJobLoop::skip(const QString &memoID)
{
    assertMainThread();
    for (auto &[index, running] : m_inHand)
        if (running.memo.id == memoID) {
            if (running.answered->exchange(true))
                return false; // too late: the work has answered and its result is on its way
            running.stop->store(true);
            // The place frees now; whatever the work still gives is dropped.
            handle(index, std::any());
            // handle has erased this entry, so the iteration must not go on.
            return true;
        }
    return false;
}

void ListeningJobLoop::handle(int index, std::any result)
{
    if (m_cancelled)
        return;
    const auto it = m_inHand.find(index);
    if (it == m_inHand.end())
        return; // skipped before its result came
    // Copied because the erase below destroys the entry, while the signal and the keep callback
    // still need the memo.
    const Memo memo = it->second.memo;
    if (it->second.stop->load())
        result.reset();
    m_inHand.erase(it);
    emit memoEnded(memo);
    if (m_keep)
        m_keep(memo, std::move(result));
    // The slot or the keep callback may have cancelled the loop.
    if (m_cancelled)
        return;
    // The gate is passed by when nothing is to follow, or when a preferred memo is queued and
    // should not be held up.
    if ((!m_queue.isEmpty() || m_options.moreFollows || m_options.finishWait) && !preferredQueued()) {
        // Counted before asking, so a callback run inside the call still balances it. While the
        // count is above 0, checkFinished holds back the end.
        ++m_gateWaits;
        DeepPassGate &gate = m_options.gate ? *m_options.gate : DeepPassGate::shared();
        std::weak_ptr<ListeningJobLoop *> alive = m_alive;
        const quint64 id = gate.waitIfNeeded([alive] {
            if (const std::shared_ptr<ListeningJobLoop *> loop = alive.lock()) {
                --(*loop)->m_gateWaits;
                (*loop)->afterGate();
            }
        });
        if (id != 0)
            m_waitIds.append(id);
        return;
    }
    afterGate();
}

bool ListeningJobLoop::preferredQueued() const
{
    if (!m_options.preferred || m_queue.isEmpty())
        return false;
    const QSet<QString> preferred = m_options.preferred();
    for (const Memo &memo : m_queue)
        if (preferred.contains(memo.id))
            return true;
    return false;
}

// Starts at most one memo for each one handled, and signals nothingStarted when the queue is empty
// or the places are full.
void ListeningJobLoop::afterGate()
{
    if (m_cancelled)
        return;
    if (!m_queue.isEmpty() && int(m_inHand.size()) < m_options.width)
        startNext();
    else
        emit nothingStarted();
    checkFinished();
}

void ListeningJobLoop::checkFinished()
{
    if (m_finished || !m_queue.isEmpty() || !m_inHand.empty() || m_gateWaits > 0)
        return;
    // Set before the signal, so a slot that calls back in cannot cause a second one.
    m_finished = true;
    emit finished();
}

void ListeningJobLoop::cancel()
{
    assertMainThread();
    if (m_cancelled)
        return;
    m_cancelled = true;
    for (auto &[index, running] : m_inHand)
        running.stop->store(true);
    // Results that arrive later are dropped by handle, so these memos get neither memoEnded nor a
    // keep call. finished can therefore come while their work is still winding down.
    m_inHand.clear();
    m_queue.clear();
    const QList<quint64> waits = std::exchange(m_waitIds, {});
    DeepPassGate &gate = m_options.gate ? *m_options.gate : DeepPassGate::shared();
    for (quint64 id : waits)
        gate.cancelWait(id);
    m_gateWaits = 0;
    if (!m_finished) {
        m_finished = true;
        emit finished();
    }
}

} // namespace vellory
