/*
 * Checks how LinuxSystemState turns the text files under /proc and /sys into processor ticks,
 * battery state, thermal state and uptime. Most tests write a small tree of such files into a
 * temporary directory and read it through a reader rooted there, so the expected values do not
 * depend on the machine running them. The tick cases skip the tree and hand their bytes straight
 * to the static parser. The last test alone reads the real machine, and so checks only that values
 * are present and positive.
 */
#include "platform/system_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vellory;

namespace {

// A /proc and /sys tree of a made-up machine.
class Tree
{
public:
    // Creates the parent directories and replaces a file already there. ASSERT_TRUE returns from
    // this method only, so after a failed open the calling test is marked as failed but carries
    // on.
    void write(const QString &relative, const QByteArray &content)
    {
        const QString path = m_dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    // The files last only as long as the Tree, which deletes its directory when destroyed, so keep
    // the Tree alive while the reader is in use.
    LinuxSystemState reader() const
    {
        LinuxSystemState::Options options;
        options.root = m_dir.path();
        options.askBus = false;
        return LinuxSystemState(options);
    }

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST(SystemState, ReadsTheMachineBusyAndIdleTicksFromTheCpuLine)
{
    struct Case
    {
        const char *name;
        QByteArray stat;
        std::optional<std::pair<double, double>> ticks; // busy, total
    };
    // Busy is user, nice, system, irq, softirq and steal; total adds idle and iowait. In the first
    // case busy is 100 + 20 + 30 + 6 + 7 + 8 = 171 and total is 171 + 400 + 50 = 621. The two 99s
    // are guest times and must not be added again.
    const Case cases[] = {
        {"all ten fields; guest time already counted in user",
         "cpu  100 20 30 400 50 6 7 8 99 99\ncpu0 1 1 1 1 1 1 1 1 0 0\n", std::make_pair(171.0, 621.0)},
        {"an old kernel with four fields", "cpu 10 0 5 85\n", std::make_pair(15.0, 100.0)},
        {"the summary line need not come first", "intr 5\ncpu 1 2 3 4 5 6 7 8\n", std::make_pair(27.0, 36.0)},
        {"only per-processor lines", "cpu0 1 2 3 4\n", std::nullopt},
        {"too few counters", "cpu 1 2 3\n", std::nullopt},
        {"a counter that is not a number", "cpu 1 x 3 4\n", std::nullopt},
        {"an empty file", "", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<HostTicks> ticks = LinuxSystemState::parseStat(c.stat);
        // Stops on a mismatch, so that below a value in ticks means there is one in c.ticks as
        // well.
        ASSERT_EQ(ticks.has_value(), c.ticks.has_value());
        if (ticks) {
            EXPECT_DOUBLE_EQ(ticks->busy, c.ticks->first);
            EXPECT_DOUBLE_EQ(ticks->total, c.ticks->second);
        }
    }
}

TEST(SystemState, AMissingTreeGivesTheSafeAnswers)
{
    Tree tree;
    LinuxSystemState reader = tree.reader();
    EXPECT_FALSE(reader.hostTicks().has_value());
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(reader.batteryState(), (BatteryState{false, 1}));
    EXPECT_EQ(reader.thermalState(), ThermalState::Nominal);
    EXPECT_FALSE(reader.powerSaver());
}

TEST(SystemState, TheInternalBatteryGivesStateAndCharge)
{
    struct Supply
    {
        const char *name;
        const char *type;
        const char *scope; // nullptr: no scope file
        const char *status;
        const char *capacity; // nullptr: no capacity file
    };
    struct Case
    {
        const char *name;
        std::vector<Supply> supplies;
        BatteryState expected;
    };
    // Charge is the capacity in percent divided by 100, and 1 when it is missing or unreadable. A
    // supply with no scope file counts as the machine's own, just like one with the scope
    // "System"; "Device" rules it out.
    const Case cases[] = {
        {"discharging at 19 %", {{"BAT0", "Battery", nullptr, "Discharging", "19"}}, {true, 0.19}},
        {"charging", {{"BAT0", "Battery", "System", "Charging", "5"}}, {false, 0.05}},
        {"full on mains", {{"AC", "Mains", nullptr, "", nullptr}, {"BAT0", "Battery", nullptr, "Full", "100"}}, {false, 1}},
        {"no capacity counts as full", {{"BAT0", "Battery", nullptr, "Discharging", nullptr}}, {true, 1}},
        {"a capacity that is not a number counts as full", {{"BAT0", "Battery", nullptr, "Discharging", "n/a"}}, {true, 1}},
        {"a mouse battery is not the machine's",
         {{"hidpp_battery_0", "Battery", "Device", "Discharging", "3"}}, {false, 1}},
        {"mains only", {{"AC", "Mains", nullptr, "", nullptr}}, {false, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree for each case, so no supply is left over from the one before.
        Tree tree;
        for (const Supply &s : c.supplies) {
            const QString dir = QStringLiteral("sys/class/power_supply/%1/").arg(QLatin1String(s.name));
            tree.write(dir + "type", QByteArray(s.type) + "\n");
            tree.write(dir + "status", QByteArray(s.status) + "\n");
            if (s.scope)
                tree.write(dir + "scope", QByteArray(s.scope) + "\n");
            if (s.capacity)
                tree.write(dir + "capacity", QByteArray(s.capacity) + "\n");
        }
        const BatteryState state = tree.reader().batteryState();
        EXPECT_EQ(state.onBattery, c.expected.onBattery);
        EXPECT_DOUBLE_EQ(state.charge, c.expected.charge);
    }
}

TEST(SystemState, ThermalZonesAreJudgedAgainstTheTripPointsTheyPassed)
{
    struct Trip
    {
        const char *type;
        const char *temp;
    };
    struct Zone
    {
        const char *temp;
        std::vector<Trip> trips;
    };
    struct Case
    {
        const char *name;
        std::vector<Zone> zones;
        ThermalState expected;
    };
    // Temperatures are in thousandths of a degree Celsius, so 90000 is 90 degrees. Reaching an
    // active trip point gives Fair, a passive one Serious, and a hot or critical one Critical.
    // Trip points at zero or below must be ignored: 40000 is above both 0 and -1, yet the answer
    // stays Nominal.
    const Case cases[] = {
        {"below every trip point", {{"50000", {{"passive", "90000"}, {"critical", "105000"}}}}, ThermalState::Nominal},
        {"past a cooling trip point only", {{"70000", {{"active", "60000"}, {"passive", "90000"}}}}, ThermalState::Fair},
        {"past the passive trip point", {{"91000", {{"passive", "90000"}, {"critical", "105000"}}}}, ThermalState::Serious},
        {"exactly at the passive trip point", {{"90000", {{"passive", "90000"}}}}, ThermalState::Serious},
        {"past the hot trip point", {{"100000", {{"passive", "90000"}, {"hot", "99000"}}}}, ThermalState::Critical},
        {"past the critical trip point", {{"106000", {{"critical", "105000"}}}}, ThermalState::Critical},
        {"a switched-off trip point at zero", {{"40000", {{"passive", "0"}, {"critical", "-1"}}}}, ThermalState::Nominal},
        {"the hottest of several zones counts",
         {{"30000", {{"passive", "90000"}}}, {"95000", {{"passive", "90000"}}}}, ThermalState::Serious},
        {"a zone without a readable temperature", {{"", {{"passive", "1"}}}}, ThermalState::Nominal},
        {"a zone without trip points", {{"120000", {}}}, ThermalState::Nominal},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tree tree;
        int z = 0;
        for (const Zone &zone : c.zones) {
            const QString dir = QStringLiteral("sys/class/thermal/thermal_zone%1/").arg(z++);
            // Written as it stands, so the case with an empty temperature gets a file that exists
            // but holds nothing.
            tree.write(dir + "temp", zone.temp);
            int t = 0;
            for (const Trip &trip : zone.trips) {
                // The shared number t is what pairs a trip point's type with its temperature.
                tree.write(dir + QStringLiteral("trip_point_%1_type").arg(t), QByteArray(trip.type) + "\n");
                tree.write(dir + QStringLiteral("trip_point_%1_temp").arg(t), trip.temp);
                ++t;
            }
        }
        // Cooling devices sit in the same directory as the zones and must not affect the result.
        tree.write("sys/class/thermal/cooling_device0/type", "Processor\n");
        EXPECT_EQ(tree.reader().thermalState(), c.expected);
    }
}

TEST(SystemState, UptimeComesFromTheTree)
{
    Tree tree;
    tree.write("proc/uptime", "12345.67 98765.43\n");
    LinuxSystemState reader = tree.reader();
    const OwnTime own = reader.ownTime();
    // The first number in the file is the uptime; the second, idle time, must not be taken for it.
    // The processor count and process time are not set by this tree, so they get only lower
    // bounds.
    EXPECT_DOUBLE_EQ(own.uptimeSeconds, 12345.67);
    EXPECT_GE(own.processors, 1);
    EXPECT_GE(own.processSeconds, 0.0);
}

TEST(SystemState, TheRealMachineAnswersWithoutFailing)
{
    // The root keeps its default here, so this test needs a system that provides /proc.
    LinuxSystemState::Options options;
    options.askBus = false;
    LinuxSystemState reader(options);
    ASSERT_TRUE(reader.hostTicks().has_value());
    EXPECT_GT(reader.hostTicks()->total, 0);
    EXPECT_GT(reader.ownTime().uptimeSeconds, 0);
}
