/*
 * Checks that runOnMain defers work to the main thread's event loop and that sleepOnMain keeps
 * that loop turning until its clock reaches the deadline. ManualClock makes the waits exact, while
 * one test uses SystemClock for real elapsed time. The queued lambdas capture locals by reference,
 * so each test must let them run before it returns.
 */
#include "platform/clock.h"
#include "platform/main_thread.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <thread>

using namespace vellory;

TEST(MainThread, RunOnMainQueuesToTheMainThread)
{
    EXPECT_TRUE(isMainThread());
    std::atomic<bool> offMain{true};
    std::atomic<QThread *> ranOn{nullptr};
    std::thread worker([&] {
        offMain = isMainThread();
        runOnMain([&] { ranOn = QThread::currentThread(); });
    });
    worker.join();
    EXPECT_FALSE(offMain.load());
    // The worker has ended, but its lambda may still wait in the main thread's queue; qWaitFor
    // processes events so that it can run, giving up after 5000 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ranOn.load() != nullptr; }, 5000));
    EXPECT_EQ(ranOn.load(), QCoreApplication::instance()->thread());

    bool ran = false;
    runOnMain([&] { ran = true; });
    EXPECT_FALSE(ran) << "queued even on the main thread";
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}

TEST(MainThread, SleepOnMainKeepsTheEventLoopRunningUntilTheClockSaysSo)
{
    ManualClock clock;
    QStringList events;
    // While asleep, queued work still runs; time moves only when the test moves it.
    runOnMain([&] {
        events << "during";
        clock.advance(999);
        runOnMain([&] {
            events << QStringLiteral("still asleep at %1").arg(clock.elapsedMs());
            clock.advance(1);
        });
    });
    sleepOnMain(1000, clock);
    events << QStringLiteral("woke at %1").arg(clock.elapsedMs());
    EXPECT_EQ(events, (QStringList{"during", "still asleep at 999", "woke at 1000"}));
}

TEST(MainThread, SleepOnMainWakesWhenTheClockFiresFromAnotherThread)
{
    ManualClock clock;
    std::thread mover([&] {
        // Time must not move before sleepOnMain has registered its wait: an earlier advance(50)
        // would put the deadline at 100, which nothing would reach.
        while (clock.pendingCount() == 0)
            std::this_thread::yield();
        clock.advance(50);
    });
    sleepOnMain(50, clock);
    mover.join();
    EXPECT_EQ(clock.elapsedMs(), 50);
}

TEST(MainThread, SleepOnMainWithTheSystemClock)
{
    // Returns only once the clock has moved on by the time asked, with the loop running.
    SystemClock system;
    bool ran = false;
    runOnMain([&] { ran = true; });
    const qint64 before = system.elapsedMs();
    sleepOnMain(30, system);
    EXPECT_GE(system.elapsedMs() - before, 30);
    EXPECT_TRUE(ran);
}
