// One Vellory per library, as the user starts it: the real executable, offscreen, each library a
// fresh home of its own. A later start over the same data folder hands over to the app already
// open and ends having written nothing; a start over another data folder, or after the first was
// killed, runs.
#include "app/app_wiring.h"
#include "app/library_claim.h"
#include "support/eventually.h"
#include "support/folder_snapshot.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtConcurrent>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <signal.h>
#include <unistd.h>

namespace vellory {
namespace {

// Generous: a start on two busy cores. Every wait ends as soon as what it waits for is read.
constexpr int kStartMs = 30'000;

const QString kHandedOver = QStringLiteral("Vellory is already open over this library: its window was brought forward");
const QString kAskedForward = QStringLiteral("Another start over this library asked for the window");
const QString kNotAnswering =
    QStringLiteral("Vellory is already open but isn't answering. Close it, or restart your computer, then try again.");

// One start of the app, its output gathered as it comes.
struct Start
{
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QString err;

    QString said()
    {
        err += QString::fromUtf8(process->readAllStandardError());
        return err;
    }
    bool says(const QString &line, int ms = kStartMs)
    {
        return test::eventually([&] { return said().contains(line); }, ms);
    }
    bool ended(int ms = kStartMs)
    {
        return test::eventually([&] { return process->state() == QProcess::NotRunning; }, ms);
    }
    void signal(int which) { ::kill(pid_t(process->processId()), which); }
    ~Start()
    {
        if (process->state() != QProcess::NotRunning) {
            signal(SIGCONT);
            process->kill();
            process->waitForFinished();
        }
    }
};

// A home of its own: data, settings, cache and runtime folders, offscreen.
struct Home
{
    QTemporaryDir root;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    // `runtime`: the runtime folder to share with another home; this home's own when empty.
    explicit Home(const QString &runtime = QString())
    {
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
            const QString dir = root.filePath(QString::fromLatin1(name).toLower());
            QDir().mkpath(dir);
            env.insert(QString::fromLatin1(name), dir);
        }
        QDir().mkpath(runtimeFolder());
        QFile::setPermissions(runtimeFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.isEmpty() ? runtimeFolder() : runtime);
        env.insert(QStringLiteral("HOME"), root.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    QString runtimeFolder() const { return root.filePath(QStringLiteral("run")); }
    QString privateFolder() const { return env.value(QStringLiteral("XDG_RUNTIME_DIR")) + QStringLiteral("/vellory-") + QString::number(::geteuid()); }

    std::unique_ptr<Start> start() const
    {
        auto started = std::make_unique<Start>();
        started->process->setProcessEnvironment(env);
        started->process->start(QStringLiteral(VELLORY_EXE), QStringList());
        return started;
    }
    // The sockets of the libraries open over this home's runtime folder.
    QStringList sockets() const
    {
        return QDir(privateFolder()).entryList({QStringLiteral("library-*.socket")}, QDir::System | QDir::Files);
    }
    // The process that holds a library's lock there, by the lock's first line; 0 for none.
    qint64 holder() const
    {
        const QStringList locks = QDir(privateFolder()).entryList({QStringLiteral("library-*.lock")}, QDir::Files);
        if (locks.size() != 1)
            return 0;
        QFile lock(QDir(privateFolder()).filePath(locks.first()));
        return lock.open(QIODevice::ReadOnly) ? lock.readLine().trimmed().toLongLong() : 0;
    }
    // Everything the app keeps in the home: data folder, settings and cache, times and bytes.
    QMap<QString, QString> kept() const
    {
        QMap<QString, QString> all;
        for (const char *name : {"xdg_data_home", "xdg_config_home", "xdg_cache_home"}) {
            const QMap<QString, QString> one = test::folderSnapshot(root.filePath(QString::fromLatin1(name)));
            for (auto it = one.cbegin(); it != one.cend(); ++it)
                all.insert(QString::fromLatin1(name) + QLatin1Char('/') + it.key(), it.value());
        }
        return all;
    }
};

// The first app open and answering: its first handover has brought its window forward.
void openAndAnswering(const Home &home, Start &first)
{
    ASSERT_TRUE(test::eventually([&] { return home.holder() == first.process->processId() && !home.sockets().isEmpty(); }, kStartMs))
        << first.said().toStdString();
    const std::unique_ptr<Start> probe = home.start();
    ASSERT_TRUE(probe->ended()) << probe->said().toStdString();
    ASSERT_TRUE(first.says(kAskedForward)) << first.said().toStdString();
}

TEST(OneAppPerLibrary, ASecondStartBringsTheFirstForwardAndEndsWritingNothing)
{
    Home home;
    const std::unique_ptr<Start> first = home.start();
    ASSERT_NO_FATAL_FAILURE(openAndAnswering(home, *first));
    const QMap<QString, QString> before = home.kept();
    ASSERT_FALSE(before.isEmpty()) << "the first app keeps its settings and data folder";
    const qsizetype askedBefore = first->said().count(kAskedForward);

    const std::unique_ptr<Start> second = home.start();
    ASSERT_TRUE(second->ended()) << second->said().toStdString();
    EXPECT_EQ(second->process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->process->exitCode(), 0);
    EXPECT_TRUE(second->said().contains(kHandedOver)) << second->said().toStdString();
    EXPECT_EQ(second->said().count(QStringLiteral(" [access] ")), 1) << "one line, saying it handed over: " << second->said().toStdString();
    EXPECT_TRUE(test::eventually([&] { return first->said().count(kAskedForward) == askedBefore + 1; }, kStartMs))
        << "the first app's window was asked forward";
    EXPECT_EQ(home.kept(), before) << "nothing the app keeps changed";
    EXPECT_EQ(first->process->state(), QProcess::Running);
    EXPECT_EQ(home.holder(), first->process->processId()) << "the lock stays the first app's";
}

TEST(OneAppPerLibrary, AStartAfterTheFirstWasKilledRunsAndAnswersTheNext)
{
    Home home;
    const std::unique_ptr<Start> first = home.start();
    ASSERT_TRUE(test::eventually([&] { return home.holder() == first->process->processId() && !home.sockets().isEmpty(); }, kStartMs));
    first->signal(SIGKILL);
    ASSERT_TRUE(first->ended());

    const std::unique_ptr<Start> next = home.start();
    ASSERT_NO_FATAL_FAILURE(openAndAnswering(home, *next)) << "the lock left behind was taken over";
    EXPECT_FALSE(next->said().contains(kNotAnswering)) << next->said().toStdString();
    EXPECT_EQ(home.sockets().size(), 1);
}

TEST(OneAppPerLibrary, AStartOverAnotherDataFolderRunsAlongside)
{
    Home home;
    Home other(home.runtimeFolder()); // the same runtime folder, another library
    const std::unique_ptr<Start> first = home.start();
    ASSERT_TRUE(test::eventually([&] { return home.sockets().size() == 1; }, kStartMs)) << first->said().toStdString();
    const std::unique_ptr<Start> beside = other.start();
    EXPECT_TRUE(test::eventually([&] { return home.sockets().size() == 2; }, kStartMs)) << beside->said().toStdString();
    EXPECT_EQ(beside->process->state(), QProcess::Running);
    EXPECT_FALSE(beside->said().contains(kHandedOver));
    EXPECT_EQ(first->process->state(), QProcess::Running);
}

TEST(OneAppPerLibrary, AStartWhileTheFirstIsStoppedSaysItIsNotAnsweringAndLeavesTheLibrary)
{
    Home home;
    const std::unique_ptr<Start> first = home.start();
    ASSERT_NO_FATAL_FAILURE(openAndAnswering(home, *first));
    const QMap<QString, QString> before = home.kept();
    first->signal(SIGSTOP);

    const std::unique_ptr<Start> second = home.start();
    ASSERT_TRUE(second->says(kNotAnswering)) << second->said().toStdString();
    EXPECT_EQ(second->process->state(), QProcess::Running) << "its window stays up until the user closes it";
    EXPECT_EQ(home.holder(), first->process->processId()) << "the stopped app keeps its lock";
    second->process->kill();
    ASSERT_TRUE(second->ended());
    EXPECT_EQ(home.kept(), before) << "nothing the app keeps changed";

    // Woken again, the first app is still the one open, and answers.
    first->signal(SIGCONT);
    const std::unique_ptr<Start> third = home.start();
    ASSERT_TRUE(third->ended()) << third->said().toStdString();
    EXPECT_TRUE(third->said().contains(kHandedOver)) << third->said().toStdString();
}

// A virtual X screen of the test's own, for the windows a start shows on a desktop.
struct XScreen
{
    QProcess server;
    QString display; // ":N" once it is up

    bool start()
    {
        server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                              QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                                              QStringLiteral("1280x800x24")});
        QByteArray said;
        test::eventually([&] {
            said += server.readAllStandardOutput();
            return said.endsWith('\n') || server.state() == QProcess::NotRunning;
        }, 10'000);
        if (said.trimmed().isEmpty())
            return false;
        display = QStringLiteral(":") + QString::fromLatin1(said.trimmed());
        return true;
    }
    // What an X tool answers about this screen.
    QString ask(const QString &tool, const QStringList &arguments) const
    {
        QProcess asked;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        asked.setProcessEnvironment(env);
        asked.start(tool, arguments);
        asked.waitForFinished(10'000);
        return QString::fromLocal8Bit(asked.readAllStandardOutput());
    }
    ~XScreen()
    {
        server.terminate();
        server.waitForFinished();
    }
};

TEST(OneAppPerLibrary, TheNotAnsweringMessageIsKnownToTheDesktopAsTheAppsWithItsIcon)
{
    for (const char *tool : {"Xvfb", "xwininfo", "xprop"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    XScreen screen;
    ASSERT_TRUE(screen.start());
    Home home;
    const std::unique_ptr<Start> first = home.start();
    ASSERT_NO_FATAL_FAILURE(openAndAnswering(home, *first));
    first->signal(SIGSTOP);

    // The second start on the desktop: its message window, by its title.
    home.env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    home.env.insert(QStringLiteral("DISPLAY"), screen.display);
    const std::unique_ptr<Start> second = home.start();
    ASSERT_TRUE(second->says(kNotAnswering)) << second->said().toStdString();
    const QRegularExpression titled(QStringLiteral(R"re((0x[0-9a-f]+) "Vellory": \("([^"]*)" "([^"]*)"\))re"));
    QRegularExpressionMatch window;
    ASSERT_TRUE(test::eventually([&] {
        window = titled.match(screen.ask(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")}));
        return window.hasMatch();
    }, kStartMs)) << screen.ask(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")}).toStdString();
    EXPECT_EQ(window.captured(3).toStdString(), "Vellory") << "its class, which the desktop matches to the app";
    // The first icon's size: the app's own set, drawn from 16 by 16 up.
    const QString icon = screen.ask(QStringLiteral("xprop"), {QStringLiteral("-id"), window.captured(1), QStringLiteral("-notype"),
                                                             QStringLiteral("-f"), QStringLiteral("_NET_WM_ICON"), QStringLiteral("32c"),
                                                             QStringLiteral(" = $0 x $1\n"), QStringLiteral("_NET_WM_ICON")});
    const QSize smallest = AppWiring::appIcon().availableSizes().constFirst();
    EXPECT_EQ(icon.trimmed(), QStringLiteral("_NET_WM_ICON = %1 x %2").arg(smallest.width()).arg(smallest.height()))
        << "the app's own icon";
}

// ---- The handover inside the running app ---------------------------------------------------

// What a caller hears back from the running app after saying `said`; empty when it is dropped.
QByteArray answerTo(const QString &socketPath, const QByteArray &said)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(5000))
        return "not connected";
    socket.write(said);
    socket.flush();
    QByteArray heard;
    test::eventually([&] {
        heard += socket.readAll();
        return heard.endsWith('\n') || socket.state() == QLocalSocket::UnconnectedState;
    });
    return heard;
}

TEST(OneAppPerLibrary, TheRunningAppActsOnlyOnItsOneMessageAndAnswersAStartMadeBeforeItsWindow)
{
    QTemporaryDir place;
    LibraryClaim claim(QStringLiteral("/library/one"), place.path());
    ASSERT_EQ(claim.claim(), LibraryClaim::Outcome::run);
    EXPECT_EQ(QFile::permissions(claim.lockPath()) & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions()) << "the lock is the user's alone";
    // Asked before the window is there: answered, and shown once the window is.
    EXPECT_EQ(answerTo(claim.socketPath(), "show\n"), "shown\n");
    int shown = 0;
    claim.onHandover([&] { ++shown; });
    EXPECT_EQ(shown, 1);
    for (const QByteArray &other : {QByteArray("hello\n"), QByteArray("show\nshow\n"), QByteArray("shows\n"), QByteArray("SHOW\n")})
        EXPECT_EQ(answerTo(claim.socketPath(), other), QByteArray()) << other.toStdString();
    EXPECT_EQ(shown, 1) << "nothing else is acted on";
    EXPECT_EQ(answerTo(claim.socketPath(), "show\n"), "shown\n");
    EXPECT_EQ(shown, 2);
}

TEST(OneAppPerLibrary, ALockNobodyHoldsIsTakenOverAndALiveHoldersIsNever)
{
    QTemporaryDir place;
    const QString library = QStringLiteral("/library/two");
    const QString lockPath = LibraryClaim(library, place.path()).lockPath();
    const auto later = [&] {
        // Started as a second start is: it waits for its answer, here in a thread of its own.
        QFuture<LibraryClaim::Outcome> start = QtConcurrent::run([&] {
            return LibraryClaim(library, place.path(), std::chrono::milliseconds(300)).claim();
        });
        EXPECT_TRUE(test::eventually([&] { return start.isFinished(); }, 20'000));
        return start.result();
    };
    {
        // Left empty by a start that died while it wrote the lock: nobody holds it.
        QFile left(lockPath);
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(later(), LibraryClaim::Outcome::run);

    // Held by a live process that never listens (as one stopped before it could).
    QLockFile held(lockPath);
    ASSERT_TRUE(held.tryLock(0));
    EXPECT_EQ(later(), LibraryClaim::Outcome::notAnswering);
    EXPECT_TRUE(held.isLocked());
    EXPECT_TRUE(QFileInfo::exists(lockPath)) << "the live holder keeps its lock";
}

} // namespace
} // namespace vellory
