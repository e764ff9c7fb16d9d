#pragma once
#include "platform/result.h"
#include "platform/serial_queue.h"

#include <QThreadPool>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <semaphore>

namespace vellory {

// The small hand-over objects through which a split's pipeline stages and its waiting caller meet.
namespace SplitTurn {

// Set once, from false to true, when the split is to stop.
class Stop
{
public:
    void set() { m_value.store(true); }
    bool isSet() const { return m_value.load(); }
    // For readers that poll a flag themselves.
    const std::atomic<bool> *flag() const { return &m_value; }

private:
    std::atomic<bool> m_value{false};
};

// One result, produced once; any number of waits pass once it is there.
template <typename T>
class Later
{
public:
    void resolve(Result<T> result)
    {
        m_result.emplace(std::move(result));
        m_ready.release();
    }
    // Blocks until resolved.
    Result<T> &wait()
    {
        m_ready.acquire();
        m_ready.release();
        return *m_result;
    }

private:
    std::counting_semaphore<> m_ready{0};
    std::optional<Result<T>> m_result;
};

// The first error of a split; later ones are dropped.
class FirstFailure
{
public:
    void record(vellory::Failure error)
    {
        std::lock_guard lock(m_lock);
        if (!m_first)
            m_first = std::move(error);
    }
    std::optional<vellory::Failure> first() const
    {
        std::lock_guard lock(m_lock);
        return m_first;
    }
    bool any() const
    {
        std::lock_guard lock(m_lock);
        return m_first.has_value();
    }

private:
    mutable std::mutex m_lock;
    std::optional<vellory::Failure> m_first;
};

// The one answer a waiting caller gets: the first result given wins, whether it comes before
// or after the caller attached.
template <typename T>
class Answer
{
public:
    using Continuation = std::function<void(Result<T>)>;

    void attach(Continuation continuation)
    {
        std::unique_lock lock(m_lock);
        if (!m_kept) {
            m_continuation = std::move(continuation);
            return;
        }
        Result<T> result = std::move(*m_kept);
        m_kept.reset();
        lock.unlock();
        continuation(std::move(result));
    }

    // True when this result was the answer, false when one was given before.
    bool give(Result<T> result)
    {
        std::unique_lock lock(m_lock);
        if (m_done)
            return false;
        m_done = true;
        if (!m_continuation) {
            m_kept.emplace(std::move(result));
            return true;
        }
        Continuation continuation = std::move(m_continuation);
        m_continuation = nullptr;
        lock.unlock();
        continuation(std::move(result));
        return true;
    }

private:
    std::mutex m_lock;
    Continuation m_continuation;
    std::optional<Result<T>> m_kept;
    bool m_done = false;
};

} // namespace SplitTurn

// Cancelling a piece of work from outside: handlers installed while it runs are called once
// when it is cancelled (at once when it already was).
class CancelToken
{
public:
    using HandlerID = quint64;

    void cancel();
    bool isCancelled() const;
    HandlerID onCancel(std::function<void()> handler);
    void removeHandler(HandlerID id);

private:
    mutable std::mutex m_lock;
    bool m_cancelled = false;
    HandlerID m_next = 1;
    std::map<HandlerID, std::function<void()>> m_handlers;
};

// A named queue whose tasks run side by side on a pool of threads.
class ConcurrentQueue
{
public:
    explicit ConcurrentQueue(const QString &suffix);
    ~ConcurrentQueue();
    const QString &label() const { return m_label; }
    void async(std::function<void()> task);
    void waitForIdle();

private:
    QString m_label;
    QThreadPool m_pool;
};

// The process's split queues, made on first use: ordinary model loops one at a time, urgent
// ones side by side, and the closing of every job.
SerialQueue &splitQueue();
ConcurrentQueue &urgentSplitQueue();
ConcurrentQueue &closingSplitQueue();

// Held around every stem-model prediction in the process.
std::mutex &stemPredictionLock();

} // namespace vellory
