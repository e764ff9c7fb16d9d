/*
 * Tests the small pieces a split uses to pass results between threads and callers: an answer that
 * takes one result, a value that several threads can wait for, a store for the first error, a
 * cancel token and the queue labels. The common rule is that the first event counts: a later
 * result, error or cancel changes nothing. Each test builds its own objects and shares no state
 * with the others.
 */
#include "analysis/stems/split_turns.h"

#include <gtest/gtest.h>
#include <thread>

namespace vellory {
namespace {

using Answer = SplitTurn::Answer<int>;

TEST(SplitTurnAnswer, TheFirstResultReachesTheCallerWhenEverItAttaches)
{
    struct Case
    {
        const char *name;
        bool attachFirst;
    };
    for (const Case c : {Case{"attached, then answered", true}, Case{"answered, then attached", false}}) {
        Answer answer;
        std::vector<int> got;
        // A failure is stored as -1, so a single -1 shows that the cancellation arrived and the 7
        // did not, in either order.
        auto attach = [&] { answer.attach([&](Result<int> r) { got.push_back(r.ok() ? *r : -1); }); };
        if (c.attachFirst)
            attach();
        EXPECT_TRUE(answer.give(Failure::cancellation())) << c.name;
        EXPECT_FALSE(answer.give(7)) << c.name << ": the job's own later result reaches nobody";
        if (!c.attachFirst)
            attach();
        EXPECT_EQ(got, std::vector<int>{-1}) << c.name;
    }
}

TEST(SplitTurnLater, EveryWaitPassesOnceResolved)
{
    SplitTurn::Later<int> later;
    std::thread producer([&] { later.resolve(42); });
    EXPECT_EQ(*later.wait(), 42);
    // Waiting does not use the value up: a second wait, and later one from another thread, still
    // reads 42.
    EXPECT_EQ(*later.wait(), 42);
    producer.join();
    std::thread other([&] { EXPECT_EQ(*later.wait(), 42); });
    other.join();
}

TEST(SplitTurnFailure, TheFirstErrorWins)
{
    SplitTurn::FirstFailure failure;
    EXPECT_FALSE(failure.any());
    failure.record(Failure::of(ErrorKind::readFailed, "first"));
    failure.record(Failure::of(ErrorKind::missingValue, "second"));
    ASSERT_TRUE(failure.any());
    EXPECT_EQ(failure.first()->message, "first");
}

TEST(CancelToken, HandlersRunOnceAtCancelOrAtOnceWhenLate)
{
    CancelToken token;
    int early = 0, removed = 0, late = 0;
    token.onCancel([&] { ++early; });
    const auto id = token.onCancel([&] { ++removed; });
    token.removeHandler(id);
    EXPECT_FALSE(token.isCancelled());
    token.cancel();
    // The second cancel must not run the handlers again, so early stays at 1.
    token.cancel();
    EXPECT_TRUE(token.isCancelled());
    token.onCancel([&] { ++late; });
    EXPECT_EQ(early, 1);
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(late, 1);
}

TEST(SplitQueues, LabelsCarryTheBundleIdentifier)
{
    EXPECT_EQ(splitQueue().label(), "local.vellory.Vellory.split");
    EXPECT_EQ(urgentSplitQueue().label(), "local.vellory.Vellory.split.urgent");
    EXPECT_EQ(closingSplitQueue().label(), "local.vellory.Vellory.split.closing");
}

} // namespace
} // namespace vellory
