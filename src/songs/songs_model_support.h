#pragma once
// Small helpers shared by the songs model's source files (not part of its interface).
#include "library/memo.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace vellory::songs_detail {

// Ids in plain text order (code points of the composed text), as handnames.json keeps them.
QStringList sortedIDs(const QSet<QString> &ids);

// Memo order: by date (oldest or newest first), equal dates by id ascending either way.
bool olderFirst(const Memo &a, const Memo &b);
bool newerFirst(const Memo &a, const Memo &b);

} // namespace vellory::songs_detail
