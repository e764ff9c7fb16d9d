#include "platform/shared_allowance.h"

#include "support/eventually.h"

#include <gtest/gtest.h>
#include <optional>
#include <thread>

using namespace vellory;

// What a take or a try gets from an allowance of 8 places with some already held.
TEST(SharedAllowanceTest, ATakeGetsWhatIsFreeUpToWhatItWantsAndATryAllOrNothing)
{
    struct Case
    {
        const char *name;
        std::int64_t heldBefore, wanted;
        std::int64_t taken;  // by take
        bool tried;          // by tryTake
    };
    const Case cases[] = {
        {"all free", 0, 3, 3, true},
        {"fewer free than wanted", 6, 5, 2, false},
        {"exactly what is free", 5, 3, 3, true},
        {"more than there are", 0, 20, 8, false},
        {"nothing wanted still takes one", 0, 0, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SharedAllowance taking(8), trying(8);
        if (c.heldBefore > 0) {
            ASSERT_EQ(taking.take(c.heldBefore), c.heldBefore);
            ASSERT_EQ(trying.take(c.heldBefore), c.heldBefore);
        }
        EXPECT_EQ(taking.take(c.wanted), c.taken);
        EXPECT_EQ(taking.freeNow(), 8 - c.heldBefore - c.taken);
        EXPECT_EQ(trying.tryTake(c.wanted), c.tried);
        EXPECT_EQ(trying.freeNow(), 8 - c.heldBefore - (c.tried ? c.wanted : 0));
    }
}

// Places given back go to the waiter first and a try never passes a waiter in line; a share
// gives back what it holds at its end.
TEST(SharedAllowanceTest, PlacesGivenBackGoToTheWaiterBeforeAnyLaterCallerAndNoneIsLost)
{
    SharedAllowance allowance(8);
    ASSERT_EQ(allowance.take(8), 8);
    std::int64_t waiterGot = -1;
    std::thread waiter([&] { waiterGot = allowance.take(4); });
    ASSERT_TRUE(test::eventually([&] { return allowance.waitingNow() == 1; }));
    allowance.giveBack(2);
    waiter.join();
    EXPECT_EQ(waiterGot, 2) << "the two given back, not the four it wanted";

    std::atomic<bool> never{false};
    std::int64_t secondGot = -1;
    std::thread second([&] { secondGot = allowance.take(3, &never); });
    ASSERT_TRUE(test::eventually([&] { return allowance.waitingNow() == 1; }));
    allowance.giveBack(1);
    second.join();
    EXPECT_EQ(secondGot, 1);
    std::thread third([&] { allowance.take(1); });
    ASSERT_TRUE(test::eventually([&] { return allowance.waitingNow() == 1; }));
    EXPECT_FALSE(allowance.tryTake(0)) << "a try never passes a waiter";
    allowance.giveBack(1);
    third.join();
    allowance.giveBack(4 + 2 + 1 + 1); // what the first kept, the waiter's, the second's and the third's
    EXPECT_EQ(allowance.freeNow(), 8) << "no place lost or made up";
    {
        const SharedAllowance::Share share(allowance, 3);
        EXPECT_EQ(share.held(), 3);
        EXPECT_EQ(allowance.freeNow(), 5);
    }
    EXPECT_EQ(allowance.freeNow(), 8) << "a share gives back what it holds";
}
