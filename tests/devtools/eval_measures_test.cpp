// The evaluation's measures on hand-made inputs: sorting, the gate, connections and their
// curve, tempo and key, strays one out, "what fits", the entry figures and the app's size.
#include "devtools/eval/eval_measures.h"
#include "library/memo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <qcoro/qcorotask.h>

namespace vellory {
namespace {

using namespace EvalReport;

// A key from "memo:song" items; a bare memo is loose.
Key evalKeyOf(std::initializer_list<const char *> items)
{
    Key key;
    for (const char *item : items) {
        const QStringList parts = QString::fromUtf8(item).split(QLatin1Char(':'));
        Key::Entry entry;
        if (parts.size() > 1)
            entry.song = parts[1];
        key.memos.insert(parts[0], entry);
    }
    return key;
}

Memo evalMemoTitled(const QString &id, const QString &title)
{
    Memo m;
    m.id = id;
    m.title = QStringLiteral("shown ") + id; // the sorter must read the original title
    m.originalTitle = title;
    return m;
}


TEST(EvalMeasures, SortShareCountsAMemoRightOnlyWhenBothSidesAgree)
{
    struct Case
    {
        const char *what;
        Key key;
        QList<Memo> memos;
        double share;
    };
    const Case cases[] = {
        {"loose in the key and left loose by the sorter", evalKeyOf({"a"}), {evalMemoTitled("a", "Random thought")}, 1.0},
        // a is loose in the key only and is wrong; b's sorter song holds one "loose" and one
        // "S", and the tie goes to "S" (the smaller text), so b is right.
        {"loose on one side only",
         evalKeyOf({"a", "b:S"}),
         {evalMemoTitled("a", "Porch song 1"), evalMemoTitled("b", "Porch song 2")},
         0.5},
        {"two of a song of three sorted together, the third loose",
         evalKeyOf({"a:S", "b:S", "c:S"}),
         {evalMemoTitled("a", "Porch song 1"), evalMemoTitled("b", "Porch song 2"), evalMemoTitled("c", "Kitchen tune")},
         2.0 / 3.0},
        {"no keyed memos", evalKeyOf({}), {}, 0.0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(sortShare(c.memos, c.key), c.share) << c.what;
}

TEST(EvalMeasures, TheGateNeverGoesBelowTheDefaultBar)
{
    auto fair = [](std::optional<double> combined, bool waiting) {
        FairTest::Report r;
        r.melody.threshold = 0.4;
        r.chords.threshold = 0.45;
        r.combined.threshold = combined;
        if (waiting)
            r.waiting = QStringLiteral("needs answers");
        return std::optional<FairTest::Report>(r);
    };
    struct Case
    {
        const char *what;
        std::optional<FairTest::Report> fair;
        Gate gate;
    };
    const Case cases[] = {
        {"no fair test", std::nullopt, Gate{}},
        {"combined 0.3", fair(0.3, false), Gate{0.4, 0.45, 0.354}},
        {"combined 0.5", fair(0.5, false), Gate{0.4, 0.45, 0.5}},
        {"no combined threshold", fair(std::nullopt, false), Gate{0.4, 0.45, 0.354}},
        {"still waiting", fair(0.5, true), Gate{}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(gate(c.fair), c.gate) << c.what;
}

TEST(EvalMeasures, ConnectionsAtTheBarAndTheCurve)
{
    // a, b, c are one song; d is loose. a|b are joined, and so is a|x, a memo not measured.
    Key key = evalKeyOf({"a:S", "b:S", "c:S", "d"});
    key.joins = {Key::Join{{"b", "a"}, std::nullopt}, Key::Join{{"a", "x"}, std::nullopt}};
    const QList<PairResult> pairs = {{"a", "b", 0.354}, {"a", "c", 0.35}, {"a", "d", 0.9},
                                     {"b", "c", 0.2},   {"b", "d", std::nan("")}, {"c", "d", 0.0}};
    Report report;
    measureConnections(report, pairs, key, 0.354);
    EXPECT_EQ(report.connectionPairs, 6);
    EXPECT_EQ(report.songMatePairs, 3);
    EXPECT_EQ(report.connectionShown, 2) << "a score equal to the bar is shown; NaN never is";
    EXPECT_DOUBLE_EQ(report.connectionPrecision, 0.5);
    EXPECT_DOUBLE_EQ(report.connectionRecallSongMates, 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(report.connectionRecallJoins, 0.5) << "joins of memos not measured still count";

    ASSERT_EQ(report.connectionCurve.size(), 15);
    EXPECT_DOUBLE_EQ(report.connectionCurve.first().bar, 0.3);
    EXPECT_DOUBLE_EQ(report.connectionCurve[1].bar, 0.35);
    EXPECT_EQ(report.connectionCurve[1].shown, 3) << "the 0.35 row counts a score of 0.35";
    EXPECT_DOUBLE_EQ(report.connectionCurve.last().bar, 1.0);

    Report empty;
    measureConnections(empty, {}, evalKeyOf({}), 0.354);
    ASSERT_EQ(empty.connectionCurve.size(), 15) << "the curve keeps its rows with no pairs";
    for (const Curve &row : empty.connectionCurve)
        EXPECT_TRUE(row.shown == 0 && row.precision == 0 && row.recall == 0);
    EXPECT_EQ(connectionsAt(0.354, {}, evalKeyOf({}), {}, 0), AtBar{}) << "zero divisors give 0";
}

TEST(EvalMeasures, JudgingComparesEveryPairOnceAcrossBatches)
{
    QStringList ids;
    QHash<QString, ConnectionEngine::Side> sides;
    for (int i = 0; i < 40; ++i) { // 780 pairs: one full batch and a short one
        const QString id = QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0'));
        ids.append(id);
        if (i != 7) {
            ConnectionEngine::Side side;
            side.id = id;
            side.bpm = 100;
            side.key = MusicalKey{0, false};
            sides.insert(id, side);
        }
    }
    const QList<PairResult> pairs = QCoro::waitFor(judgePairs(ids, sides, Gate{}));
    ASSERT_EQ(pairs.size(), 780);
    QSet<QString> seen;
    for (const PairResult &p : pairs) {
        EXPECT_TRUE(evalTextLess(p.a, p.b)) << "a is the lesser id";
        seen.insert(p.a + QLatin1Char('|') + p.b);
        if (p.a == QLatin1String("m07") || p.b == QLatin1String("m07")) {
            EXPECT_EQ(p.score, 0.0) << "a memo without a side scores 0";
        }
    }
    EXPECT_EQ(seen.size(), 780);
    EXPECT_TRUE(QCoro::waitFor(judgePairs({"only"}, sides, Gate{})).isEmpty());
    // A batch that starts inside a row picks up at the right pair.
    const QList<PairResult> batch = judgeBatch(ids, sides, Gate{}, 38, 3);
    ASSERT_EQ(batch.size(), 3);
    EXPECT_EQ(batch[0].a + batch[0].b, QStringLiteral("m00m39"));
    EXPECT_EQ(batch[1].a + batch[1].b, QStringLiteral("m01m02"));
}

TEST(EvalMeasures, TempoAgreesDoublesOrNeither)
{
    // a's mates give the median 100; b's only mate is a, so b's ratio is the inverse.
    struct Case
    {
        double ratio;
        double agree, doubleHalf; // shares over a and b
    };
    const Case cases[] = {{0.94, 0.5, 0.0}, // b: 1.064, neither
                          {1.06, 1.0, 0.0}, // b: 0.943
                          {2.1, 0.0, 1.0},  // b: 0.476
                          {0.48, 0.0, 1.0}, // b: 2.083
                          {1.5, 0.0, 0.0}};
    for (const Case &c : cases) {
        const Key key = evalKeyOf({"a:S", "b:S", "c:S"});
        const QMap<QString, int> tempos{{"a", int(std::lround(100 * c.ratio))}, {"b", 100}};
        Report r;
        measureTempoAndKey(r, {"a", "b", "c"}, key, tempos, {});
        EXPECT_EQ(r.tempoShown, 2);
        EXPECT_EQ(r.tempoJudged, 2) << "c has no tempo and is not judged";
        EXPECT_DOUBLE_EQ(r.tempoAgree, c.agree) << c.ratio;
        EXPECT_DOUBLE_EQ(r.tempoDoubleHalf, c.doubleHalf) << c.ratio;
    }
    Report alone;
    measureTempoAndKey(alone, {"a", "b"}, evalKeyOf({"a:S", "b:S"}), {{"a", 120}}, {});
    EXPECT_EQ(alone.tempoJudged, 0) << "a tempo whose mates have none is not judged";
    EXPECT_EQ(alone.tempoAgree, 0.0);
    EXPECT_EQ(median({}), std::nullopt);
    EXPECT_EQ(median({3, 1, 2, 10}), 2.5);
}

TEST(EvalMeasures, KeyAgreesWithTheMatesMostCommonKey)
{
    const MusicalKey cMajor{0, false}, cMinor{0, true}, aMinor{9, true}, ebMajor{3, false};
    struct Case
    {
        const char *what;
        MusicalKey a, b, c; // one song of three
        double agree;
    };
    const Case cases[] = {
        // a sees C major and C minor tie: C major (the smaller code) wins, and Eb major is
        // neither it nor its relative. b sees Eb major and C minor: C minor wins, not C major.
        {"ties go to the smaller code", ebMajor, cMajor, cMinor, 0.0},
        {"a relative minor agrees", aMinor, cMajor, aMinor, 1.0},
    };
    for (const Case &c : cases) {
        Report r;
        const QMap<QString, MusicalKey> keys{{"a", c.a}, {"b", c.b}, {"c", c.c}};
        measureTempoAndKey(r, {"a", "b", "c"}, evalKeyOf({"a:S", "b:S", "c:S"}), {}, keys);
        EXPECT_EQ(r.keyShown, 3) << c.what;
        EXPECT_EQ(r.keyJudged, 3) << c.what;
        EXPECT_DOUBLE_EQ(r.keyAgree, c.agree) << c.what;
    }
    Report loose;
    measureTempoAndKey(loose, {"a", "b"}, evalKeyOf({"a:S", "b"}), {}, {{"a", cMajor}, {"b", cMajor}});
    EXPECT_EQ(loose.keyJudged, 0) << "a memo without mates, or loose in the key, is not judged";
}

// Vectors on a line: memos of one song sit together, far from the next song.
StrayFeatures evalLineVectors(const QList<std::pair<const char *, double>> &at)
{
    StrayFeatures v;
    for (const auto &[id, x] : at)
        v.insert(QString::fromUtf8(id), {x, 1.0});
    return v;
}

TEST(EvalMeasures, StraysOneOutTestsOnlySongsOfThreeOrMore)
{
    const Key key = evalKeyOf({"a1:A", "a2:A", "a3:A", "b1:B", "b2:B", "c1"});
    const StrayFeatures vectors =
        evalLineVectors({{"a1", 0.0}, {"a2", 0.1}, {"a3", 0.2}, {"b1", 50.0}, {"b2", 50.1}, {"c1", 100.0}});
    const QStringList ids{"a1", "a2", "a3", "b1", "b2", "c1"};
    Report r;
    measureStrays(r, ids, key, vectors);
    // Song A (three memos) is tested three times; song B (two) never: each taken-out A memo
    // has its two song mates as nearest and is sent back home.
    EXPECT_EQ(r.strayShown, 3);
    EXPECT_DOUBLE_EQ(r.strayPrecision, 1.0);
    EXPECT_DOUBLE_EQ(r.strayRecall, 1.0);
    // Five nearest of each tested memo: its two mates, then b1, b2, c1.
    EXPECT_DOUBLE_EQ(r.strayTop5, 2.0 / 5.0);
    // Unbarred "what fits": a1..a3 (2 of 5 each) and b1, b2 (1 of 5 each); c1 has no mates.
    EXPECT_DOUBLE_EQ(r.whatFitsTop5Unbarred, 8.0 / 25.0);

    Report none;
    measureStrays(none, {}, key, vectors);
    EXPECT_EQ(none.strayShown, 0);
    EXPECT_EQ(none.whatFitsTop5Unbarred, 0.0);
}

TEST(EvalMeasures, WhatFitsTakesTheFiveBestNeighboursOverTheFloor)
{
    Key key = evalKeyOf({"a:S", "b:S", "c:S", "d:T", "e:T", "f", "g"});
    const QList<PairResult> pairs = {
        {"a", "b", 0.9}, {"a", "c", 0.5}, {"a", "d", 0.5}, {"a", "e", 0.6}, {"a", "f", 0.7},
        {"a", "g", 0.8}, {"b", "c", 0.353}, {"d", "e", 0.354},
    };
    Report r;
    measureWhatFits(r, {"a", "b", "c", "d", "e", "f", "g"}, key, pairs, 0.354);
    // a: b g f e, then c before d on the tie (2 hits of 5); b: a (1 of 1); c: a (1 of 1);
    // d: e a (1 of 2); e: d a (1 of 2); f and g are loose and not asked.
    EXPECT_EQ(r.whatFitsShown, 11);
    EXPECT_DOUBLE_EQ(r.whatFitsTop5, 6.0 / 11.0);
}

TEST(EvalMeasures, EntryFiguresAreLeftOutWithoutAnEntry)
{
    const QMap<QString, MusicalKey> keys{{"a", MusicalKey{1, false}}, {"b", MusicalKey{1, true}}};
    const QMap<QString, int> tempos{{"a", 90}};
    Report later;
    setEntryFigures(later, EntryClock{}, tempos, keys);
    EXPECT_FALSE(later.secondsToEntry || later.entryWhy || later.keysAtEntry || later.temposAtEntry ||
                 later.keysAtEntryShare || later.temposAtEntryShare);

    EntryClock clock{12.5, QStringLiteral("everything finished"), {{"a", "Db major"}, {"z", "C major"}}, {{"a", 91}}};
    Report first;
    setEntryFigures(first, clock, tempos, keys);
    EXPECT_EQ(first.entryWhy, QStringLiteral("everything finished"));
    EXPECT_EQ(first.keysAtEntry, 2) << "the whole library at entry is counted";
    EXPECT_EQ(first.keysAtEntryShare, 0.5) << "a's key was shown then; b had none";
    EXPECT_EQ(first.temposAtEntryShare, 0.0) << "a's tempo changed since";

    Report noKeysNow;
    setEntryFigures(noKeysNow, clock, {}, {});
    EXPECT_EQ(noKeysNow.keysAtEntry, 2);
    EXPECT_FALSE(noKeysNow.keysAtEntryShare.has_value());
    EXPECT_FALSE(noKeysNow.temposAtEntryShare.has_value());
}

TEST(EvalMeasures, TheInstalledSizeIsTheExecutableAndItsResources)
{
    QTemporaryDir dir;
    auto put = [&](const QString &name, int bytes) {
        QDir().mkpath(QFileInfo(dir.filePath(name)).path());
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(bytes, 'x'));
    };
    put("bin/app", 1000);
    put("bin/neighbour", 5000); // shares the executable's folder and is not counted
    put("res/models/a.bin", 300);
    put("res/.hidden", 20);
    EXPECT_EQ(installedBytes(dir.filePath("bin/app"), dir.filePath("res")), 1320);
    EXPECT_EQ(bundleBytes(dir.filePath("missing")), 0);
}

} // namespace
} // namespace vellory
