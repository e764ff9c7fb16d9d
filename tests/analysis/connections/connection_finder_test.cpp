/*
 * Checks which connections the finder reports from pair scores handed to it, which reasons it
 * words for a pair, and how mergeSettled joins a new run with the saved list. Library gathers
 * songs, loose memos and pair scores, and its find() hands them all to the finder, so the tests
 * choose the scores without needing notes or chords. A pair has to pass the combined gate of 0.5
 * and then stand clear of its rivals.
 */
#include "analysis/connections/connection_finder.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

using ConnectionEngine::PairScore;
using ConnectionFinder::Input;

const QUuid kS1("{00000000-0000-0000-0000-00000000000a}");
const QUuid kS2("{00000000-0000-0000-0000-00000000000b}");
const QUuid kS3("{00000000-0000-0000-0000-00000000000c}");

PairScore scored(double score, std::optional<double> momentA = {}, std::optional<double> momentB = {})
{
    PairScore s;
    s.score = score;
    s.momentA = momentA;
    s.momentB = momentB;
    return s;
}

// A finder input whose pair scores are given outright.
struct Library
{
    Input in;
    PairTable table;
    Library()
    {
        in.gate.combined = 0.5;
    }
    void memo(const QString &id)
    {
        ConnectionEngine::Side s;
        s.id = id;
        in.sides.insert(id, s);
    }
    void song(const QUuid &song, const QStringList &memos)
    {
        in.songs.insert(song, memos);
        for (const QString &m : memos)
            memo(m);
    }
    void loose(const QString &id)
    {
        in.loose << id;
        memo(id);
    }
    // MemoPair::of sorts the two ids but the score goes in as given, so momentA must belong to the
    // id that sorts first, whatever the order of the arguments.
    void pair(const QString &a, const QString &b, PairScore s) { table.insert(MemoPair::of(a, b), s); }
    QList<Connection> find()
    {
        // Copied afresh on each call, so pairs added after one find() count in the next.
        in.known = std::make_shared<PairTable>(table);
        return ConnectionFinder::find(in);
    }
};

TEST(ConnectionFinder, LooseMemoNeedsAClearWinner)
{
    // The winner has 0.72. A lead of 0.07 over 0.65 is too small, a lead of 0.12 over 0.60 is
    // enough, 0.45 is under the gate anyway, and a tie connects neither song.
    struct Case
    {
        double runnerUp;
        bool connects;
    } cases[] = {{0.65, false}, {0.60, true}, {0.45, true}, {0.72, false}};
    for (const Case &c : cases) {
        Library lib;
        lib.song(kS1, {"x1"});
        lib.song(kS2, {"y1"});
        lib.loose("m");
        lib.pair("m", "x1", scored(0.72));
        lib.pair("m", "y1", scored(c.runnerUp));
        const QList<Connection> found = lib.find();
        ASSERT_EQ(found.size(), c.connects ? 1 : 0) << c.runnerUp;
        if (c.connects) {
            EXPECT_EQ(found[0].kind, Connection::memoToSong);
            EXPECT_EQ(found[0].score, 0.72);
            EXPECT_EQ(found[0].memoB, "x1");
            EXPECT_EQ(found[0].songB, kS1);
            EXPECT_FALSE(found[0].songA);
        }
    }
}

TEST(ConnectionFinder, BarredSongIsNotEvenARunnerUpAndAnsweredIdsStayAway)
{
    Library lib;
    lib.song(kS1, {"x1"});
    lib.song(kS2, {"y1"});
    lib.loose("m");
    lib.pair("m", "x1", scored(0.72));
    lib.pair("m", "y1", scored(0.70));
    // Unbarred, y1 at 0.70 would be too close to x1 at 0.72 and nothing would connect.
    lib.in.notThis["m"] = {kS2};
    EXPECT_EQ(lib.find().size(), 1);

    lib.in.notThis.clear();
    // Low enough that x1 wins clearly, so only the answered id can keep the connection away.
    lib.pair("m", "y1", scored(0.3));
    lib.in.notTheSame << Connection::makeID(Connection::memoToSong, "m", Connection::songKey(kS1));
    EXPECT_TRUE(lib.find().isEmpty()); // no runner-up instead

    // Without a combined gate nothing connects, even though the answer is cleared as well.
    lib.in.gate.combined.reset();
    lib.in.notTheSame.clear();
    EXPECT_TRUE(lib.find().isEmpty());
}

TEST(ConnectionFinder, SongPairsAndLoneMemoPairs)
{
    {
        Library lib; // two qualifying pairs sharing one memo: one song-to-song
        lib.song(kS1, {"a1", "a2"});
        lib.song(kS2, {"b1"});
        // The expected score is the mean of both pairs, (0.9 + 0.7) / 2 = 0.8, while the memo and
        // the moments come from this stronger pair.
        lib.pair("a1", "b1", scored(0.9, 3, 4));
        lib.pair("a2", "b1", scored(0.7));
        const QList<Connection> found = lib.find();
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found[0].kind, Connection::songToSong);
        EXPECT_DOUBLE_EQ(found[0].score, 0.8);
        EXPECT_EQ(found[0].memoA, "a1");
        EXPECT_EQ(found[0].momentA, 3);
        EXPECT_EQ(found[0].momentB, 4);
    }
    {
        Library lib; // one pair that stands out: memo-to-memo; a rival in a third song spoils it
        lib.song(kS1, {"a1"});
        lib.song(kS2, {"b1"});
        lib.song(kS3, {"c1"});
        lib.pair("a1", "b1", scored(0.8));
        ASSERT_EQ(lib.find().size(), 1);
        EXPECT_EQ(lib.find()[0].kind, Connection::memoToMemo);
        EXPECT_EQ(lib.find()[0].songA, kS1);
        // Only 0.05 behind 0.8, so a1 no longer has one clear partner.
        lib.pair("a1", "c1", scored(0.75));
        EXPECT_TRUE(lib.find().isEmpty());
    }
}

TEST(ConnectionFinder, KnownScoresAreLookedUpWithMomentsTurnedToTheAsker)
{
    Library lib;
    lib.song(kS1, {"a"});
    lib.loose("z"); // "z" sorts after "a": the stored moments belong to "a"
    lib.pair("a", "z", scored(0.9, 1, 2));
    // The loose memo does the asking, so z becomes memoA and the stored moments 1 and 2 come back
    // as 2 and 1.
    const QList<Connection> found = lib.find();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].memoA, "z");
    EXPECT_EQ(found[0].momentA, 2);
    EXPECT_EQ(found[0].momentB, 1);

    Library unknown; // both sides, no entry: not scored
    unknown.song(kS1, {"a"});
    unknown.loose("z");
    EXPECT_TRUE(unknown.find().isEmpty());
}

TEST(ConnectionFinder, OrderIsScoreThenId)
{
    Library lib;
    lib.song(kS1, {"x"});
    // Added against the order of their ids, so the tie at 0.7 cannot come out right by insertion
    // order.
    lib.loose("m2");
    lib.loose("m1");
    lib.pair("m1", "x", scored(0.7));
    lib.pair("m2", "x", scored(0.7));
    const QList<Connection> found = lib.find();
    ASSERT_EQ(found.size(), 2);
    EXPECT_LT(found[0].id, found[1].id);
}

TEST(ConnectionReasons, TableOfReasonLists)
{
    Input in;
    // Melody and chords are named once they reach these gates. In the rows below words are named
    // when they are above zero and no lower than the melody: 0.5 against 0.5 is enough, 0.1
    // against 0.2 is not.
    in.gate.melody = 0.4;
    in.gate.chords = 0.5;
    ConnectionEngine::Side a;
    a.id = "a";
    a.features = MemoFeatures{std::nullopt, std::vector<int>{0, 14}};
    in.sides.insert("a", a);
    auto score = [](double words, double melody, double chords, bool keyTempo, QSet<QString> labels = {}) {
        PairScore s;
        s.words = words;
        s.melody = melody;
        s.chords = chords;
        s.keyAndTempo = keyTempo;
        s.labels = labels;
        return s;
    };
    struct Case
    {
        const char *name;
        QString memoA;
        PairScore s;
        QStringList reasons;
    } cases[] = {
        {"all four", "a", score(0.9, 0.5, 0.8, true), {"Same words", "Same melody", "Same chords (down 5)", "Same key and tempo"}},
        {"words equal to melody still win", "a", score(0.5, 0.5, 0.1, false), {"Same words", "Same melody"}},
        {"humming and vocals hum", "a", score(0, 0.5, 0, false, {"Humming", "Vocals"}), {"Same hummed melody"}},
        {"no side: no chord text", "b", score(0, 0, 0.9, false), {}},
        {"nothing qualifies, key and tempo differ: no reason", "a", score(0.1, 0.2, 0.2, false), {}},
        {"nothing else qualifies, key and tempo hold", "a", score(0, 0, 0, true), {"Same key and tempo"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ConnectionFinder::reasons(in, c.memoA, c.s), c.reasons) << c.name;
    // The text still comes from the side's own chords, where 0 to 14 is down 5; the lone chord 5
    // has no step and would give empty brackets.
    in.mainChords["a"] = {5};
    EXPECT_EQ(ConnectionFinder::reasons(in, "a", score(0, 0, 0.9, false)), QStringList{"Same chords (down 5)"});
}

Connection link(const QString &id, const QString &a, const QString &b)
{
    Connection c;
    c.id = id;
    c.memoA = a;
    c.memoB = b;
    c.score = 1;
    return c;
}

QStringList ids(const QList<Connection> &list)
{
    QStringList out;
    for (const Connection &c : list)
        out << c.id;
    return out;
}

// When both memos of a connection are in the settled set, the saved list decides: 1 stays though
// the new run lacks it, and 4 is dropped because it was not saved. 3 touches e, which is not
// settled, so the new run decides. With an empty set the new list passes whole and 1 is gone.
TEST(MergeSettled, SettledPairsStayAsSaved)
{
    const QList<Connection> old{link("1", "a", "b"), link("2", "c", "d")};
    const QList<Connection> fresh{link("3", "a", "e"), link("4", "a", "c"), link("2", "c", "d")};
    EXPECT_EQ(ids(mergeSettled(old, fresh, {"a", "b", "c", "d"})), (QStringList{"3", "1", "2"}));
    EXPECT_EQ(ids(mergeSettled(old, fresh, {})), (QStringList{"3", "4", "2"}));
}

} // namespace
} // namespace vellory
