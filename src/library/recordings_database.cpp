#include "library/recordings_database.h"

#include "library/canonical_text.h"
#include "library/recordings_database_internal.h"
#include "library/recordings_folder.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/logger.h"
#include "platform/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellory::MemoLibrary {

namespace {

// The key of a file name in byFileName: canonically equivalent names are one key.
QString fileNameKey(const QString &fileName) { return canonicalText(fileName); }

struct LastGood
{
    std::mutex lock;
    QHash<QString, DatabaseRecords> byFolder;
};

LastGood &lastGood()
{
    static LastGood store;
    return store;
}

// Only regular files are copied: a pipe or device under a database's name would block
// or never end. Empty when the file can be copied, else why not.
QString notCopyable(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("Not a regular file");
    return QString();
}

// Copies the file at `from` to a new file at `to` that only the user can read, whatever the
// source's mode. Nothing when copied, else why not (nothing is left at `to` then).
std::optional<CopyFailure> copyPrivately(const QString &from, const QString &to)
{
    QFile in(from), out(to);
    if (!in.open(QIODevice::ReadOnly))
        return CopyFailure{in.errorString(), false};
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return CopyFailure{out.errorString(), true};
    std::optional<CopyFailure> failure;
    while (!failure) {
        const QByteArray block = in.read(1 << 16);
        if (block.isEmpty()) {
            if (in.error() != QFileDevice::NoError)
                failure = CopyFailure{in.errorString(), false};
            break;
        }
        if (out.write(block) != block.size())
            failure = CopyFailure{out.errorString(), true};
    }
    if (!failure && !out.flush())
        failure = CopyFailure{out.errorString(), true};
    if (failure)
        out.remove();
    return failure;
}

// SQLite's answers that tell of the place the copy lies in (full, refused, failing, out of
// memory), not of the database: in another place the same copy may read.
bool isPlaceTrouble(int code)
{
    switch (code & 0xff) {
    case SQLITE_CANTOPEN:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PROTOCOL:
        return true;
    default:
        return false;
    }
}

QString lastPathComponent(const QString &path)
{
    qsizetype end = path.size();
    while (end > 1 && path.at(end - 1) == QLatin1Char('/'))
        --end;
    const QString trimmed = path.left(end);
    if (trimmed == QLatin1String("/"))
        return trimmed;
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

std::optional<QString> columnText(sqlite3_stmt *statement, int column)
{
    const unsigned char *text = sqlite3_column_text(statement, column);
    if (!text)
        return std::nullopt;
    return QString::fromUtf8(reinterpret_cast<const char *>(text), sqlite3_column_bytes(statement, column));
}

std::optional<double> columnDouble(sqlite3_stmt *statement, int column)
{
    if (sqlite3_column_type(statement, column) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_column_double(statement, column);
}

std::optional<QDateTime> columnDate(sqlite3_stmt *statement, int column)
{
    const std::optional<double> seconds = columnDouble(statement, column);
    if (!seconds)
        return std::nullopt;
    const QDateTime date = fromReferenceSeconds(*seconds);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// The columns of ZCLOUDRECORDING; `code` is SQLite's last answer (SQLITE_DONE when all went well).
QSet<QString> presentColumns(sqlite3 *db, int &code)
{
    QSet<QString> columns;
    sqlite3_stmt *pragma = nullptr;
    code = sqlite3_prepare_v2(db, "PRAGMA table_info(ZCLOUDRECORDING)", -1, &pragma, nullptr);
    if (code == SQLITE_OK) {
        while ((code = sqlite3_step(pragma)) == SQLITE_ROW) {
            if (const std::optional<QString> name = columnText(pragma, 1))
                columns.insert(name->toUpper());
        }
    }
    sqlite3_finalize(pragma);
    return columns;
}

DatabaseRecord readRow(sqlite3_stmt *row)
{
    DatabaseRecord record;
    if (const std::optional<QString> title = columnText(row, 1))
        record.title = title->trimmed();
    record.date = columnDate(row, 2);
    record.duration = columnDouble(row, 3);
    record.uniqueID = columnText(row, 4);
    record.recentlyDeleted = sqlite3_column_int(row, 5) != 0;
    record.deletedAt = columnDate(row, 6);
    return record;
}

} // namespace

const DatabaseRecord *DatabaseRecords::find(const QString &fileName) const
{
    const auto it = byFileName.constFind(fileNameKey(fileName));
    return it == byFileName.constEnd() ? nullptr : &*it;
}

const QStringList &titleColumns()
{
    static const QStringList names = {"ZENCRYPTEDTITLE", "ZCUSTOMLABEL", "ZTITLE", "ZCUSTOMLABELFORSORTING"};
    return names;
}

const QStringList &deletedDateColumns()
{
    static const QStringList names = {"ZEVICTIONDATE", "ZDELETIONDATE", "ZDELETEDDATE",
                                      "ZTRASHEDDATE", "ZRECENTLYDELETEDDATE", "ZMOVEDTORECENTLYDELETEDDATE"};
    return names;
}

const QStringList &deletedFlagColumns()
{
    static const QStringList names = {"ZISRECENTLYDELETED", "ZRECENTLYDELETED", "ZISDELETED", "ZDELETED", "ZTRASHED"};
    return names;
}

bool databaseNameOrder(const QString &a, const QString &b)
{
    static const QString first = QStringLiteral("CloudRecordings.db");
    if (a == first || b == first)
        return a == first && b != first;
    const QList<uint> ua = a.toUcs4(), ub = b.toUcs4();
    return std::lexicographical_compare(ua.begin(), ua.end(), ub.begin(), ub.end());
}

std::optional<QString> recentlyDeletedMarker(const QSet<QString> &columns)
{
    QStringList terms;
    for (const QString &name : deletedDateColumns())
        if (columns.contains(name))
            terms << name + QStringLiteral(" IS NOT NULL");
    for (const QString &name : deletedFlagColumns())
        if (columns.contains(name))
            terms << QStringLiteral("IFNULL(") + name + QStringLiteral(", 0) != 0");
    if (terms.isEmpty())
        return std::nullopt;
    return QStringLiteral("CASE WHEN ") + terms.join(QStringLiteral(" OR ")) + QStringLiteral(" THEN 1 ELSE 0 END");
}

QString selectStatement(const QSet<QString> &columns)
{
    // Every name below is one of the reader's own constants; the database only says which
    // of them exist, so nothing it holds ever reaches the SQL.
    const auto column = [&](const char *name) {
        const QString n = QLatin1String(name);
        return columns.contains(n) ? n : QStringLiteral("NULL");
    };
    QStringList titles;
    for (const QString &name : titleColumns())
        if (columns.contains(name))
            titles << QStringLiteral("NULLIF(CAST(") + name + QStringLiteral(" AS TEXT), '')");
    const QString title = titles.isEmpty() ? QStringLiteral("NULL")
                                           : QStringLiteral("COALESCE(") + titles.join(QStringLiteral(", ")) + QStringLiteral(", NULL)");
    return QStringLiteral("SELECT ZPATH, ") + title + QStringLiteral(", ") + column("ZDATE") + QStringLiteral(", ")
           + column("ZDURATION") + QStringLiteral(", ") + column("ZUNIQUEID") + QStringLiteral(", ")
           + recentlyDeletedMarker(columns).value_or(QStringLiteral("0")) + QStringLiteral(", ")
           + column("ZEVICTIONDATE") + QStringLiteral(" FROM ZCLOUDRECORDING WHERE ZPATH IS NOT NULL");
}

namespace {

struct QueryResult
{
    QHash<QString, DatabaseRecord> byFileName;
    bool knowsRecentlyDeleted = false;
    std::optional<QString> placeTrouble; // no row, for the place's sake (isPlaceTrouble)
};

// SQLite's words for `code` when it tells of the place, else nothing.
std::optional<QString> placeTroubleOf(int code)
{
    if (!isPlaceTrouble(code))
        return std::nullopt;
    return QString::fromUtf8(sqlite3_errstr(code));
}

// Reads the rows of a copy; empty when it cannot be read.
QueryResult queryDatabase(const QString &copyPath)
{
    QueryResult result;
    sqlite3 *db = nullptr;
    // Read-write so that SQLite can take in the write-ahead log of the copy.
    const int opened = sqlite3_open_v2(QFile::encodeName(copyPath).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (opened != SQLITE_OK || !db) {
        sqlite3_close(db);
        result.placeTrouble = placeTroubleOf(opened == SQLITE_OK ? SQLITE_NOMEM : opened);
        return result;
    }
    // The file is outside input: no schema-defined functions or views get to run.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);

    int code = SQLITE_OK;
    const QSet<QString> columns = presentColumns(db, code);
    QStringList sorted(columns.cbegin(), columns.cend());
    std::sort(sorted.begin(), sorted.end());
    appLogger().log("Database columns: %{public}s", sorted.join(QLatin1Char(',')));
    if (!columns.contains(QStringLiteral("ZPATH"))) {
        sqlite3_close(db);
        result.placeTrouble = placeTroubleOf(code);
        return result;
    }

    const QByteArray sql = selectStatement(columns).toUtf8();
    sqlite3_stmt *select = nullptr;
    if ((code = sqlite3_prepare_v2(db, sql.constData(), -1, &select, nullptr)) != SQLITE_OK) {
        sqlite3_finalize(select);
        sqlite3_close(db);
        result.placeTrouble = placeTroubleOf(code);
        return result;
    }
    while ((code = sqlite3_step(select)) == SQLITE_ROW) {
        const std::optional<QString> path = columnText(select, 0);
        if (!path)
            continue;
        result.byFileName.insert(fileNameKey(lastPathComponent(*path)), readRow(select)); // a later row wins
    }
    sqlite3_finalize(select);
    if (result.byFileName.isEmpty())
        result.placeTrouble = placeTroubleOf(code);

    const std::optional<QString> marker = recentlyDeletedMarker(columns);
    const qint64 marked = std::count_if(result.byFileName.cbegin(), result.byFileName.cend(),
                                        [](const DatabaseRecord &r) { return r.recentlyDeleted; });
    appLogger().log("Recently Deleted marker: %{public}s, %{public}ld memos",
                    marker.value_or(QStringLiteral("none in this database")), marked);
    sqlite3_close(db);
    result.knowsRecentlyDeleted = marker.has_value();
    return result;
}

} // namespace

std::optional<CopyFailure> copyDatabase(const QString &name, const QString &fromFolder, const QString &root,
                                        std::optional<HeldTempFolder> &copy)
{
    const QDir from(fromFolder);
    std::optional<CopyFailure> failure;
    if (const QString why = notCopyable(from.filePath(name)); !why.isEmpty()) {
        failure = CopyFailure{why, false};
    } else {
        Result<HeldTempFolder> made = root.isEmpty() ? makeHeldTempFolder(QStringLiteral("Vellory-"))
                                                     : makeHeldTempFolderIn(root, QStringLiteral("Vellory-"));
        if (!made)
            failure = CopyFailure{made.error(), true};
        else
            copy = std::move(*made);
    }
    if (!failure)
        failure = copyPrivately(from.filePath(name), QDir(copy->path).filePath(name));
    if (failure) {
        appLogger().error("Could not copy %{public}s: %{public}s", name, failure->why);
        return failure;
    }
    for (const char *suffix : {"-wal", "-shm"}) {
        const QString side = name + QLatin1String(suffix);
        if (notCopyable(from.filePath(side)).isEmpty())
            copyPrivately(from.filePath(side), QDir(copy->path).filePath(side));
    }
    return std::nullopt;
}

namespace {

// One database read through a copy in the private temporary folder, or, where that folder
// can't take or open it, through one in the private cache folder. `placeTrouble` says why
// when no place could.
QueryResult readThroughACopy(const QString &folder, const QString &name)
{
    std::optional<QString> firstTrouble;
    for (const bool inCache : {false, true}) {
        QString root;
        if (inCache) {
            const Result<QString> cache = privateCacheRoot();
            if (!cache) {
                appLogger().error("Could not copy %{public}s: %{public}s", name, cache.error());
                break;
            }
            root = *cache;
        }
        // Held until the copy is gone, so another window's launch leaves it while it is read.
        std::optional<HeldTempFolder> copy;
        std::optional<CopyFailure> failed;
        {
            FolderAccessScope scope(folder);
            failed = copyDatabase(name, folder, root, copy);
        }
        QueryResult rows;
        if (!failed)
            rows = queryDatabase(QDir(copy->path).filePath(name));
        if (copy)
            removeTreeNoFollow(copy->path);
        if (failed && !failed->placeAtFault)
            return QueryResult{};
        const std::optional<QString> trouble = failed ? std::optional<QString>(failed->why) : rows.placeTrouble;
        if (!trouble) {
            if (inCache)
                appLogger().log("Read %{public}s through a copy in %{public}s", name, root);
            return rows;
        }
        if (!failed)
            appLogger().error("Could not read the copy of %{public}s: %{public}s", name, *trouble);
        if (!firstTrouble)
            firstTrouble = trouble;
    }
    QueryResult none;
    none.placeTrouble = firstTrouble;
    return none;
}

} // namespace

DatabaseRecords readDatabaseRecords(const QString &folder, const QStringList &databaseNames)
{
    QStringList names = databaseNames;
    std::stable_sort(names.begin(), names.end(), databaseNameOrder);
    std::optional<QString> unread;
    for (const QString &name : names) {
        QueryResult rows = readThroughACopy(folder, name);
        if (rows.byFileName.isEmpty()) {
            if (!unread)
                unread = rows.placeTrouble;
            continue;
        }

        DatabaseRecords records{std::move(rows.byFileName), name, rows.knowsRecentlyDeleted, std::nullopt};
        std::lock_guard lock(lastGood().lock);
        lastGood().byFolder.insert(folder, records);
        return records;
    }
    std::lock_guard lock(lastGood().lock);
    DatabaseRecords records = lastGood().byFolder.value(folder);
    records.unreadBecause = unread;
    return records;
}

int removeLeftoverDatabaseCopies()
{
    static const QRegularExpression copyName(
        QStringLiteral("^Vellory-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    const auto isCopy = [](const QString &name) { return copyName.match(name).hasMatch(); };
    int removed = removeTempFolders(isCopy);
    // The cache folder is only looked in when it is there: a launch makes nothing to sweep.
    const QString cache = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)).filePath(appFolderName());
    if (QFileInfo(cache).isDir())
        if (const Result<QString> root = privateCacheRoot())
            removed += removeTempFoldersIn(*root, isCopy);
    return removed;
}

} // namespace vellory::MemoLibrary
