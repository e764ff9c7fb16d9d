#include "store/state_file.h"

#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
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

// The folder that holds `location`, with its parents.
Status makeFolderFor(const QString &location)
{
    std::error_code error;
    const std::filesystem::path folder = QFileInfo(location).path().toStdString();
    std::filesystem::create_directories(folder, error);
    if (error)
        return Failure::fromErrno(error.value(), QString::fromStdString(error.message()));
    if (!std::filesystem::is_directory(folder, error))
        return Failure::fromErrno(ENOTDIR, QStringLiteral("Not a directory"));
    return std::monostate{};
}

Status writeAtomically(const QString &location, const QByteArray &bytes)
{
    QSaveFile file(location);
    if (!file.open(QIODevice::WriteOnly))
        return Failure::of(ErrorKind::writeFailed, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return Failure::of(ErrorKind::writeFailed, why);
    }
    if (!file.commit())
        return Failure::of(ErrorKind::writeFailed, file.errorString());
    return std::monostate{};
}

} // namespace

Status writeStateBytes(const QString &name, const Result<QByteArray> &encoded)
{
    const QString location = stateFileLocation(name);
    if (Status made = makeFolderFor(location); !made)
        return made;
    if (!encoded)
        return encoded.failure();
    return writeAtomically(location, *encoded);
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

namespace detail {

Status writeStateFile(const Result<QByteArray> &encoded, const QString &name)
{
    Status written = writeStateBytes(name, encoded);
    if (!written)
        appLogger().error("Could not save %{public}s: %{public}s", name, written.error());
    return written;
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
