/*
 * Turns a BrokenLibrary into JSON and back, and keeps it in a file for another launch to read. The
 * write and read functions handle the file and leave the format to the encode and decode pair;
 * they report failure as false or as an empty optional.
 */
#include "selfcheck/session23/broken_library.h"

#include "platform/harness_note.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

namespace vellory::Session23Tests {

Result<QByteArray> encodeBrokenLibrary(const BrokenLibrary &record)
{
    const Result<QJsonValue> json = toJson(record);
    if (!json)
        return Result<QByteArray>(json.failure());
    return QJsonDocument(json->toObject()).toJson(QJsonDocument::Compact);
}

std::optional<BrokenLibrary> decodeBrokenLibrary(const QByteArray &bytes)
{
    const Result<QJsonValue> json = json::parseDocument(bytes);
    if (!json || !json->isObject())
        return std::nullopt;
    Result<BrokenLibrary> record = fromJson<BrokenLibrary>(*json);
    if (!record)
        return std::nullopt;
    return std::move(*record);
}

QString brokenLibraryPath()
{
    return QFileInfo(harnessNotesPath()).dir().filePath(QStringLiteral("names-broken.json"));
}

bool writeBrokenLibrary(const BrokenLibrary &record, const QString &path)
{
    const Result<QByteArray> bytes = encodeBrokenLibrary(record);
    if (!bytes)
        return false;
    // QSaveFile writes to a temporary file and replaces the real one only on commit, so returning
    // early on a failed or short write leaves an earlier record as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size())
        return false;
    return file.commit();
}

std::optional<BrokenLibrary> readBrokenLibrary(const QString &path)
{
    QFile file(path);
    // Far more than any library's record: a file this big is not one.
    constexpr qint64 kMostBytes = 64 * 1024 * 1024;
    // The size is looked at before readAll, so an oversized file is not loaded into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMostBytes)
        return std::nullopt;
    return decodeBrokenLibrary(file.readAll());
}

} // namespace vellory::Session23Tests
