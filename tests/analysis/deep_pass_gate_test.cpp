/*
 * Drives the deep-pass gate against a made-up Linux machine and a hand-moved clock, so its
 * ten-second pauses take no real time. Machine writes counters, battery and heat as files in a
 * temporary tree; MachineReader points LinuxSystemState at that tree, and the gate asks the
 * reader. The fixture's pass() moves the counters and the clock together, and timers falling due
 * on the clock bring the gate back to look again. The tests judge the gate by its own counts, the
 * reasons gathered in told, and the captured log lines.
 */
#include "analysis/listening/deep_pass_gate.h"

#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/logger.h"
#include "platform/system_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vellory;

namespace {

// A made-up machine: its /proc and /sys tree, this process's processor time, and the
// power-saving switch (which comes from a bus service, not the tree).
struct Machine
{
    QTemporaryDir dir;
    // These totals grow from zero, since a busy share comes from the difference between two
    // readings.
    double busyTicks = 0;
    double idleTicks = 0;
    // Processor time, not wall time: four processors fully ours for 10 s make 40.
    double ownSeconds = 0;
    double uptime = 1000;
    int processors = 4;
    bool powerSaver = false;

    // Replaces the whole file and closes it on return, so the next reading sees the new content.
    void write(const QString &relative, const QByteArray &content)
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
    }
    // Moves the machine on by `seconds`, with other programs taking `share` of it and
    // this process `ownShare` of all processors.
    void run(double seconds, double share, double ownShare = 0)
    {
        // A hundred ticks a second for each processor: 5 s on four processors is 2000, so a share
        // of 0.85 adds 1700 busy and 300 idle.
        const double ticks = seconds * 100 * processors;
        busyTicks += ticks * share;
        idleTicks += ticks * (1 - share);
        ownSeconds += seconds * processors * ownShare;
        // Our own time shows in the machine-wide counters too, so it moves from idle to busy here.
        // The two shares together must stay within 1, or the idle total would fall.
        busyTicks += ticks * ownShare;
        idleTicks -= ticks * ownShare;
        uptime += seconds;
        writeStat();
    }
    // Idle ticks are split between idle and iowait, so the shares expected of othersBusyFraction()
    // come out only if iowait counts as idle.
    void writeStat()
    {
        // user nice system idle iowait irq softirq steal: the busy ticks spread over four kinds
        const double b = busyTicks / 4, i = idleTicks / 2;
        write("proc/stat", QStringLiteral("cpu  %1 %2 %3 %4 %5 %6 0 %7 0 0\n")
                               .arg(b, 0, 'f', 0).arg(b, 0, 'f', 0).arg(b, 0, 'f', 0)
                               .arg(i, 0, 'f', 0).arg(i, 0, 'f', 0).arg(b, 0, 'f', 0).arg(0)
                               .toLatin1());
    }
    void battery(const char *status, int percent)
    {
        write("sys/class/power_supply/BAT0/type", "Battery\n");
        write("sys/class/power_supply/BAT0/status", QByteArray(status) + "\n");
        write("sys/class/power_supply/BAT0/capacity", QByteArray::number(percent) + "\n");
    }
    void thermal(const char *trip, int degrees)
    {
        // The unit is a thousandth of a degree: 85 becomes 85000, above the trip point of 80000
        // set below, and 79 stays under it.
        write("sys/class/thermal/thermal_zone0/temp", QByteArray::number(degrees * 1000));
        write("sys/class/thermal/thermal_zone0/trip_point_0_type", QByteArray(trip) + "\n");
        write("sys/class/thermal/thermal_zone0/trip_point_0_temp", "80000");
    }
};

class MachineReader : public LinuxSystemState
{
public:
    explicit MachineReader(Machine &m)
        : LinuxSystemState(options(m)), m_machine(m)
    {
    }
    bool powerSaver() override { return m_machine.powerSaver; }

private:
    // Static because it runs before the base class is built, when m_machine is not yet set. The
    // lambda refers to the machine itself, so each reading gets the present numbers, and the
    // machine must outlive the reader.
    static Options options(Machine &m)
    {
        Options o;
        o.root = m.dir.path();
        o.askBus = false;
        o.ownTime = [&m] { return OwnTime{m.ownSeconds, m.uptime, m.processors}; };
        return o;
    }
    Machine &m_machine;
};

class DeepPassGateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        machine.writeStat();
        // A load of 7.5 on four processors, yet the open-gate test goes on at once: a high load
        // average alone is no reason to wait.
        machine.write("proc/loadavg", "7.50 6.00 5.00 9/900 42\n");
        defaults = std::make_unique<Defaults>(settings.filePath("gate.ini"));
        gate = std::make_unique<DeepPassGate>(std::make_unique<MachineReader>(machine), &clock, defaults.get());
        gate->onWaiting = [this](const std::optional<QString> &reason) { told.push_back(reason); };
    }
    // Time and the machine move on together.
    void pass(qint64 ms, double share = 0)
    {
        // The machine goes first: advancing the clock runs the checks that fall due, and they must
        // find the counters already moved on.
        machine.run(double(ms) / 1000, share);
        clock.advance(ms);
    }
    int carryOnLines() const { return int(log.lines().filter(QStringLiteral("Deep pass carrying on")).size()); }
    int waitingLines() const { return int(log.lines().filter(QStringLiteral("Deep pass waiting:")).size()); }

    QTemporaryDir settings;
    // Machine, clock and settings are declared ahead of the gate that uses them: members are
    // destroyed in reverse order, so the gate goes first.
    Machine machine;
    ManualClock clock;
    std::unique_ptr<Defaults> defaults;
    std::unique_ptr<DeepPassGate> gate;
    // An entry with a reason means the gate began to hold; an empty one means it carried on.
    std::vector<std::optional<QString>> told;
    LogCapture log;
};

} // namespace

TEST_F(DeepPassGateTest, TheFirstReasonThatAppliesIsGiven)
{
    struct Case
    {
        const char *name;
        bool powerSaver;
        const char *trip; // nullptr: no thermal zone
        int degrees;
        const char *status; // nullptr: no battery
        int percent;
        std::optional<QString> reason;
    };
    // Power saving ranks before heat, and heat before a low battery: the first two rows have
    // several at once.
    const Case cases[] = {
        {"power saving while hot", true, "critical", 99, "Discharging", 5, QStringLiteral("Low Power Mode")},
        {"hot on a low battery", false, "passive", 85, "Discharging", 5, QStringLiteral("running hot")},
        {"past a critical trip point", false, "critical", 85, nullptr, 0, QStringLiteral("running hot")},
        {"past a hot trip point", false, "hot", 85, nullptr, 0, QStringLiteral("running hot")},
        {"warm enough to run the fans is fair, not hot", false, "active", 85, nullptr, 0, std::nullopt},
        {"under the passive trip point", false, "passive", 79, nullptr, 0, std::nullopt},
        {"on battery at 19 %", false, nullptr, 0, "Discharging", 19, QStringLiteral("low battery")},
        {"on battery at 20 %", false, nullptr, 0, "Discharging", 20, std::nullopt},
        {"on mains at 5 %", false, nullptr, 0, "Charging", 5, std::nullopt},
        {"nothing at all", false, nullptr, 0, nullptr, 0, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh machine and gate for every row: without an earlier sample other programs cannot
        // count as busy, so only the row's own conditions can hold the gate.
        Machine m;
        m.writeStat();
        m.powerSaver = c.powerSaver;
        if (c.trip)
            m.thermal(c.trip, c.degrees);
        if (c.status)
            m.battery(c.status, c.percent);
        DeepPassGate g(std::make_unique<MachineReader>(m), &clock, defaults.get());
        EXPECT_EQ(g.shouldWait(), c.reason.has_value());
        EXPECT_EQ(g.lastReason(), c.reason);
    }
}

TEST_F(DeepPassGateTest, OtherProgramsHoldTheGateOnlyOnTheThirdBusyCheckInARow)
{
    EXPECT_FALSE(gate->shouldWait()) << "the first check has no earlier sample";
    EXPECT_EQ(gate->busyInARow(), 0);
    struct Step
    {
        double share;
        int inARow;
        bool holds;
    };
    // 0.85 still counts as busy and 0.84 does not. One quiet check sets the count back to 0, so
    // the 0.90 after it starts again at 1.
    const Step steps[] = {
        {0.90, 1, false}, {0.85, 2, false}, {0.95, 3, true}, {0.97, 4, true},
        {0.84, 0, false}, {0.90, 1, false}, {0.90, 2, false}, {0.90, 3, true},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.share);
        // With a shorter step the gate would repeat its last answer and leave the count alone.
        pass(5000, s.share);
        EXPECT_EQ(gate->shouldWait(), s.holds);
        EXPECT_EQ(gate->busyInARow(), s.inARow);
        EXPECT_EQ(gate->lastReason(), s.holds ? std::optional<QString>(QStringLiteral("busy")) : std::nullopt);
    }
}

TEST_F(DeepPassGateTest, OurOwnListeningNeverCountsAsOthersBeingBusy)
{
    // The first call only gives the baseline for the next.
    gate->othersBusyFraction();
    // Of 4000 ticks 3800 are busy; our own 34 s make 3400 of them, which leaves 400 for others, or
    // 0.10.
    machine.run(10, 0.10, 0.85);
    EXPECT_NEAR(gate->othersBusyFraction(), 0.10, 1e-6);
    machine.run(10, 0, 0.95);
    EXPECT_NEAR(gate->othersBusyFraction(), 0.0, 1e-6);
}

TEST_F(DeepPassGateTest, CountersThatDoNotMoveOrCannotBeReadGiveNotBusy)
{
    gate->othersBusyFraction();
    EXPECT_EQ(gate->othersBusyFraction(), 0) << "no time passed";
    QFile::remove(machine.dir.filePath("proc/stat"));
    // Uptime moves on, so it is the missing file that gives 0 here and not a standstill.
    machine.uptime += 10;
    EXPECT_EQ(gate->othersBusyFraction(), 0) << "no counters";
    machine.write("proc/stat", "cpu garbage\n");
    EXPECT_EQ(gate->othersBusyFraction(), 0) << "unreadable counters";
}

TEST_F(DeepPassGateTest, ASecondCheckWithinFiveSecondsAnswersTheSameWithoutSampling)
{
    gate->shouldWait();
    pass(5000, 0.9);
    gate->shouldWait();
    ASSERT_EQ(gate->busyInARow(), 1);
    // Switched on between samples: at 4999 ms the old answer is repeated, and one millisecond
    // later the switch is seen. That same check takes the busy count to 2, so counting goes on
    // even when another reason is given.
    machine.powerSaver = true;
    pass(4999, 0.9);
    EXPECT_FALSE(gate->shouldWait());
    EXPECT_EQ(gate->busyInARow(), 1);
    pass(1, 0.9);
    EXPECT_TRUE(gate->shouldWait());
    EXPECT_EQ(gate->busyInARow(), 2);
    EXPECT_EQ(gate->lastReason(), QStringLiteral("Low Power Mode"));
}

TEST_F(DeepPassGateTest, HoldingTellsOnceAndCarryingOnTellsOnceWithTenSecondsPerPause)
{
    machine.battery("Discharging", 10);
    int proceeded = 0;
    const DeepPassGate::WaitId id = gate->waitIfNeeded([&] { ++proceeded; });
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(gate->waiting());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], QStringLiteral("low battery"));
    EXPECT_EQ(waitingLines(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("Deep pass waiting: low battery")));
    EXPECT_FALSE(log.contains(QStringLiteral("load average"))) << "holding writes its one line";

    for (int pause = 1; pause <= 3; ++pause) {
        // Each pause ends in a check that finds the battery still low and starts the next pause.
        pass(10000);
        EXPECT_EQ(gate->waitedSeconds(), 10.0 * pause);
        EXPECT_EQ(proceeded, 0);
    }
    // Plugging in wakes nobody: the gate finds out at the end of the fourth pause, so the total
    // comes to 40 and not 30.
    machine.battery("Charging", 10);
    pass(9999);
    EXPECT_EQ(proceeded, 0);
    pass(1);
    EXPECT_EQ(proceeded, 1);
    EXPECT_FALSE(gate->waiting());
    EXPECT_EQ(gate->waitedSeconds(), 40);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1], std::nullopt);
    EXPECT_EQ(waitingLines(), 1);
    EXPECT_EQ(carryOnLines(), 1);
    EXPECT_EQ(gate->pendingWaits(), 0);
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(DeepPassGateTest, AnOpenGateLetsWorkGoOnAtOnceWithoutTelling)
{
    int proceeded = 0;
    // An id of 0 means nothing is pending: the callback has run before the call returns.
    EXPECT_EQ(gate->waitIfNeeded([&] { ++proceeded; }), 0u);
    EXPECT_EQ(proceeded, 1);
    EXPECT_TRUE(told.empty());
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(DeepPassGateTest, NeverWaitsLetsWorkGoOnAndLeavesWaitingAsItWas)
{
    machine.powerSaver = true;
    gate->waitIfNeeded({});
    ASSERT_TRUE(gate->waiting());
    // Set after the gate was made, this takes effect at the next call. It lets new work through
    // but does not end the earlier wait.
    defaults->setValue(QStringLiteral("deepPassNeverWaits"), true);
    int proceeded = 0;
    EXPECT_EQ(gate->waitIfNeeded([&] { ++proceeded; }), 0u);
    EXPECT_EQ(proceeded, 1);
    EXPECT_TRUE(gate->waiting());
    EXPECT_EQ(told.size(), 1u);

    Machine cool;
    cool.writeStat();
    cool.powerSaver = true;
    DeepPassGate open(std::make_unique<MachineReader>(cool), &clock, defaults.get());
    open.waitIfNeeded({});
    EXPECT_FALSE(open.waiting());
}

TEST_F(DeepPassGateTest, ACancelledWaitGoesOnAtOnceAndStopsChecking)
{
    machine.powerSaver = true;
    int proceeded = 0;
    const DeepPassGate::WaitId id = gate->waitIfNeeded([&] { ++proceeded; });
    pass(10000);
    EXPECT_EQ(proceeded, 0);
    // Cancelling ends the waiting, not the work: the callback runs inside this call, and the timer
    // is taken off the clock.
    gate->cancelWait(id);
    EXPECT_EQ(proceeded, 1);
    EXPECT_EQ(gate->pendingWaits(), 0);
    EXPECT_EQ(clock.pendingCount(), 0);
    pass(60000);
    EXPECT_EQ(gate->waitedSeconds(), 10) << "no more pauses after the cancel";
    gate->cancelWait(id);
    EXPECT_EQ(proceeded, 1) << "a second cancel does nothing";
}

TEST_F(DeepPassGateTest, SeveralWaitersEachPauseButTheMachineIsSampledAtMostEveryFiveSeconds)
{
    machine.powerSaver = true;
    int proceeded = 0;
    gate->waitIfNeeded([&] { ++proceeded; });
    // The second waiter comes 3 s after the first check, so it gets the remembered answer and a
    // pause of its own, ending at 13 s.
    pass(3000);
    gate->waitIfNeeded([&] { ++proceeded; });
    EXPECT_EQ(told.size(), 1u) << "the second waiter finds the gate already holding";
    machine.powerSaver = false;
    // At 10 s the first waiter's check samples anew and finds no reason; at 13 s the second takes
    // that answer, only 3 s old. Both pauses are added up, so 20 s are counted though 13 went by.
    pass(7000);
    EXPECT_EQ(proceeded, 1);
    pass(3000);
    EXPECT_EQ(proceeded, 2);
    EXPECT_EQ(gate->waitedSeconds(), 20);
    EXPECT_EQ(carryOnLines(), 1) << "only the first to find no reason lets the gate go";
    EXPECT_EQ(told.size(), 2u);
}

TEST_F(DeepPassGateTest, TheTestHookHoldsWithoutSampling)
{
    bool forced = true;
    gate->forcedBusy = [&] { return forced; };
    int proceeded = 0;
    gate->waitIfNeeded([&] { ++proceeded; });
    EXPECT_TRUE(gate->waiting());
    EXPECT_EQ(told.at(0), QStringLiteral("busy (test)"));
    pass(10000);
    // One for the first call and one for the check at 10 s; the check at 20 s finds the hook off
    // and adds nothing.
    EXPECT_EQ(gate->forcedWaits(), 2);
    forced = false;
    pass(10000);
    EXPECT_EQ(proceeded, 1);
    EXPECT_EQ(gate->forcedWaits(), 2);
}

// Where the machine is never measured, the hook still holds; once it lets go, a machine
// that would hold the work (power saving here) is not asked.
TEST_F(DeepPassGateTest, TheTestHookHoldsEvenWhereTheGateNeverWaits)
{
    defaults->setValue(QStringLiteral("deepPassNeverWaits"), true);
    machine.powerSaver = true;
    bool forced = true;
    gate->forcedBusy = [&] { return forced; };
    int proceeded = 0;
    gate->waitIfNeeded([&] { ++proceeded; });
    EXPECT_TRUE(gate->waiting());
    EXPECT_EQ(told.at(0), QStringLiteral("busy (test)"));
    // The check after the pause asks the hook again, so the setting does not cut short a wait the
    // hook began.
    pass(10000);
    EXPECT_EQ(proceeded, 0);
    forced = false;
    pass(10000);
    EXPECT_EQ(proceeded, 1);
    EXPECT_FALSE(gate->waiting());
    gate->forcedBusy = nullptr;
    gate->waitIfNeeded([&] { ++proceeded; });
    EXPECT_EQ(proceeded, 2) << "no hook: work goes on at once";
}
