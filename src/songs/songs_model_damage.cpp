// The memos that count: every memo held and not removed whose recording can be played. A
// damaged recording is listed where memos are listed, counted nowhere and kept out of songs.
#include "songs/songs_model.h"

namespace vellory {

QList<Memo> SongsModel::countedMemos() const
{
    QList<Memo> memos = allMemos();
    memos.removeIf([this](const Memo &memo) { return isDamaged(memo.id); });
    return memos;
}

qsizetype SongsModel::damagedAmong(const QList<Memo> &memos) const
{
    return std::count_if(memos.cbegin(), memos.cend(), [this](const Memo &memo) { return isDamaged(memo.id); });
}

void SongsModel::takeInDamage()
{
    QSet<QString> damaged;
    for (auto it = m_memos.cbegin(); it != m_memos.cend(); ++it)
        if (isDamaged(it.key()))
            damaged.insert(it.key());
    if (damaged == m_damagedIDs)
        return;
    m_damagedIDs = std::move(damaged);
    SortState next = m_state;
    QStringList moved;
    for (Song &song : next.songs)
        song.memoIDs.removeIf([&](const QString &id) {
            // A memo out of sight is not held, so nothing can be known of its recording now.
            if (!m_memos.contains(id) || !isDamaged(id))
                return false;
            moved.append(id);
            return true;
        });
    if (!moved.isEmpty()) {
        for (const QString &id : moved)
            if (!next.looseIDs.contains(id))
                next.looseIDs.append(id);
        SortEdits::dropEmptySongs(next);
        setState(next);
        saveSort(m_state);
    }
    // Every count made from the memos is made again.
    raiseRevision();
    clearStaleSelection();
    Q_EMIT damageChanged();
}

} // namespace vellory
