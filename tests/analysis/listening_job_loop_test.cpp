#include "analysis/listening/listening_job_loop.h"

#include "analysis/listening/deep_pass_gate.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/system_state.h"
#include "platform/work_priority.h"
#include "support/quiet_machine.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThreadPool>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

using namespace vellory;

namespace {

// Work that runs until released or stopped, so a test decides when each memo ends.
class Gatekeeper
{
public:
    std::any run(const Memo &memo, const std::atomic<bool> &stop)
    {
        std::unique_lock lock(m_mutex);
        ++m_running;
        m_maxRunning = std::max(m_maxRunning, m_running);
        m_wake.notify_all();
        while (!m_released.contains(memo.id) && !m_releaseAll && !stop.load())
            m_wake.wait_for(lock, std::chrono::milliseconds(5));
        --m_running;
        return stop.load() ? std::any() : std::any(memo.id + QStringLiteral(" heard"));
    }
    void release(const QString &id)
    {
        std::lock_guard lock(m_mutex);
        m_released.insert(id);
        m_wake.notify_all();
    }
    void releaseAll()
    {
        std::lock_guard lock(m_mutex);
        m_releaseAll = true;
        m_wake.notify_all();
    }
    int running()
    {
        std::lock_guard lock(m_mutex);
        return m_running;
    }
    int maxRunning()
    {
        std::lock_guard lock(m_mutex);
        return m_maxRunning;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    QSet<QString> m_released;
    bool m_releaseAll = false;
    int m_running = 0;
    int m_maxRunning = 0;
};

bool waitFor(const std::function<bool()> &done)
{
    QDeadlineTimer deadline(20000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

QList<Memo> memos(const QStringList &ids)
{
    QList<Memo> out;
    for (const QString &id : ids) {
        Memo m;
        m.id = id;
        m.title = id;
        m.duration = 10;
        out.append(m);
    }
    return out;
}

class JobLoopTest : public ::testing::Test
{
protected:
    JobLoopTest()
        : defaults(settings.filePath("loop.ini")), gate(std::make_unique<test::QuietMachine>(), &clock, &defaults)
    {
        gate.forcedBusy = [this] {
            ++gateChecks;
            return holdGate;
        };
    }
    std::unique_ptr<ListeningJobLoop> loop(const QStringList &ids, int width, bool moreFollows = false,
                                           QThreadPool *pool = nullptr)
    {
        ListeningJobLoop::Options options;
        options.width = width;
        options.moreFollows = moreFollows;
        options.gate = &gate;
        options.pool = pool;
        auto l = std::make_unique<ListeningJobLoop>(
            memos(ids), options, [this](const Memo &m, const std::atomic<bool> &stop) { return work.run(m, stop); },
            [this](const Memo &m, std::any result) {
                kept.append(result.has_value() ? std::any_cast<QString>(result) : m.id + QStringLiteral(" nothing"));
            });
        QObject::connect(l.get(), &ListeningJobLoop::memoStarted, [this](const Memo &m) { started.append(m.id); });
        QObject::connect(l.get(), &ListeningJobLoop::finished, [this] { ++finishedCount; });
        return l;
    }

    QTemporaryDir settings;
    ManualClock clock;
    Defaults defaults;
    DeepPassGate gate;
    Gatekeeper work;
    bool holdGate = false;
    int gateChecks = 0;
    QStringList started;
    QStringList kept;
    int finishedCount = 0;
};

} // namespace

TEST_F(JobLoopTest, AtMostWidthMemosInHandStartingInListOrder)
{
    auto l = loop({"a", "b", "c", "d", "e"}, 2);
    l->start();
    EXPECT_EQ(started, (QStringList{"a", "b"}));
    ASSERT_TRUE(waitFor([&] { return work.running() == 2; }));
    work.release("b");
    ASSERT_TRUE(waitFor([&] { return started.size() == 3; }));
    EXPECT_EQ(started.last(), "c");
    EXPECT_EQ(kept, (QStringList{"b heard"}));
    work.releaseAll();
    ASSERT_TRUE(waitFor([&] { return finishedCount == 1; }));
    EXPECT_EQ(started, (QStringList{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(kept.size(), 5);
    EXPECT_LE(work.maxRunning(), 2);
    EXPECT_EQ(gateChecks, 3) << "one gate wait before each memo that starts after another ended, none at the end";
}

TEST_F(JobLoopTest, MoreWorkFollowingWaitsAtTheGateAfterTheLastMemoToo)
{
    work.releaseAll();
    auto l = loop({"a", "b"}, 1, true);
    l->start();
    ASSERT_TRUE(waitFor([&] { return finishedCount == 1; }));
    EXPECT_EQ(gateChecks, 2);
}

TEST_F(JobLoopTest, AnEmptyListFinishesAtOnceWithoutTheGate)
{
    auto l = loop({}, 3, true);
    l->start();
    EXPECT_EQ(finishedCount, 1);
    EXPECT_EQ(gateChecks, 0);
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(JobLoopTest, AWidthLargerThanTheListStartsEveryMemoAtOnce)
{
    auto l = loop({"a", "b", "c"}, 6);
    l->start();
    EXPECT_EQ(started, (QStringList{"a", "b", "c"}));
    work.releaseAll();
    ASSERT_TRUE(waitFor([&] { return finishedCount == 1; }));
}

TEST_F(JobLoopTest, ASkipFreesThePlaceAtOnceAndTheStoppedWorkEndsSoon)
{
    auto l = loop({"a", "b", "c"}, 1);
    l->start();
    ASSERT_TRUE(waitFor([&] { return work.running() == 1; }));
    EXPECT_TRUE(l->skip("a"));
    EXPECT_EQ(kept, (QStringList{"a nothing"})) << "the keep step hears of the skip at once";
    EXPECT_EQ(started, (QStringList{"a", "b"})) << "the next memo starts without waiting";
    EXPECT_FALSE(l->skip("a"));
    ASSERT_TRUE(waitFor([&] { return work.running() == 1 && work.maxRunning() == 1; }));
    work.releaseAll();
    ASSERT_TRUE(waitFor([&] { return finishedCount == 1; }));
    EXPECT_EQ(kept, (QStringList{"a nothing", "b heard", "c heard"}));
    EXPECT_EQ(work.maxRunning(), 1) << "stopped work never runs beside the next memo's";
}

TEST_F(JobLoopTest, ASkipAfterTheWorkHasAnsweredFailsAndTheResultIsStillKept)
{
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    auto l = loop({"a", "b"}, 1, false, &pool);
    l->start();
    ASSERT_TRUE(waitFor([&] { return work.running() == 1; }));
    work.release("a");
    // The pool's thread is free once the work has answered and sent its result to the main
    // thread, which has not taken it yet: no events are handled while waiting.
    ASSERT_TRUE(pool.waitForDone(20000));
    EXPECT_FALSE(l->skip("a"));
    EXPECT_TRUE(kept.isEmpty());
    ASSERT_TRUE(waitFor([&] { return kept.size() == 1; }));
    EXPECT_EQ(kept, (QStringList{"a heard"}));
    work.releaseAll();
    ASSERT_TRUE(waitFor([&] { return finishedCount == 1; }));
}

TEST_F(JobLoopTest, AHoldingGatePausesBetweenMemosUntilItLetsGo)
{
    holdGate = true;
    auto l = loop({"a", "b"}, 1);
    l->start();
    work.release("a");
    ASSERT_TRUE(waitFor([&] { return kept.size() == 1; }));
    EXPECT_TRUE(gate.waiting());
    clock.advance(10000);
    EXPECT_EQ(started, (QStringList{"a"}));
    holdGate = false;
    clock.advance(10000);
    EXPECT_EQ(started, (QStringList{"a", "b"}));
    work.release("b");
    ASSERT_TRUE(waitFor([&] { return finishedCount == 1; }));
}

TEST_F(JobLoopTest, CancellingDropsLateResultsAndEndsAGateWait)
{
    holdGate = true;
    auto l = loop({"a", "b", "c"}, 2);
    l->start();
    work.release("a");
    ASSERT_TRUE(waitFor([&] { return kept.size() == 1; }));
    ASSERT_EQ(gate.pendingWaits(), 1);
    l->cancel();
    EXPECT_EQ(finishedCount, 1);
    EXPECT_EQ(gate.pendingWaits(), 0);
    EXPECT_EQ(clock.pendingCount(), 0);
    work.releaseAll();
    QCoreApplication::processEvents();
    l.reset(); // waits for the work still winding down
    QCoreApplication::processEvents();
    EXPECT_EQ(kept, (QStringList{"a heard"}));
    EXPECT_EQ(started, (QStringList{"a", "b"}));
    EXPECT_EQ(finishedCount, 1);
}

TEST_F(JobLoopTest, MemosSomeoneWaitsForStartFirst)
{
    QSet<QString> locked{"d"};
    ListeningJobLoop::Options options;
    options.width = 1;
    options.gate = &gate;
    options.preferred = [&] { return locked; };
    work.releaseAll();
    ListeningJobLoop l(memos({"a", "b", "c", "d"}), options,
                       [this](const Memo &m, const std::atomic<bool> &stop) { return work.run(m, stop); }, {});
    QObject::connect(&l, &ListeningJobLoop::memoStarted, [&](const Memo &m) {
        started.append(m.id);
        if (m.id == "d")
            locked = {"c"};
    });
    QObject::connect(&l, &ListeningJobLoop::finished, [&] { ++finishedCount; });
    l.start();
    ASSERT_TRUE(waitFor([&] { return finishedCount == 1; }));
    EXPECT_EQ(started, (QStringList{"d", "c", "a", "b"}));
}

TEST_F(JobLoopTest, AMemoSomeoneWaitsForStartsNextWithoutAGateWaitAndAtTheUsersPriority)
{
    holdGate = true;
    QSet<QString> locked;
    std::mutex priorityLock;
    QMap<QString, WorkPriority> priorities;
    ListeningJobLoop::Options options;
    options.width = 1;
    options.gate = &gate;
    options.preferred = [&] { return locked; };
    ListeningJobLoop l(memos({"a", "b", "c"}), options,
                       [&](const Memo &m, const std::atomic<bool> &stop) {
                           {
                               std::lock_guard guard(priorityLock);
                               priorities[m.id] = currentWorkPriority();
                           }
                           return work.run(m, stop);
                       },
                       {});
    QObject::connect(&l, &ListeningJobLoop::memoStarted, [&](const Memo &m) { started.append(m.id); });
    QObject::connect(&l, &ListeningJobLoop::finished, [&] { ++finishedCount; });
    l.start();
    ASSERT_TRUE(waitFor([&] { return work.running() == 1; }));

    locked = {"c"}; // a demo build starts waiting for c while a is heard
    work.release("a");
    ASSERT_TRUE(waitFor([&] { return started.size() == 2; }));
    EXPECT_EQ(started, (QStringList{"a", "c"}));
    EXPECT_EQ(gate.pendingWaits(), 0) << "no gate wait before a memo someone waits for";

    // With nobody waiting for what is queued, the holding gate pauses the pass again.
    work.release("c");
    ASSERT_TRUE(waitFor([&] { return gate.pendingWaits() == 1; }));
    EXPECT_EQ(started, (QStringList{"a", "c"}));
    holdGate = false;
    clock.advance(10000);
    work.release("b");
    ASSERT_TRUE(waitFor([&] { return finishedCount == 1; }));
    EXPECT_EQ(started, (QStringList{"a", "c", "b"}));

    std::lock_guard guard(priorityLock);
    EXPECT_EQ(priorities.value("a"), WorkPriority::utility);
    EXPECT_EQ(priorities.value("c"), WorkPriority::userInitiated);
    EXPECT_EQ(priorities.value("b"), WorkPriority::utility) << "a pooled thread leaves the user's priority again";
}

TEST_F(JobLoopTest, TheLongestQueuedMemoStartsNextAfterTheOnesSomeoneWaitsFor)
{
    struct Case
    {
        const char *name;
        QList<std::pair<QString, std::optional<double>>> queue; // memo id and length
        QSet<QString> locked;
        QStringList order;
    };
    const QList<Case> cases = {
        {"longest first, equal lengths in list order",
         {{"a", 60}, {"b", 240}, {"c", 120}, {"d", 240}, {"e", 30}}, {}, {"b", "d", "c", "a", "e"}},
        {"a memo without a length goes last", {{"a", std::nullopt}, {"b", 5}, {"c", 90}}, {}, {"c", "b", "a"}},
        {"the memo someone waits for comes before the longest", {{"a", 300}, {"b", 20}, {"c", 100}}, {"b"},
         {"b", "a", "c"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<Memo> queue;
        for (const auto &[id, seconds] : c.queue) {
            Memo m;
            m.id = m.title = id;
            m.duration = seconds;
            queue.append(m);
        }
        Gatekeeper each;
        each.releaseAll();
        QStringList order;
        bool ended = false;
        ListeningJobLoop::Options options;
        options.width = 1;
        options.gate = &gate;
        options.longestFirst = true;
        options.preferred = [&] { return c.locked; };
        ListeningJobLoop l(queue, options, [&](const Memo &m, const std::atomic<bool> &stop) { return each.run(m, stop); },
                           {});
        QObject::connect(&l, &ListeningJobLoop::memoStarted, [&](const Memo &m) { order.append(m.id); });
        QObject::connect(&l, &ListeningJobLoop::finished, [&] { ended = true; });
        l.start();
        ASSERT_TRUE(waitFor([&] { return ended; }));
        EXPECT_EQ(order, c.order);
    }
}

TEST_F(JobLoopTest, StoppingALongestFirstPassEndsAtOnce)
{
    QList<Memo> queue = memos({"a", "b", "c", "d"});
    for (int i = 0; i < queue.size(); ++i)
        queue[i].duration = 60.0 * (i + 1);
    ListeningJobLoop::Options options;
    options.width = 2;
    options.gate = &gate;
    options.longestFirst = true;
    ListeningJobLoop l(queue, options, [this](const Memo &m, const std::atomic<bool> &stop) { return work.run(m, stop); },
                       [this](const Memo &m, std::any) { kept.append(m.id); });
    QObject::connect(&l, &ListeningJobLoop::memoStarted, [&](const Memo &m) { started.append(m.id); });
    QObject::connect(&l, &ListeningJobLoop::finished, [&] { ++finishedCount; });
    l.start();
    EXPECT_EQ(started, (QStringList{"d", "c"}));
    ASSERT_TRUE(waitFor([&] { return work.running() == 2; }));
    l.cancel();
    EXPECT_EQ(finishedCount, 1) << "the pass ends without waiting for the work in hand";
    ASSERT_TRUE(waitFor([&] { return work.running() == 0; })) << "the work in hand sees its stop";
    QCoreApplication::processEvents();
    EXPECT_TRUE(kept.isEmpty());
    EXPECT_EQ(started, (QStringList{"d", "c"}));
}

// The loop says when a memo ended and none took its place: only then does the activity line
// move to a memo still in hand; before that the next memo's start names it.
TEST_F(JobLoopTest, ItSaysNothingStartedOnlyOnceTheListHasRunOut)
{
    auto l = loop({"a", "b", "c"}, 2);
    QStringList told;
    QObject::connect(l.get(), &ListeningJobLoop::memoStarted, [&](const Memo &m) { told << "start " + m.id; });
    QObject::connect(l.get(), &ListeningJobLoop::nothingStarted, [&] { told << "none"; });
    l->start();
    ASSERT_TRUE(waitFor([&] { return work.running() == 2; }));
    work.release("a");
    ASSERT_TRUE(waitFor([&] { return told.size() == 3; }));
    work.release("b");
    ASSERT_TRUE(waitFor([&] { return told.size() == 4; }));
    work.release("c");
    ASSERT_TRUE(waitFor([&] { return finishedCount == 1; }));
    EXPECT_EQ(told, (QStringList{"start a", "start b", "start c", "none", "none"}));
}
