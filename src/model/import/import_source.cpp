/*
 * Finds the folder behind an import source, stores its kind as text, and provides file digests and
 * the date sort. A dropped source leads to the Imported folder, while a folder source resolves its
 * bookmark and remembers the path for the rest of the run. Folder access starts when a path is
 * newly resolved and stops when that path is found to be gone.
 */
#include "model/import/import_source.h"

#include "platform/bookmark.h"
#include "platform/temp_folder.h"
#include "songs/import_id.h"
#include "store/state_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>

namespace vellory {

bool JsonCodec<ImportSource::Kind>::write(ImportSource::Kind value, QJsonValue &out, JsonError &)
{
    out = value == ImportSource::Kind::dropped ? QStringLiteral("dropped") : QStringLiteral("folder");
    return true;
}

// The words must match exactly those written above. Anything else sets the error and leaves `out`
// untouched.
bool JsonCodec<ImportSource::Kind>::read(const QJsonValue &in, ImportSource::Kind &out, JsonError &error)
{
    if (in == QJsonValue(QStringLiteral("folder")))
        out = ImportSource::Kind::folder;
    else if (in == QJsonValue(QStringLiteral("dropped")))
        out = ImportSource::Kind::dropped;
    else {
        error.set(QStringLiteral("not a source kind"));
        return false;
    }
    return true;
}

QString importedFolderPath()
{
    return QFileInfo(sortFileLocation()).absolutePath() + QStringLiteral("/Imported");
}

namespace {
// Source id to the folder its bookmark resolved to; main thread only.
QHash<QUuid, QString> &resolvedSourceFolders()
{
    static QHash<QUuid, QString> folders;
    return folders;
}
} // namespace

void forgetResolvedSourceFolders()
{
    resolvedSourceFolders().clear();
}

QString ImportSource::prefix() const
{
    return importIDPrefix(id);
}

std::optional<QString> ImportSource::folder() const
{
    if (kind == Kind::dropped) {
        const QString imported = importedFolderPath();
        makePrivateFolders(imported);
        return imported;
    }
    QHash<QUuid, QString> &resolved = resolvedSourceFolders();
    // A remembered folder is checked on every call. If it is gone, its access is ended and the
    // entry dropped before the bookmark is resolved afresh, which may lead to a new place.
    if (const auto it = resolved.constFind(id); it != resolved.constEnd()) {
        if (QFileInfo::exists(*it))
            return *it;
        stopFolderAccess(*it);
        resolved.erase(it);
    }
    if (!bookmark)
        return std::nullopt;
    const Result<Bookmark> mark = Bookmark::fromData(*bookmark);
    if (!mark)
        return std::nullopt;
    const Result<Bookmark::Resolution> resolution = mark->resolve();
    if (!resolution)
        return std::nullopt;
    startFolderAccess(resolution->path);
    resolved.insert(id, resolution->path);
    return resolution->path;
}

std::optional<QString> fileDigest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Reads the device to its end without loading the file whole. An empty file still has a
    // digest; none means it could not be opened or read.
    if (!hash.addData(&file))
        return std::nullopt;
    return hexBytes(hash.result()).join(QString());
}

QStringList hexBytes(const QByteArray &digest)
{
    QStringList bytes;
    bytes.reserve(digest.size());
    // The cast through uchar matters where char is signed: byte 0xff would otherwise widen to
    // "ffffffff". Padding keeps two digits, so 10 gives "0a".
    for (const char byte : digest)
        bytes.append(QStringLiteral("%1").arg(uint(uchar(byte)), 2, 16, QLatin1Char('0')));
    return bytes;
}

void sortMemosByDate(QList<Memo> &memos)
{
    std::stable_sort(memos.begin(), memos.end(), [](const Memo &a, const Memo &b) { return a.date < b.date; });
}

} // namespace vellory
