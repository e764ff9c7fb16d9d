#include "model/what_fits.h"

#include "analysis/takes/pair_scores.h"

#include <algorithm>

namespace vellory {

QList<WhatFitsEntry> whatFitsFrom(const QString &memoID, const QList<Memo> &memos, const PairScores &scores)
{
    struct Kept
    {
        double score;
        WhatFitsEntry entry;
    };
    std::vector<Kept> kept;
    for (const Memo &memo : memos) {
        if (memo.id == memoID)
            continue;
        const MemoPair pair = MemoPair::of(memoID, memo.id);
        const std::optional<PairLikeness> likeness = scores.score(pair);
        // A score that is not a number fails this test too.
        if (!likeness || !(likeness->score >= kWhatFitsFloor))
            continue;
        // The moment in the other memo: B when the asked memo is the pair's first.
        kept.push_back({likeness->score, {memo.id, pair.a == memoID ? likeness->momentB : likeness->momentA}});
    }
    std::sort(kept.begin(), kept.end(), [](const Kept &x, const Kept &y) {
        if (x.score != y.score)
            return x.score > y.score;
        return x.entry.id.toUcs4() < y.entry.id.toUcs4();
    });
    QList<WhatFitsEntry> out;
    for (size_t i = 0; i < kept.size() && i < size_t(kWhatFitsShown); ++i)
        out.append(kept[i].entry);
    return out;
}

} // namespace vellory
