#pragma once
#include <QSet>
#include <QString>
#include <mutex>

namespace vellory {

// The memos someone is waiting for now (a demo being built); the heavy pass takes them
// first. Any thread: every read and write holds the lock, readers work on a copy.
class LockedIDs
{
public:
    static LockedIDs &shared();

    void insert(const QString &memoID);
    void remove(const QString &memoID);
    QSet<QString> copy() const;

private:
    mutable std::mutex m_lock;
    QSet<QString> m_ids;
};

} // namespace vellory
