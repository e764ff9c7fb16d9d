#pragma once
// Import sources: folders the user added and the one "Dropped files" source whose copies
// live in the data folder's "Imported" folder; kept in sources.json. Also the records of
// dupes.json, file digests and the date sort of memos.
#include "library/memo.h"
#include "store/json_codec.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>
#include <tuple>

namespace vellory {

struct ImportSource
{
    enum class Kind { folder, dropped };
    QUuid id;
    Kind kind = Kind::folder;
    QString name;
    std::optional<QByteArray> bookmark; // a folder source's bookmark; none for dropped files
    bool watching = false;
    QDateTime added;
    bool operator==(const ImportSource &) const = default;

    static inline const QString droppedName = QStringLiteral("Dropped files");
    // "import:" + the id in upper case + ":".
    QString prefix() const;
    // The folder to read: the Imported folder for dropped files (made when missing), the
    // bookmarked folder otherwise; none when the bookmark does not resolve. Main thread.
    std::optional<QString> folder() const;

    static auto jsonMembers()
    {
        return std::tuple(json::member("added", &ImportSource::added), json::member("bookmark", &ImportSource::bookmark),
                          json::member("id", &ImportSource::id), json::member("kind", &ImportSource::kind),
                          json::member("name", &ImportSource::name), json::member("watching", &ImportSource::watching));
    }
};
using ImportSources = QList<ImportSource>;

template <>
struct JsonCodec<ImportSource::Kind>
{
    static bool write(ImportSource::Kind value, QJsonValue &out, JsonError &error);
    static bool read(const QJsonValue &in, ImportSource::Kind &out, JsonError &error);
};

// The data folder's "Imported" folder (not made here).
QString importedFolderPath();
// Forgets folders resolved before (tests that move their data folder between cases).
void forgetResolvedSourceFolders();

struct SkippedDuplicate
{
    QString memoID;
    QString title;
    QString sourceName;
    QString keptID;
    QString reason; // "Same audio" or "Same file"
    bool operator==(const SkippedDuplicate &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("keptID", &SkippedDuplicate::keptID),
                          json::member("memoID", &SkippedDuplicate::memoID),
                          json::member("reason", &SkippedDuplicate::reason),
                          json::member("sourceName", &SkippedDuplicate::sourceName),
                          json::member("title", &SkippedDuplicate::title));
    }
};

struct DupesFile
{
    QMap<QString, SkippedDuplicate> skipped;
    QStringList notDuplicate;
    bool operator==(const DupesFile &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("notDuplicate", &DupesFile::notDuplicate),
                          json::member("skipped", &DupesFile::skipped));
    }
};

// The running count of recordings found while a folder offered for import is listed.
struct ScanCount
{
    QMutex lock;
    int value = 0;
    int read()
    {
        const QMutexLocker locked(&lock);
        return value;
    }
};

// SHA-256 of the whole file as 64 lower-case hex digits; none when it cannot be read.
std::optional<QString> fileDigest(const QString &path);
QStringList hexBytes(const QByteArray &digest);
// Oldest first; equal dates keep their order.
void sortMemosByDate(QList<Memo> &memos);

} // namespace vellory
