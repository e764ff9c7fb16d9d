/*
 * Guards a shared set of memo ids with a mutex; being a set, it keeps no count, so one remove
 * undoes several inserts.
 */
#include "analysis/listening/locked_ids.h"

namespace vellory {

LockedIDs &LockedIDs::shared()
{
    static LockedIDs ids;
    return ids;
}

void LockedIDs::insert(const QString &memoID)
{
    std::lock_guard lock(m_lock);
    m_ids.insert(memoID);
}

void LockedIDs::remove(const QString &memoID)
{
    std::lock_guard lock(m_lock);
    m_ids.remove(memoID);
}

QSet<QString> LockedIDs::copy() const
{
    std::lock_guard lock(m_lock);
    return m_ids;
}

} // namespace vellory
