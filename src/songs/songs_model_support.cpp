/*
 * Gives the songs model a sorted list from a set of ids and its two memo orders, where comparing
 * ids settles equal dates so that sorting does not depend on input order.
 */
#include "songs/songs_model_support.h"

#include "songs/text_order.h"

#include <algorithm>

namespace vellory::songs_detail {

QStringList sortedIDs(const QSet<QString> &ids)
{
    QStringList list(ids.cbegin(), ids.cend());
    std::sort(list.begin(), list.end(), textLess);
    return list;
}

bool olderFirst(const Memo &a, const Memo &b)
{
    if (a.date != b.date)
        return a.date < b.date;
    return textLess(a.id, b.id);
}

bool newerFirst(const Memo &a, const Memo &b)
{
    if (a.date != b.date)
        return b.date < a.date;
    return textLess(a.id, b.id);
}

} // namespace vellory::songs_detail
