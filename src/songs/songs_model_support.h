#pragma once
// Small helpers shared by the songs model's source files (not part of its interface).
#include "library/memo.h"
#include "songs/sort_state.h"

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

// Every memo id the sort places: all songs' memoIDs, then looseIDs.
QStringList placedIDs(const SortState &state);

// Songs left without memos go unless kept empty.
void dropEmptySongs(SortState &state);

} // namespace vellory::songs_detail
