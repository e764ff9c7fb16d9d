/*
 * Checks the conversion between date-times and seconds counted from the start of 2001 UTC, and
 * then the clocks that run callbacks after a delay. A ManualClock moves only when a test advances
 * it, so order and firing times can be compared exactly. The SystemClock test needs a running
 * event loop and real threads, so it waits with a limit of five seconds instead.
 */
#include "platform/clock.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <cmath>
#include <gtest/gtest.h>

using namespace vellory;

TEST(ReferenceSeconds, ConvertBothWays)
{
    struct Case
    {
        const char *name;
        QDateTime date;
        double seconds;
    };
    // Seconds count from 2001-01-01 00:00 UTC and go negative before it. The memo's date is 8831
    // days and 50709 seconds later: 8831 * 86400 + 50709 = 763049109. The last case is 15:05:09 at
    // one hour ahead of UTC, so it gives the same number.
    const Case cases[] = {
        {"reference date", QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC), 0.0},
        {"a memo's date", QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9), Qt::UTC), 763049109.0},
        {"a second before", QDateTime(QDate(2000, 12, 31), QTime(23, 59, 59), Qt::UTC), -1.0},
        {"milliseconds", QDateTime(QDate(2001, 1, 1), QTime(0, 0, 1, 500), Qt::UTC), 1.5},
        {"unix epoch", QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC), -978307200.0},
        {"local time is the same instant", QDateTime(QDate(2025, 3, 7), QTime(15, 5, 9), Qt::OffsetFromUTC, 3600), 763049109.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toReferenceSeconds(c.date), c.seconds);
        EXPECT_EQ(fromReferenceSeconds(c.seconds), c.date);
        EXPECT_EQ(fromReferenceSeconds(c.seconds).timeSpec(), Qt::UTC);
    }
    EXPECT_TRUE(std::isnan(toReferenceSeconds(QDateTime())));
    // NaN, the infinities and a number far outside the range of dates must give an invalid
    // date-time, not a wrapped one.
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300})
        EXPECT_FALSE(fromReferenceSeconds(bad).isValid()) << bad;
    EXPECT_EQ(fromReferenceSeconds(0.0004), fromReferenceSeconds(0.0)) << "rounded to the millisecond";
}

TEST(ManualClock, FiresDueTimersInOrderAtTheirOwnTime)
{
    ManualClock clock;
    const QDateTime start = clock.now();
    QStringList fired;
    QList<qint64> firedAt;
    struct Timer
    {
        const char *name;
        qint64 delay;
    };
    // Scheduled in this order; fire by due time, ties in scheduling order.
    const Timer timers[] = {{"A", 300}, {"B", 100}, {"C", 100}, {"D", 0}, {"E", 1000}, {"negative", -5}};
    for (const Timer &t : timers) {
        const QString name = QString::fromLatin1(t.name);
        // The name is captured by value because it dies with each loop pass, long before the
        // callback runs.
        clock.schedule(t.delay, [&, name] {
            fired << name;
            firedAt << clock.elapsedMs();
            EXPECT_EQ(clock.now(), start.addMSecs(clock.elapsedMs()));
        });
    }
    EXPECT_TRUE(fired.isEmpty()) << "nothing fires before time moves";

    struct Step
    {
        qint64 advance;
        QStringList firedSoFar;
        qint64 elapsed;
    };
    // The 500 ms step goes from 100 to 600, yet A must see its own due time of 300 inside the
    // callback. E falls due exactly at the end of the last step, and that counts as due.
    const Step steps[] = {
        {0, {"D", "negative"}, 0},
        {99, {"D", "negative"}, 99},
        {1, {"D", "negative", "B", "C"}, 100},
        {500, {"D", "negative", "B", "C", "A"}, 600},
        {400, {"D", "negative", "B", "C", "A", "E"}, 1000},
    };
    for (const Step &s : steps) {
        clock.advance(s.advance);
        EXPECT_EQ(fired, s.firedSoFar);
        EXPECT_EQ(clock.elapsedMs(), s.elapsed);
    }
    EXPECT_EQ(firedAt, (QList<qint64>{0, 0, 100, 100, 300, 1000}));
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(ManualClock, TimersMadeWhileFiringCancelAndContexts)
{
    ManualClock clock;
    QStringList fired;
    // A chain: each step schedules the next 100 ms later.
    std::function<void(int)> step = [&](int n) {
        fired << QStringLiteral("chain%1").arg(n);
        if (n < 3)
            clock.schedule(100, [&, n] { step(n + 1); });
    };
    clock.schedule(100, [&] { step(1); });
    const Clock::TimerId cancelled = clock.schedule(150, [&] { fired << "cancelled"; });
    auto *context = new QObject;
    clock.schedule(120, [&] { fired << "context"; }, context);
    clock.cancel(cancelled);
    delete context;

    clock.advance(250);
    EXPECT_EQ(fired, (QStringList{"chain1", "chain2"}));
    clock.advance(1000);
    EXPECT_EQ(fired, (QStringList{"chain1", "chain2", "chain3"}));

    const QDateTime moved(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC);
    // Setting the date leaves the elapsed count alone: 250 + 1000 + 1500 = 2750.
    clock.setNow(moved);
    EXPECT_EQ(clock.now(), moved);
    clock.advance(1500);
    EXPECT_EQ(clock.now(), moved.addMSecs(1500));
    EXPECT_EQ(clock.elapsedMs(), 2750);
}

TEST(SharedClock, CanBeReplacedForATest)
{
    ManualClock manual;
    EXPECT_NE(&Clock::shared(), &manual);
    Clock::setShared(&manual);
    EXPECT_EQ(&Clock::shared(), &manual);
    // Null takes the local clock out of the shared place before it is destroyed.
    Clock::setShared(nullptr);
    EXPECT_NE(&Clock::shared(), &manual);
}

TEST(SystemClock, FiresOnTheContextThreadAndHonoursCancel)
{
    SystemClock clock;
    const QDateTime before = QDateTime::currentDateTimeUtc();
    EXPECT_GE(clock.now(), before);
    EXPECT_EQ(clock.now().timeSpec(), Qt::UTC);

    QStringList fired;
    const Clock::TimerId cancelled = clock.schedule(0, [&] { fired << "cancelled"; });
    clock.schedule(0, [&] { fired << "main"; });
    clock.cancel(cancelled);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired.contains("main"); }, 5000));
    // One more round of events gives the cancelled timer a chance to show up if cancelling had
    // failed.
    QCoreApplication::processEvents();
    EXPECT_EQ(fired, QStringList{"main"});

    QThread worker;
    worker.start();
    QObject context;
    context.moveToThread(&worker);
    std::atomic<QThread *> ranOn{nullptr};
    // Scheduled from a thread that is neither the main one nor the context's.
    std::thread other([&] { clock.schedule(1, [&] { ranOn = QThread::currentThread(); }, &context); });
    other.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ranOn.load() != nullptr; }, 5000));
    EXPECT_EQ(ranOn.load(), &worker);
    // The thread has to end before its QThread and the context living on it are destroyed.
    worker.quit();
    worker.wait();
}
