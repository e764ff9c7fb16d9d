/*
 * Checks a queue that runs its tasks singly and in order: several threads add to it, sync waits in
 * it, and its destruction drains it. Tasks write to locals captured by reference, which must
 * outlive those tasks, and the tests read the results only after waitForIdle, a sync or the
 * queue's end.
 */
#include "platform/serial_queue.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace vellory;

TEST(SerialQueue, IsNamedAfterTheBundle)
{
    SerialQueue queue(".saves");
    EXPECT_EQ(queue.label(), "local.vellory.Vellory.saves");
}

TEST(SerialQueue, RunsTasksOneAtATimeInTheOrderEachProducerAddedThem)
{
    constexpr int kProducers = 4;
    constexpr int kTasks = 300;
    SerialQueue queue(".order");
    std::vector<int> seen; // touched only by tasks: the queue is the lock
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};

    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&, p] {
            for (int i = 0; i < kTasks; ++i) {
                queue.async([&, p, i] {
                    const int now = ++running;
                    int seenMost = mostAtOnce.load();
                    // Raises the maximum without a lock: a failed exchange reloads seenMost, and
                    // the loop ends once now is no longer larger.
                    while (now > seenMost && !mostAtOnce.compare_exchange_weak(seenMost, now)) {
                    }
                    // Gives a task wrongly running alongside a chance to be counted while this one
                    // still is.
                    std::this_thread::yield();
                    // Producer 2's task 5 is stored as 605; below, 605 / 300 gives back 2 and 605
                    // % 300 gives 5.
                    seen.push_back(p * kTasks + i);
                    --running;
                });
            }
        });
    }
    // Joined first, so every task is queued before the wait begins.
    for (auto &t : producers)
        t.join();
    queue.waitForIdle();

    ASSERT_EQ(int(seen.size()), kProducers * kTasks);
    EXPECT_EQ(mostAtOnce.load(), 1);
    std::vector<int> last(kProducers, -1);
    for (int v : seen) {
        const int p = v / kTasks;
        EXPECT_GT(v % kTasks, last[p]) << "producer " << p << " out of order";
        last[p] = v % kTasks;
    }
}

TEST(SerialQueue, SyncWaitsForEarlierTasksAndReturnsTheResult)
{
    SerialQueue queue(".sync");
    std::vector<int> order;
    for (int i = 0; i < 50; ++i)
        queue.async([&, i] { order.push_back(i); });
    const size_t countSeen = queue.sync([&] { return order.size(); });
    EXPECT_EQ(countSeen, 50u);

    // A sync from one of its own tasks runs in place instead of waiting on itself.
    bool inner = false;
    queue.sync([&] {
        EXPECT_TRUE(queue.isCurrent());
        queue.sync([&] { inner = true; });
    });
    EXPECT_TRUE(inner);
    EXPECT_FALSE(queue.isCurrent());
}

TEST(SerialQueue, DestroyingTheQueueRunsWhatIsLeft)
{
    std::atomic<int> ran{0};
    {
        SerialQueue queue(".drain");
        for (int i = 0; i < 100; ++i)
            queue.async([&] {
                std::this_thread::yield();
                ++ran;
            });
    }
    EXPECT_EQ(ran.load(), 100);
}
