#pragma once
// The ids of memos in their order, for comparing lists of memos in tests.
#include "library/memo.h"

#include <QList>
#include <QStringList>

namespace vellory::testing {

inline QStringList idsOf(const QList<Memo> &memos)
{
    QStringList ids;
    for (const Memo &memo : memos)
        ids.append(memo.id);
    return ids;
}

} // namespace vellory::testing
