#include "app/library_claim.h"

#include "platform/logger.h"
#include "platform/temp_folder.h"
#include "store/state_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace vellory {

namespace {

using Steady = std::chrono::steady_clock;

// The whole handover: one line each way. Nothing else that arrives is acted on.
const QByteArray kAsk = QByteArrayLiteral("show\n");
const QByteArray kAnswer = QByteArrayLiteral("shown\n");

// A caller that has not asked within this is dropped.
constexpr int kCallerMs = 2000;

// Where the data folder leads, as a short name for the lock and the socket.
QString libraryKey(const QString &folder)
{
    return QString::fromLatin1(QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

int msUntil(const Steady::time_point &deadline)
{
    return int(std::max<qint64>(0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()).count()));
}

} // namespace

QString notAnsweringText()
{
    return QStringLiteral("Vellory is already open but isn't answering. Close it, or restart your computer, then try again.");
}

LibraryClaim::LibraryClaim() : LibraryClaim(ownDataFolderLocation(), privateTempRoot()) {}

LibraryClaim::LibraryClaim(const QString &folder, const QString &place, std::chrono::milliseconds patience)
    : m_patience(patience)
{
    if (place.isEmpty())
        return;
    const QString name = QStringLiteral("library-") + libraryKey(folder);
    m_lockPath = QDir(place).filePath(name + QStringLiteral(".lock"));
    m_socketPath = QDir(place).filePath(name + QStringLiteral(".socket"));
}

// The server and the lock go with this object (and with the process, however it ends).
LibraryClaim::~LibraryClaim() = default;

LibraryClaim::Outcome LibraryClaim::claim()
{
    if (m_lockPath.isEmpty()) {
        appLogger().error("No private folder to keep one Vellory per library in; this one runs regardless");
        return Outcome::run;
    }
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    // A lock is stale only when its process is gone, however long the app has been open.
    m_lock->setStaleLockTime(0);
    const Steady::time_point deadline = Steady::now() + m_patience;
    for (;;) {
        if (m_lock->tryLock(0)) {
            listen();
            return Outcome::run;
        }
        if (m_lock->error() != QLockFile::LockFailedError) {
            appLogger().error("Could not take the library's lock at %{public}s; this Vellory runs regardless", m_lockPath);
            return Outcome::run;
        }
        if (askToShow(deadline))
            return Outcome::handedOver;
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

bool LibraryClaim::askToShow(const Steady::time_point &deadline)
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(std::min(1000, msUntil(deadline))))
        return false;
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
    QFile::setPermissions(m_lockPath, QFile::ReadOwner | QFile::WriteOwner);
    // The lock is ours: a socket left at the name is from a run that has ended.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        appLogger().error("Could not listen for later starts at %{public}s: %{public}s", m_socketPath, m_server->errorString());
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection())
            answer(socket);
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

std::optional<int> LibraryClaim::startOrHandOver()
{
    switch (claim()) {
    case Outcome::run:
        return std::nullopt;
    case Outcome::handedOver:
        appLogger().log("Vellory is already open over this library: its window was brought forward");
        return 0;
    case Outcome::notAnswering:
        break;
    }
    appLogger().error("%{public}s", notAnsweringText());
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Vellory"), notAnsweringText(), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("NotAnsweringWindow"));
    box.exec();
    return 1;
}

} // namespace vellory
