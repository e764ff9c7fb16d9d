#pragma once
// The library load: the Recordings folder turned into Memo records, newest first.
#include "library/folder_scan.h"
#include "library/memo.h"
#include "library/recordings_database.h"
#include "platform/result.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace vellory::MemoLibrary {

struct LoadResult
{
    QList<Memo> memos;                   // newest date first
    int titlesFromDatabase = 0;          // memos whose title came from the database
    std::optional<QString> databaseUsed; // the database file whose rows were used
    bool knowsRecentlyDeleted = false;   // the database can mark Recently Deleted, or the preview switch is on
    QStringList unsettled;               // file names held back as still being written, in the order found
};

// Reads the folder and its database into memos. `known` holds the memo ids the caller
// already has (at launch those of the saved sort, on a refresh those of the songs model);
// with it, files that may still be being written are held back and a memo first known by
// its file name keeps that id. Fails only when the folder cannot be listed. Blocks while
// lengths are measured (seconds on a large new folder): call it from a background job.
Result<LoadResult> load(const QString &folder, const std::optional<QSet<QString>> &known);

// How many audio files of the folder the database marks as Recently Deleted (the preview
// switch standing in when set); 0 when the folder cannot be listed.
int recentlyDeletedCount(const QString &folder);

// ---- lengths ----------------------------------------------------------------------------

// Full path | size | modification time as seconds since 2001 ("…|2048|763049109.25",
// whole seconds with ".0"): a file changed, replaced or moved is measured again.
QString lengthKey(const FolderScan::AudioFile &file);

// With the cache lock held: fills `found` (path -> seconds) from the cache, lists the rest
// in `missing`. The first call of the process reads "lengths.json" first.
void lookUpLengths(const std::vector<FolderScan::AudioFile> &files, QHash<QString, double> &found,
                   std::vector<FolderScan::AudioFile> &missing);
// Measures the files, at most 8 at a time, inside the folder's access scope: path -> seconds
// for each file that has a length.
QHash<QString, double> measureLengths(const std::vector<FolderScan::AudioFile> &files, const QString &folder);
// The length of one audio file in seconds: finite and not negative, else nothing.
std::optional<double> fileLength(const QString &path);

// More entries than this and the cache is cut down to the files of the load.
inline constexpr int kLengthsCacheLimit = 20000;

// Tests: forget the cache and read "lengths.json" again at the next load.
void resetLengthsCacheForTesting();

} // namespace vellory::MemoLibrary
