#pragma once
// The steps of the database read that its tests check on their own.
#include "platform/temp_folder.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace vellory::MemoLibrary {

// The columns the reader knows, in the order their terms appear in the query.
const QStringList &titleColumns();
const QStringList &deletedDateColumns();
const QStringList &deletedFlagColumns();

// The SQL that marks a row as Recently Deleted, from the present columns (upper case).
std::optional<QString> recentlyDeletedMarker(const QSet<QString> &columns);
// The one SELECT, built only from the reader's own column names that are present.
QString selectStatement(const QSet<QString> &columns);

// "CloudRecordings.db" first, then ascending code point order.
bool databaseNameOrder(const QString &a, const QString &b);

// Why a copy failed; `placeAtFault` when the place copied to failed (another place may take
// it) rather than the database; `passing` when the database's own open or read failed for a
// cause that is not the file's (an input/output error, no descriptor free, no memory,
// interrupted, busy), or it changed all the while it was copied: a later read may go through.
struct CopyFailure
{
    QString why;
    bool placeAtFault = false;
    bool passing = false;
};

// An errno from opening or reading a database that says nothing of the file itself.
bool isPassingCause(int error);

// Copies the database `name` of `fromFolder` and whichever of its side files exist into a
// fresh private folder in `root` (the private temporary folder when empty), held until `copy`
// goes: the copies are the user's alone whatever the source's mode. Nothing when the database
// itself was copied; a failed copy of it is logged.
std::optional<CopyFailure> copyDatabase(const QString &name, const QString &fromFolder, const QString &root,
                                        std::optional<HeldTempFolder> &copy);

} // namespace vellory::MemoLibrary
