/*
 * Tests when the slot loads the stem model, on which thread and how often. CountingSource stands
 * in for the model: it counts loads and can hold them, fail them or report the model missing,
 * while a ManualClock replaces real waiting. Background callers load or wait for a load under way;
 * the main thread gets null at once and starts a load in the background. Outcomes reach the shared
 * StemAvailability flag through the main thread's events, so settle() must run before that flag is
 * read.
 */
#include "analysis/stems/stem_model.h"
#include "platform/work_pool.h"
#include "stem_slot_probe.h"

#include "platform/clock.h"
#include "platform/logger.h"
#include "platform/stem_availability.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vellory {
namespace {

// A splitter with no model behind it; the slot tests compare its pointer and do not split with it.
class NoModel : public StemSplitter
{
public:
    QString modelID() const override { return QString::fromLatin1(kStemModelID); }
    WindowEnds windowEnds() const override { return WindowEnds::whole; }
    Result<StemFeatures> predict(const StemFeatures &) override { return StemFeatures{}; }
};

// A model source that counts its loads and can be told to be missing or to fail.
struct CountingSource
{
    std::atomic<int> loads{0};
    std::atomic<bool> present{true};
    std::atomic<bool> fails{false};
    // A held load waits inside the loader until release(), so a test can act while it runs.
    std::atomic<bool> held{false};
    // Never goes back to false, so awaitLoading() can tell only the first load of a source.
    std::atomic<bool> loading{false};
    std::mutex lock;
    std::condition_variable released;

    void hold() { held = true; }
    void release()
    {
        {
            // held must change under the lock: otherwise the loader could test it, miss the notify
            // and then sleep for good.
            std::lock_guard guard(lock);
            held = false;
        }
        released.notify_all();
    }
    // Spins (no clock involved) until a load has started.
    void awaitLoading() const
    {
        while (!loading.load())
            std::this_thread::yield();
    }

    StemModelSource source()
    {
        StemModelSource s;
        s.present = [this] { return present.load(); };
        s.load = [this](ComputeUnits) -> Result<std::shared_ptr<StemSplitter>> {
            ++loads;
            loading = true;
            {
                std::unique_lock guard(lock);
                // The wait comes after loads and loading are set, so once awaitLoading() returns,
                // a held load is already counted and stays open until release().
                released.wait(guard, [this] { return !held.load(); });
            }
            if (fails)
                return Failure::of(ErrorKind::noAudio, "the weights are damaged");
            return std::shared_ptr<StemSplitter>(std::make_shared<NoModel>());
        };
        return s;
    }
};

void settle()
{
    // The pool comes first, since a load still running there could queue its report after the
    // events were handled.
    workPool().waitForDone();
    QCoreApplication::processEvents(); // availability reports arrive on the main thread
}

TEST(StemModelSlot, TheMainThreadNeverLoadsButStartsOneLoadInTheBackground)
{
    CountingSource counting;
    counting.hold();
    ManualClock clock;
    StemModelSlot slot(counting.source(), clock);
    // This would never return if the main thread waited for the load, because release() comes
    // later on this same thread.
    EXPECT_EQ(slot.model(), nullptr);
    counting.awaitLoading();
    EXPECT_EQ(slot.model(), nullptr) << "a load is under way";
    counting.release();
    settle();
    EXPECT_EQ(counting.loads, 1);
    const auto model = slot.model();
    EXPECT_NE(model, nullptr);
    EXPECT_EQ(fromBackground(slot), model);
    EXPECT_EQ(counting.loads, 1);
    EXPECT_EQ(slot.mainThreadLoads(), 0);
    EXPECT_FALSE(StemAvailability::shared().cannotLoad());
}

TEST(StemModelSlot, ConcurrentBackgroundCallersShareOneLoad)
{
    CountingSource counting;
    counting.hold();
    ManualClock clock;
    StemModelSlot slot(counting.source(), clock);
    std::shared_ptr<StemSplitter> a, b;
    std::thread first([&] { a = slot.model(); });
    counting.awaitLoading();
    std::thread second([&] { b = slot.model(); }); // meets the load under way
    counting.release();
    first.join();
    second.join();
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(counting.loads, 1);
}

TEST(StemModelSlot, AFailedLoadWaitsFiveMinutesBeforeTryingAgain)
{
    CountingSource counting;
    counting.fails = true;
    ManualClock clock;
    StemModelSlot slot(counting.source(), clock);
    LogCapture log;
    EXPECT_EQ(fromBackground(slot), nullptr);
    EXPECT_TRUE(log.contains("Stem model failed to load: the weights are damaged"));
    settle();
    EXPECT_TRUE(StemAvailability::shared().cannotLoad());

    counting.fails = false;
    // The clock counts milliseconds: at 299 s the failure still holds, and one more second reaches
    // exactly 300 s, where a new load is allowed.
    clock.advance(299'000);
    EXPECT_EQ(fromBackground(slot), nullptr);
    EXPECT_EQ(slot.model(), nullptr);
    settle();
    EXPECT_EQ(counting.loads, 1) << "nothing tried within 300 s";

    clock.advance(1'000);
    EXPECT_NE(fromBackground(slot), nullptr);
    EXPECT_EQ(counting.loads, 2);
    settle();
    EXPECT_FALSE(StemAvailability::shared().cannotLoad());
}

TEST(StemModelSlot, AMissingModelLeavesTheAvailabilityFlagAloneAndIsLookedForAgain)
{
    // Runs with the flag set both ways, as a missing model that wrongly reported either value
    // would agree with one of them by chance.
    for (const bool before : {false, true}) {
        StemAvailability::report(before);
        settle();
        CountingSource counting;
        counting.present = false;
        ManualClock clock;
        StemModelSlot slot(counting.source(), clock);
        LogCapture log;
        EXPECT_EQ(fromBackground(slot), nullptr);
        EXPECT_EQ(fromBackground(slot), nullptr);
        EXPECT_EQ(log.lines().count("Stem model missing from the app"), 2);
        EXPECT_EQ(counting.loads, 0);
        settle();
        EXPECT_EQ(StemAvailability::shared().cannotLoad(), before) << "the flag keeps its value";

        counting.present = true;
        EXPECT_NE(fromBackground(slot), nullptr) << "no waiting time after a missing model";
        settle();
        EXPECT_TRUE(StemAvailability::isAvailable());
    }
}

TEST(StemModelSlot, TheAppsOwnModelLoads)
{
    EXPECT_EQ(QString::fromLatin1(kStemModelID), "dsp-voice-music-1");
    std::shared_ptr<StemSplitter> model;
    // Loads on a thread of its own, as the main thread would get null on a first call. The join
    // comes before model is read.
    std::thread([&] { model = stemModel(); }).join();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(stemModel(), model) << "the main thread gets the loaded model at once";
}

} // namespace
} // namespace vellory
