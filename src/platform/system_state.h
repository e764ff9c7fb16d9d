#pragma once
#include <QString>
#include <functional>
#include <optional>

namespace vellory {

// The processor tick counters of the whole machine, summed over all processors.
struct HostTicks
{
    double busy = 0;  // user + nice + system + irq + softirq + steal
    double total = 0; // busy + idle + iowait
};

// This process's processor time against the machine's uptime.
struct OwnTime
{
    double processSeconds = 0; // user + system time of this process
    double uptimeSeconds = 0;
    int processors = 1; // processors this process may run on, at least 1
};

struct BatteryState
{
    bool onBattery = false;
    double charge = 1; // 0 to 1
    bool operator==(const BatteryState &) const = default;
};

// How hot the machine runs: fair = a cooling trip point passed, serious = a passive
// (slow-down) trip point passed, critical = a hot or critical trip point passed.
enum class ThermalState { Nominal, Fair, Serious, Critical };

// What the deep-pass gate reads of the machine. Every answer has a safe value when
// the machine does not tell: not busy, not on battery, cool, no power saving.
class SystemStateReader
{
public:
    virtual ~SystemStateReader() = default;
    // Nothing when the counters cannot be read.
    virtual std::optional<HostTicks> hostTicks() = 0;
    virtual OwnTime ownTime() = 0;
    virtual BatteryState batteryState() = 0;
    virtual ThermalState thermalState() = 0;
    virtual bool powerSaver() = 0;
};

// Reads /proc and /sys under `root` ("/" on a real machine; a fake tree in tests), and
// asks UPower and power-profiles-daemon on the system bus when `askBus` is set. A bus
// service that does not answer within a short time counts as absent.
class LinuxSystemState : public SystemStateReader
{
public:
    struct Options
    {
        QString root = QStringLiteral("/");
        bool askBus = true;
        // Replaces getrusage and the affinity count (tests); the uptime still comes
        // from the tree when it returns an uptime of 0.
        std::function<OwnTime()> ownTime;
    };

    LinuxSystemState();
    explicit LinuxSystemState(Options options);

    std::optional<HostTicks> hostTicks() override;
    OwnTime ownTime() override;
    BatteryState batteryState() override;
    ThermalState thermalState() override;
    bool powerSaver() override;

    // The parsers, on file contents.
    static std::optional<HostTicks> parseStat(const QByteArray &stat);
    static std::optional<double> parseUptime(const QByteArray &uptime);

private:
    QString path(const QString &relative) const;

    Options m_options;
};

// Keeps the machine from falling asleep while the app works in the background. `begin`
// takes a hold (nothing when one is held already), `end` lets it go. Main thread only.
class SleepHold
{
public:
    virtual ~SleepHold() = default;
    virtual void begin(const QString &why) = 0;
    virtual void end() = 0;
    virtual bool held() const = 0;
};

// A logind "idle:sleep" inhibitor on the system bus: the hold is the descriptor logind
// hands back, closed to let go. Without a bus or logind no hold is taken and nothing fails.
class LogindSleepHold : public SleepHold
{
public:
    ~LogindSleepHold() override;
    void begin(const QString &why) override;
    void end() override;
    bool held() const override { return m_fd >= 0; }
    // The process's hold.
    static LogindSleepHold &shared();

private:
    int m_fd = -1;
};

} // namespace vellory
