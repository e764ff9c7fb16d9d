/*
 * Runs queued tasks on one worker thread that the first async call starts. One mutex guards the
 * task list, the stop flag and the thread's identity, and a condition variable wakes the worker.
 * Synchronous calls are async tasks with a wait on top, so they keep the same order.
 */
#include "platform/serial_queue.h"

#include "platform/app_identity.h"

#include <pthread.h>

namespace vellory {

SerialQueue::SerialQueue(const QString &suffix) : m_label(bundleIdentifier() + suffix) {}

SerialQueue::~SerialQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void SerialQueue::async(std::function<void()> task)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
        if (!m_thread.joinable()) {
            m_thread = std::thread([this] { run(); });
            // Set under the lock that run() and isCurrent() also take, so even the first task
            // finds its own thread's id here.
            m_threadId = m_thread.get_id();
        }
    }
    m_wake.notify_one();
}

void SerialQueue::runAndWait(std::function<void()> task)
{
    if (isCurrent()) {
        task();
        return;
    }
    std::mutex doneMutex;
    std::condition_variable doneWake;
    bool done = false;
    async([&] {
        task();
        std::lock_guard lock(doneMutex);
        done = true;
        // Notified with the lock held: the waiter cannot return and destroy these stack variables
        // before the notify is done.
        doneWake.notify_one();
    });
    std::unique_lock lock(doneMutex);
    doneWake.wait(lock, [&] { return done; });
}

void SerialQueue::waitForIdle()
{
    runAndWait([] {});
}

bool SerialQueue::isCurrent() const
{
    std::lock_guard lock(m_mutex);
    return m_thread.joinable() && std::this_thread::get_id() == m_threadId;
}

void SerialQueue::run()
{
    // Thread names hold 15 bytes: keep the end of the label, which tells queues apart.
    const QByteArray name = m_label.toUtf8().right(15);
    pthread_setname_np(pthread_self(), name.constData());

    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
        if (m_tasks.empty())
            return; // stopping, and nothing left
        std::function<void()> task = std::move(m_tasks.front());
        m_tasks.pop_front();
        // Unlocked while the task runs, so that it can itself call async or isCurrent, which take
        // this mutex.
        lock.unlock();
        task();
        lock.lock();
    }
}

} // namespace vellory
