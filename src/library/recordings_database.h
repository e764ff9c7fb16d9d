#pragma once
// Reads the Voice Memos recordings database (table ZCLOUDRECORDING) on a private copy.
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace vellory::MemoLibrary {

// One recording's row.
struct DatabaseRecord
{
    std::optional<QString> uniqueID;     // ZUNIQUEID as stored
    std::optional<QString> title;        // the first title column with text, trimmed
    std::optional<QDateTime> date;       // ZDATE
    std::optional<double> duration;      // ZDURATION as stored
    bool recentlyDeleted = false;        // the row's Recently Deleted marker
    std::optional<QDateTime> deletedAt;  // ZEVICTIONDATE
};

struct DatabaseRecords
{
    // By audio file name; names that are canonically equivalent are one key.
    QHash<QString, DatabaseRecord> byFileName;
    std::optional<QString> databaseName; // the file whose rows these are
    bool knowsRecentlyDeleted = false;   // the database has a column that can mark a recording

    // The row of a file name (any normalisation of it), or nullptr.
    const DatabaseRecord *find(const QString &fileName) const;
};

// The columns the reader knows, in the order their terms appear in the query.
const QStringList &titleColumns();
const QStringList &deletedDateColumns();
const QStringList &deletedFlagColumns();

// The database files of the Recordings folder, tried in the order of databaseNameOrder, each
// copied (with its "-wal" and "-shm" files) into a fresh private temporary folder and read
// there. The first with a row wins and becomes the folder's last good read; when none
// yields a row the folder's last good read of this process is given, else the empty value.
// Never fails; blocks; safe on any thread and concurrently.
DatabaseRecords readDatabaseRecords(const QString &folder, const QStringList &databaseNames);

// Copies the database and whichever side files exist; true when the database itself was
// copied. Logs a failed copy of the database.
bool copyDatabase(const QString &name, const QString &fromFolder, const QString &toFolder);

struct QueryResult
{
    QHash<QString, DatabaseRecord> byFileName;
    bool knowsRecentlyDeleted = false;
};
// Reads the rows of a copy; empty when it cannot be read.
QueryResult queryDatabase(const QString &copyPath);

// The SQL that marks a row as Recently Deleted, from the present columns (upper case).
std::optional<QString> recentlyDeletedMarker(const QSet<QString> &columns);
// The one SELECT, built only from the reader's own column names that are present.
QString selectStatement(const QSet<QString> &columns);

// "CloudRecordings.db" first, then ascending code point order.
bool databaseNameOrder(const QString &a, const QString &b);

// The key of a file name in byFileName.
QString fileNameKey(const QString &fileName);

} // namespace vellory::MemoLibrary
