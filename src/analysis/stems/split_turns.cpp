/*
 * Carries a cancellation to the handlers registered for it, and holds the process's shared split
 * queues and prediction lock. A token's state changes only under its mutex, while its handlers are
 * called after the mutex is let go. The queues and the lock are made on first use and never
 * deleted, so no destructor of theirs runs at exit.
 */
#include "analysis/stems/split_turns.h"

#include "platform/app_identity.h"

namespace vellory {

void CancelToken::cancel()
{
    std::map<HandlerID, std::function<void()>> handlers;
    {
        std::lock_guard lock(m_lock);
        if (m_cancelled)
            return;
        m_cancelled = true;
        // Swapped out under the lock and called after it: the mutex is not recursive, so a handler
        // calling isCancelled or removeHandler would otherwise deadlock.
        handlers.swap(m_handlers);
    }
    for (auto &[id, handler] : handlers)
        handler();
}

bool CancelToken::isCancelled() const
{
    std::lock_guard lock(m_lock);
    return m_cancelled;
}

CancelToken::HandlerID CancelToken::onCancel(std::function<void()> handler)
{
    {
        std::lock_guard lock(m_lock);
        if (!m_cancelled) {
            const HandlerID id = m_next++;
            m_handlers.emplace(id, std::move(handler));
            return id;
        }
    }
    handler();
    // Ids start at 1, so 0 tells the caller that the handler has already run, and removeHandler(0)
    // erases nothing.
    return 0;
}

void CancelToken::removeHandler(HandlerID id)
{
    std::lock_guard lock(m_lock);
    m_handlers.erase(id);
}

ConcurrentQueue::ConcurrentQueue(const QString &suffix) : m_label(bundleIdentifier() + suffix)
{
    m_pool.setObjectName(m_label);
    // Each task may hold its thread for a whole split; never make one wait for a thread.
    m_pool.setMaxThreadCount(64);
    m_pool.setExpiryTimeout(30000);
}

ConcurrentQueue::~ConcurrentQueue() { m_pool.waitForDone(); }

void ConcurrentQueue::async(std::function<void()> task) { m_pool.start(std::move(task)); }

void ConcurrentQueue::waitForIdle() { m_pool.waitForDone(); }

SerialQueue &splitQueue()
{
    static SerialQueue *queue = new SerialQueue(QStringLiteral(".split"));
    return *queue;
}

ConcurrentQueue &urgentSplitQueue()
{
    static ConcurrentQueue *queue = new ConcurrentQueue(QStringLiteral(".split.urgent"));
    return *queue;
}

ConcurrentQueue &closingSplitQueue()
{
    static ConcurrentQueue *queue = new ConcurrentQueue(QStringLiteral(".split.closing"));
    return *queue;
}

std::mutex &stemPredictionLock()
{
    static std::mutex *lock = new std::mutex;
    return *lock;
}

} // namespace vellory
