#include "library/recordings_database.h"

#include "library/canonical_text.h"
#include "library/recordings_database_internal.h"
#include "library/recordings_folder.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/logger.h"
#include "platform/temp_folder.h"
#include "store/state_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vellory::MemoLibrary {

namespace {

// The key of a file name in byFileName: canonically equivalent names are one key.
QString fileNameKey(const QString &fileName) { return canonicalText(fileName); }

constexpr char kKeptReadsFile[] = "voicememoslist.json";
constexpr int kKeptReadsVersion = 1;
// A database still changing after this many copies is read again later.
constexpr int kCopyTries = 3;

// One folder's last good read as the data folder keeps it.
struct KeptRead
{
    QHash<QString, DatabaseRecord> rows;
    std::optional<QString> databaseName;
    bool knowsRecentlyDeleted = false;
    std::optional<QString> folderIdentity; // folderIdentity() of the folder as it was read
    static auto jsonMembers()
    {
        return std::tuple(json::member("rows", &KeptRead::rows), json::member("databaseName", &KeptRead::databaseName),
                          json::member("knowsRecentlyDeleted", &KeptRead::knowsRecentlyDeleted),
                          json::member("folderIdentity", &KeptRead::folderIdentity));
    }
};

struct KeptReads
{
    int version = kKeptReadsVersion;
    QHash<QString, KeptRead> folders; // by the Recordings folder's path
    static auto jsonMembers()
    {
        return std::tuple(json::member("version", &KeptReads::version), json::member("folders", &KeptReads::folders));
    }
};

// One folder's last good read, with the folder's identity when it was read.
struct GoodRead
{
    DatabaseRecords records;
    std::optional<QString> identity;
};

struct LastGood
{
    std::mutex lock; // the map alone
    QHash<QString, GoodRead> byFolder;
    std::mutex fileLock; // the kept file's one read and its saves, in turn
    bool fileRead = false;
};

LastGood &lastGood()
{
    static LastGood store;
    return store;
}

// At the first read of the process: the last good reads an earlier run left in the data folder.
void takeInKeptReads()
{
    LastGood &store = lastGood();
    std::lock_guard file(store.fileLock);
    if (std::exchange(store.fileRead, true))
        return;
    const std::optional<KeptReads> kept = loadStateFile<KeptReads>(QLatin1String(kKeptReadsFile));
    if (!kept || kept->version != kKeptReadsVersion)
        return;
    std::lock_guard lock(store.lock);
    for (auto folder = kept->folders.cbegin(); folder != kept->folders.cend(); ++folder) {
        if (folder->rows.isEmpty() || store.byFolder.contains(folder.key()))
            continue;
        GoodRead read{{{}, folder->databaseName, folder->knowsRecentlyDeleted, std::nullopt, std::nullopt},
                      folder->folderIdentity};
        for (auto row = folder->rows.cbegin(); row != folder->rows.cend(); ++row)
            read.records.byFileName.insert(canonicalText(row.key()), *row);
        store.byFolder.insert(folder.key(), std::move(read));
    }
}

// Writes the last good reads as they stand now (a later change's save writes after this one).
void saveKeptReads()
{
    LastGood &store = lastGood();
    std::lock_guard file(store.fileLock);
    KeptReads kept;
    {
        std::lock_guard lock(store.lock);
        for (auto it = store.byFolder.cbegin(); it != store.byFolder.cend(); ++it)
            kept.folders.insert(it.key(), KeptRead{it->records.byFileName, it->records.databaseName,
                                                   it->records.knowsRecentlyDeleted, it->identity});
    }
    saveStateFile(kept, QLatin1String(kKeptReadsFile));
}

bool sameRead(const DatabaseRecords &a, const DatabaseRecords &b)
{
    return a.databaseName == b.databaseName && a.knowsRecentlyDeleted == b.knowsRecentlyDeleted && a.byFileName == b.byFileName;
}

// The folder itself, whatever path reaches it now: its device and inode, as its bookmark
// keeps them, and its birth time where the file system keeps one (an inode freed by a folder
// removed is given to folders made later). Nothing when it can't be looked at.
std::optional<QString> folderIdentity(const QString &folder)
{
    struct statx st;
    if (::statx(AT_FDCWD, QFile::encodeName(folder).constData(), 0, STATX_INO | STATX_BTIME, &st) != 0)
        return std::nullopt;
    QString identity = QString::number(quint64(::makedev(st.stx_dev_major, st.stx_dev_minor)), 16) + QLatin1Char(':')
                       + QString::number(quint64(st.stx_ino), 16);
    if (st.stx_mask & STATX_BTIME)
        identity += QLatin1Char(':') + QString::number(qint64(st.stx_btime.tv_sec)) + QLatin1Char('.')
                    + QString::number(st.stx_btime.tv_nsec);
    return identity;
}

// With the map's lock held: the last good read of `folder` (of its path, else of the same
// folder kept under the path it had before it moved), or end. A folder is taken for the one
// moved only where its old path names it no more and it still holds one of the recordings
// read there (`audioFileNames`): a folder made anew may be given the inode of one removed.
QHash<QString, GoodRead>::iterator lastGoodOf(QHash<QString, GoodRead> &byFolder, const QString &folder,
                                              const std::optional<QString> &identity, const QStringList &audioFileNames)
{
    const auto byPath = byFolder.find(folder);
    if (byPath != byFolder.end() || !identity)
        return byPath;
    for (auto it = byFolder.begin(); it != byFolder.end(); ++it) {
        if (it->identity != identity || folderIdentity(it.key()) == identity)
            continue;
        if (std::any_of(audioFileNames.cbegin(), audioFileNames.cend(),
                        [&](const QString &file) { return it->records.byFileName.contains(fileNameKey(file)); }))
            return it;
    }
    return byFolder.end();
}

QString errnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The database's own open or read failed with `error`.
CopyFailure sourceFailure(int error) { return CopyFailure{errnoText(error), false, isPassingCause(error)}; }

// Only regular files are copied: a pipe or device under a database's name would block
// or never end. Nothing when the file can be copied, else why not.
std::optional<CopyFailure> notCopyable(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return sourceFailure(errno);
    if (!S_ISREG(st.st_mode))
        return CopyFailure{QStringLiteral("Not a regular file")};
    return std::nullopt;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec
           && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Copies the file at `from` to a new file at `to` that only the user can read, whatever the
// source's mode. Nothing when copied, else why not (nothing is left at `to` then). `opened`,
// when given, gets what the source was as it was opened.
std::optional<CopyFailure> copyPrivately(const QString &from, const QString &to, struct stat *opened = nullptr)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return sourceFailure(errno);
    struct stat st;
    if (::fstat(in, &st) != 0) {
        const int error = errno;
        ::close(in);
        return sourceFailure(error);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(in);
        return CopyFailure{QStringLiteral("Not a regular file")};
    }
    if (opened)
        *opened = st;
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        ::close(in);
        return CopyFailure{out.errorString(), true};
    }
    std::optional<CopyFailure> failure;
    std::vector<char> block(1 << 16);
    while (!failure) {
        const ssize_t got = ::read(in, block.data(), block.size());
        if (got < 0)
            failure = sourceFailure(errno);
        if (got <= 0)
            break;
        if (out.write(block.data(), got) != got)
            failure = CopyFailure{out.errorString(), true};
    }
    ::close(in);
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

bool isPassingCause(int error)
{
    switch (error) {
    case EIO:
    case EMFILE:
    case ENFILE:
    case ENOMEM:
    case EINTR:
    case EAGAIN:
    case EBUSY:
    case ENOBUFS:
        return true;
    default:
        return false;
    }
}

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
    // No row for a passing cause: the place's (isPlaceTrouble), or the database's own open or
    // read failing for a cause not the file's (isPassingCause).
    std::optional<QString> placeTrouble;
    // Whenever there is no row, why, in words for the user.
    QString noRowBecause;
    bool listedNone = false; // its table read through, without a row
};

// Why a copy SQLite answered `code` for gave no row, when the place is not at fault.
QString databaseFault(int code)
{
    switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return QStringLiteral("it is damaged");
    default:
        return QString::fromUtf8(sqlite3_errstr(code));
    }
}

// Why a copy that read through gave no row: it is empty, has no table of recordings, or
// a table with none.
QString noRowsIn(const QString &copyPath, int code, bool hasTable)
{
    if (code != SQLITE_DONE && code != SQLITE_OK && code != SQLITE_ROW)
        return databaseFault(code);
    if (QFileInfo(copyPath).size() == 0)
        return QStringLiteral("it is empty");
    return hasTable ? QStringLiteral("it lists no recordings") : QStringLiteral("it holds no list of recordings");
}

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
        result.noRowBecause = result.placeTrouble.value_or(databaseFault(opened));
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
        result.placeTrouble = placeTroubleOf(code);
        result.noRowBecause = result.placeTrouble.value_or(noRowsIn(copyPath, code, false));
        sqlite3_close(db);
        return result;
    }

    const QByteArray sql = selectStatement(columns).toUtf8();
    sqlite3_stmt *select = nullptr;
    if ((code = sqlite3_prepare_v2(db, sql.constData(), -1, &select, nullptr)) != SQLITE_OK) {
        sqlite3_finalize(select);
        result.placeTrouble = placeTroubleOf(code);
        result.noRowBecause = result.placeTrouble.value_or(databaseFault(code));
        sqlite3_close(db);
        return result;
    }
    while ((code = sqlite3_step(select)) == SQLITE_ROW) {
        const std::optional<QString> path = columnText(select, 0);
        if (!path)
            continue;
        result.byFileName.insert(fileNameKey(lastPathComponent(*path)), readRow(select)); // a later row wins
    }
    sqlite3_finalize(select);
    if (result.byFileName.isEmpty()) {
        result.placeTrouble = placeTroubleOf(code);
        result.noRowBecause = result.placeTrouble.value_or(noRowsIn(copyPath, code, true));
        result.listedNone = code == SQLITE_DONE;
    }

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
    std::optional<CopyFailure> failure = notCopyable(from.filePath(name));
    if (!failure) {
        Result<HeldTempFolder> made = root.isEmpty() ? makeHeldTempFolder(QStringLiteral("Vellory-"))
                                                     : makeHeldTempFolderIn(root, QStringLiteral("Vellory-"));
        if (!made)
            failure = CopyFailure{made.error(), true};
        else
            copy = std::move(*made);
    }
    // A database written over while it is copied (a sync, a restore) gives a copy of neither
    // its old nor its new self: copied again, and where it never holds still, read later.
    for (int attempt = 1; !failure; ++attempt) {
        const QString to = QDir(copy->path).filePath(name);
        struct stat opened, after;
        failure = copyPrivately(from.filePath(name), to, &opened);
        if (failure)
            break;
        if (::stat(QFile::encodeName(from.filePath(name)).constData(), &after) == 0 && sameFile(opened, after))
            break;
        QFile::remove(to);
        if (attempt == kCopyTries)
            failure = CopyFailure{QStringLiteral("it kept changing while it was copied"), false, true};
    }
    if (failure) {
        appLogger().error("Could not copy %{public}s: %{public}s", name, failure->why);
        return failure;
    }
    for (const char *suffix : {"-wal", "-shm"}) {
        const QString side = name + QLatin1String(suffix);
        if (!notCopyable(from.filePath(side)))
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
        if (failed && !failed->placeAtFault) {
            // The database's own fault; or a passing one, that another place would meet too.
            QueryResult none;
            if (failed->passing)
                none.placeTrouble = failed->why;
            none.noRowBecause = failed->why;
            return none;
        }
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
    none.noRowBecause = firstTrouble.value_or(QString());
    return none;
}

} // namespace

DatabaseRecords readDatabaseRecords(const QString &folder, const QStringList &databaseNames,
                                    const QStringList &audioFileNames)
{
    takeInKeptReads();
    const std::optional<QString> identity = folderIdentity(folder);
    QStringList names = databaseNames;
    std::stable_sort(names.begin(), names.end(), databaseNameOrder);
    std::optional<QString> unread;
    std::optional<QString> noRow;
    bool listedNone = false;
    for (const QString &name : names) {
        QueryResult rows = readThroughACopy(folder, name);
        if (rows.byFileName.isEmpty()) {
            if (!unread)
                unread = rows.placeTrouble;
            if (!noRow)
                noRow = rows.noRowBecause;
            listedNone = listedNone || rows.listedNone;
            continue;
        }

        DatabaseRecords records{std::move(rows.byFileName), name, rows.knowsRecentlyDeleted, std::nullopt, std::nullopt};
        bool changed = false;
        {
            std::lock_guard lock(lastGood().lock);
            QHash<QString, GoodRead> &byFolder = lastGood().byFolder;
            const auto before = lastGoodOf(byFolder, folder, identity, audioFileNames);
            if (before != byFolder.end()) {
                // A recording this read has no row for (its row only in a spoiled log, say)
                // keeps the one it was known by while its file is there.
                for (const QString &file : audioFileNames) {
                    const QString key = fileNameKey(file);
                    if (records.byFileName.contains(key))
                        continue;
                    if (const auto row = before->records.byFileName.constFind(key); row != before->records.byFileName.cend())
                        records.byFileName.insert(key, *row);
                }
            }
            changed = before == byFolder.end() || before.key() != folder || before->identity != identity
                      || !sameRead(before->records, records);
            if (changed) {
                // A folder that moved is kept under its path now.
                if (before != byFolder.end() && before.key() != folder)
                    byFolder.erase(before);
                byFolder.insert(folder, GoodRead{records, identity});
            }
        }
        if (changed)
            saveKeptReads();
        return records;
    }
    std::lock_guard lock(lastGood().lock);
    QHash<QString, GoodRead> &byFolder = lastGood().byFolder;
    const auto kept = lastGoodOf(byFolder, folder, identity, audioFileNames);
    DatabaseRecords records = kept == byFolder.end() ? DatabaseRecords{} : kept->records;
    records.unreadBecause = unread;
    records.noRowBecause = noRow.value_or(QStringLiteral("it isn't in the Recordings folder"));
    records.listedNone = listedNone;
    return records;
}

void forgetLastGoodReadsForTesting()
{
    std::lock_guard file(lastGood().fileLock);
    std::lock_guard lock(lastGood().lock);
    lastGood().byFolder.clear();
    lastGood().fileRead = false;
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
