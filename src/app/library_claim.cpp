#include "app/library_claim.h"

#include "platform/app_identity.h"
#include "platform/local_peer.h"
#include "platform/logger.h"
#include "platform/temp_folder.h"
#include "store/state_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <fcntl.h>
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

// Where the lock is, as a short name for the socket.
QString lockKey(const QString &lockPath)
{
    return QString::fromLatin1(QCryptographicHash::hash(lockPath.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

int msUntil(const Steady::time_point &deadline)
{
    return int(std::max<qint64>(0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()).count()));
}

// What stands at `path` when it can never be this user's lock, in the user's words; empty when
// nothing is there or it is a file of this user's that can be read.
QString whyNotALock(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat at;
    if (::lstat(native.constData(), &at) != 0)
        return QString();
    if (S_ISLNK(at.st_mode) && ::stat(native.constData(), &at) != 0)
        return QStringLiteral("it is a link to nothing");
    if (S_ISDIR(at.st_mode))
        return QStringLiteral("it is a folder");
    if (!S_ISREG(at.st_mode))
        return QStringLiteral("it isn't a file");
    if (at.st_uid != ::geteuid())
        return QStringLiteral("it isn't yours");
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("it can't be read");
    ::close(fd);
    return QString();
}

std::unique_ptr<QLockFile> lockAt(const QString &path)
{
    auto lock = std::make_unique<QLockFile>(path);
    // A lock is stale only when its process is gone, however long the app has been open.
    lock->setStaleLockTime(0);
    return lock;
}

} // namespace

QString notAnsweringText()
{
    return QStringLiteral("Vellory is already open but isn't answering. Close it, or restart your computer, then try again.");
}

QString unusableLockText(const QString &path, const QString &why)
{
    return QStringLiteral("Vellory can't use its lock file %1: %2. Remove it and start again.").arg(path, why);
}

LibraryClaim::LibraryClaim() : LibraryClaim(dataFolder()) {}

LibraryClaim::LibraryClaim(const QString &folder, std::chrono::milliseconds patience)
    : m_patience(patience)
{
    const QFileInfo data(QDir::cleanPath(folder));
    if (folder.isEmpty() || data.fileName().isEmpty())
        return;
    // Beside the data folder by its own name, never where a data folder that is a link leads:
    // the lock stays on this computer and out of every folder the app reads. The folder it lies
    // in is the same one however a start reaches it.
    m_lockPath = QDir(resolvedLocation(data.path())).filePath(data.fileName() + QStringLiteral(".lock"));
    m_insidePath = QDir(data.filePath()).filePath(QString::fromLatin1(kLockInsideName));
    // A name from the root up, so no temporary folder is put before it.
    m_socketName = QStringLiteral("/vellory-%1-%2").arg(QString::number(::geteuid()), lockKey(m_lockPath));
}

// The server and the lock go with this object (and with the process, however it ends).
LibraryClaim::~LibraryClaim() = default;

LibraryClaim::Outcome LibraryClaim::claim()
{
    if (m_lockPath.isEmpty()) {
        appLogger().error("No data folder to keep one Vellory per library over; this one runs regardless");
        return Outcome::run;
    }
    // Only a first-ever start finds the folder missing, and it runs: a later start makes nothing.
    // Without that folder there is no data folder either, and nothing can be saved.
    if (!makePrivateFolders(QFileInfo(m_lockPath).path())) {
        appLogger().error("Could not make the folder for the library's lock at %{public}s; this Vellory runs regardless", m_lockPath);
        return Outcome::run;
    }
    m_heldPath = m_lockPath;
    m_lock = lockAt(m_heldPath);
    const Steady::time_point deadline = Steady::now() + m_patience;
    for (;;) {
        // What can never be this user's lock is never taken over, nor removed.
        const QString why = whyNotALock(m_heldPath);
        if (why.isEmpty() && m_lock->tryLock(0)) {
            listen();
            return Outcome::run;
        }
        if (why.isEmpty() && m_lock->error() != QLockFile::LockFailedError) {
            // The folder beside the data folder can't be written: every start over it meets
            // the same and claims inside the data folder instead.
            if (m_heldPath == m_lockPath && moveInside())
                continue;
            appLogger().error("Could not take the library's lock at %{public}s; this Vellory runs regardless", m_heldPath);
            return Outcome::run;
        }
        if (askToShow(deadline))
            return Outcome::handedOver;
        // Nobody answers, and nobody can be behind what stands there: waiting changes nothing.
        if (!why.isEmpty()) {
            m_unusable = unusableLockText(m_heldPath, why);
            return Outcome::lockUnusable;
        }
        if (msUntil(deadline) == 0)
            break;
        // The holder may be starting and not listen yet, or just gone.
        QThread::msleep(std::min(50, msUntil(deadline)));
    }
    // Nobody answered. The lock goes only when no process holds it any more (one that died while
    // writing it, say); a live holder, stopped or hung, keeps it.
    if (m_lock->removeStaleLockFile() && m_lock->tryLock(0)) {
        listen();
        return Outcome::run;
    }
    return Outcome::notAnswering;
}

bool LibraryClaim::moveInside()
{
    // Only in a data folder that is a real folder of this user's: never where a link leads.
    struct stat at;
    const QString folder = QFileInfo(m_insidePath).path();
    if (::lstat(QFile::encodeName(folder).constData(), &at) != 0 || !S_ISDIR(at.st_mode) || at.st_uid != ::geteuid())
        return false;
    appLogger().log("The library's lock can't be made at %{public}s; taking it at %{public}s", m_lockPath, m_insidePath);
    m_heldPath = m_insidePath;
    m_lock = lockAt(m_heldPath);
    return true;
}

bool LibraryClaim::askToShow(const Steady::time_point &deadline)
{
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(m_socketName);
    if (!socket.waitForConnected(std::min(1000, msUntil(deadline))))
        return false;
    // Anyone may take a name in that namespace: only our own app is told to show itself.
    if (!peerIsThisUser(socket.socketDescriptor())) {
        appLogger().error("Another user's program listens where this library's Vellory should; it is not asked");
        return false;
    }
    socket.write(kAsk);
    if (!socket.waitForBytesWritten(msUntil(deadline)))
        return false;
    QByteArray heard;
    while (heard.size() < kAnswer.size()) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(msUntil(deadline)))
            return false;
        heard += socket.read(kAnswer.size() - heard.size());
    }
    return heard == kAnswer;
}

void LibraryClaim::listen()
{
    QFile::setPermissions(m_heldPath, QFile::ReadOwner | QFile::WriteOwner);
    // A name in the abstract namespace goes with the process that holds it: none is left behind.
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    if (!m_server->listen(m_socketName)) {
        appLogger().error("Could not listen for later starts at %{public}s: %{public}s", m_socketName, m_server->errorString());
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            // The namespace is open to every user: another's caller is dropped unheard.
            if (!peerIsThisUser(socket->socketDescriptor())) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            answer(socket);
        }
    });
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

// Says `text` in the log and in a message the user closes; the start's exit status then.
int told(const QString &text, const QString &window)
{
    appLogger().error("%{public}s", text);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Vellory"), text, QMessageBox::Ok);
    box.setObjectName(window);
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
    case Outcome::lockUnusable:
        return told(m_unusable, QStringLiteral("LockUnusableWindow"));
    }
    return 1;
}

} // namespace vellory
