#include "app/library_claim.h"

#include "platform/app_identity.h"
#include "platform/end_signals.h"
#include "platform/local_peer.h"
#include "platform/logger.h"
#include "platform/temp_folder.h"
#include "store/state_file.h"
#include "store/stray_saves.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QMessageBox>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <limits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellory {

namespace {

using Steady = std::chrono::steady_clock;

// The whole handover: one line each way. Nothing else that arrives is acted on.
const QByteArray kAsk = QByteArrayLiteral("show\n");
const QByteArray kAnswer = QByteArrayLiteral("shown\n");

// A caller that has not asked within this is dropped.
constexpr int kCallerMs = 2000;

QString errnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The folder itself, whatever path reaches it: its device and inode, with the user. A name from
// the root up, so no temporary folder is put before it.
QString socketNameFor(const struct stat &folder)
{
    return QStringLiteral("/vellory-%1-%2-%3")
        .arg(QString::number(::geteuid()), QString::number(quint64(folder.st_dev), 16), QString::number(quint64(folder.st_ino), 16));
}

int msUntil(const Steady::time_point &deadline)
{
    return int(std::max<qint64>(0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()).count()));
}

// What stands at the lock's place (`at`, the entry itself) when it can never be this user's
// lock, in the user's words; `error` is why it could not be opened, 0 when it was.
QString whyNotALock(const struct stat &at, int error)
{
    if (S_ISLNK(at.st_mode))
        return QStringLiteral("it is a link");
    if (S_ISDIR(at.st_mode))
        return QStringLiteral("it is a folder");
    if (!S_ISREG(at.st_mode))
        return QStringLiteral("it isn't a file");
    if (at.st_uid != ::geteuid())
        return QStringLiteral("it isn't yours");
    return error == 0 || error == EACCES ? QStringLiteral("it can't be read") : errnoText(error);
}

// Nothing can be saved in the data folder open at `dirfd` (-1 when it could not be reached or
// made): neither it nor any folder directly in it can be written. A folder that can't be listed
// may hold one that can, so it counts as one that can be saved in.
bool nothingCanBeSaved(const QString &folder, int dirfd)
{
    if (dirfd < 0)
        return ::access(QFile::encodeName(folder).constData(), W_OK) != 0;
    if (::faccessat(dirfd, ".", W_OK, AT_EACCESS) == 0)
        return false;
    const int listing = ::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = listing < 0 ? nullptr : ::fdopendir(listing);
    if (!dir) {
        if (listing >= 0)
            ::close(listing);
        return false;
    }
    bool nothing = true;
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        struct stat at;
        if (::fstatat(dirfd, entry->d_name, &at, 0) == 0 && S_ISDIR(at.st_mode) &&
            ::faccessat(dirfd, entry->d_name, W_OK, AT_EACCESS) == 0) {
            nothing = false;
            break;
        }
    }
    ::closedir(dir);
    return nothing;
}

// The process named on the first line of the lock at `fd` (as an earlier version wrote it:
// its process id, then more lines this never reads) is alive on this computer, or the line is
// no process id. False when the line is empty: nobody is named.
bool namesALiveProcess(int fd)
{
    QByteArray line;
    char byte = 0;
    while (line.size() < 24 && ::read(fd, &byte, 1) == 1 && byte != '\n')
        line += byte;
    if (line.isEmpty())
        return false;
    bool ok = false;
    const qint64 pid = line.toLongLong(&ok);
    if (!ok || pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return true;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

} // namespace

QString notAnsweringText()
{
    return QStringLiteral("Vellory is already open but isn't answering. Close it, or restart your computer, then try again.");
}

QString earlierNotAnsweringText()
{
    return QStringLiteral(
        "Another Vellory is open over this library and isn't answering: close the Vellory that is open, then start this one again.");
}

QString unusableLockText(const QString &path, const QString &why)
{
    return QStringLiteral("Vellory can't use its lock file %1: %2. Remove it and start again.").arg(path, why);
}

QString unlockableText(const QString &path, const QString &why)
{
    return QStringLiteral("Vellory can't lock its library at %1: %2. Another Vellory could change it meanwhile, so this one doesn't open.")
        .arg(path, why);
}

LibraryClaim::LibraryClaim() : LibraryClaim(dataFolder()) {}

LibraryClaim::LibraryClaim(const QString &folder, std::chrono::milliseconds patience)
    : m_patience(patience)
{
    const QFileInfo data(QDir::cleanPath(folder));
    if (folder.isEmpty() || data.fileName().isEmpty())
        return;
    m_folder = data.filePath();
    m_lockPath = QDir(m_folder).filePath(QString::fromLatin1(kLockInsideName));
    m_earlierLockPath = QDir(resolvedLocation(data.path())).filePath(data.fileName() + QStringLiteral(".lock"));
    // The earlier version's name: the first 16 hex digits of its lock path's SHA-256.
    m_earlierSocketName = QStringLiteral("/vellory-%1-%2").arg(
        QString::number(::geteuid()),
        QString::fromLatin1(QCryptographicHash::hash(m_earlierLockPath.toUtf8(), QCryptographicHash::Sha256).toHex().left(16)));
}

// The server and the lock go with this object (and with the process, however it ends).
LibraryClaim::~LibraryClaim()
{
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    if (m_earlierFd >= 0)
        ::close(m_earlierFd);
}

QString LibraryClaim::socketNameOf(const QString &folder)
{
    struct stat at;
    if (::stat(QFile::encodeName(folder).constData(), &at) != 0 || !S_ISDIR(at.st_mode))
        return QString();
    return socketNameFor(at);
}

LibraryClaim::Outcome LibraryClaim::claim()
{
    if (m_folder.isEmpty()) {
        appLogger().error("No data folder to keep one Vellory per library over; this one runs regardless");
        return Outcome::run;
    }
    // The lock lies inside the data folder: what stands in its place and is no folder goes aside
    // as the folder's preparation would put it, and a missing folder is made.
    setAsideUnlessFolder(m_folder, QStringLiteral("a file stands in the data folder's place"));
    makePrivateFolders(m_folder);
    // A data folder that is a link is the folder where it leads: every way there meets one lock.
    const int dirfd = ::open(QFile::encodeName(m_folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirfd < 0)
        return withoutLock(errnoText(errno), -1);
    const auto closeFolder = qScopeGuard([dirfd] { ::close(dirfd); });
    struct stat folder;
    if (::fstat(dirfd, &folder) != 0)
        return withoutLock(errnoText(errno), dirfd);
    m_socketName = socketNameFor(folder);
    // Its owner could take the lock file away from under a running app.
    if (folder.st_uid != ::geteuid())
        return withoutLock(QStringLiteral("the folder isn't yours"), dirfd);

    // Made private whatever the mask; a folder that can't be written may still hold the one made
    // before, and a lock is held as well through a descriptor that only reads.
    int fd = ::openat(dirfd, kLockInsideName, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    int error = errno;
    if (fd < 0 && (error == EACCES || error == EROFS || error == EPERM)) {
        fd = ::openat(dirfd, kLockInsideName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        // Where there is none to open, why it couldn't be made is what's told.
        if (fd < 0 && errno != ENOENT)
            error = errno;
    }
    struct stat at = {};
    if (fd < 0) {
        if (::fstatat(dirfd, kLockInsideName, &at, AT_SYMLINK_NOFOLLOW) != 0)
            return withoutLock(errnoText(error), dirfd);
        // What can never be this user's lock is told at once, and left as it is.
        m_told = unusableLockText(m_lockPath, whyNotALock(at, error));
        return Outcome::lockUnusable;
    }
    if (::fstat(fd, &at) != 0 || !S_ISREG(at.st_mode) || at.st_uid != ::geteuid()) {
        m_told = unusableLockText(m_lockPath, whyNotALock(at, 0));
        ::close(fd);
        return Outcome::lockUnusable;
    }

    const Steady::time_point deadline = Steady::now() + m_patience;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK) {
            const int error = errno;
            ::close(fd);
            return withoutLock(errnoText(error), dirfd);
        }
        // Held: by a live process, the kernel's word for it. Its app may be starting and not
        // listen yet.
        if (askToShow(m_socketName, deadline) == Asked::shown) {
            ::close(fd);
            return Outcome::handedOver;
        }
        if (msUntil(deadline) == 0) {
            ::close(fd);
            return Outcome::notAnswering;
        }
        QThread::msleep(std::min(50, msUntil(deadline)));
    }
    m_lockFd = fd;
    // One made by an earlier version under a wider mask.
    if ((at.st_mode & 077) != 0)
        ::fchmod(fd, at.st_mode & 0600);
    for (const auto &hold : {&LibraryClaim::holdName, &LibraryClaim::holdEarlierLock}) {
        if (const std::optional<Outcome> other = (this->*hold)(deadline)) {
            letGo();
            return *other;
        }
    }
    return Outcome::run;
}

std::optional<LibraryClaim::Outcome> LibraryClaim::holdName(const Steady::time_point &deadline)
{
    // The kernel holds the name for as long as the app listening on it lives: taken while this
    // start holds the lock, it is the app whose lock file was taken away from under it.
    for (;;) {
        bool taken = false;
        m_server = listenOn(m_socketName, &taken);
        if (!taken)
            return std::nullopt;
        switch (askToShow(m_socketName, deadline)) {
        case Asked::shown:
            return Outcome::handedOver;
        case Asked::notOurs:
            // Not an app of this user's: nobody can share the library through it.
            appLogger().error("Could not listen for later starts at %{public}s: another user's program holds the name", m_socketName);
            return std::nullopt;
        case Asked::silent:
            break;
        }
        if (msUntil(deadline) == 0)
            return Outcome::notAnswering;
        QThread::msleep(std::min(50, msUntil(deadline)));
    }
}

std::optional<LibraryClaim::Outcome> LibraryClaim::holdEarlierLock(const Steady::time_point &deadline)
{
    for (;;) {
        switch (takeEarlierLock()) {
        case Earlier::ours: {
            bool taken = false;
            m_earlierServer = listenOn(m_earlierSocketName, &taken);
            if (taken)
                appLogger().error("Could not listen for an earlier version's starts at %{public}s: the name is taken", m_earlierSocketName);
            return std::nullopt;
        }
        case Earlier::leftAlone:
            return std::nullopt;
        case Earlier::held:
            // An earlier version's app is open, or starting and not listening yet.
            if (askToShow(m_earlierSocketName, deadline) == Asked::shown)
                return Outcome::handedOver;
            break;
        case Earlier::again:
            break;
        }
        if (msUntil(deadline) == 0)
            return Outcome::earlierNotAnswering;
        QThread::msleep(std::min(50, msUntil(deadline)));
    }
}

void LibraryClaim::letGo()
{
    delete m_server;
    m_server = nullptr;
    delete m_earlierServer;
    m_earlierServer = nullptr;
    m_earlierLock.reset();
    for (int *fd : {&m_lockFd, &m_earlierFd}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

LibraryClaim::Outcome LibraryClaim::withoutLock(const QString &why, int dirfd)
{
    if (nothingCanBeSaved(m_folder, dirfd)) {
        appLogger().error("The library at %{public}s can't be locked (%{public}s); nothing can be saved there, so this Vellory runs "
                          "without the lock",
                          m_folder, why);
        return Outcome::run;
    }
    m_told = unlockableText(m_folder, why);
    return Outcome::unlockable;
}

LibraryClaim::Earlier LibraryClaim::takeEarlierLock()
{
    const QByteArray path = QFile::encodeName(m_earlierLockPath);
    struct stat named;
    if (::lstat(path.constData(), &named) == 0) {
        // Only a plain file of this user's; a link, a folder or anything else there is left alone.
        if (!S_ISREG(named.st_mode) || named.st_uid != ::geteuid())
            return Earlier::leftAlone;
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return errno == ENOENT ? Earlier::again : Earlier::leftAlone;
        struct stat opened;
        if (::fstat(fd, &opened) != 0 || opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
            ::close(fd);
            return Earlier::again;
        }
        // The version that made it held it by the kernel as well: a live one still does.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            return error == EWOULDBLOCK ? Earlier::held : error == EINTR ? Earlier::again : Earlier::leftAlone;
        }
        // Naming a live process, it is left as it is, held here while the app runs.
        if (namesALiveProcess(fd)) {
            m_earlierFd = fd;
            return Earlier::ours;
        }
        if (::lstat(path.constData(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
            if (::unlink(path.constData()) == 0) {
                appLogger().log("Removed the lock an earlier Vellory left at %{public}s", m_earlierLockPath);
            } else if (const int error = errno; error != ENOENT) {
                // No live process holds it, so it is no open app, even where it can't go (a data
                // home made read-only): held as it is while this app runs.
                appLogger().error("Could not remove the lock an earlier Vellory left at %{public}s (%{public}s); it is held as it is",
                                  m_earlierLockPath, errnoText(error));
                m_earlierFd = fd;
                return Earlier::ours;
            }
        }
        ::close(fd);
    } else if (errno != ENOENT) {
        return Earlier::leftAlone;
    }
    // Made as the earlier version made its own, so that version's start meets it.
    auto lock = std::make_unique<QLockFile>(m_earlierLockPath);
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        m_earlierLock = std::move(lock);
        return Earlier::ours;
    }
    // Made meanwhile by another start; or it can't be made there at all.
    return lock->error() == QLockFile::LockFailedError ? Earlier::again : Earlier::leftAlone;
}

LibraryClaim::Asked LibraryClaim::askToShow(const QString &name, const Steady::time_point &deadline)
{
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(name);
    if (!socket.waitForConnected(std::min(1000, msUntil(deadline))))
        return Asked::silent;
    // Anyone may take a name in that namespace: only our own app is told to show itself.
    if (!peerIsThisUser(socket.socketDescriptor())) {
        // Met again at every try while the start waits: said once.
        if (!m_toldNotOurs)
            appLogger().error("Another user's program listens where this library's Vellory should; it is not asked");
        m_toldNotOurs = true;
        return Asked::notOurs;
    }
    socket.write(kAsk);
    if (!socket.waitForBytesWritten(msUntil(deadline)))
        return Asked::silent;
    QByteArray heard;
    while (heard.size() < kAnswer.size()) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(msUntil(deadline)))
            return Asked::silent;
        heard += socket.read(kAnswer.size() - heard.size());
    }
    return heard == kAnswer ? Asked::shown : Asked::silent;
}

QLocalServer *LibraryClaim::listenOn(const QString &name, bool *taken)
{
    // A name in the abstract namespace goes with the process that holds it: none is left behind.
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    if (!server->listen(name)) {
        *taken = server->serverError() == QAbstractSocket::AddressInUseError;
        if (!*taken)
            appLogger().error("Could not listen for later starts at %{public}s: %{public}s", name, server->errorString());
        delete server;
        return nullptr;
    }
    connect(server, &QLocalServer::newConnection, this, [this, server] {
        while (QLocalSocket *socket = server->nextPendingConnection()) {
            // The namespace is open to every user: another's caller is dropped unheard.
            if (!peerIsThisUser(socket->socketDescriptor())) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            answer(socket);
        }
    });
    return server;
}

void LibraryClaim::answer(QLocalSocket *socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(kCallerMs, socket, [socket] { socket->abort(); });
    const auto heard = [this, socket] {
        const QByteArray bytes = socket->peek(kAsk.size() + 1);
        if (!kAsk.startsWith(bytes)) {
            socket->abort();
            return;
        }
        if (bytes.size() < kAsk.size())
            return;
        socket->read(kAsk.size());
        socket->write(kAnswer);
        socket->disconnectFromServer();
        appLogger().log("Another start over this library asked for the window");
        if (m_show)
            m_show();
        else
            m_showWaiting = true;
    };
    connect(socket, &QLocalSocket::readyRead, this, heard);
    if (socket->bytesAvailable() > 0)
        heard();
}

void LibraryClaim::onHandover(std::function<void()> show)
{
    m_show = std::move(show);
    if (m_show && m_showWaiting) {
        m_showWaiting = false;
        m_show();
    }
}

namespace {

// Says `text` in the log and in a message the user closes, or the session's end closes; the
// start's exit status then: it did not run.
int told(const QString &text, const QString &window)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Vellory"), text, QMessageBox::Ok);
    box.setObjectName(window);
    onEndSignals([&box](int signal) {
        appLogger().log("The session asked Vellory to end (SIG%{public}s): quitting", QString::fromLatin1(sigabbrev_np(signal)));
        box.reject();
    });
    appLogger().error("%{public}s", text);
    box.exec();
    return 1;
}

} // namespace

std::optional<int> LibraryClaim::startOrHandOver()
{
    switch (claim()) {
    case Outcome::run:
        return std::nullopt;
    case Outcome::handedOver:
        appLogger().log("Vellory is already open over this library: its window was brought forward");
        return 0;
    case Outcome::notAnswering:
        return told(notAnsweringText(), QStringLiteral("NotAnsweringWindow"));
    case Outcome::earlierNotAnswering:
        return told(earlierNotAnsweringText(), QStringLiteral("NotAnsweringWindow"));
    case Outcome::lockUnusable:
        return told(m_told, QStringLiteral("LockUnusableWindow"));
    case Outcome::unlockable:
        return told(m_told, QStringLiteral("UnlockableWindow"));
    }
    return 1;
}

} // namespace vellory
