// One Vellory per library, as the user starts it: the real executable, offscreen, each library a
// fresh home of its own. A later start over the same data folder, by whatever path, link or mount
// and whatever the data home's mode, hands over to the app already open and ends having written
// nothing, whatever its runtime and temporary folders; a start over another data folder, or after
// the first was killed, runs at once. The session's end quits the app as Quit does. What can never
// be the lock is told at once and left; what an earlier version left beside the data folder goes
// only when it is the user's lock nobody holds; an earlier version's app open over the library is
// handed over to, and while the app runs an earlier version's start meets it; a lock file taken
// away under the running app lets no second app run; another user's process at the library's
// socket is neither answered nor asked. What the app makes of its own is private from its
// creation.
#include "app/library_claim.h"
#include "support/eventually.h"
#include "support/folder_snapshot.h"
#include "support/started_under_mask.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QtConcurrent>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <utility>
#include <atomic>
#include <cstring>
#include <grp.h>
#include <new>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace vellory {
namespace {

// Generous: a start on two busy cores. Every wait ends as soon as what it waits for is read.
constexpr int kStartMs = 30'000;

const QString kHandedOver = QStringLiteral("Vellory is already open over this library: its window was brought forward");
const QString kAskedForward = QStringLiteral("Another start over this library asked for the window");
const QString kNotAnswering =
    QStringLiteral("Vellory is already open but isn't answering. Close it, or restart your computer, then try again.");

// The running app's patience with a holder that doesn't answer; what is told at once comes well
// before it.
constexpr int kPatienceMs = 5000;
constexpr int kAtOnceMs = kPatienceMs - 1000;
// How early a wait on the steady clock, counted in whole milliseconds, may seem to end.
constexpr int kClockSlackMs = 50;

// Another local user, for the cases only root can set up.
constexpr uid_t kOtherUser = 4242;

// Gives `path` and everything under it to `user`, links themselves and not where they lead.
void giveTo(const QString &path, uid_t user)
{
    [[maybe_unused]] int given = ::lchown(QFile::encodeName(path).constData(), user, user);
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        given = ::lchown(QFile::encodeName(it.next()).constData(), user, user);
}

// Becomes `user` for good, in a child process about to run something of that user's.
bool becomeUser(uid_t user)
{
    return ::setgroups(0, nullptr) == 0 && ::setgid(gid_t(user)) == 0 && ::setuid(user) == 0;
}

// The process holding the kernel's lock on the file at `path`, as the kernel lists its locks; 0
// for none.
qint64 lockHolder(const QString &path)
{
    struct stat at;
    if (::stat(QFile::encodeName(path).constData(), &at) != 0)
        return 0;
    const QByteArray file = QString::asprintf("%02x:%02x:%llu", major(at.st_dev), minor(at.st_dev), (unsigned long long)at.st_ino).toLatin1();
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return 0;
    // "1: FLOCK  ADVISORY  WRITE <pid> <major:minor:inode> 0 EOF"; a waiter's line has "->" second.
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 6 && fields[1] == "FLOCK" && fields[3] == "WRITE" && fields[5] == file)
            return fields[4].toLongLong();
    }
    return 0;
}

// The process `pid` listens on a name of the app's kind in the abstract namespace of local
// sockets (listed after an "@"), whatever name it made for its library.
bool listensAsTheApp(qint64 pid)
{
    QFile sockets(QStringLiteral("/proc/net/unix"));
    if (pid <= 0 || !sockets.open(QIODevice::ReadOnly))
        return false;
    // "Num RefCount Protocol Flags Type St Inode Path"; a listening socket's flags accept.
    constexpr quint32 kAccepting = 0x10000;
    QSet<QByteArray> names;
    for (const QByteArray &line : sockets.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 8 && fields[7].startsWith("@/vellory-") && (fields[3].toUInt(nullptr, 16) & kAccepting) != 0)
            names.insert("socket:[" + fields[6] + "]");
    }
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString &fd : QDir(fds).entryList(QDir::System | QDir::NoDotAndDotDot))
        if (names.contains(QFile::encodeName(QFile::symLinkTarget(QDir(fds).filePath(fd)).section(QLatin1Char('/'), -1))))
            return true;
    return false;
}

// The library's lock held by a live process that never listens (this one, by a descriptor of its
// own), as by an app stopped before it could.
struct HeldLock
{
    int fd = -1;
    explicit HeldLock(const QString &path)
    {
        fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~HeldLock()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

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
    // It hears the session's end (its handler is in place): its signal quits it, as Quit does.
    bool hearsTheSessionsEnd()
    {
        return test::eventually([&] {
            QFile status(QStringLiteral("/proc/%1/status").arg(process->processId()));
            if (!status.open(QIODevice::ReadOnly))
                return false;
            for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
                if (line.startsWith("SigCgt:"))
                    return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1) & 1) != 0;
            return false;
        }, kStartMs);
    }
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
    uid_t user = ::geteuid(); // whom the app runs as (another user only when root sets it up)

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
    QString dataHome() const { return root.filePath(QStringLiteral("xdg_data_home")); }
    QString dataFolder() const { return QDir(dataHome()).filePath(QStringLiteral("Vellory")); }
    // The library's claim as the app makes it over this home's data folder.
    LibraryClaim claim() const { return LibraryClaim(dataFolder()); }

    std::unique_ptr<Start> start() const { return start(env); }
    std::unique_ptr<Start> start(const QProcessEnvironment &with) const
    {
        auto started = std::make_unique<Start>();
        started->process->setProcessEnvironment(with);
        // A process group of its own, as a shell's job control gives it: a stopped app in the
        // suite's group would be hung up by the kernel where that group has no parent in the
        // session, however the suite was started.
        started->process->setChildProcessModifier([user = user, self = ::geteuid()] {
            if (::setpgid(0, 0) != 0 || (user != self && !becomeUser(user)))
                ::_exit(127);
        });
        started->process->start(QStringLiteral(VELLORY_EXE), QStringList());
        return started;
    }
    // The process holding the library's lock listens for later starts.
    bool listening() const { return listensAsTheApp(holder()); }
    // The process that holds the library's lock; 0 for none.
    qint64 holder() const { return lockHolder(claim().lockPath()); }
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

// A second start with `env`, the first app open and answering: it hands over and ends, nothing the
// app keeps changes, and the first app stays open holding the lock.
void aSecondStartHandsOverWritingNothing(const Home &home, const Start &first, const QProcessEnvironment &env)
{
    const QMap<QString, QString> before = home.kept();
    const std::unique_ptr<Start> second = home.start(env);
    ASSERT_TRUE(second->ended()) << "a second app ran: " << second->said().toStdString();
    EXPECT_EQ(second->process->exitCode(), 0) << second->said().toStdString();
    EXPECT_TRUE(second->said().contains(kHandedOver)) << second->said().toStdString();
    EXPECT_EQ(home.kept(), before) << "nothing the app keeps changed";
    EXPECT_EQ(first.process->state(), QProcess::Running);
    EXPECT_EQ(home.holder(), first.process->processId()) << "the lock stays the first app's";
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
             [[maybe_unused]] const int given = ::chown(QFile::encodeName(at).constData(), kOtherUser, kOtherUser);
         }), true},
        {"the first-ever start, with no data home folder yet",
         [](const Home &home, QProcessEnvironment &, QProcessEnvironment &) {
             QDir(home.root.filePath(QStringLiteral("xdg_data_home"))).removeRecursively();
         }},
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
        ASSERT_NO_FATAL_FAILURE(aSecondStartHandsOverWritingNothing(home, *first, secondEnv));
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
        EXPECT_EQ(home.holder(), 0) << "the lock was let go";
        EXPECT_FALSE(home.listening()) << "the socket went";
    }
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

// Whether `user` can do what `can` asks, seen from a process of theirs.
bool userCan(uid_t user, const std::function<bool()> &can)
{
    if (user == ::geteuid())
        return can();
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(becomeUser(user) && can() ? 0 : 1);
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void setMode(const QString &path, mode_t mode) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString(); }

// The home's data folder is a link to `real`/Vellory, made as a real folder.
QString linkedElsewhere(const Home &home, const QString &real)
{
    const QString folder = madePrivate(QDir(home.root.filePath(real)).filePath(QStringLiteral("Vellory")));
    QFile::link(folder, home.dataFolder());
    return folder;
}

// A home whose data home the app's user can't write: as root, the app runs as another user whose
// home this is (root writes any folder). False when that can't be set up.
bool dataHomeUnwritable(Home &home)
{
    if (::geteuid() == 0) {
        giveTo(home.root.path(), kOtherUser);
        home.user = kOtherUser;
    }
    if (::chmod(QFile::encodeName(home.dataHome()).constData(), 0500) != 0)
        return false;
    const QByteArray exe = QByteArrayLiteral(VELLORY_EXE), dataHome = QFile::encodeName(home.dataHome());
    return userCan(home.user, [&] { return ::access(exe.constData(), X_OK) == 0 && ::access(dataHome.constData(), W_OK) != 0; });
}

// What becomes of the second start.
enum class Then {
    handsOver,    // the first answers: it brings the first forward and ends with status 0
    runsAtOnce,   // the first is gone: it runs at once, never told the library is held
    notAnswering, // the first is stopped: told, within the patience and a second, ending with a failure
};

// One library reached twice.
struct TwoStarts
{
    const char *what;
    // Sets the home up before the first start, and the second start's environment (the home's to
    // begin with); false when it can't be set up here.
    std::function<bool(Home &home, QProcessEnvironment &second)> before;
    // Done once the first is open and answering.
    std::function<void(Home &home, Start &first)> whileTheFirstRuns;
    Then then = Then::handsOver;
};

TEST(OneAppPerLibrary, EveryWayToOneLibraryMeetsOneClaim)
{
    const auto nothing = [](Home &, Start &) {};
    const TwoStarts cases[] = {
        {"the data folder a link, the second start reaching it by its real parent",
         [](Home &home, QProcessEnvironment &second) {
             second.insert(QStringLiteral("XDG_DATA_HOME"), QFileInfo(linkedElsewhere(home, QStringLiteral("real"))).path());
             return true;
         }, nothing},
        {"the data folder bind-mounted elsewhere, the second start reaching it there",
         [](Home &home, QProcessEnvironment &second) {
             const QString mounted = madePrivate(home.root.filePath(QStringLiteral("mounted/Vellory")));
             madePrivate(home.dataFolder());
             if (::geteuid() != 0 || ::mount(QFile::encodeName(home.dataFolder()).constData(), QFile::encodeName(mounted).constData(),
                                             nullptr, MS_BIND, nullptr) != 0)
                 return false;
             second.insert(QStringLiteral("XDG_DATA_HOME"), QFileInfo(mounted).path());
             return true;
         }, nothing},
        {"the data home unwritable over a real data folder",
         [](Home &home, QProcessEnvironment &) {
             madePrivate(home.dataFolder());
             return dataHomeUnwritable(home);
         }, nothing},
        {"the data home unwritable over a linked data folder, the second start by the link",
         [](Home &home, QProcessEnvironment &) {
             linkedElsewhere(home, QStringLiteral("real"));
             return dataHomeUnwritable(home);
         }, nothing},
        {"the data home unwritable over a linked data folder, the second start by its real parent",
         [](Home &home, QProcessEnvironment &second) {
             second.insert(QStringLiteral("XDG_DATA_HOME"), QFileInfo(linkedElsewhere(home, QStringLiteral("real"))).path());
             return dataHomeUnwritable(home);
         }, nothing},
        {"the data home made writable while the first runs",
         [](Home &home, QProcessEnvironment &) {
             madePrivate(home.dataFolder());
             return dataHomeUnwritable(home);
         }, [](Home &home, Start &) { setMode(home.dataHome(), 0700); }},
        {"the data home made unwritable while the first runs",
         [](Home &home, QProcessEnvironment &) {
             madePrivate(home.dataFolder());
             return dataHomeUnwritable(home) && ::chmod(QFile::encodeName(home.dataHome()).constData(), 0700) == 0;
         }, [](Home &home, Start &) { setMode(home.dataHome(), 0500); }},
        {"the first killed", [](Home &, QProcessEnvironment &) { return true; },
         [](Home &, Start &first) {
             first.signal(SIGKILL);
             ASSERT_TRUE(first.ended());
             EXPECT_EQ(first.process->exitStatus(), QProcess::CrashExit);
         }, Then::runsAtOnce},
        {"the first stopped", [](Home &, QProcessEnvironment &) { return true; },
         [](Home &, Start &first) { first.signal(SIGSTOP); }, Then::notAnswering},
    };
    for (const TwoStarts &c : cases) {
        SCOPED_TRACE(c.what);
        Home home;
        QProcessEnvironment second = home.env;
        if (!c.before(home, second)) {
            std::cout << "[ SKIPPED  ] " << c.what << ": can't be set up here" << std::endl;
            continue;
        }
        const auto undo = qScopeGuard([&] {
            ::chmod(QFile::encodeName(home.dataHome()).constData(), 0700);
            ::umount2(QFile::encodeName(home.root.filePath(QStringLiteral("mounted/Vellory"))).constData(), MNT_DETACH);
        });
        const std::unique_ptr<Start> first = home.start();
        ASSERT_NO_FATAL_FAILURE(openAndAnswering(home, *first));
        ASSERT_NO_FATAL_FAILURE(c.whileTheFirstRuns(home, *first));
        const QMap<QString, QString> before = home.kept();

        if (c.then == Then::handsOver) {
            ASSERT_NO_FATAL_FAILURE(aSecondStartHandsOverWritingNothing(home, *first, second));
        } else {
            QElapsedTimer waited;
            waited.start();
            const std::unique_ptr<Start> next = home.start(second);
            if (c.then == Then::runsAtOnce) {
                // Nothing to wait for: the kernel let the lock go with the killed app.
                EXPECT_TRUE(test::eventually([&] { return home.holder() == next->process->processId() && home.listening(); }, kAtOnceMs))
                    << next->said().toStdString();
                EXPECT_FALSE(next->said().contains(kNotAnswering)) << next->said().toStdString();
            } else {
                EXPECT_TRUE(next->says(kNotAnswering, kPatienceMs + 1000)) << "after " << waited.elapsed() << " ms: " << next->said().toStdString();
                EXPECT_EQ(next->process->state(), QProcess::Running) << "its window stays up until the user closes it";
                EXPECT_EQ(home.holder(), first->process->processId()) << "the stopped app keeps its lock";
            }
            // The session's end ends a start that runs, or that is telling why it doesn't.
            ASSERT_TRUE(next->hearsTheSessionsEnd()) << next->said().toStdString();
            next->signal(SIGTERM);
            ASSERT_TRUE(next->ended());
            EXPECT_EQ(next->process->exitStatus(), QProcess::NormalExit);
            if (c.then == Then::runsAtOnce) {
                EXPECT_EQ(next->process->exitCode(), 0) << next->said().toStdString();
            } else {
                EXPECT_NE(next->process->exitCode(), 0) << "a start that doesn't run ends with a failure";
                EXPECT_EQ(home.kept(), before) << "nothing the app keeps changed";
                // Woken again, the first app is still the one open, and answers.
                first->signal(SIGCONT);
                ASSERT_NO_FATAL_FAILURE(aSecondStartHandsOverWritingNothing(home, *first, second));
            }
        }
        if (first->process->state() != QProcess::NotRunning) {
            first->signal(SIGTERM);
            ASSERT_TRUE(first->ended());
            EXPECT_EQ(first->process->exitCode(), 0) << first->said().toStdString();
        }
        // Once the first has quit, the library is free to the next start at once, whatever the
        // data home's mode now.
        const std::unique_ptr<Start> last = home.start(second);
        EXPECT_TRUE(test::eventually([&] { return home.holder() == last->process->processId() && home.listening(); }, kAtOnceMs))
            << last->said().toStdString();
        EXPECT_FALSE(last->said().contains(kNotAnswering)) << last->said().toStdString();
    }
}

TEST(OneAppPerLibrary, WhereTheLibraryCantBeLockedAndNothingCanBeSavedTheAppRunsSayingSoOnce)
{
    Home home;
    // The first-ever start, its data folder not yet made and the data home unwritable.
    if (!dataHomeUnwritable(home))
        GTEST_SKIP() << "can't make the data home unwritable to the app's user";
    const auto writableAgain = qScopeGuard([&] { ::chmod(QFile::encodeName(home.dataHome()).constData(), 0700); });
    const QString said = QStringLiteral("The library at %1 can't be locked").arg(home.dataFolder());
    const std::unique_ptr<Start> start = home.start();
    ASSERT_TRUE(start->says(said)) << start->said().toStdString();
    // Open: its session's end quits it, and it has said it once.
    ASSERT_TRUE(start->hearsTheSessionsEnd()) << start->said().toStdString();
    start->signal(SIGTERM);
    ASSERT_TRUE(start->ended()) << start->said().toStdString();
    EXPECT_EQ(start->process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(start->process->exitCode(), 0) << start->said().toStdString();
    EXPECT_EQ(start->said().count(said), 1) << start->said().toStdString();
    EXPECT_FALSE(QFileInfo::exists(home.dataFolder()));
}

TEST(OneAppPerLibrary, ADataFolderOfAnotherUsersIsNeverLockedAndOpensOnlyWhenNothingCanBeSavedInIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can start the app as another user";
    // Its owner could take a lock file in it away from under a running app.
    for (const auto &[mode, opens] : {std::pair{mode_t(0755), true}, std::pair{mode_t(0777), false}}) {
        SCOPED_TRACE(mode == 0755 ? "the app's user can't write in it" : "the app's user can write in it");
        Home home;
        giveTo(home.root.path(), kOtherUser);
        home.user = kOtherUser;
        madePrivate(home.dataFolder());
        ASSERT_EQ(::chown(QFile::encodeName(home.dataFolder()).constData(), 0, 0), 0);
        setMode(home.dataFolder(), mode);
        const std::unique_ptr<Start> start = home.start();
        if (opens) {
            ASSERT_TRUE(start->says(QStringLiteral("The library at %1 can't be locked (the folder isn't yours); nothing can be saved there")
                                        .arg(home.dataFolder())))
                << start->said().toStdString();
            ASSERT_TRUE(start->hearsTheSessionsEnd()) << start->said().toStdString();
        } else {
            EXPECT_TRUE(start->says(QStringLiteral("Vellory can't lock its library at %1: the folder isn't yours. Another Vellory could "
                                                   "change it meanwhile, so this one doesn't open.")
                                        .arg(home.dataFolder()),
                                    kAtOnceMs))
                << start->said().toStdString();
        }
        start->signal(SIGTERM);
        ASSERT_TRUE(start->ended());
        EXPECT_EQ(start->process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(start->process->exitCode() == 0, opens) << start->said().toStdString();
        EXPECT_FALSE(QFileInfo::exists(home.claim().lockPath())) << "no lock file of the app's in it";
    }
}

// What stands at a path, as the entry itself sees it: kind, owner, mode, where a link leads and
// a file's bytes.
QString entryAt(const QString &path)
{
    struct stat at;
    if (::lstat(QFile::encodeName(path).constData(), &at) != 0)
        return QStringLiteral("nothing");
    QString row = QStringLiteral("%1 %2 %3 %4.%5").arg(at.st_mode).arg(at.st_uid).arg(at.st_ino).arg(at.st_mtim.tv_sec).arg(at.st_mtim.tv_nsec);
    if (S_ISLNK(at.st_mode))
        row += QStringLiteral(" -> ") + QFile::symLinkTarget(path);
    QFile file(path);
    if (S_ISREG(at.st_mode) && file.open(QIODevice::ReadOnly))
        row += QStringLiteral(" ") + QString::fromUtf8(file.readAll().toHex());
    return row;
}

// A lock as an earlier version wrote it: its process id, the program, the computer.
void writeLeftLock(const QString &at, qint64 pid, QFile::Permissions permissions)
{
    QFile lock(at);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(pid) + "\nvellory\n" + QSysInfo::machineHostName().toUtf8() + '\n');
    lock.close();
    QFile::setPermissions(at, permissions);
}

// Something that can never be the app's lock.
struct NotALock
{
    const char *what;
    const char *told; // what a start says stands there, where its lock belongs
    std::function<void(const QString &at, const Home &home)> plant;
    bool needsRoot = false;   // only root can give a file to another user
    bool needsNoRoot = false; // root reads every file
};

const NotALock kNotALock[] = {
    {"a folder", "it is a folder", [](const QString &at, const Home &) {
         madePrivate(at);
         QFile inside(QDir(at).filePath(QStringLiteral("notes.txt")));
         ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
     }},
    {"a link to nothing", "it is a link", [](const QString &at, const Home &home) {
         ASSERT_TRUE(QFile::link(home.root.filePath(QStringLiteral("gone")), at));
     }},
    {"a link to a file of the user's", "it is a link", [](const QString &at, const Home &home) {
         QFile target(home.root.filePath(QStringLiteral("kept.txt")));
         ASSERT_TRUE(target.open(QIODevice::WriteOnly));
         ASSERT_TRUE(QFile::link(target.fileName(), at));
     }},
    {"a FIFO", "it isn't a file", [](const QString &at, const Home &) {
         ASSERT_EQ(::mkfifo(QFile::encodeName(at).constData(), 0600), 0);
     }},
    {"a socket", "it isn't a file", [](const QString &at, const Home &) {
         sockaddr_un address = {};
         address.sun_family = AF_UNIX;
         const QByteArray name = QFile::encodeName(at);
         ASSERT_LT(size_t(name.size()), sizeof(address.sun_path));
         std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
         const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
         ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)), 0);
         ::close(fd);
     }},
    {"another user's lock", "it isn't yours", [](const QString &at, const Home &) {
         writeLeftLock(at, 2147483647, QFile::ReadOwner | QFile::WriteOwner);
         ASSERT_EQ(::chown(QFile::encodeName(at).constData(), kOtherUser, kOtherUser), 0);
     }, true},
    {"a lock of the user's that can't be read", "it can't be read", [](const QString &at, const Home &) {
         writeLeftLock(at, 2147483647, QFile::Permissions());
     }, false, true},
};

bool runsHere(const NotALock &c) { return !(c.needsRoot && ::geteuid() != 0) && !(c.needsNoRoot && ::geteuid() == 0); }

TEST(OneAppPerLibrary, ALockEntryTheAppCanNeverUseIsToldAtOnceAsWhatItIsAndLeftAlone)
{
    for (const NotALock &c : kNotALock) {
        SCOPED_TRACE(c.what);
        if (!runsHere(c))
            continue;
        Home home;
        madePrivate(home.dataFolder());
        const QString lock = home.claim().lockPath();
        ASSERT_NO_FATAL_FAILURE(c.plant(lock, home));
        const QString planted = entryAt(lock);
        const QMap<QString, QString> before = home.kept();

        const std::unique_ptr<Start> start = home.start();
        // The entry named by its path, and what stands there; nothing to wait for first.
        const QString told =
            QStringLiteral("Vellory can't use its lock file %1: %2. Remove it and start again.").arg(lock, QString::fromLatin1(c.told));
        EXPECT_TRUE(start->says(told, kAtOnceMs)) << start->said().toStdString();
        EXPECT_FALSE(start->said().contains(kNotAnswering)) << start->said().toStdString();
        EXPECT_EQ(start->process->state(), QProcess::Running) << "its window stays up until the user closes it";
        start->signal(SIGTERM);
        ASSERT_TRUE(start->ended());
        EXPECT_EQ(start->process->exitStatus(), QProcess::NormalExit);
        EXPECT_NE(start->process->exitCode(), 0) << "a start that doesn't run ends with a failure";
        EXPECT_EQ(entryAt(lock), planted) << "what stands there is left as it was";
        EXPECT_EQ(home.kept(), before) << "nothing the app keeps changed";
    }
}

// What an earlier version may have left beside the data folder, where it kept its lock.
struct LeftBeside
{
    const char *what;
    // Plants it at `at`; gives what must live while the app starts.
    std::function<std::shared_ptr<void>(const QString &at, const Home &home)> plant;
    bool removed; // the app takes it away
    bool needsRoot = false;
    bool needsNoRoot = false;
};

TEST(OneAppPerLibrary, WhatAnEarlierVersionLeftBesideTheDataFolderGoesOnlyWhenItIsTheUsersLockNobodyHolds)
{
    std::vector<LeftBeside> cases = {
        {"its lock, left by a run that is gone", [](const QString &at, const Home &) {
             writeLeftLock(at, 2147483647, QFile::ReadOwner | QFile::WriteOwner);
             return std::shared_ptr<void>();
         }, true},
        {"its lock, left empty by a run killed as it wrote it", [](const QString &at, const Home &) {
             QFile(at).open(QIODevice::WriteOnly);
             return std::shared_ptr<void>();
         }, true},
        {"its lock, naming a live process on its first line", [](const QString &at, const Home &) {
             writeLeftLock(at, ::getpid(), QFile::ReadOwner | QFile::WriteOwner);
             return std::shared_ptr<void>();
         }, false},
    };
    for (const NotALock &c : kNotALock)
        cases.push_back({c.what, [plant = c.plant](const QString &at, const Home &home) {
                             plant(at, home);
                             return std::shared_ptr<void>();
                         }, false, c.needsRoot, c.needsNoRoot});
    for (const LeftBeside &c : cases) {
        SCOPED_TRACE(c.what);
        if ((c.needsRoot && ::geteuid() != 0) || (c.needsNoRoot && ::geteuid() == 0))
            continue;
        Home home;
        const QString left = home.claim().earlierLockPath();
        ASSERT_EQ(QFileInfo(left).path(), home.dataHome());
        const std::shared_ptr<void> alive = c.plant(left, home);
        const QString planted = entryAt(left);

        // It holds the library of no app that answers: the start runs.
        const std::unique_ptr<Start> start = home.start();
        ASSERT_NO_FATAL_FAILURE(openAndAnswering(home, *start));
        start->signal(SIGTERM);
        ASSERT_TRUE(start->ended());
        EXPECT_EQ(start->process->exitCode(), 0);
        if (c.removed)
            EXPECT_EQ(entryAt(left), QStringLiteral("nothing")) << "it went";
        else
            EXPECT_EQ(entryAt(left), planted) << "it is left as it was";
    }
}

// ---- Another user's process at the library's socket (root only) ----------------------------

// The addresses a socket's name in the abstract namespace may have: its bytes alone, or padded
// with zeros to the whole address.
std::vector<std::pair<sockaddr_un, socklen_t>> abstractAddresses(const QString &name)
{
    const QByteArray bytes = name.toUtf8();
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, bytes.constData(), std::min<size_t>(bytes.size(), sizeof(address.sun_path) - 1));
    return {{address, socklen_t(offsetof(sockaddr_un, sun_path) + 1 + bytes.size())}, {address, socklen_t(sizeof(address))}};
}

// A process of another user forked from this one, its findings in memory shared with it. It
// makes only system calls.
struct OtherUsersProcess
{
    struct Findings
    {
        std::atomic<int> ready{0};  // 1 once it connected or listens; -1 when it could not
        std::atomic<int> heard{0};  // bytes it read
        std::atomic<int> closed{0}; // 1 once the other end closed its connection
    };
    Findings *findings = nullptr;
    pid_t pid = -1;

    template <class Work> explicit OtherUsersProcess(Work work)
    {
        void *shared = ::mmap(nullptr, sizeof(Findings), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (shared == MAP_FAILED)
            return;
        findings = new (shared) Findings;
        pid = ::fork();
        if (pid == 0) {
            if (becomeUser(kOtherUser))
                work(*findings);
            else
                findings->ready = -1;
            ::_exit(0);
        }
    }
    bool ended()
    {
        return test::eventually([&] { return ::waitpid(pid, nullptr, WNOHANG) == pid; }, kStartMs);
    }
    ~OtherUsersProcess()
    {
        if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (findings)
            ::munmap(findings, sizeof(Findings));
    }
};

// Reads from `fd` until the other end closes it or `ms` pass with nothing.
void readUntilClosed(int fd, OtherUsersProcess::Findings &findings, int ms)
{
    char buffer[64];
    for (;;) {
        pollfd wait = {fd, POLLIN, 0};
        if (::poll(&wait, 1, ms) <= 0)
            return;
        const ssize_t got = ::read(fd, buffer, sizeof(buffer));
        if (got <= 0) {
            findings.closed = 1;
            return;
        }
        findings.heard += int(got);
    }
}

TEST(OneAppPerLibrary, AnotherUsersCallerIsDroppedUnheard)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can start a process as another user";
    Home home;
    const std::unique_ptr<Start> first = home.start();
    ASSERT_NO_FATAL_FAILURE(openAndAnswering(home, *first));
    const qsizetype askedBefore = first->said().count(kAskedForward);

    const auto addresses = abstractAddresses(LibraryClaim::socketNameOf(home.dataFolder()));
    OtherUsersProcess caller([&](OtherUsersProcess::Findings &findings) {
        for (const auto &[address, size] : addresses) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), size) != 0) {
                ::close(fd);
                continue;
            }
            findings.ready = 1;
            // Dropped before it asked, it is told so by the failed send.
            if (::send(fd, "show\n", 5, MSG_NOSIGNAL) != 5)
                findings.closed = 1;
            else
                readUntilClosed(fd, findings, 10'000);
            return;
        }
        findings.ready = -1;
    });
    ASSERT_TRUE(caller.ended());
    ASSERT_EQ(caller.findings->ready.load(), 1) << "it reached the app's socket";
    EXPECT_EQ(caller.findings->heard.load(), 0) << "it read nothing";
    EXPECT_EQ(caller.findings->closed.load(), 1) << "it was dropped";

    // Ended, the app has said all it will: it never told of a start asking for its window.
    first->signal(SIGTERM);
    ASSERT_TRUE(first->ended());
    EXPECT_EQ(first->said().count(kAskedForward), askedBefore) << first->said().toStdString();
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
    // The PNGs installed into the desktop's icon theme, each size drawn for itself.
    QMap<int, QImage> installed;
    for (const QFileInfo &png : QDir(QStringLiteral(VELLORY_ICON_DIR)).entryInfoList({QStringLiteral("*.png")}, QDir::Files))
        installed.insert(QImage(png.filePath()).width(), QImage(png.filePath()).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    ASSERT_FALSE(installed.isEmpty());
    // Every image of the window's icon, as the desktop reads it: width, height, then its pixels,
    // compared premultiplied as the window drew them (xprop reads a quarter megabyte unless told).
    // The window is named before its icon is given: the desktop takes the icon when it comes, so
    // the icon is read once it is there.
    QString listed;
    QMap<int, QImage> shown;
    const auto readIcon = [&] {
        listed = screen.ask(QStringLiteral("xprop"), {QStringLiteral("-len"), QStringLiteral("67108864"), QStringLiteral("-id"),
                                                      window.captured(1), QStringLiteral("-notype"), QStringLiteral("-f"),
                                                      QStringLiteral("_NET_WM_ICON"), QStringLiteral("32c"), QStringLiteral(" = $0+\n"),
                                                      QStringLiteral("_NET_WM_ICON")});
        const QStringList numbers = listed.section(QLatin1Char('='), 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        shown.clear();
        for (qsizetype at = 0; at + 2 <= numbers.size();) {
            const int width = numbers[at].trimmed().toInt(), height = numbers[at + 1].trimmed().toInt();
            at += 2;
            if (width <= 0 || height <= 0 || at + qsizetype(width) * height > numbers.size())
                break;
            QImage image(width, height, QImage::Format_ARGB32);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    image.setPixel(x, y, numbers[at++].trimmed().toUInt());
            shown.insert(width, image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        }
        return !shown.isEmpty();
    };
    EXPECT_TRUE(test::eventually(readIcon, kStartMs)) << "the window's icon given: " << listed.left(200).toStdString();
    EXPECT_EQ(shown.keys(), installed.keys()) << "every size of the installed icon, and no other: " << listed.left(200).toStdString();
    for (auto it = installed.cbegin(); it != installed.cend(); ++it)
        EXPECT_TRUE(shown.value(it.key()) == it.value()) << it.key() << " by " << it.key() << " is the installed drawing";
}

// ---- What the app makes of its own ---------------------------------------------------------

// A call that made or re-moded something, as the system call trace gives it, with the mode it
// asked for and the mask in force then.
struct Made
{
    QString call;
    QString path;
    mode_t mode;
    mode_t mask;
};

// Every file and folder made, and every mode given, by the traced process and its threads and
// children, in the order of the trace.
std::vector<Made> madeIn(const QString &trace)
{
    const QString quoted = QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re");
    const QString at = QStringLiteral(R"re((?:AT_FDCWD|\d+)(?:<([^>]*)>)?)re");
    const QRegularExpression line(QStringLiteral(R"re(^\d+\s+(\w+)\((.*)$)re"));
    const QRegularExpression mask(QStringLiteral(R"re(^(0[0-7]*)\))re"));
    const QRegularExpression openat(QStringLiteral("^%1, %2, ([A-Z_|0-9]+)(?:, (0[0-7]*))?").arg(at, quoted));
    const QRegularExpression open(QStringLiteral("^%1, ([A-Z_|0-9]+)(?:, (0[0-7]*))?").arg(quoted));
    const QRegularExpression pathMode(QStringLiteral("^%1, (0[0-7]*)").arg(quoted));
    const QRegularExpression atPathMode(QStringLiteral("^%1, %2, (0[0-7]*)").arg(at, quoted));
    const QRegularExpression fdMode(QStringLiteral(R"re(^\d+<([^>]*)>, (0[0-7]*))re"));
    const auto joined = [](const QString &folder, const QString &name) {
        return name.startsWith(QLatin1Char('/')) || folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
    };
    std::vector<Made> made;
    mode_t inForce = 0;
    QFile file(trace);
    if (!file.open(QIODevice::ReadOnly))
        return made;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QRegularExpressionMatch call = line.match(QString::fromUtf8(raw));
        if (!call.hasMatch())
            continue;
        const QString name = call.captured(1), args = call.captured(2);
        QRegularExpressionMatch m;
        const auto octal = [](const QString &text) { return mode_t(text.toUInt(nullptr, 8)); };
        if (name == QLatin1String("umask") && (m = mask.match(args)).hasMatch()) {
            inForce = octal(m.captured(1));
        } else if (name == QLatin1String("openat") && (m = openat.match(args)).hasMatch()) {
            if (m.captured(3).contains(QLatin1String("O_CREAT")) || m.captured(3).contains(QLatin1String("O_TMPFILE")))
                made.push_back({name, joined(m.captured(1), m.captured(2)), octal(m.captured(4)), inForce});
        } else if (name == QLatin1String("open") && (m = open.match(args)).hasMatch()) {
            if (m.captured(2).contains(QLatin1String("O_CREAT")) || m.captured(2).contains(QLatin1String("O_TMPFILE")))
                made.push_back({name, m.captured(1), octal(m.captured(3)), inForce});
        } else if ((name == QLatin1String("mkdir") || name == QLatin1String("creat") || name == QLatin1String("chmod")) &&
                   (m = pathMode.match(args)).hasMatch()) {
            made.push_back({name, m.captured(1), octal(m.captured(2)), inForce});
        } else if ((name == QLatin1String("mkdirat") || name == QLatin1String("fchmodat")) && (m = atPathMode.match(args)).hasMatch()) {
            made.push_back({name, joined(m.captured(1), m.captured(2)), octal(m.captured(3)), inForce});
        } else if (name == QLatin1String("fchmod") && (m = fdMode.match(args)).hasMatch()) {
            made.push_back({name, m.captured(1), octal(m.captured(2)), inForce});
        }
    }
    return made;
}

TEST(OneAppPerLibrary, StartedUnderAnOpenMaskWhatTheAppMakesOfItsOwnIsPrivateFromItsCreation)
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        GTEST_SKIP() << "strace is not installed";
    Home home;
    const QString trace = home.root.filePath(QStringLiteral("trace"));
    Start start;
    start.process->setProcessEnvironment(home.env);
    start.process->setChildProcessModifier([] { ::umask(0); });
    start.process->start(strace, {QStringLiteral("-f"), QStringLiteral("-y"), QStringLiteral("-qq"), QStringLiteral("-o"), trace,
                                  QStringLiteral("-e"), QStringLiteral("trace=open,openat,creat,mkdir,mkdirat,umask,chmod,fchmod,fchmodat"),
                                  QStringLiteral(VELLORY_EXE)});
    // Open and answering, then quit by the session's end: its start's and its quit's files made.
    ASSERT_TRUE(test::eventually([&] { return home.holder() != 0 && home.listening(); }, kStartMs)) << start.said().toStdString();
    const qint64 app = home.holder();
    {
        const std::unique_ptr<Start> probe = home.start();
        ASSERT_TRUE(probe->ended()) << probe->said().toStdString();
        ASSERT_TRUE(start.says(kAskedForward)) << start.said().toStdString();
    }
    ::kill(pid_t(app), SIGTERM);
    ASSERT_TRUE(start.ended()) << start.said().toStdString();
    ASSERT_EQ(start.process->exitCode(), 0) << start.said().toStdString();

    const QStringList places = {home.dataHome(), home.root.filePath(QStringLiteral("xdg_config_home")),
                                home.root.filePath(QStringLiteral("xdg_cache_home"))};
    const auto ours = [&](const QString &path) {
        return std::any_of(places.cbegin(), places.cend(), [&](const QString &place) { return path.startsWith(place + QLatin1Char('/')); });
    };
    QStringList seen, open;
    for (const Made &made : madeIn(trace)) {
        if (!ours(made.path))
            continue;
        const mode_t mode = made.call.contains(QLatin1String("chmod")) ? made.mode : made.mode & ~made.mask;
        const QString row = QStringLiteral("%1 %2 %3").arg(made.call, made.path, QString::number(mode, 8));
        seen << row;
        if ((mode & 077) != 0)
            open << row;
    }
    EXPECT_TRUE(seen.filter(QStringLiteral("/Vellory/.library.lock")).size() >= 1) << seen.join(QLatin1Char('\n')).toStdString();
    EXPECT_GE(seen.size(), 3) << "the data folder, the settings and the lock at least: " << seen.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(open.isEmpty()) << "made open to others:\n" << open.join(QLatin1Char('\n')).toStdString();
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

TEST(OneAppPerLibrary, ALockNobodyHoldsIsTakenAtOnceAndALiveHoldersIsNever)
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
    // Left by a run that is gone, as an earlier version wrote it under a wide mask.
    madePrivate(library);
    ASSERT_NO_FATAL_FAILURE(writeLeftLock(lockPath, 2147483647, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    EXPECT_EQ(later(), LibraryClaim::Outcome::run);
    EXPECT_EQ(test::modeOf(lockPath), "0600") << "the lock is the user's alone";

    // Held by a live process that never listens (as one stopped before it could).
    const HeldLock held(lockPath);
    ASSERT_GE(held.fd, 0);
    EXPECT_EQ(later(), LibraryClaim::Outcome::notAnswering);
    EXPECT_EQ(lockHolder(lockPath), ::getpid()) << "the live holder keeps its lock";
}

// The library's name held by an app of this user's that doesn't answer (stopped, its lock file
// taken away from under it, so the lock is free): a start never runs beside it.
TEST(OneAppPerLibrary, AStartNeverRunsBesideASilentAppOnTheLibrarysName)
{
    QTemporaryDir place;
    const QString library = madePrivate(place.filePath(QStringLiteral("Vellory")));
    QLocalServer silent;
    silent.setSocketOptions(QLocalServer::AbstractNamespaceOption);
    ASSERT_TRUE(silent.listen(LibraryClaim::socketNameOf(library))) << silent.errorString().toStdString();
    QFuture<LibraryClaim::Outcome> start = QtConcurrent::run([&] { return LibraryClaim(library, std::chrono::milliseconds(300)).claim(); });
    ASSERT_TRUE(test::eventually([&] { return start.isFinished(); }, 20'000));
    EXPECT_EQ(start.result(), LibraryClaim::Outcome::notAnswering) << "told the app isn't answering, not run beside it";
    EXPECT_EQ(lockHolder(LibraryClaim(library).lockPath()), 0) << "a start that doesn't run holds no lock";
}

TEST(OneAppPerLibrary, AStartWaitsTheWholePatienceForAHolderThatDoesntAnswer)
{
    QTemporaryDir place;
    const QString library = madePrivate(place.filePath(QStringLiteral("Vellory")));
    const HeldLock held(LibraryClaim(library).lockPath());
    ASSERT_GE(held.fd, 0);
    QElapsedTimer waited;
    waited.start();
    // The app's own patience, as main() makes its claim.
    EXPECT_EQ(LibraryClaim(library).claim(), LibraryClaim::Outcome::notAnswering);
    EXPECT_GE(waited.elapsed(), kPatienceMs - kClockSlackMs) << "told before its patience was spent";
}

// Where root runs the app as another user, whose home this then is: a folder or file that user
// can't write stays so (root writes everything).
void runsAsAnotherUserWhenRoot(Home &home)
{
    if (::geteuid() != 0)
        return;
    giveTo(home.root.path(), kOtherUser);
    home.user = kOtherUser;
}

TEST(OneAppPerLibrary, ADataFolderThatCantBeWrittenOpensUnlockedOnlyWhenNoFolderInItCanBe)
{
    for (const auto &[writableInside, opens] : {std::pair{false, true}, std::pair{true, false}}) {
        SCOPED_TRACE(writableInside ? "a folder in it can be written" : "nothing in it can be written");
        Home home;
        madePrivate(home.dataFolder());
        if (writableInside)
            madePrivate(QDir(home.dataFolder()).filePath(QStringLiteral("Snippets")));
        runsAsAnotherUserWhenRoot(home);
        setMode(home.dataFolder(), 0500);
        const auto writableAgain = qScopeGuard([&] { ::chmod(QFile::encodeName(home.dataFolder()).constData(), 0700); });
        const std::unique_ptr<Start> start = home.start();
        if (opens) {
            // Why, as the lock file's making was refused.
            ASSERT_TRUE(start->says(QStringLiteral("The library at %1 can't be locked (Permission denied)").arg(home.dataFolder())))
                << start->said().toStdString();
            ASSERT_TRUE(start->hearsTheSessionsEnd()) << start->said().toStdString();
        } else {
            EXPECT_TRUE(
                start->says(QStringLiteral("Vellory can't lock its library at %1: Permission denied.").arg(home.dataFolder()), kAtOnceMs))
                << start->said().toStdString();
        }
        start->signal(SIGTERM);
        ASSERT_TRUE(start->ended());
        EXPECT_EQ(start->process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(start->process->exitCode() == 0, opens) << start->said().toStdString();
    }
}

TEST(OneAppPerLibrary, ALockFileThatCantBeWrittenIsStillTheLibrarysOneLock)
{
    Home home;
    madePrivate(home.dataFolder());
    const QString lock = home.claim().lockPath();
    ASSERT_TRUE(QFile(lock).open(QIODevice::WriteOnly));
    runsAsAnotherUserWhenRoot(home);
    setMode(lock, 0400);
    const std::unique_ptr<Start> first = home.start();
    ASSERT_NO_FATAL_FAILURE(openAndAnswering(home, *first));
    ASSERT_NO_FATAL_FAILURE(aSecondStartHandsOverWritingNothing(home, *first, home.env));
}

// What a sync or restore tool may do to the lock file while the app runs: the file the app
// locked is no longer the one at the lock's place.
struct TakenAway
{
    const char *what;
    std::function<void(const QString &lock)> take;
};

TEST(OneAppPerLibrary, ALockFileTakenAwayUnderTheRunningAppLetsNoSecondAppRun)
{
    const TakenAway ways[] = {
        {"removed", [](const QString &lock) { ASSERT_TRUE(QFile::remove(lock)); }},
        {"replaced by a new file", [](const QString &lock) {
             ASSERT_TRUE(QFile::remove(lock));
             ASSERT_TRUE(QFile(lock).open(QIODevice::WriteOnly));
         }},
        {"renamed away", [](const QString &lock) { ASSERT_TRUE(QFile::rename(lock, lock + QStringLiteral(".old"))); }},
        {"a copy renamed over it", [](const QString &lock) {
             const QString copy = lock + QStringLiteral(".sync-tmp");
             ASSERT_TRUE(QFile::copy(lock, copy));
             ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(lock).constData()), 0);
         }},
    };
    // Beside the data folder an earlier version's lock is held too, unless nothing can be made there.
    for (const bool besideToo : {true, false}) {
        for (const TakenAway &way : ways) {
            SCOPED_TRACE(std::string(way.what) + (besideToo ? "" : ", the data home unwritable"));
            Home home;
            madePrivate(home.dataFolder());
            if (!besideToo && !dataHomeUnwritable(home)) {
                std::cout << "[ SKIPPED  ] the data home can't be made unwritable here" << std::endl;
                continue;
            }
            const auto writableAgain = qScopeGuard([&] { ::chmod(QFile::encodeName(home.dataHome()).constData(), 0700); });
            const std::unique_ptr<Start> first = home.start();
            ASSERT_NO_FATAL_FAILURE(openAndAnswering(home, *first));
            const QString lock = home.claim().lockPath();
            ASSERT_NO_FATAL_FAILURE(way.take(lock));
            giveTo(home.dataFolder(), home.user);
            const qsizetype askedBefore = first->said().count(kAskedForward);

            const std::unique_ptr<Start> second = home.start();
            const bool ended = second->ended();
            EXPECT_TRUE(ended) << "a second app ran: " << second->said().toStdString();
            if (!ended)
                continue;
            EXPECT_EQ(second->process->exitCode(), 0) << second->said().toStdString();
            EXPECT_TRUE(second->said().contains(kHandedOver)) << second->said().toStdString();
            EXPECT_TRUE(test::eventually([&] { return first->said().count(kAskedForward) == askedBefore + 1; }, kStartMs))
                << "the first app's window was asked forward: " << first->said().toStdString();
            EXPECT_EQ(first->process->state(), QProcess::Running) << "the first app keeps the library";
        }
    }
}

// ---- An earlier version over the same library ------------------------------------------------

// The name an earlier version listened on, made from the path of its lock beside the data folder.
QString earlierSocketName(const QString &earlierLock)
{
    return QStringLiteral("/vellory-%1-%2")
        .arg(QString::number(::geteuid()),
             QString::fromLatin1(QCryptographicHash::hash(earlierLock.toUtf8(), QCryptographicHash::Sha256).toHex().left(16)));
}

// An earlier version's claim, as it made it, in this process: its lock beside the data folder
// held as it held it, and, when it `listens`, its name; it answers a start's ask as that version
// did when it `answers`, else it never reads (as a stopped app).
struct EarlierApp
{
    QLockFile lock;
    QLocalServer server;
    bool locked = false;
    bool listening = false;
    int asked = 0;

    EarlierApp(const QString &lockPath, bool listens, bool answers) : lock(lockPath)
    {
        lock.setStaleLockTime(0);
        locked = lock.tryLock(0);
        if (!listens)
            return;
        server.setSocketOptions(QLocalServer::AbstractNamespaceOption);
        listening = server.listen(earlierSocketName(lockPath));
        if (!answers)
            return;
        QObject::connect(&server, &QLocalServer::newConnection, &server, [this] {
            while (QLocalSocket *caller = server.nextPendingConnection()) {
                QObject::connect(caller, &QLocalSocket::readyRead, caller, [this, caller] {
                    if (caller->bytesAvailable() < 5 || caller->read(5) != "show\n")
                        return;
                    ++asked;
                    caller->write("shown\n");
                    caller->disconnectFromServer();
                });
            }
        });
    }
};

const QString kEarlierNotAnswering =
    QStringLiteral("Another Vellory is open over this library and isn't answering: close the Vellory that is open, then start this one again.");

TEST(OneAppPerLibrary, AStartNeverRunsBesideAnEarlierVersionOpenOverTheLibrary)
{
    struct Row
    {
        const char *what;
        bool listens;
        bool answers;
        bool throughALink = false; // the start reaches the data home through a link
    };
    for (const Row &row : {Row{"it answers", true, true}, Row{"it listens but doesn't answer", true, false},
                           Row{"it doesn't listen", false, false}, Row{"it answers, the data home reached through a link", true, true, true}}) {
        SCOPED_TRACE(row.what);
        Home home;
        madePrivate(home.dataFolder());
        // The earlier version named its lock, and its name, from where the data home really is.
        const QString earlier = QDir(QFileInfo(home.dataHome()).canonicalFilePath()).filePath(QStringLiteral("Vellory.lock"));
        EarlierApp app(earlier, row.listens, row.answers);
        ASSERT_TRUE(app.locked);
        ASSERT_EQ(app.listening, row.listens);
        const QString planted = entryAt(earlier);
        QMap<QString, QString> before = home.kept();
        QProcessEnvironment env = home.env;
        if (row.throughALink) {
            const QString link = home.root.filePath(QStringLiteral("data home link"));
            ASSERT_TRUE(QFile::link(home.dataHome(), link));
            env.insert(QStringLiteral("XDG_DATA_HOME"), link);
        }

        QElapsedTimer waited;
        waited.start();
        const std::unique_ptr<Start> start = home.start(env);
        if (row.answers) {
            const bool ended = start->ended();
            EXPECT_TRUE(ended) << "it ran beside the earlier app: " << start->said().toStdString();
            if (!ended)
                continue;
            EXPECT_EQ(start->process->exitCode(), 0) << start->said().toStdString();
            EXPECT_TRUE(start->said().contains(kHandedOver)) << start->said().toStdString();
            EXPECT_EQ(app.asked, 1) << "the earlier app was asked forward by its own name";
        } else {
            const bool told = start->says(kEarlierNotAnswering, kPatienceMs + kStartMs);
            EXPECT_TRUE(told) << start->said().toStdString();
            if (!told)
                continue;
            EXPECT_GE(waited.elapsed(), kPatienceMs - kClockSlackMs) << "told before its patience was spent";
            EXPECT_EQ(start->process->state(), QProcess::Running) << "its window stays up until the user closes it";
            EXPECT_EQ(home.holder(), 0) << "a start that tells it doesn't run holds no lock";
            start->signal(SIGTERM);
            ASSERT_TRUE(start->ended());
            EXPECT_EQ(start->process->exitStatus(), QProcess::NormalExit);
            EXPECT_NE(start->process->exitCode(), 0) << "a start that doesn't run ends with a failure";
        }
        EXPECT_EQ(entryAt(earlier), planted) << "the earlier app's lock is left as it was";
        EXPECT_EQ(lockHolder(earlier), ::getpid()) << "and it stays the earlier app's";
        // Its own lock file, empty, is all the start leaves in the library (the folder's time
        // changes with it).
        QMap<QString, QString> after = home.kept();
        after.remove(QStringLiteral("xdg_data_home/Vellory/.library.lock"));
        for (QMap<QString, QString> *kept : {&before, &after})
            kept->remove(QStringLiteral("xdg_data_home/Vellory"));
        EXPECT_EQ(after, before) << "nothing else the app keeps changed";
    }
}

TEST(OneAppPerLibrary, WhileTheAppRunsAnEarlierVersionsOwnWayToTheLibraryFailsAndAsksItForward)
{
    Home home;
    const std::unique_ptr<Start> first = home.start();
    ASSERT_NO_FATAL_FAILURE(openAndAnswering(home, *first));
    const QString earlier = home.claim().earlierLockPath();
    {
        QLockFile theirs(earlier);
        theirs.setStaleLockTime(0);
        EXPECT_FALSE(theirs.tryLock(0)) << "an earlier version took its lock beside the running app";
        EXPECT_EQ(theirs.error(), QLockFile::LockFailedError);
    }
    // Told it is held, the earlier version asks by its own name.
    const qsizetype askedBefore = first->said().count(kAskedForward);
    EXPECT_EQ(answerTo(earlierSocketName(earlier), "show\n").toStdString(), "shown\n");
    EXPECT_TRUE(test::eventually([&] { return first->said().count(kAskedForward) == askedBefore + 1; }, kStartMs))
        << first->said().toStdString();

    first->signal(SIGTERM);
    ASSERT_TRUE(first->ended());
    EXPECT_EQ(first->process->exitCode(), 0) << first->said().toStdString();
    EXPECT_EQ(entryAt(earlier), QStringLiteral("nothing")) << "the lock beside the data folder goes with the app";
}


// Whether the app of `user` listening on `name` (as this process would name it for itself) brings
// its window forward when a start of that user's asks, as a start asks: in a process of that
// user's, with system calls only.
bool shownWhenAsked(uid_t user, const QString &name)
{
    const QString mine = QStringLiteral("/vellory-%1-").arg(::geteuid());
    const QString theirs = name.startsWith(mine) ? QStringLiteral("/vellory-%1-").arg(user) + name.mid(mine.size()) : name;
    const auto addresses = abstractAddresses(theirs);
    const pid_t child = ::fork();
    if (child == 0) {
        if (user != ::geteuid() && !becomeUser(user))
            ::_exit(2);
        for (const auto &[address, size] : addresses) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), size) != 0) {
                ::close(fd);
                continue;
            }
            if (::send(fd, "show\n", 5, MSG_NOSIGNAL) != 5)
                ::_exit(1);
            char heard[6];
            size_t got = 0;
            for (pollfd wait = {fd, POLLIN, 0}; got < sizeof(heard) && ::poll(&wait, 1, kStartMs) > 0; wait.revents = 0) {
                const ssize_t more = ::read(fd, heard + got, sizeof(heard) - got);
                if (more <= 0)
                    break;
                got += size_t(more);
            }
            ::_exit(got == sizeof(heard) && std::memcmp(heard, "shown\n", sizeof(heard)) == 0 ? 0 : 1);
        }
        ::_exit(3);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A quit under a data home made read-only while the app ran (a restore, a permission fix) can't
// take away the lock beside the data folder. It names a process that is gone and no live process
// holds it: no open app. The next start runs at once over the library, holding what it can and
// answering by both names, and says once what it could not remove.
TEST(OneAppPerLibrary, ALockBesideTheDataFolderThatCantBeRemovedKeepsNoLaterStartOut)
{
    Home home;
    madePrivate(home.dataFolder());
    if (!dataHomeUnwritable(home))
        GTEST_SKIP() << "can't make the data home unwritable to the app's user";
    const auto writableAgain = qScopeGuard([&] { ::chmod(QFile::encodeName(home.dataHome()).constData(), 0700); });
    setMode(home.dataHome(), 0700);
    const QString earlier = home.claim().earlierLockPath();
    {
        const std::unique_ptr<Start> first = home.start();
        ASSERT_NO_FATAL_FAILURE(openAndAnswering(home, *first));
        ASSERT_EQ(lockHolder(earlier), first->process->processId()) << "the first app holds the lock beside the data folder";
        setMode(home.dataHome(), 0500);
        first->signal(SIGTERM);
        ASSERT_TRUE(first->ended());
        EXPECT_EQ(first->process->exitCode(), 0) << first->said().toStdString();
    }
    ASSERT_TRUE(QFileInfo::exists(earlier)) << "its quit could not take the lock away";

    const std::unique_ptr<Start> next = home.start();
    ASSERT_TRUE(test::eventually([&] { return home.holder() == next->process->processId() && home.listening(); }, kStartMs))
        << next->said().toStdString();
    // Open, not waiting out its patience for an app that isn't there: it answers by both names.
    EXPECT_TRUE(shownWhenAsked(home.user, LibraryClaim::socketNameOf(home.dataFolder()))) << next->said().toStdString();
    EXPECT_TRUE(shownWhenAsked(home.user, earlierSocketName(earlier))) << "an earlier version's start is answered";
    EXPECT_EQ(lockHolder(earlier), next->process->processId()) << "it holds the lock it could not remove";
    ASSERT_TRUE(next->hearsTheSessionsEnd()) << next->said().toStdString();
    next->signal(SIGTERM);
    ASSERT_TRUE(next->ended());
    EXPECT_EQ(next->process->exitCode(), 0) << next->said().toStdString();
    EXPECT_FALSE(next->said().contains(kEarlierNotAnswering)) << next->said().toStdString();
    EXPECT_EQ(next->said().count(QStringLiteral("Could not remove the lock an earlier Vellory left at %1").arg(earlier)), 1)
        << "said once: " << next->said().toStdString();
}

// Another user's program listening on a name the app of this library would listen on, answering
// as the app would: it is never asked, and said once however long the start waits. With the
// library held by an app of this user's, the start is told that app isn't answering; with the
// library free, the start runs.
struct Squatted
{
    const char *what;
    bool earliersName; // the earlier version's name, else the library's
    bool held;         // the library held (by a live process of this user's that never listens)
    const QString *told; // what the start is told, or null when it runs
};

TEST(OneAppPerLibrary, AStartNeverAsksAnotherUsersProgramListeningOnALibrarysName)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can start a process as another user";
    const QString notOurs = QStringLiteral("Another user's program listens where this library's Vellory should; it is not asked");
    const Squatted cases[] = {
        {"the library's name, the library held", false, true, &kNotAnswering},
        {"the earlier version's name, its lock held", true, true, &kEarlierNotAnswering},
        {"the library's name, the library free", false, false, nullptr},
    };
    for (const Squatted &c : cases) {
        SCOPED_TRACE(c.what);
        Home home;
        madePrivate(home.dataFolder());
        const QString earlier = home.claim().earlierLockPath();
        std::unique_ptr<HeldLock> held;
        std::unique_ptr<EarlierApp> earlierApp;
        if (c.held && c.earliersName)
            earlierApp = std::make_unique<EarlierApp>(earlier, false, false);
        else if (c.held)
            held = std::make_unique<HeldLock>(home.claim().lockPath());
        ASSERT_TRUE(!c.held || (held ? held->fd >= 0 : earlierApp->locked));
        const auto addresses = abstractAddresses(c.earliersName ? earlierSocketName(earlier) : LibraryClaim::socketNameOf(home.dataFolder()));
        OtherUsersProcess squatter([&](OtherUsersProcess::Findings &findings) {
            std::vector<pollfd> listening;
            for (const auto &[address, size] : addresses) {
                const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), size) == 0 && ::listen(fd, 16) == 0)
                    listening.push_back({fd, POLLIN, 0});
            }
            findings.ready = listening.size() == addresses.size() ? 1 : -1;
            while (::poll(listening.data(), nfds_t(listening.size()), -1) > 0) {
                for (pollfd &one : listening) {
                    if (!(one.revents & POLLIN))
                        continue;
                    const int caller = ::accept4(one.fd, nullptr, nullptr, SOCK_CLOEXEC);
                    char asked[5];
                    pollfd wait = {caller, POLLIN, 0};
                    if (::poll(&wait, 1, 1000) > 0) {
                        const ssize_t got = ::read(caller, asked, sizeof(asked));
                        findings.heard += int(std::max<ssize_t>(got, 0));
                        if (got == 5 && std::memcmp(asked, "show\n", 5) == 0)
                            [[maybe_unused]] const ssize_t sent = ::send(caller, "shown\n", 6, MSG_NOSIGNAL);
                    }
                    ::close(caller);
                }
            }
        });
        ASSERT_TRUE(test::eventually([&] { return squatter.findings->ready.load() != 0; }));
        ASSERT_EQ(squatter.findings->ready.load(), 1) << "it listens on the name";

        const std::unique_ptr<Start> start = home.start();
        if (c.told) {
            ASSERT_TRUE(start->says(*c.told, kPatienceMs + kStartMs)) << start->said().toStdString();
            EXPECT_EQ(start->said().count(notOurs), 1) << "said once: " << start->said().toStdString();
        } else {
            const QString cantListen = QStringLiteral("Could not listen for later starts at %1: another user's program holds the name")
                                           .arg(LibraryClaim::socketNameOf(home.dataFolder()));
            ASSERT_TRUE(test::eventually([&] { return start->said().contains(cantListen) || start->process->state() == QProcess::NotRunning; },
                                         kStartMs));
            ASSERT_TRUE(start->said().contains(cantListen)) << "it runs: " << start->said().toStdString();
            EXPECT_TRUE(test::eventually([&] { return home.holder() == start->process->processId(); }, kStartMs)) << "it runs";
            ASSERT_TRUE(start->hearsTheSessionsEnd()) << start->said().toStdString();
        }
        start->signal(SIGTERM);
        ASSERT_TRUE(start->ended());
        EXPECT_FALSE(start->said().contains(kHandedOver)) << start->said().toStdString();
        EXPECT_EQ(start->process->exitCode() == 0, !c.told) << "a start that doesn't run ends with a failure";
        EXPECT_EQ(squatter.findings->heard.load(), 0) << "it was never asked";
    }
}

} // namespace
} // namespace vellory
