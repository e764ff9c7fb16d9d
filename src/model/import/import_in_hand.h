#pragma once
// An import that can still be taken back: the memo ids it brought in and the songs as they
// stood before them. Held by the app model from the import's first memos until the
// listening run that takes them in ends.
#include "songs/sort_state.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace vellory {

struct ImportInHand
{
    QStringList memoIDs;
    SortState songsBefore;
    QHash<QString, QString> namesBefore; // the songs model's names and hand-named ids then
    QSet<QString> handNamedBefore;
    bool operator==(const ImportInHand &) const = default;
};

} // namespace vellory
