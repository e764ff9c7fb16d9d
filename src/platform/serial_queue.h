#pragma once
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

namespace vellory {

// A named serial queue: tasks run one at a time, in the order they were added, on one
// background thread of its own (started with the first task). Thread-safe.
class SerialQueue
{
public:
    // The label is the bundle identifier followed by `suffix` (".saves", ".split", …).
    explicit SerialQueue(const QString &suffix);
    // Runs every task still queued, then stops the thread.
    ~SerialQueue();
    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    const QString &label() const { return m_label; }

    void async(std::function<void()> task);

    // Runs `task` on the queue after everything queued before it and returns its
    // result. Called from a task of this same queue it runs at once (no deadlock).
    template <typename F>
    auto sync(F &&task) -> std::invoke_result_t<F>
    {
        using R = std::invoke_result_t<F>;
        if constexpr (std::is_void_v<R>) {
            runAndWait(std::function<void()>(std::forward<F>(task)));
        } else {
            std::optional<R> result;
            runAndWait([&] { result.emplace(task()); });
            return std::move(*result);
        }
    }

    // Returns once every task added before the call has run.
    void waitForIdle();

    // True on the queue's own thread.
    bool isCurrent() const;

private:
    void runAndWait(std::function<void()> task);
    void run();

    QString m_label;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_stopping = false;
    std::thread m_thread;
    std::thread::id m_threadId;
};

} // namespace vellory
