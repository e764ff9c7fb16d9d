/*
 * Both ways of changing the set go through setIds, so idsChanged follows a real difference only;
 * newSinceMemos is a filter over its arguments and touches no state.
 */
#include "model/arrivals/new_since_list.h"

namespace vellory {

void NewSinceList::setIds(const QSet<QString> &ids)
{
    if (ids == m_ids)
        return;
    m_ids = ids;
    Q_EMIT idsChanged();
}

void NewSinceList::remember(const QSet<QString> &ids)
{
    // An empty `ids` is contained in every set and ends here too.
    if (m_ids.contains(ids))
        return;
    setIds(m_ids | ids);
}

QList<Memo> newSinceMemos(const QList<Memo> &allMemos, const QSet<QString> &remembered, const QSet<QString> &unseen)
{
    QList<Memo> memos;
    for (const Memo &memo : allMemos)
        if (remembered.contains(memo.id) || unseen.contains(memo.id))
            memos.append(memo);
    return memos;
}

} // namespace vellory
