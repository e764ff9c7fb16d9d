// One Vellory per library, as the user starts it: the real executable, offscreen, each library a
// fresh home of its own. A later start over the same data folder hands over to the app already
// open and ends having written nothing, whatever its runtime and temporary folders; a start over
// another data folder, or after the first was killed, runs. The session's end quits the app as
// Quit does.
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
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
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
    // The library's claim as the app makes it over this home's data folder.
    LibraryClaim claim() const { return LibraryClaim(root.filePath(QStringLiteral("xdg_data_home/Vellory"))); }

    std::unique_ptr<Start> start() const { return start(env); }
    std::unique_ptr<Start> start(const QProcessEnvironment &with) const
    {
        auto started = std::make_unique<Start>();
        started->process->setProcessEnvironment(with);
        started->process->start(QStringLiteral(VELLORY_EXE), QStringList());
        return started;
    }
    // Some process listens for later starts over this library.
    bool listening() const
    {
        QFile sockets(QStringLiteral("/proc/net/unix"));
        // A name in the abstract namespace is listed after an "@".
        return sockets.open(QIODevice::ReadOnly) && sockets.readAll().contains(QByteArray("@") + claim().socketName().toUtf8());
    }
    // The process that holds the library's lock, by the lock's first line; 0 for none.
    qint64 holder() const
    {
        QFile lock(claim().lockPath());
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
void openAndAnswering(const Home &home, Start &first, const QProcessEnvironment &env)
{
    ASSERT_TRUE(test::eventually([&] { return home.holder() == first.process->processId() && home.listening(); }, kStartMs))
        << first.said().toStdString();
    const std::unique_ptr<Start> probe = home.start(env);
    ASSERT_TRUE(probe->ended()) << probe->said().toStdString();
    ASSERT_TRUE(first.says(kAskedForward)) << first.said().toStdString();
}
void openAndAnswering(const Home &home, Start &first) { openAndAnswering(home, first, home.env); }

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

// Where a start's environment parts from the first's: a start from `su`, an old terminal
// multiplexer or a scheduled job has no runtime folder, or another temporary folder; another
// local user may have taken the temporary folder's name first; a runtime folder may be long.
struct Elsewhere
{
    const char *what;
    // Changes the first start's environment and the second's, both the home's to begin with.
    std::function<void(const Home &home, QProcessEnvironment &first, QProcessEnvironment &second)> set;
    bool needsRoot = false; // only root can give a folder to another user
};

QString madePrivate(const QString &path)
{
    QDir().mkpath(path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Neither start has a runtime folder, and both share a temporary folder whose "vellory-<uid>"
// someone else made first with `squat`.
std::function<void(const Home &, QProcessEnvironment &, QProcessEnvironment &)> squatted(
    const std::function<void(const QString &at, const Home &home)> &squat)
{
    return [squat](const Home &home, QProcessEnvironment &first, QProcessEnvironment &second) {
        const QString temp = madePrivate(home.root.filePath(QStringLiteral("tmp")));
        squat(QDir(temp).filePath(QStringLiteral("vellory-") + QString::number(::geteuid())), home);
        for (QProcessEnvironment *env : {&first, &second}) {
            env->remove(QStringLiteral("XDG_RUNTIME_DIR"));
            env->insert(QStringLiteral("TMPDIR"), temp);
        }
    };
}

TEST(OneAppPerLibrary, ASecondStartFromAnotherEnvironmentHandsOverAndWritesNothing)
{
    const Elsewhere cases[] = {
        {"a second start without a runtime folder",
         [](const Home &, QProcessEnvironment &, QProcessEnvironment &second) { second.remove(QStringLiteral("XDG_RUNTIME_DIR")); }},
        {"a second start without a runtime folder and with another temporary folder",
         [](const Home &home, QProcessEnvironment &, QProcessEnvironment &second) {
             second.remove(QStringLiteral("XDG_RUNTIME_DIR"));
             second.insert(QStringLiteral("TMPDIR"), madePrivate(home.root.filePath(QStringLiteral("other-tmp"))));
         }},
        {"a second start with another runtime folder",
         [](const Home &home, QProcessEnvironment &, QProcessEnvironment &second) {
             second.insert(QStringLiteral("XDG_RUNTIME_DIR"), madePrivate(home.root.filePath(QStringLiteral("other-run"))));
         }},
        {"the temporary folder's name taken by a link", squatted([](const QString &at, const Home &home) {
             QFile::link(madePrivate(home.root.filePath(QStringLiteral("elsewhere"))), at);
         })},
        {"the temporary folder's name taken by a file", squatted([](const QString &at, const Home &) {
             QFile file(at);
             file.open(QIODevice::WriteOnly);
         })},
        {"the temporary folder's name taken by another user's folder", squatted([](const QString &at, const Home &) {
             madePrivate(at);
             [[maybe_unused]] const int given = ::chown(QFile::encodeName(at).constData(), 4242, 4242);
         }), true},
        {"a runtime folder 100 characters long",
         [](const Home &home, QProcessEnvironment &first, QProcessEnvironment &second) {
             QString runtime = home.root.filePath(QStringLiteral("run-"));
             runtime += QString(std::max<qsizetype>(0, 100 - runtime.size()), QLatin1Char('x'));
             madePrivate(runtime);
             first.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
             second.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
         }},
    };
    for (const Elsewhere &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        Home home;
        QProcessEnvironment firstEnv = home.env, secondEnv = home.env;
        c.set(home, firstEnv, secondEnv);
        const std::unique_ptr<Start> first = home.start(firstEnv);
        ASSERT_NO_FATAL_FAILURE(openAndAnswering(home, *first, firstEnv));
        const QMap<QString, QString> before = home.kept();

        const std::unique_ptr<Start> second = home.start(secondEnv);
        ASSERT_TRUE(second->ended()) << "a second app ran: " << second->said().toStdString();
        EXPECT_EQ(second->process->exitCode(), 0) << second->said().toStdString();
        EXPECT_TRUE(second->said().contains(kHandedOver)) << second->said().toStdString();
        EXPECT_EQ(home.kept(), before) << "nothing the app keeps changed";
        EXPECT_EQ(first->process->state(), QProcess::Running);
        EXPECT_EQ(home.holder(), first->process->processId()) << "the lock stays the first app's";
    }
}

// The desktop session ending, the user's service manager stopping the app, its terminal closing
// and Ctrl+C there: each quits the app as Quit does, and the lock and the socket go with it.
TEST(OneAppPerLibrary, TheSessionsEndQuitsAsQuitDoesLeavingNeitherLockNorSocket)
{
    for (const auto &[signal, name] : {std::pair{SIGTERM, "SIGTERM"}, std::pair{SIGHUP, "SIGHUP"}, std::pair{SIGINT, "SIGINT"}}) {
        SCOPED_TRACE(name);
        Home home;
        const std::unique_ptr<Start> first = home.start();
        ASSERT_NO_FATAL_FAILURE(openAndAnswering(home, *first));
        first->signal(signal);
        ASSERT_TRUE(first->ended()) << first->said().toStdString();
        EXPECT_EQ(first->process->exitStatus(), QProcess::NormalExit) << "it quit, not ended by the signal";
        EXPECT_EQ(first->process->exitCode(), 0);
        EXPECT_TRUE(first->said().contains(QStringLiteral("The session asked Vellory to end (%1): quitting").arg(QString::fromLatin1(name))))
            << first->said().toStdString();
        EXPECT_FALSE(QFileInfo::exists(home.claim().lockPath())) << "the lock went";
        EXPECT_FALSE(home.listening()) << "the socket went";
    }
}

TEST(OneAppPerLibrary, AStartAfterTheFirstWasKilledRunsAndAnswersTheNext)
{
    Home home;
    const std::unique_ptr<Start> first = home.start();
    ASSERT_TRUE(test::eventually([&] { return home.holder() == first->process->processId() && home.listening(); }, kStartMs));
    first->signal(SIGKILL);
    ASSERT_TRUE(first->ended());

    const std::unique_ptr<Start> next = home.start();
    ASSERT_NO_FATAL_FAILURE(openAndAnswering(home, *next)) << "the lock left behind was taken over";
    EXPECT_FALSE(next->said().contains(kNotAnswering)) << next->said().toStdString();
    EXPECT_TRUE(home.listening());
}

TEST(OneAppPerLibrary, AStartOverAnotherDataFolderRunsAlongside)
{
    Home home;
    Home other(home.runtimeFolder()); // the same runtime folder, another library
    const std::unique_ptr<Start> first = home.start();
    ASSERT_TRUE(test::eventually([&] { return home.listening(); }, kStartMs)) << first->said().toStdString();
    const std::unique_ptr<Start> beside = other.start();
    EXPECT_TRUE(test::eventually([&] { return other.listening(); }, kStartMs)) << beside->said().toStdString();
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
QByteArray answerTo(const QString &socketName, const QByteArray &said)
{
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(socketName);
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
    LibraryClaim claim(place.filePath(QStringLiteral("Vellory")));
    ASSERT_EQ(claim.claim(), LibraryClaim::Outcome::run);
    EXPECT_EQ(QFile::permissions(claim.lockPath()) & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions()) << "the lock is the user's alone";
    // Asked before the window is there: answered, and shown once the window is.
    EXPECT_EQ(answerTo(claim.socketName(), "show\n"), "shown\n");
    int shown = 0;
    claim.onHandover([&] { ++shown; });
    EXPECT_EQ(shown, 1);
    for (const QByteArray &other : {QByteArray("hello\n"), QByteArray("show\nshow\n"), QByteArray("shows\n"), QByteArray("SHOW\n")})
        EXPECT_EQ(answerTo(claim.socketName(), other), QByteArray()) << other.toStdString();
    EXPECT_EQ(shown, 1) << "nothing else is acted on";
    EXPECT_EQ(answerTo(claim.socketName(), "show\n"), "shown\n");
    EXPECT_EQ(shown, 2);
}

TEST(OneAppPerLibrary, ALockNobodyHoldsIsTakenOverAndALiveHoldersIsNever)
{
    QTemporaryDir place;
    const QString library = place.filePath(QStringLiteral("Vellory"));
    const QString lockPath = LibraryClaim(library).lockPath();
    const auto later = [&] {
        // Started as a second start is: it waits for its answer, here in a thread of its own.
        QFuture<LibraryClaim::Outcome> start = QtConcurrent::run([&] {
            return LibraryClaim(library, std::chrono::milliseconds(300)).claim();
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
