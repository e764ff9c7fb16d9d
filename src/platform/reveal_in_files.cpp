/*
 * Shows an existing path by asking the desktop's file manager over D-Bus and, when that brings no
 * proper reply, by starting xdg-open on the containing folder. The D-Bus call blocks, while the
 * opener runs on and reports through Qt signals, so a late failure reaches the app through the
 * stored handler and not through the return value. A test hook, when set, takes the place of both
 * ways.
 */
#include "platform/reveal_in_files.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace vellory {

namespace {
std::function<void(const QString &)> &revealForTests()
{
    static std::function<void(const QString &)> shown;
    return shown;
}

std::function<void(const QString &)> &revealFailed()
{
    static std::function<void(const QString &)> failed;
    return failed;
}
} // namespace

void setRevealFailureHandler(std::function<void(const QString &path)> failed) { revealFailed() = std::move(failed); }

void setRevealInFilesForTests(std::function<void(const QString &path)> shown) { revealForTests() = std::move(shown); }

bool revealInFiles(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return false;
    if (revealForTests()) {
        revealForTests()(info.absoluteFilePath());
        return true;
    }
    const QString uri = QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded);
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("ShowItems"));
    call << QStringList{uri} << QString();
    // Waits up to 3 seconds for the answer; an error or a timeout comes back as a message of
    // another type and leads on to xdg-open.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    // No file manager answers on the bus: open the folder that holds it, and tell when no
    // program could (no opener installed, or none set for folders).
    const QString shown = info.absoluteFilePath();
    auto *opener = new QProcess(QCoreApplication::instance());
    opener->setProgram(QStringLiteral("xdg-open"));
    // For /a/b/c.txt this opens /a/b.
    opener->setArguments({info.absolutePath()});
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    // Holds its own copy of the path, as it runs after this function has returned.
    const auto fail = [shown] {
        if (revealFailed())
            revealFailed()(shown);
    };
    QObject::connect(opener, &QProcess::finished, opener, [opener, fail](int code, QProcess::ExitStatus status) {
        opener->deleteLater();
        if (code != 0 || status != QProcess::NormalExit)
            fail();
    });
    // A program that fails to start never emits finished, so that case cleans up and reports here.
    // A crash emits both signals and is left to the connection above, which keeps it to one
    // report.
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, fail](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        opener->deleteLater();
        fail();
    });
    opener->start();
    return true;
}

} // namespace vellory
