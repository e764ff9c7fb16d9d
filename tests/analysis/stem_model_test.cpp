#include "analysis/stems/stem_model.h"

#include "platform/clock.h"
#include "platform/logger.h"
#include "platform/stem_availability.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>

namespace vellory {
namespace {

class NoModel : public StemSplitter
{
public:
    Result<StemFeatures> predict(const StemFeatures &) override { return StemFeatures{}; }
};

// A model source that counts its loads and can be told to be missing or to fail.
struct CountingSource
{
    std::atomic<int> loads{0};
    std::atomic<bool> present{true};
    std::atomic<bool> fails{false};
    std::atomic<int> loadMs{0};

    StemModelSource source()
    {
        StemModelSource s;
        s.present = [this] { return present.load(); };
        s.load = [this](ComputeUnits) -> Result<std::shared_ptr<StemSplitter>> {
            ++loads;
            std::this_thread::sleep_for(std::chrono::milliseconds(loadMs.load()));
            if (fails)
                return Failure::of(ErrorKind::noAudio, "the weights are damaged");
            return std::shared_ptr<StemSplitter>(std::make_shared<NoModel>());
        };
        return s;
    }
};

std::shared_ptr<StemSplitter> fromBackground(StemModelSlot &slot)
{
    std::shared_ptr<StemSplitter> got;
    std::thread([&] { got = slot.model(); }).join();
    return got;
}

void settle()
{
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents(); // availability reports arrive on the main thread
}

TEST(StemModelSlot, TheMainThreadNeverLoadsButStartsOneLoadInTheBackground)
{
    CountingSource counting;
    counting.loadMs = 50;
    ManualClock clock;
    StemModelSlot slot(counting.source(), clock);
    EXPECT_EQ(slot.model(), nullptr);
    EXPECT_EQ(slot.model(), nullptr) << "a load is under way, or just done";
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
    counting.loadMs = 100;
    ManualClock clock;
    StemModelSlot slot(counting.source(), clock);
    std::shared_ptr<StemSplitter> a, b;
    std::thread first([&] { a = slot.model(); });
    std::thread second([&] { b = slot.model(); });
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

TEST(StemModelSlot, AMissingModelShowsStemsUnavailableAndIsLookedForAgain)
{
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
    EXPECT_TRUE(StemAvailability::shared().cannotLoad());
    EXPECT_FALSE(StemAvailability::isAvailable());

    counting.present = true;
    EXPECT_NE(fromBackground(slot), nullptr) << "no waiting time after a missing model";
    settle();
    EXPECT_TRUE(StemAvailability::isAvailable());
}

TEST(StemModelSlot, TheAppsOwnModelLoads)
{
    EXPECT_EQ(QString::fromLatin1(kStemModelID), "dsp-voice-music-1");
    std::shared_ptr<StemSplitter> model;
    std::thread([&] { model = stemModel(); }).join();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(stemModel(), model) << "the main thread gets the loaded model at once";
}

} // namespace
} // namespace vellory
