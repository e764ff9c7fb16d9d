/*
 * Puts whatFitsFrom to the test, which picks the memos that go best with a given one, against pair
 * scores held in a table. A test fills the table through set, passes it in with a list of memos,
 * and reads back the ids and moments of the entries. The table also counts its look-ups, which
 * shows how many pairs were asked about.
 */
#include "model/what_fits.h"

#include "analysis/takes/pair_scores.h"

#include <QHash>
#include <gtest/gtest.h>
#include <cmath>

namespace vellory {
namespace {

class WhatFitsScores : public PairScores
{
public:
    QHash<MemoPair, PairLikeness> table;
    mutable int asked = 0;
    std::optional<PairLikeness> score(const MemoPair &pair) const override
    {
        // Counted before the look-up, so a pair without a score counts too; mutable because score
        // is const.
        ++asked;
        const auto found = table.constFind(pair);
        return found == table.constEnd() ? std::nullopt : std::optional(*found);
    }
    int revision() const override { return 0; }
    void set(const QString &x, const QString &y, double score, std::optional<double> atX = {}, std::optional<double> atY = {})
    {
        // MemoPair::of settles the order of the two ids, so the moments must follow it. For m and
        // a1 with moments 2.0 and 12.5, a1 comes first and the stored order is 12.5, 2.0.
        const MemoPair pair = MemoPair::of(x, y);
        const bool xFirst = pair.a == x;
        table.insert(pair, {score, xFirst ? atX : atY, xFirst ? atY : atX});
    }
};

QList<Memo> whatFitsMemos(const QStringList &ids)
{
    QList<Memo> memos;
    for (const QString &id : ids)
        memos.append(Memo{.id = id});
    return memos;
}

QStringList whatFitsIDs(const QList<WhatFitsEntry> &entries)
{
    QStringList ids;
    for (const WhatFitsEntry &entry : entries)
        ids.append(entry.id);
    return ids;
}

TEST(WhatFits, TheFloorIsInclusiveAndANanNeverPasses)
{
    WhatFitsScores scores;
    scores.set("m", "at", 0.354);
    scores.set("m", "under", 0.353);
    scores.set("m", "nan", std::nan(""));
    const QList<Memo> memos = whatFitsMemos({"m", "at", "under", "nan", "unscored"});
    EXPECT_EQ(whatFitsIDs(whatFitsFrom("m", memos, scores)), QStringList{"at"});
    EXPECT_EQ(scores.asked, 4) << "one look-up per other memo, none for itself";
}

TEST(WhatFits, BestFiveFirstWithTiesByIdAndTheMomentInTheOtherMemo)
{
    WhatFitsScores scores;
    // "m" sorts after "a…" and before "z…", so the other memo's moment is B in one pair and A in the other.
    scores.set("m", "z1", 0.9, 1.0, 41.0);
    scores.set("m", "a1", 0.8, 2.0, 12.5);
    scores.set("m", "b2", 0.7);
    scores.set("m", "b1", 0.7);
    scores.set("m", "c", 0.6);
    scores.set("m", "d", 0.5);
    scores.set("m", "e", 0.4);
    const QList<WhatFitsEntry> fits
        = whatFitsFrom("m", whatFitsMemos({"e", "d", "c", "b2", "b1", "a1", "z1", "m"}), scores);
    // All seven scores pass the floor, but only five entries come back, so d and e drop out. b1
    // and b2 tie at 0.7 and are ordered by id, although b2 came first in the input.
    EXPECT_EQ(whatFitsIDs(fits), (QStringList{"z1", "a1", "b1", "b2", "c"}));
    EXPECT_EQ(fits[0].moment, 41.0);
    EXPECT_EQ(fits[1].moment, 12.5);
    EXPECT_EQ(fits[2].moment, std::nullopt);
}

} // namespace
} // namespace vellory
