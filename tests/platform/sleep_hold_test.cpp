// The sleep hold over a bus of the test's own, where a stand-in for logind answers its ask as
// logind does: with one end of a pipe that the hold keeps open for as long as it holds.
#include "platform/system_state.h"
#include "support/eventually.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>
#include <atomic>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace vellory {
namespace {

// logind's side: Inhibit hands back the write end of a pipe and keeps the read end, which reads
// the end of the file once every copy of the handed end is closed.
class StandInLogind : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    std::atomic<int> kept{-1};

public Q_SLOTS:
    QDBusUnixFileDescriptor Inhibit(const QString &, const QString &, const QString &, const QString &)
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return QDBusUnixFileDescriptor();
        kept = ends[0];
        const QDBusUnixFileDescriptor handed(ends[1]); // a copy of its own, sent with the reply
        ::close(ends[1]);
        return handed;
    }
};

// The pipe a descriptor of this process is open on ("pipe:[123]"), empty for anything else.
QString pipeOf(int fd)
{
    const QString target = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
    return target.contains(QLatin1String("pipe:[")) ? target.section(QLatin1Char('/'), -1) : QString();
}

bool closedOnExec(int fd) { return (::fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0; }

// A message bus of the test's own, as the system bus for this process.
struct OwnBus
{
    QProcess daemon;
    QString address;
    explicit OwnBus()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (program.isEmpty())
            return;
        daemon.start(program, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!test::eventually([&] { return daemon.canReadLine() || daemon.state() == QProcess::NotRunning; }))
            return;
        address = QString::fromUtf8(daemon.readLine()).trimmed();
    }
    ~OwnBus()
    {
        daemon.kill();
        daemon.waitForFinished();
    }
};

// A program the app starts (to show a folder, to write a mail) keeps none of the hold's
// descriptors: logind would hold the computer awake for as long as that program runs. Letting
// go closes the hold's one copy, and logind sees it closed.
TEST(SleepHold, TheHoldKeepsLogindsDescriptorOnlyForItselfAndLetsGoOfIt)
{
    OwnBus bus;
    if (bus.address.isEmpty())
        GTEST_SKIP() << "no message bus can be started here (dbus-daemon)";
    if (QDBusConnection(QStringLiteral("qt_default_system_bus")).isConnected())
        GTEST_SKIP() << "this process already reached the system bus";
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus.address.toUtf8());

    QThread serving;
    StandInLogind logind;
    logind.moveToThread(&serving);
    serving.start();
    const auto stop = qScopeGuard([&] {
        serving.quit();
        serving.wait();
    });
    QDBusConnection service = QDBusConnection::connectToBus(bus.address, QStringLiteral("stand-in logind"));
    ASSERT_TRUE(service.isConnected());
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/login1"), &logind, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.login1")));

    LogindSleepHold hold;
    hold.begin(QStringLiteral("Listening to recordings"));
    ASSERT_TRUE(hold.held());
    ASSERT_GE(logind.kept.load(), 0);
    const QString pipe = pipeOf(logind.kept);
    std::vector<int> held;
    for (const QString &entry : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System | QDir::NoDotAndDotDot)) {
        const int fd = entry.toInt();
        if (fd != logind.kept && pipeOf(fd) == pipe)
            held.push_back(fd);
    }
    ASSERT_FALSE(held.empty()) << "the hold keeps what logind handed back";
    for (const int fd : held)
        EXPECT_TRUE(closedOnExec(fd)) << "a program started now would keep descriptor " << fd;

    hold.end();
    EXPECT_FALSE(hold.held());
    pollfd seen = {logind.kept, POLLIN, 0};
    ASSERT_EQ(::poll(&seen, 1, 10'000), 1) << "logind sees the hold let go";
    char byte = 0;
    EXPECT_EQ(::read(logind.kept, &byte, 1), 0) << "its end reads the end of the file: no copy of the hold is left";
    ::close(logind.kept);
    service.unregisterService(QStringLiteral("org.freedesktop.login1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("stand-in logind"));
}

} // namespace
} // namespace vellory

#include "sleep_hold_test.moc"
