/*
 * Answers what the machine is doing, from processor time and battery to heat and power profile,
 * and holds off idle sleep. Files under /proc and /sys are read first, below a root that the
 * options can move; the bus is asked only where they have no answer and askBus allows it. A
 * reading that fails falls back to a harmless value such as mains power, full charge or nominal
 * heat. Bus calls block the caller for up to kBusTimeoutMs, and flags shared by the whole process
 * stop repeated waits for a service that is not there.
 */
#include "platform/system_state.h"

#include "platform/assert_main_thread.h"
#include "platform/sleep_inhibitor.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

namespace vellory {

namespace {

// /proc and /sys files are small; anything larger is not what we expect.
constexpr qint64 kMaxFileBytes = 64 * 1024;
// A bus service that does not answer this quickly is treated as absent.
constexpr int kBusTimeoutMs = 300;

// A longer file is cut at kMaxFileBytes rather than refused, so the caller sees its beginning.
std::optional<QByteArray> readSmallFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = file.read(kMaxFileBytes);
    if (data.isNull())
        return std::nullopt;
    return data;
}

std::optional<double> readNumber(const QString &path)
{
    const std::optional<QByteArray> text = readSmallFile(path);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double value = text->trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString readWord(const QString &path)
{
    const std::optional<QByteArray> text = readSmallFile(path);
    return text ? QString::fromUtf8(text->trimmed()) : QString();
}

QStringList entries(const QString &folder, const QString &pattern)
{
    // Sorted by name, so batteryState, which takes the first supply that fits, looks at BAT0
    // before BAT1 on each call.
    QStringList names = QDir(folder).entryList({pattern}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    return names;
}

// One property over the system bus. `silent` is set for good once a service does not
// answer in time or is not there, so a missing daemon never slows a later check.
std::optional<QVariant> busProperty(const QString &service, const QString &path, const QString &interface,
                                    const QString &name, std::atomic_bool &silent)
{
    if (silent.load())
        return std::nullopt;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        silent = true;
        return std::nullopt;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << interface << name;
    const QDBusMessage reply = bus.call(call, QDBus::Block, kBusTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        if (reply.type() == QDBusMessage::ErrorMessage) {
            // Only errors that mean nobody answers silence the service. After another one, such as
            // an unknown property, the next check asks again.
            const QDBusError::ErrorType error = QDBusError(reply).type();
            if (error == QDBusError::ServiceUnknown || error == QDBusError::NoReply || error == QDBusError::Timeout
                || error == QDBusError::TimedOut || error == QDBusError::Disconnected)
                silent = true;
        }
        return std::nullopt;
    }
    QVariant value = reply.arguments().constFirst();
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

// One flag for each bus name, shared by all instances. The two profile names need separate flags,
// or silence under the newer name would stop the older one from being asked.
std::atomic_bool upowerSilent{false};
std::atomic_bool profilesSilent{false};
std::atomic_bool newProfilesSilent{false};

} // namespace

LinuxSystemState::LinuxSystemState() : LinuxSystemState(Options{}) {}

LinuxSystemState::LinuxSystemState(Options options) : m_options(std::move(options))
{
    // An empty QDir means the working directory, so an empty root has to become "/".
    if (m_options.root.isEmpty())
        m_options.root = QStringLiteral("/");
}

QString LinuxSystemState::path(const QString &relative) const
{
    // The relative path must not begin with a slash: filePath returns an absolute path unchanged
    // and the root would be lost.
    return QDir(m_options.root).filePath(relative);
}

std::optional<HostTicks> LinuxSystemState::parseStat(const QByteArray &stat)
{
    for (const QByteArray &line : stat.split('\n')) {
        // simplified folds the two blanks after "cpu" into one; otherwise an empty field would
        // shift the numbers. The exact match on "cpu" passes over the lines of single processors,
        // such as "cpu0".
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.isEmpty() || fields[0] != "cpu")
            continue;
        // user nice system idle iowait irq softirq steal (guest time is already in user)
        double n[8] = {};
        // The first four counts are required; later ones that are absent stay 0.
        const int count = std::min<int>(8, int(fields.size()) - 1);
        if (count < 4)
            return std::nullopt;
        for (int i = 0; i < count; ++i) {
            bool ok = false;
            n[i] = fields[i + 1].toDouble(&ok);
            if (!ok || n[i] < 0)
                return std::nullopt;
        }
        HostTicks ticks;
        // Waiting for input or output counts as idle. "cpu 100 0 50 800 50 0 0 0" gives busy 150
        // and total 1000.
        ticks.busy = n[0] + n[1] + n[2] + n[5] + n[6] + n[7];
        ticks.total = ticks.busy + n[3] + n[4];
        return ticks;
    }
    return std::nullopt;
}

std::optional<double> LinuxSystemState::parseUptime(const QByteArray &uptime)
{
    // The first field is the time since boot; the second, idle time added up over the processors,
    // is not used.
    const QList<QByteArray> fields = uptime.simplified().split(' ');
    if (fields.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double seconds = fields[0].toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || seconds < 0)
        return std::nullopt;
    return seconds;
}

std::optional<HostTicks> LinuxSystemState::hostTicks()
{
    const std::optional<QByteArray> stat = readSmallFile(path(QStringLiteral("proc/stat")));
    return stat ? parseStat(*stat) : std::nullopt;
}

// An ownTime function in the options replaces the system calls. An uptime it leaves at zero or
// below is still filled from proc/uptime under the root, but not from the real clock, which would
// mix the running machine into supplied figures.
OwnTime LinuxSystemState::ownTime()
{
    OwnTime own;
    if (m_options.ownTime) {
        own = m_options.ownTime();
    } else {
        // User and system time of all the process's threads together, so it can grow faster than
        // the clock on the wall.
        rusage usage{};
        if (::getrusage(RUSAGE_SELF, &usage) == 0)
            own.processSeconds = double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) / 1e6
                                 + double(usage.ru_stime.tv_sec) + double(usage.ru_stime.tv_usec) / 1e6;
        // Counts the processors this process may run on, not those fitted: pinned to 2 of 8, it
        // counts 2.
        cpu_set_t set;
        CPU_ZERO(&set);
        if (::sched_getaffinity(0, sizeof(set), &set) == 0)
            own.processors = CPU_COUNT(&set);
    }
    // At least one, even when the affinity mask cannot be read or the supplied figure is zero.
    own.processors = std::max(1, own.processors);
    if (own.uptimeSeconds <= 0) {
        const std::optional<QByteArray> text = readSmallFile(path(QStringLiteral("proc/uptime")));
        if (const std::optional<double> up = text ? parseUptime(*text) : std::nullopt) {
            own.uptimeSeconds = *up;
        } else if (!m_options.ownTime) {
            // CLOCK_BOOTTIME goes on counting through suspend, as /proc/uptime does; the monotonic
            // clock would fall behind it.
            timespec now{};
            if (::clock_gettime(CLOCK_BOOTTIME, &now) == 0)
                own.uptimeSeconds = double(now.tv_sec) + double(now.tv_nsec) / 1e9;
        }
    }
    return own;
}

// The first battery that powers the machine itself decides, and later ones are not added in.
// UPower is asked only when the folder shows no such battery.
BatteryState LinuxSystemState::batteryState()
{
    const QString folder = path(QStringLiteral("sys/class/power_supply"));
    for (const QString &name : entries(folder, QStringLiteral("*"))) {
        const QString supply = folder + QLatin1Char('/') + name + QLatin1Char('/');
        if (readWord(supply + QStringLiteral("type")) != QLatin1String("Battery"))
            continue;
        // Mice, keyboards and headsets report batteries of their own.
        if (readWord(supply + QStringLiteral("scope")) == QLatin1String("Device"))
            continue;
        BatteryState state;
        // Any other status, "Full" and "Charging" among them, counts as mains power. A capacity of
        // 37 becomes a charge of 0.37; an unreadable one counts as full.
        state.onBattery = readWord(supply + QStringLiteral("status")) == QLatin1String("Discharging");
        const double capacity = readNumber(supply + QStringLiteral("capacity")).value_or(100);
        state.charge = std::clamp(capacity / 100.0, 0.0, 1.0);
        return state;
    }
    if (!m_options.askBus)
        return {};
    const QString service = QStringLiteral("org.freedesktop.UPower");
    const std::optional<QVariant> on = busProperty(service, QStringLiteral("/org/freedesktop/UPower"), service,
                                                   QStringLiteral("OnBattery"), upowerSilent);
    // No answer and "not on battery" end alike in the default state, without a second call for the
    // percentage.
    if (!on || !on->toBool())
        return {};
    BatteryState state;
    state.onBattery = true;
    const std::optional<QVariant> percent =
        busProperty(service, QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice"),
                    QStringLiteral("org.freedesktop.UPower.Device"), QStringLiteral("Percentage"), upowerSilent);
    bool ok = false;
    const double value = percent ? percent->toDouble(&ok) : 100;
    state.charge = std::clamp((ok && std::isfinite(value) ? value : 100) / 100.0, 0.0, 1.0);
    return state;
}

// The worst trip point reached in any zone decides. A zone at 85000 with a passive trip at 80000
// and a critical one at 100000 gives Serious. Both figures come in the same unit, so no conversion
// is needed.
ThermalState LinuxSystemState::thermalState()
{
    static const QRegularExpression tripType(QStringLiteral("^trip_point_(\\d+)_type$"));
    ThermalState worst = ThermalState::Nominal;
    const QString folder = path(QStringLiteral("sys/class/thermal"));
    for (const QString &zone : entries(folder, QStringLiteral("thermal_zone*"))) {
        const QString dir = folder + QLatin1Char('/') + zone + QLatin1Char('/');
        const std::optional<double> temp = readNumber(dir + QStringLiteral("temp"));
        if (!temp)
            continue;
        const QStringList files = QDir(dir).entryList({QStringLiteral("trip_point_*_type")}, QDir::Files | QDir::System);
        for (const QString &file : files) {
            // The number taken from the type file's name leads to the temperature of the same trip
            // point: trip_point_2_type goes with trip_point_2_temp.
            const QRegularExpressionMatch match = tripType.match(file);
            if (!match.hasMatch())
                continue;
            const std::optional<double> trip =
                readNumber(dir + QStringLiteral("trip_point_%1_temp").arg(match.captured(1)));
            // A trip point at or below zero is switched off.
            if (!trip || *trip <= 0 || *temp < *trip)
                continue;
            const QString type = readWord(dir + file);
            ThermalState state = ThermalState::Nominal;
            if (type == QLatin1String("hot") || type == QLatin1String("critical"))
                state = ThermalState::Critical;
            else if (type == QLatin1String("passive"))
                state = ThermalState::Serious;
            else if (type == QLatin1String("active"))
                state = ThermalState::Fair;
            // std::max goes by the enum's values, so ThermalState must run from mildest to worst.
            // A trip of an unlisted type stays Nominal and changes nothing.
            worst = std::max(worst, state);
        }
    }
    return worst;
}

bool LinuxSystemState::powerSaver()
{
    if (!m_options.askBus)
        return false;
    // The daemon answers under its newer name on recent systems and its first name on older ones.
    std::optional<QVariant> profile =
        busProperty(QStringLiteral("org.freedesktop.UPower.PowerProfiles"), QStringLiteral("/org/freedesktop/UPower/PowerProfiles"),
                    QStringLiteral("org.freedesktop.UPower.PowerProfiles"), QStringLiteral("ActiveProfile"), newProfilesSilent);
    // Also reached when the newer name is already silent. With neither name answering, the first
    // check can wait out two timeouts; later ones return at once.
    if (!profile)
        profile = busProperty(QStringLiteral("net.hadess.PowerProfiles"), QStringLiteral("/net/hadess/PowerProfiles"),
                              QStringLiteral("net.hadess.PowerProfiles"), QStringLiteral("ActiveProfile"), profilesSilent);
    return profile && profile->toString() == QLatin1String("power-saver");
}

LogindSleepHold::~LogindSleepHold()
{
    // end asserts the main thread, so a hold must be destroyed there too.
    end();
}

// Holds are not counted: a second begin keeps the first descriptor and its reason, and one end
// releases it. A failure is not reported; m_fd stays negative, so a later begin tries again.
void LogindSleepHold::begin(const QString &why)
{
    assertMainThread();
    if (m_fd >= 0)
        return;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    const QDBusMessage call = idleSleepInhibitCall(why);
    const QDBusMessage reply = bus.call(call, QDBus::Block, kBusTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return;
    // The inhibitor lasts as long as any copy of its descriptor is open. The copy is therefore
    // close-on-exec, or a program started meanwhile would inherit it and keep the machine awake
    // after end.
    const QDBusUnixFileDescriptor fd = qvariant_cast<QDBusUnixFileDescriptor>(reply.arguments().constFirst());
    // The reply's descriptor closes with it; the hold keeps a copy of its own.
    if (fd.isValid())
        m_fd = ::fcntl(fd.fileDescriptor(), F_DUPFD_CLOEXEC, 0);
}

void LogindSleepHold::end()
{
    assertMainThread();
    if (m_fd < 0)
        return;
    ::close(m_fd);
    // Marks the hold as free, so that a repeated end, or the destructor after it, does not close a
    // number the system has since given to another file.
    m_fd = -1;
}

LogindSleepHold &LogindSleepHold::shared()
{
    static LogindSleepHold hold;
    return hold;
}

} // namespace vellory
