/*
 * Checks how long a split rests after a window of work and what counts as the user being busy, on
 * a clock that moves without real waiting. The tests hold the same FakeTiming as the GiveWay they
 * examine, so they can set the time and read a pause as the clock's advance across afterWindow.
 * The sleep hook runs inside that pause, which lets one thread play both the split and a user who
 * types or stops it midway.
 */
#include "analysis/stems/give_way.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <thread>

namespace vellory {
namespace {

// Time that moves only when the split sleeps; `onSleep` plays the user meanwhile.
class FakeTiming : public GiveWay::Timing
{
public:
    // Some tests count from this base in absolute numbers: the stop test waits for 1000.5, the
    // summary test measures from 1010.
    double now = 1000;
    std::optional<double> machineIdle;
    std::function<void()> onSleep;

    double uptime() const override { return now; }
    void sleep(double seconds) override
    {
        // Time advances before the hook runs, so input noted in the hook carries the time at the
        // end of the step.
        now += seconds;
        if (onSleep)
            onSleep();
    }
    std::optional<double> machineIdleSeconds() const override { return machineIdle; }
};

struct Fixture
{
    // Declared before giveWay because members are built in this order and giveWay takes the
    // pointer.
    std::shared_ptr<FakeTiming> timing = std::make_shared<FakeTiming>();
    GiveWay giveWay{timing};
    SplitTurn::Stop stop;

    // The time one window's pause takes.
    double pause(double windowSeconds)
    {
        const double before = timing->now;
        giveWay.afterWindow(stop, windowSeconds);
        return timing->now - before;
    }
};

TEST(GiveWay, AnIdleUserIsNeverWaitedFor)
{
    Fixture f;
    f.timing->now += 5; // no input since start
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(f.pause(2.0), 0);
    EXPECT_EQ(f.giveWay.counters().windows, 3);
    EXPECT_EQ(f.giveWay.counters().waits, 0);
}

TEST(GiveWay, AnActiveUserGetsThreeTimesTheWindowsTimeWithinLimits)
{
    struct Case
    {
        double window;
        double budget;
    };
    // Three times the window, held between 1.5 and 10 seconds: 0.2 gives 0.6, raised to 1.5; 2.0
    // gives 6; 5.0 gives 15, cut to 10.
    for (const Case c : {Case{0.2, 1.5}, Case{2.0, 6.0}, Case{5.0, 10.0}}) {
        Fixture f;
        f.timing->onSleep = [&] { f.giveWay.noteInput(); }; // keeps typing
        f.giveWay.noteInput();
        EXPECT_NEAR(f.pause(c.window), c.budget, 0.051) << c.window;
        EXPECT_EQ(f.giveWay.counters().waits, 1);
        EXPECT_NEAR(f.giveWay.counters().waitedSeconds, c.budget, 0.051);
    }
}

TEST(GiveWay, APauseEndsOnceTheUserRests)
{
    Fixture f;
    f.giveWay.noteInput();
    // Input stops now: the pause ends when 0.75 s have passed since the last key.
    EXPECT_NEAR(f.pause(3.0), 0.75, 0.051);
}

TEST(GiveWay, TheStopFlagEndsAPauseWithinOneStep)
{
    Fixture f;
    f.timing->onSleep = [&] {
        // Input goes on at each sleep, so rest cannot end this pause; without the stop it would
        // run to 9 seconds.
        f.giveWay.noteInput();
        if (f.timing->now >= 1000.5)
            f.stop.set();
    };
    f.giveWay.noteInput();
    EXPECT_NEAR(f.pause(3.0), 0.5, 0.051);

    Fixture already;
    already.giveWay.noteInput();
    already.stop.set();
    EXPECT_EQ(already.pause(3.0), 0);
    EXPECT_EQ(already.giveWay.counters().waits, 1) << "counted, of almost no length";
}

TEST(GiveWay, MachineWideInputCountsUnlessOnlyTheAppsIsAsked)
{
    Fixture f;
    f.timing->now += 10;
    f.timing->machineIdle = 0.1; // typing in another program
    EXPECT_NEAR(f.giveWay.idleSeconds(), 0.1, 1e-9);
    f.giveWay.setAppOnlyForTest(true);
    EXPECT_NEAR(f.giveWay.idleSeconds(), f.timing->now, 1e-9) << "no input in the app since start";
}

TEST(GiveWay, ALateMainThreadCountsAsActivity)
{
    Fixture f;
    f.timing->now += 10;
    // The argument is when the main thread was called on, so the lateness is the time now minus
    // it.
    f.giveWay.noteLate(f.timing->now - 0.04);
    EXPECT_GE(f.giveWay.idleSeconds(), 10) << "40 ms is not late";
    f.giveWay.noteLate(f.timing->now - 0.2);
    EXPECT_EQ(f.giveWay.idleSeconds(), 0);
    f.timing->now += 0.8;
    EXPECT_NEAR(f.giveWay.idleSeconds(), 0.8, 1e-9);
}

TEST(GiveWay, ThePulseRunsWhileAnySplitRunsAndNoticesABusyMainThread)
{
    Fixture f;
    GiveWay &giveWay = f.giveWay;
    giveWay.splitStarted();
    giveWay.splitStarted();
    EXPECT_TRUE(giveWay.counters().pulseRunning);
    // A pulse goes out, and the main thread takes it in 300 ms later: it was busy.
    f.timing->now += 10;
    // The pulse waits in the event queue until processEvents, so moving the clock between the two
    // is what makes it 300 ms late.
    giveWay.pulse();
    f.timing->now += 0.3;
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(giveWay.counters().lastLate, f.timing->now);
    EXPECT_EQ(giveWay.idleSeconds(), 0);
    giveWay.splitEnded(1.0);
    EXPECT_TRUE(giveWay.counters().pulseRunning) << "one split still runs";
    giveWay.splitEnded(2.0);
    EXPECT_FALSE(giveWay.counters().pulseRunning);
    EXPECT_EQ(giveWay.counters().splits, 0);
    EXPECT_DOUBLE_EQ(giveWay.counters().splitSeconds, 3.0);
}

TEST(GiveWay, SummaryLine)
{
    Fixture f;
    f.timing->now += 10;
    for (int i = 0; i < 3; ++i)
        f.giveWay.afterWindow(f.stop, 1.0);
    f.giveWay.addModelSeconds(4.2);
    f.giveWay.splitStarted();
    f.giveWay.splitEnded(9.8);
    f.giveWay.noteInput();
    // Typing goes on until 1011.5, the full 1.5 seconds a 0.1-second window earns. The three
    // windows before it met an idle user, so four windows make one wait.
    f.timing->onSleep = [&] {
        if (f.timing->now - 1010 < 1.5)
            f.giveWay.noteInput();
    };
    f.giveWay.afterWindow(f.stop, 0.1);
    EXPECT_EQ(f.giveWay.summaryLine().left(54), "4 windows, 4.2 s in the model of 9.8 s splitting, wait");
    EXPECT_TRUE(f.giveWay.summaryLine().startsWith("4 windows, 4.2 s in the model of 9.8 s splitting, waited 1 times for "));
}

} // namespace
} // namespace vellory
