#include "store/state_file.h"

#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <filesystem>
#include <system_error>

namespace vellory {

QString sortFileLocation() { return QDir(dataFolder()).filePath(QStringLiteral("sort.json")); }

QString stateFileLocation(const QString &name)
{
    return QDir(QFileInfo(sortFileLocation()).path()).filePath(name);
}

QString setAsideName(const QString &fileName, const QDateTime &moment)
{
    return fileName + QStringLiteral(".unreadable-") + moment.toUTC().toString(QStringLiteral("yyyy-MM-ddTHHmmssZ"));
}

namespace {

// The folder that holds `location`, with its parents; empty on success, else why not.
QString makeFolderFor(const QString &location)
{
    std::error_code error;
    const std::filesystem::path folder = QFileInfo(location).path().toStdString();
    std::filesystem::create_directories(folder, error);
    if (error)
        return QString::fromStdString(error.message());
    if (!std::filesystem::is_directory(folder, error))
        return QStringLiteral("Not a directory");
    return QString();
}

// Empty on success, else the reason.
QString writeAtomically(const QString &location, const QByteArray &bytes)
{
    QSaveFile file(location);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return why;
    }
    if (!file.commit())
        return file.errorString();
    return QString();
}

} // namespace

QString writeStateBytes(const QString &name, const Result<QByteArray> &encoded)
{
    const QString location = stateFileLocation(name);
    if (const QString failure = makeFolderFor(location); !failure.isEmpty())
        return failure;
    return encoded ? writeAtomically(location, *encoded) : encoded.error();
}

void setAsideStateFile(const QString &name, const QString &reason)
{
    detail::setAsideUndecodable(stateFileLocation(name), reason);
}

namespace detail {

void writeStateFile(const Result<QByteArray> &encoded, const QString &name)
{
    const QString failure = writeStateBytes(name, encoded);
    if (!failure.isEmpty())
        appLogger().error("Could not save %{public}s: %{public}s", name, failure);
}

void setAsideUndecodable(const QString &location, const QString &error)
{
    const QFileInfo info(location);
    const QString asideName = setAsideName(info.fileName(), Clock::shared().now());
    // Refuses to replace an earlier set-aside file: then the file simply stays in place.
    QFile::rename(location, info.dir().filePath(asideName));
    appLogger().error("Could not read %{public}s, set aside as %{public}s: %{public}s", info.fileName(), asideName,
                      error);
}

std::optional<QByteArray> readWholeFile(const QString &location)
{
    QFile file(location);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

} // namespace detail

} // namespace vellory
