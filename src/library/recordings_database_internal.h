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

// Copies the database `name` of `fromFolder` and whichever of its side files exist into a
// fresh private folder, held until `copy` goes: the copies are the user's alone whatever the
// source's mode. True when the database itself was copied; a failed copy of it is logged.
bool copyDatabase(const QString &name, const QString &fromFolder, std::optional<HeldTempFolder> &copy);

} // namespace vellory::MemoLibrary
