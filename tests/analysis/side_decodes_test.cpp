/*
 * Tests how SideDecodes hands out a limited number of slots, first from bare threads and then
 * through heavyListen. In the listen tests, stages that decode nothing log their runs and keep
 * steps into a SideFixture, which is checked once the listens have ended. Where threads must queue
 * in a known state, the test holds the slot itself and polls waitingNow before its next step. Each
 * test that takes slots also checks that freeNow is back at its starting count, so a lost or
 * doubled slot shows up.
 */
#include "analysis/listening/side_decodes.h"

#include "analysis/listening/heavy_engines.h"
#include "analysis/listening/heavy_listen.h"
#include "analysis/listening/listener_job.h"
#include "support/eventually.h"

#include <QStringList>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace vellory;

// The expected count is the processors less the heavy width less four, raised to one where that is
// lower: 16 - 5 - 4 gives 7, while 8 - 5 - 4 gives -1 and so 1.
TEST(SideDecodesTest, SlotsAreWhatTheProcessorsLeaveAfterTheHeavyWidthAndFourMoreButAtLeastOne)
{
    struct Case
    {
        int processors, heavyWidth, slotCount;
    };
    const Case cases[] = {
        {4, 2, 1}, {8, 5, 1}, {10, 5, 1}, {12, 5, 3}, {16, 5, 7}, {24, 5, 15},
        {2, 1, 1},  // far below: still one slot
        {10, 5, 1}, // a difference of exactly 1
        {11, 5, 2}, // a difference of exactly 2
    };
    for (const Case &c : cases)
        EXPECT_EQ(SideDecodes::initialFree(c.processors, c.heavyWidth), c.slotCount)
            << c.processors << " processors, heavy width " << c.heavyWidth;
}

TEST(SideDecodesTest, WaitersGetTheSlotFirstComeFirstServedAndNoSlotIsLost)
{
    SideDecodes decodes(1);
    // The test takes the only slot, so both callers below have to queue.
    decodes.enter();
    std::mutex lock;
    QStringList order;
    // A name is added only after enter returns, so the list shows the order in which slots were
    // given. The callers never leave; the test calls leave for them, which works because a slot is
    // not tied to the thread that took it.
    auto caller = [&](const QString &name) {
        decodes.enter();
        {
            std::lock_guard guard(lock);
            order.append(name);
        }
    };
    std::thread second(caller, QStringLiteral("second"));
    // The third thread starts only once the second is queued; otherwise either could come first
    // and the expected order would be chance.
    ASSERT_TRUE(test::eventually([&] { return decodes.waitingNow() == 1; }));
    std::thread third(caller, QStringLiteral("third"));
    ASSERT_TRUE(test::eventually([&] { return decodes.waitingNow() == 2; }));

    decodes.leave();
    second.join();
    // Read without the lock: the second thread has been joined and the third is still blocked in
    // enter.
    EXPECT_EQ(order, QStringList{"second"}) << "the oldest waiter goes on; the third still waits";
    EXPECT_EQ(decodes.waitingNow(), 1);
    EXPECT_EQ(decodes.freeNow(), 0) << "the slot passed straight on";

    // Gives back the slot the second caller took, which goes to the third.
    decodes.leave();
    third.join();
    EXPECT_EQ(order, (QStringList{"second", "third"}));
    decodes.leave();
    EXPECT_EQ(decodes.freeNow(), 1);
    EXPECT_EQ(decodes.waitingNow(), 0);
}

TEST(SideDecodesTest, AWaiterWhoseMemoWasSkippedGivesUpItsPlaceAndTheNextWaiterGetsTheSlot)
{
    SideDecodes decodes(1);
    ASSERT_TRUE(decodes.enter());
    std::atomic<bool> skipped{false};
    // Stays -1 until enter returns, then 1 for a slot or 0 for a wait given up.
    std::atomic<int> gotSlot{-1};
    std::thread first([&] { gotSlot = decodes.enter(&skipped) ? 1 : 0; });
    ASSERT_TRUE(test::eventually([&] { return decodes.waitingNow() == 1; }));
    std::atomic<bool> secondIn{false};
    std::thread second([&] {
        decodes.enter();
        secondIn = true;
    });
    ASSERT_TRUE(test::eventually([&] { return decodes.waitingNow() == 2; }));

    // Only the flag is set and no slot is freed, so the waiter has to notice it by itself; the
    // join would hang if it did not.
    skipped = true;
    first.join();
    EXPECT_EQ(gotSlot.load(), 0) << "the skipped waiter went on without a slot";
    EXPECT_EQ(decodes.waitingNow(), 1);
    EXPECT_FALSE(secondIn.load());

    decodes.leave();
    second.join();
    EXPECT_TRUE(secondIn.load());
    decodes.leave();
    EXPECT_EQ(decodes.freeNow(), 1) << "no slot lost or made up";
}

namespace {

// A side stage that notes when it runs and how many side stages run at once.
struct SideStage : ListeningStage
{
    QString name;
    // Guards the list of runs. This and the pointers below lead into the SideFixture, which must
    // outlive every listen using the stage.
    std::mutex *lock = nullptr;
    QStringList *ran = nullptr;
    std::atomic<int> *atOnce = nullptr;
    std::atomic<int> *mostAtOnce = nullptr;
    std::chrono::milliseconds work{0};

    KeepStep run(const ListenerJob &job, const std::atomic<bool> &) override
    {
        const int now = ++*atOnce;
        int most = mostAtOnce->load();
        // Raises the shared maximum without a lock. A failed exchange reloads the maximum into
        // most, so the loop ends once this thread has stored its count or another has stored one
        // at least as high.
        while (now > most && !mostAtOnce->compare_exchange_weak(most, now)) {
        }
        {
            std::lock_guard guard(*lock);
            ran->append(name + " " + job.memo.id);
        }
        // Sleeps outside the lock, so that stages holding different slots can overlap and be
        // counted together.
        std::this_thread::sleep_for(work);
        --*atOnce;
        // The step does nothing but is not empty, so the listen has one to hand on.
        return [] {};
    }
};

struct SideFixture
{
    std::mutex lock;
    QStringList ran;  // side stages as they ran
    QStringList kept; // keep steps as the listen handed them on
    std::atomic<int> atOnce{0};
    std::atomic<int> mostAtOnce{0};
    std::shared_ptr<SideStage> bits = stage("good bits");
    std::shared_ptr<SideStage> junk = stage("nothing check");

    std::shared_ptr<SideStage> stage(const char *name)
    {
        auto s = std::make_shared<SideStage>();
        s->name = QString::fromLatin1(name);
        s->lock = &lock;
        s->ran = &ran;
        s->atOnce = &atOnce;
        s->mostAtOnce = &mostAtOnce;
        return s;
    }
    // Every call returns the same two stage objects, so the counts add up across listens running
    // at the same time.
    ListeningStages stages() const
    {
        ListeningStages s;
        s.goodBits = bits;
        s.nothingCheck = junk;
        return s;
    }
    HeavyKeeps keeps(const QString &id)
    {
        HeavyKeeps k;
        k.split = [this, id](std::optional<StemRecord>, bool) { note("split " + id); };
        // The step is noted but not called, as only its arrival and order matter here.
        k.supplied = [this, id](ListeningStage::KeepStep) { note("kept side stage " + id); };
        return k;
    }
    void note(const QString &what)
    {
        std::lock_guard guard(lock);
        kept.append(what);
    }
    // Takes the lock because a split polls this while side stages are still adding to the list.
    int ranCount()
    {
        std::lock_guard guard(lock);
        return int(ran.size());
    }
};

ListenerJob sideJob(const QString &id, bool split)
{
    ListenerJob job;
    job.memo.id = id;
    job.memo.url = "/nowhere/" + id + ".m4a";
    job.memo.duration = 200;
    job.split = split;
    job.bits = true;
    job.junk = true;
    return job;
}

} // namespace

TEST(HeavyListenSideStagesTest, TheGoodBitsAndTheNothingCheckRunBesideTheSplitAndAreKeptAfterIt)
{
    SideFixture f;
    SideDecodes decodes(1);
    HeavyEngines engines;
    engines.sideDecodes = &decodes;
    bool ranBeside = false;
    engines.split = [&](const Memo &m, const std::shared_ptr<RecordingAudio> &, const std::function<void(double)> &,
                         const std::atomic<bool> &) {
        // The split ends only once both side stages have run beside it.
        ranBeside = test::eventually([&] { return f.ranCount() == 2; }, 10000);
        StemRecord record;
        record.seconds = m.duration.value_or(0);
        return Result<StemRecord>(record);
    };
    std::atomic<bool> stop{false};
    heavyListen(sideJob("a", true), engines, f.stages(), f.keeps("a"), stop);
    EXPECT_TRUE(ranBeside);
    EXPECT_EQ(f.ran, (QStringList{"good bits a", "nothing check a"}));
    EXPECT_EQ(f.kept, (QStringList{"split a", "kept side stage a", "kept side stage a"}))
        << "the keep steps come in stage order: split, good bits, nothing check";
    EXPECT_EQ(decodes.freeNow(), 1);
}

TEST(HeavyListenSideStagesTest, SideStagesOfSeveralListensNeverReadMoreAtOnceThanTheSlots)
{
    for (int slotCount : {1, 2}) {
        SideFixture f;
        // The work makes runs overlap long enough for the maximum to reach the slot count, which
        // is checked for equality and not just as a limit.
        f.bits->work = f.junk->work = std::chrono::milliseconds(20);
        SideDecodes decodes(slotCount);
        HeavyEngines engines;
        engines.sideDecodes = &decodes;
        std::atomic<bool> stop{false};
        std::vector<std::thread> listens;
        for (const char *id : {"a", "b", "c", "d"})
            listens.emplace_back([&, id] {
                heavyListen(sideJob(QString::fromLatin1(id), false), engines, f.stages(), f.keeps(id), stop);
            });
        for (std::thread &t : listens)
            t.join();
        // Four listens with two side stages each make eight runs.
        EXPECT_EQ(f.ran.size(), 8);
        EXPECT_EQ(f.mostAtOnce.load(), slotCount) << slotCount << " slotCount";
        EXPECT_EQ(decodes.freeNow(), slotCount);
    }
}

TEST(HeavyListenSideStagesTest, AListenStoppedDuringItsSplitKeepsNothingOfItsSideStages)
{
    SideFixture f;
    SideDecodes decodes(1);
    HeavyEngines engines;
    engines.sideDecodes = &decodes;
    std::atomic<bool> stop{false};
    engines.split = [&](const Memo &, const std::shared_ptr<RecordingAudio> &, const std::function<void(double)> &,
                         const std::atomic<bool> &seen) {
        // Set from inside the split, so the stop arrives while the side stages may be waiting,
        // running or done. That is why only the kept list is checked, not which stages ran.
        stop = true; // the user skips the memo while it splits
        EXPECT_TRUE(seen.load());
        return Result<StemRecord>(Failure::cancellation());
    };
    heavyListen(sideJob("a", true), engines, f.stages(), f.keeps("a"), stop);
    EXPECT_TRUE(f.kept.isEmpty()) << f.kept.join(", ").toStdString();
    EXPECT_EQ(decodes.freeNow(), 1) << "the side thread gave its slot back before the listen ended";
}

TEST(HeavyListenSideStagesTest, ASkippedListenWaitingForASideSlotEndsWithoutWaitingForTheSlot)
{
    SideFixture f;
    SideDecodes decodes(1);
    ASSERT_TRUE(decodes.enter()); // another memo's good bits hold the only slot
    HeavyEngines engines;
    engines.sideDecodes = &decodes;
    std::atomic<bool> stop{false};
    std::atomic<bool> ended{false};
    // Runs on its own thread because the listen has to queue for the slot this test holds.
    std::thread listen([&] {
        heavyListen(sideJob("a", false), engines, f.stages(), f.keeps("a"), stop);
        ended = true;
    });
    ASSERT_TRUE(test::eventually([&] { return decodes.waitingNow() == 1; }));
    stop = true; // the user skips the memo
    // Checked before the slot is given back, so the listen can only have ended by giving up its
    // wait.
    EXPECT_TRUE(test::eventually([&] { return ended.load(); })) << "the listen's thread is free while the slot is still held";
    listen.join();
    EXPECT_TRUE(f.ran.isEmpty());
    EXPECT_TRUE(f.kept.isEmpty());
    decodes.leave();
    EXPECT_EQ(decodes.freeNow(), 1);
}
