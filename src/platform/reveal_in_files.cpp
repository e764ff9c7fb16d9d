#include "platform/reveal_in_files.h"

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
} // namespace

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
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    // No file manager answers on the bus: open the folder that holds it.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {info.absolutePath()});
}

} // namespace vellory
