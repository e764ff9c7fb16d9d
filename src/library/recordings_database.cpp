#include "library/recordings_database.h"

#include "library/canonical_text.h"
#include "library/recordings_database_internal.h"
#include "library/recordings_folder.h"
#include "platform/clock.h"
#include "platform/logger.h"
#include "platform/temp_folder.h"

#include <QDir>
#include <QFile>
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
// source's mode. Empty when copied, else why not (nothing is left at `to` then).
QString copyPrivately(const QString &from, const QString &to)
{
    QFile in(from), out(to);
    if (!in.open(QIODevice::ReadOnly))
        return in.errorString();
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return out.errorString();
    QString failure;
    while (failure.isEmpty()) {
        const QByteArray block = in.read(1 << 16);
        if (block.isEmpty()) {
            if (in.error() != QFileDevice::NoError)
                failure = in.errorString();
            break;
        }
        if (out.write(block) != block.size())
            failure = out.errorString();
    }
    if (failure.isEmpty() && !out.flush())
        failure = out.errorString();
    if (!failure.isEmpty())
        out.remove();
    return failure;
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

QSet<QString> presentColumns(sqlite3 *db)
{
    QSet<QString> columns;
    sqlite3_stmt *pragma = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(ZCLOUDRECORDING)", -1, &pragma, nullptr) == SQLITE_OK) {
        while (sqlite3_step(pragma) == SQLITE_ROW) {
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
};

// Reads the rows of a copy; empty when it cannot be read.
QueryResult queryDatabase(const QString &copyPath)
{
    QueryResult result;
    sqlite3 *db = nullptr;
    // Read-write so that SQLite can take in the write-ahead log of the copy.
    if (sqlite3_open_v2(QFile::encodeName(copyPath).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || !db) {
        sqlite3_close(db);
        return result;
    }
    // The file is outside input: no schema-defined functions or views get to run.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);

    const QSet<QString> columns = presentColumns(db);
    QStringList sorted(columns.cbegin(), columns.cend());
    std::sort(sorted.begin(), sorted.end());
    appLogger().log("Database columns: %{public}s", sorted.join(QLatin1Char(',')));
    if (!columns.contains(QStringLiteral("ZPATH"))) {
        sqlite3_close(db);
        return result;
    }

    const QByteArray sql = selectStatement(columns).toUtf8();
    sqlite3_stmt *select = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &select, nullptr) != SQLITE_OK) {
        sqlite3_finalize(select);
        sqlite3_close(db);
        return result;
    }
    while (sqlite3_step(select) == SQLITE_ROW) {
        const std::optional<QString> path = columnText(select, 0);
        if (!path)
            continue;
        result.byFileName.insert(fileNameKey(lastPathComponent(*path)), readRow(select)); // a later row wins
    }
    sqlite3_finalize(select);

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

bool copyDatabase(const QString &name, const QString &fromFolder, std::optional<HeldTempFolder> &copy)
{
    const QDir from(fromFolder);
    QString failure = notCopyable(from.filePath(name));
    if (failure.isEmpty()) {
        if (Result<HeldTempFolder> made = makeHeldTempFolder(QStringLiteral("Vellory-")); !made)
            failure = made.error();
        else
            copy = std::move(*made);
    }
    if (failure.isEmpty())
        failure = copyPrivately(from.filePath(name), QDir(copy->path).filePath(name));
    if (!failure.isEmpty()) {
        appLogger().error("Could not copy %{public}s: %{public}s", name, failure);
        return false;
    }
    for (const char *suffix : {"-wal", "-shm"}) {
        const QString side = name + QLatin1String(suffix);
        if (notCopyable(from.filePath(side)).isEmpty())
            copyPrivately(from.filePath(side), QDir(copy->path).filePath(side));
    }
    return true;
}

DatabaseRecords readDatabaseRecords(const QString &folder, const QStringList &databaseNames)
{
    QStringList names = databaseNames;
    std::stable_sort(names.begin(), names.end(), databaseNameOrder);
    for (const QString &name : names) {
        // Held until the copy is gone, so another window's launch leaves it while it is read.
        std::optional<HeldTempFolder> copy;
        bool copied = false;
        {
            FolderAccessScope scope(folder);
            copied = copyDatabase(name, folder, copy);
        }
        QueryResult rows;
        if (copied)
            rows = queryDatabase(QDir(copy->path).filePath(name));
        if (copy)
            removeTreeNoFollow(copy->path);
        if (rows.byFileName.isEmpty())
            continue;

        DatabaseRecords records{std::move(rows.byFileName), name, rows.knowsRecentlyDeleted};
        std::lock_guard lock(lastGood().lock);
        lastGood().byFolder.insert(folder, records);
        return records;
    }
    std::lock_guard lock(lastGood().lock);
    return lastGood().byFolder.value(folder);
}

int removeLeftoverDatabaseCopies()
{
    static const QRegularExpression copyName(
        QStringLiteral("^Vellory-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    return removeTempFolders([](const QString &name) { return copyName.match(name).hasMatch(); });
}

} // namespace vellory::MemoLibrary
