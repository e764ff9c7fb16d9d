#pragma once
// Reads the Voice Memos recordings database (table ZCLOUDRECORDING) on a private copy.
#include "store/json_codec.h"

#include <QDateTime>
#include <QHash>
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

    bool operator==(const DatabaseRecord &) const = default;
    // As the folder's last good read keeps it in the data folder.
    static auto jsonMembers()
    {
        return std::tuple(json::member("uniqueID", &DatabaseRecord::uniqueID), json::member("title", &DatabaseRecord::title),
                          json::member("date", &DatabaseRecord::date), json::member("duration", &DatabaseRecord::duration),
                          json::member("recentlyDeleted", &DatabaseRecord::recentlyDeleted),
                          json::member("deletedAt", &DatabaseRecord::deletedAt));
    }
};

struct DatabaseRecords
{
    // By audio file name; names that are canonically equivalent are one key.
    QHash<QString, DatabaseRecord> byFileName;
    std::optional<QString> databaseName; // the file whose rows these are
    bool knowsRecentlyDeleted = false;   // the database has a column that can mark a recording
    // Why the folder's database could not be read this time, for a passing cause: no private
    // place could take its copy, the copy could not be opened there, or the database's own open
    // or read failed for a cause that is not the file's (an input/output error, no descriptor
    // free, no memory, interrupted, busy). Then these rows, when there are any, are the folder's
    // last good read, and a recording without one is not known yet. Nothing when a database was
    // read (with or without rows), or none could be for its own sake (missing, damaged, refused).
    std::optional<QString> unreadBecause;
    // Why no database of the folder gave a row this time, in words for the user ("it is
    // damaged", "permission denied", "it isn't in the Recordings folder"), whatever the cause:
    // then the rows, when there are any, are the folder's last good read. Nothing when one did.
    std::optional<QString> noRowBecause;
    // With noRowBecause: a database read through whole and lists no recording (nothing wrong
    // with it that the read could see).
    bool listedNone = false;

    // The row of a file name (any normalisation of it), or nullptr.
    const DatabaseRecord *find(const QString &fileName) const;
};

// The database files of the Recordings folder, tried in the order of databaseNameOrder, each
// copied (with its "-wal" and "-shm" files) into a fresh private temporary folder and read
// there, or, where that folder can't take it, in the private cache folder. The first with a
// row wins and becomes the folder's last good read, together with the rows of the last good
// read whose recordings (`audioFileNames`, the folder's audio files) are still there and that
// this read lacks: a recording once known by a row keeps it while its file is there. When
// none yields a row, the folder's last good read is given, else the empty value. The last good
// read of each folder outlives the run: it is kept in the data folder ("voicememoslist.json"),
// read at the first call of the process and written when it changes. A folder's last good read
// is found by its path, or else by the folder itself (its device and inode), moved since.
// Never fails; blocks; safe on any thread and concurrently.
DatabaseRecords readDatabaseRecords(const QString &folder, const QStringList &databaseNames,
                                    const QStringList &audioFileNames);

// Forgets the last good reads held in memory, so that the next read takes them from the data
// folder again, as a new process would.
void forgetLastGoodReadsForTesting();

// The copy folders ("Vellory-" and a UUID) a run ended mid-read left in the private
// temporary folder and the private cache folder: folders of ours only, links never followed. For the launch, before any
// read of this run. Answers how many went.
int removeLeftoverDatabaseCopies();

} // namespace vellory::MemoLibrary
