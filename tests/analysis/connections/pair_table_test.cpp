/*
 * Holds the incremental pair table to the result of a full computation. Random but repeatable
 * memos go through PairTableCache::run and through ConnectionEngine::pairTable, and the two tables
 * must be equal after the first run, after a few edits and after a change of gate. lastCompared
 * then shows how much work the cache did, which proves that it reuses earlier results and does not
 * merely get the right answer.
 */
#include "analysis/connections/pair_table.h"

#include <gtest/gtest.h>
#include <random>

namespace vellory {
namespace {

using ConnectionEngine::Side;

// A small random library: melodies, chords, keys, tempi, labels, some sung sections.
QHash<QString, Side> randomSides(int count, std::mt19937 &rng)
{
    // coin is 0 in about a third of the draws, and the checks below use that to give some memos a
    // trait and not others.
    std::uniform_int_distribution<int> pitch(55, 75), code(0, 23), steps(8, 30), coin(0, 2), tempo(80, 140);
    const std::vector<MelodyNote> motif = {{60, 0.3}, {62, 0.3}, {64, 0.6}, {62, 0.3}, {60, 0.3}, {67, 0.9},
                                           {65, 0.3}, {64, 0.3}, {62, 0.6}, {60, 1.0}};
    QHash<QString, Side> sides;
    for (int k = 0; k < count; ++k) {
        Side s;
        s.id = QStringLiteral("memo|%1").arg(k); // ids may hold "|"
        s.date = QDateTime::fromSecsSinceEpoch(1'700'000'000 + k * 86400LL);
        s.key = MusicalKey{code(rng) % 12, bool(coin(rng) == 0)};
        s.bpm = tempo(rng);
        s.labels = {coin(rng) ? QStringLiteral("Humming") : QStringLiteral("Guitar")};
        MemoFeatures f;
        std::vector<MelodyNote> notes;
        if (coin(rng) == 0) // a third share the motif, so melodies connect
            notes = motif;
        // Random notes follow the motif as well, so memos that share it are alike without being
        // identical.
        for (int n = steps(rng); n > 0; --n)
            notes.push_back({double(pitch(rng)), 0.2 * (1 + coin(rng))});
        f.notes = notes;
        std::vector<int> chords;
        for (int n = steps(rng) / 2; n > 0; --n)
            chords.push_back(code(rng));
        f.chords = chords;
        s.features = f;
        if (coin(rng) == 0) {
            SectionMatch::Section section{0, 10, 5, {}};
            for (int w = 0; w < 4; ++w)
                section.words.insert(QStringLiteral("w%1").arg(code(rng) % 6), 0.3);
            s.sections = std::vector{section};
        }
        sides.insert(s.id, s);
    }
    return sides;
}

TEST(PairTable, EachPairOnceKeyedLesserFirstAndOnlyAboveZero)
{
    QHash<QString, Side> sides;
    for (const char *id : {"c", "a", "b"}) {
        Side s;
        s.id = id;
        sides.insert(id, s);
    }
    // Only a and b get a key, so they have something in common to score. The pairs with c come to
    // zero and are left out, leaving one of three.
    sides["a"].key = sides["b"].key = MusicalKey{0, false};
    const PairTable table = ConnectionEngine::pairTable(sides, {}, 2);
    ASSERT_EQ(table.size(), 1);
    EXPECT_TRUE(table.contains(MemoPair{"a", "b"}));
    EXPECT_DOUBLE_EQ(table.value(MemoPair{"a", "b"}).score, 0.075);
}

TEST(PairTableCache, CachedRunEqualsAFullRun)
{
    // The fixed seed gives the same library on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    QHash<QString, Side> sides = randomSides(60, rng);
    const TableGate gate{0.3, 0.3};
    PairTableCache cache;
    EXPECT_EQ(cache.run(sides, gate, 2), ConnectionEngine::pairTable(sides, gate, 2));
    // Nothing is cached at first, so all 60 * 59 / 2 = 1770 pairs are compared.
    EXPECT_EQ(cache.lastCompared(), 60 * 59 / 2);

    // A few memos change (features, sections, spoken words, tempo), one goes, one arrives.
    QHash<QString, Side> more = randomSides(64, rng);
    sides["memo|3"].features = more["memo|40"].features;
    sides["memo|8"].sections = more["memo|41"].sections;
    sides["memo|12"].spoken = QStringList{"new", "words"};
    sides["memo|20"].bpm = 99;
    sides.remove("memo|30");
    // The first library ends at memo|59, so this id is new to the cache.
    sides.insert("memo|63", more["memo|63"]);
    const PairTable cached = cache.run(sides, gate, 2);
    // The last argument differs between the two calls, and the table must not depend on it.
    EXPECT_EQ(cached, ConnectionEngine::pairTable(sides, gate, 3));
    // Four memos changed and one arrived. Pairs that touch those five number 5 * 55 + 10 = 285,
    // under the bound of 360; the removed memo needs no comparison.
    EXPECT_LT(cache.lastCompared(), 6 * 60);

    // Another gate compares everything again.
    const TableGate withoutBars{};
    EXPECT_EQ(cache.run(sides, withoutBars, 2), ConnectionEngine::pairTable(sides, withoutBars, 1));
    // One memo left and one came, so there are 60 again and a full comparison is 1770 pairs.
    EXPECT_EQ(cache.lastCompared(), 60 * 59 / 2);
}

} // namespace
} // namespace vellory
