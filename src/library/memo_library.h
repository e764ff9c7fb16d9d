#pragma once
// The library load: the Recordings folder turned into Memo records, newest first.
#include "library/memo.h"
#include "platform/result.h"

#include <QList>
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
    // Titles of the database's rows outside Recently Deleted whose recording the folder does
    // not hold, newest first: the user is told of them, as they become no memo.
    QStringList withoutRecording;
    // Why the folder's recordings list could not be read this time (as DatabaseRecords says), or
    // why it gave no row (a database read whole that lists none aside) while the known ids hold
    // ids only it can give (no file's name) and the folder holds recordings not known by name. Then, or while the list gives no row and its
    // last good read stands in, a recording it holds no row for is left out, unless already
    // known by its file name, as its id would be its file name for good.
    std::optional<QString> listUnreadBecause;
};

// A database title may be of any length (a forged row, a million letters). A memo is shown and
// matched by its first kLongestTitle user-perceived characters, at most four UTF-16 units
// each on average (a character piled with marks goes no further); the row keeps the whole text.
inline constexpr qsizetype kLongestTitle = 4000;
QString boundedTitle(const QString &title);

// Reads the folder and its database into memos. `known` holds the memo ids the caller
// already has (at launch those of the saved sort, on a refresh those of the songs model);
// with it, files that may still be being written are held back and a memo first known by
// its file name keeps that id. Fails only when the folder cannot be listed. Blocks while
// lengths are measured (seconds on a large new folder): call it from a background job.
Result<LoadResult> load(const QString &folder, const std::optional<QSet<QString>> &known);

// How many audio files of the folder the database marks as Recently Deleted (the preview
// switch standing in when set); 0 when the folder cannot be listed.
int recentlyDeletedCount(const QString &folder);

} // namespace vellory::MemoLibrary
