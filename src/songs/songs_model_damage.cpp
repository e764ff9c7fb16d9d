// The memos that count: every memo held and not removed whose recording can be played. A
// damaged recording stays where the user's sort put it; only the counts leave it out.
#include "songs/songs_model.h"

#include <algorithm>

namespace vellory {

QList<Memo> SongsModel::counted(QList<Memo> memos) const
{
    memos.removeIf([this](const Memo &memo) { return isDamaged(memo.id); });
    return memos;
}

qsizetype SongsModel::countedVoiceMemos() const
{
    const QList<Memo> memos = counted(allMemos());
    return std::count_if(memos.cbegin(), memos.cend(), [](const Memo &memo) { return !memo.sourceName; });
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
    // Every count made from the memos is made again.
    raiseRevision();
}

} // namespace vellory
