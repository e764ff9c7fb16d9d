/*
 * Checks which connections between memos are shown, how an answer removes them for good, when
 * memos count as settled and what a check over the library stores. Some tests go through a whole
 * AppModel over one small library whose connections are put in by hand. Others build a
 * ConnectionsModel on its own over fake links, which hold the heard lines, analyses, hand-made
 * links and stored answers it works with. Checks are coroutines, so their results are read after
 * waiting for them. Tests pick the library's connections by position, so their order matters.
 */
#include "model/connections/connections_model.h"
#include "analysis/connections/fair_test.h"
#include "model/relations/relations_model.h"
#include "model_fixture.h"
#include "platform/app_identity.h"
#include "support/fake_connections_links.h"
#include "support/fake_listener.h"
#include "support/eventually.h"
#include "support/fake_player.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

namespace vellory::testing {
namespace {

// The id is made from the origin when there is one and from the kind otherwise, so a lyric pair's
// id does not depend on whether it is memo-to-memo or memo-to-song.
Connection connection(const QString &kind, const QString &a, const QString &b, std::optional<QUuid> songA,
                      std::optional<QUuid> songB, std::optional<QString> origin = std::nullopt)
{
    Connection c;
    c.kind = kind;
    c.memoA = a;
    c.memoB = b;
    c.songA = songA;
    c.songB = songB;
    c.origin = origin;
    c.id = Connection::makeID(origin ? *origin : kind, a, b);
    return c;
}

QStringList ids(const QList<Connection> &list)
{
    QStringList out;
    for (const Connection &c : list)
        out << c.id;
    return out;
}

// A Listener with a run going.
class BusyConnectionsListener : public test::FakeListener
{
public:
    // A listener that is not idle makes the model hold off settling memos, which one of the
    // settling cases relies on.
    bool isIdle() const override { return false; }
};

// Two songs, Fox with s1a and s1b and Bird with s2a, plus the loose memos l1 and l2. The method
// library() hides the base fixture's member of that name, which is why that one is written
// ModelTest::library.
class ConnectionsModelTest : public ModelTest
{
protected:
    static QList<Memo> libraryMemos()
    {
        return {memo("s1a", "Fox one", 1), memo("s1b", "Fox two", 2), memo("s2a", "Bird", 3),
                memo("l1", "loose one", 4), memo("l2", "loose two", 5)};
    }
    static SortState librarySort()
    {
        return sortOf({song("Fox", {"s1a", "s1b"}), song("Bird", {"s2a"})}, {"l1", "l2"});
    }
    // Tests pick these out by index: 0 suggests Fox for l1, 1 pairs memos across the two songs, 2
    // is a lyric pair of loose memos, 3 joins the two songs. Reordering or inserting here breaks
    // those expectations.
    static ConnectionsFile libraryConnections()
    {
        ConnectionsFile file;
        file.connections = {connection(Connection::memoToSong, "l1", "s1a", {}, songID("Fox")),
                            connection(Connection::memoToMemo, "s1b", "s2a", songID("Fox"), songID("Bird")),
                            connection(Connection::memoToMemo, "l1", "l2", {}, {}, Connection::lyric),
                            connection(Connection::songToSong, "s1a", "s2a", songID("Fox"), songID("Bird"))};
        return file;
    }
    AppModel &library()
    {
        AppModel &m = make(libraryMemos(), librarySort());
        m.relations().setConnectionsFile(libraryConnections());
        return m;
    }
    // The same library read from its folder and every memo heard, the first listen over, with
    // its connections found before anything counted as settled.
    AppModel &heardLibrary(bool busy = false)
    {
        ModelTest::library.memos = libraryMemos();
        writeState(QStringLiteral("sort.json"), librarySort());
        std::unique_ptr<test::FakeListener> listener =
            busy ? std::make_unique<BusyConnectionsListener>() : std::make_unique<test::FakeListener>();
        // Labels go in while the listener is still owned here; the pointer is moved into the
        // AppModel below and is empty afterwards.
        for (const Memo &m : ModelTest::library.memos)
            listener->keptLabels().insert(m.id, {"Guitar"});
        app = std::make_unique<AppModel>(clock, Defaults::shared(), ModelTest::library.services(), std::move(listener), std::make_unique<test::FakePlayer>(), AppStores::process());
        app->setFolder(recordings.path());
        QCoro::waitFor(app->loadLibraryAndSongs());
        app->setScreen(Screen::songs);
        Defaults::shared().setValue(QStringLiteral("firstListenFinished"), true);
        // Set after loading, so that what the load found in the folder does not replace it. The
        // settled list stays unset in this file.
        app->relations().setConnectionsFile(libraryConnections());
        return *app;
    }
    QTemporaryDir recordings;
};

TEST_F(ConnectionsModelTest, ShownListFollowsWhereTheMemosAre)
{
    AppModel &m = library();
    ConnectionsModel &c = m.relations().connections();
    const QStringList all = ids(m.relations().connectionsFile().connections);
    EXPECT_EQ(ids(c.shownConnections()), all);
    // A suggestion is read from either end of a connection: l1 gets Fox from its memo-to-song
    // entry, while s1b gets Bird and s2a gets Fox from the same memo-to-memo entry.
    EXPECT_EQ(c.suggestedSongForMemo("l1"), songID("Fox"));
    EXPECT_EQ(c.suggestedSongForMemo("s1b"), songID("Bird"));
    EXPECT_EQ(c.suggestedSongForMemo("s2a"), songID("Fox"));

    m.songs().moveMemos({"l1"}, songID("Bird")); // filed: its suggestion and the loose lyric pair go
    EXPECT_EQ(ids(c.shownConnections()), (QStringList{all[1], all[3]}));
    m.songs().moveMemos({"l1"}, SongsModel::looseIdeasID()); // back: nothing was deleted
    EXPECT_EQ(ids(c.shownConnections()), all);

    m.songs().moveMemos({"s1b"}, songID("Bird")); // both memos now in one song, or left their songs
    // Only entry 1 drops out, since s1b and s2a now share Bird. Entry 0 still points l1 at Fox,
    // which keeps s1a.
    EXPECT_EQ(ids(c.shownConnections()), (QStringList{all[0], all[2], all[3]}));
    EXPECT_EQ(ids(c.connectionsOfMemo("l1")), (QStringList{all[0], all[2]}));
}

TEST_F(ConnectionsModelTest, NotTheSameSticksOnceAndSendsTheCardOut)
{
    AppModel &m = library();
    ConnectionsModel &c = m.relations().connections();
    QSignalSpy cards(&c, &ConnectionsModel::leavingCard);
    // Copies, because answers take entries out of the list these come from.
    const Connection suggestion = m.relations().connectionsFile().connections[0];
    const Connection gone = connection(Connection::memoToMemo, "x", "y", {}, {});
    const Connection second = m.relations().connectionsFile().connections[1];
    c.notTheSame(second);
    c.notTheSame(second);
    c.notTheSame(gone);
    c.notTheSame(suggestion);
    // Ids are kept in the order answered, and the repeated answer adds no second entry. The id of
    // gone is recorded although that connection was not in the file.
    EXPECT_EQ(m.relations().connectionsFile().notTheSame, (QStringList{second.id, gone.id, suggestion.id}));
    EXPECT_EQ(m.relations().connectionsFile().connections.size(), 2);
    // Each answer sends a card, the repeat and the unknown one included. The third argument is the
    // place in the shown list: second sat at index 1, and 0 is sent for a connection that is not
    // shown.
    ASSERT_EQ(cards.size(), 4);
    EXPECT_EQ(cards[0][2].toInt(), 1);
    EXPECT_EQ(cards[1][2].toInt(), 0); // no longer shown
    EXPECT_EQ(cards[2][2].toInt(), 0);
    EXPECT_EQ(cards[3][3].toString(), "Not the same. It won't come back.");
    // Answering a memo-to-song connection also marks l1 as not belonging to Fox.
    EXPECT_TRUE(m.songs().notThisSets().value("l1").contains(songID("Fox")));
    EXPECT_TRUE(readData("connections.json").contains(second.id.toUtf8()));
}

// "Not this" on a card's suggestion answers the memo's first connection that is not
// song-to-song, and only that one; a memo-to-song answer keeps the memo out of its song without
// an undo step. With no connection behind the suggestion the mark alone is recorded, undoably.
TEST_F(ConnectionsModelTest, NotThisOnASuggestionAnswersTheMemosFirstConnection)
{
    const QList<Connection> kept = libraryConnections().connections;
    const struct
    {
        const char *name;
        bool withConnections;
        const char *memo;
        const char *song;
        QStringList answered;
        QStringList shown;
        bool markedNotThis, undoable;
    } cases[] = {
        {"its memo-to-song suggestion", true, "l1", "Fox", {kept[0].id}, {kept[1].id, kept[2].id, kept[3].id}, true, false},
        {"a memo-to-memo pair first", true, "l2", "Fox", {kept[2].id}, {kept[0].id, kept[1].id, kept[3].id}, false, false},
        {"no connection behind it", false, "l1", "Bird", {}, {}, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AppModel &m = library();
        if (!c.withConnections)
            m.relations().setConnectionsFile({});
        ConnectionsModel &connections = m.relations().connections();
        QSignalSpy cards(&connections, &ConnectionsModel::leavingCard);
        // In the second case l2 is rejected against Fox though its only connection is the lyric
        // pair with l1. That pair is answered and Fox gets no mark, so here the song passed in
        // does not decide which connection goes.
        connections.rejectSuggestion(c.memo, songID(c.song));
        EXPECT_EQ(m.relations().connectionsFile().notTheSame, c.answered);
        // l1 is in entry 0 and in the lyric pair at 2. Entry 0 comes first and is answered, so the
        // pair stays shown.
        EXPECT_EQ(ids(connections.shownConnections()), c.shown);
        EXPECT_EQ(cards.size(), c.answered.size());
        EXPECT_EQ(m.songs().notThisSets().value(c.memo).contains(songID(c.song)), c.markedNotThis);
        EXPECT_EQ(m.songs().canUndo(), c.undoable);
    }
}

TEST_F(ConnectionsModelTest, SettledListHoldsLabelledShownMemosInTextOrder)
{
    AppModel &m = library();
    // s1a has an entry with no labels and still counts as heard. s1b and l2 have no entry, and l1
    // is hidden on the next line, which leaves s1a and s2a.
    test::fake(m.listener()).keptLabels() = {{"s2a", {"Humming"}}, {"l1", {"Guitar"}}, {"s1a", {}}};
    m.songs().setHiddenIDs({"l1"});
    m.relations().connections().markConnectionsSettled();
    EXPECT_EQ(m.relations().connectionsFile().settled, (QStringList{"s1a", "s2a"}));
}

// New memos arriving with nothing settled yet: the memos from before become settled as they
// come in, so the check after the arrival keeps the connections among them, in their order,
// and adds only connections that include a new memo.
TEST_F(ConnectionsModelTest, AnArrivalKeepsTheConnectionsAmongTheMemosFromBefore)
{
    const struct
    {
        const char *name;
        bool dropped;
        bool heard; // the new memo's sound labels already kept: nothing to listen to
    } cases[] = {
        {"a new recording to hear", false, false},
        {"a dropped recording to hear", true, false},
        {"a dropped recording already heard", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AppModel &m = heardLibrary();
        const QStringList before = ids(m.relations().connectionsFile().connections);
        ModelTest::library.memos.append(memo("n1", "New one", 6));
        if (c.heard)
            test::fake(m.listener()).keptLabels().insert("n1", {"Guitar"});
        // The arrival is finished before the check starts. The earlier memos are settled during
        // it, and the check relies on that to keep their connections.
        EXPECT_EQ(QCoro::waitFor(m.refreshLibrary(false, c.dropped, false)), QStringList{"n1"});
        QCoro::waitFor(m.relations().connections().checkConnections());
        QStringList kept;
        for (const Connection &found : m.relations().connectionsFile().connections) {
            if (before.contains(found.id))
                kept << found.id;
            else
                EXPECT_TRUE(found.memoA == "n1" || found.memoB == "n1") << found.id.toStdString();
        }
        EXPECT_EQ(kept, before);
        finishDropClosingLines();
        // The app goes before its settings and data folder are cleared, so the next case starts
        // with no connections, flags or saved sort left from this one.
        app.reset();
        Defaults::shared().resetForTests();
        QDir(dataFolder()).removeRecursively();
    }
}

// The settled list is filled once, only after the first listen and while nothing listens.
TEST_F(ConnectionsModelTest, MemosFromBeforeAreSettledOnceAndOnlyWhenNothingListens)
{
    // No list and an empty list differ: without one the memos from before may still be settled,
    // while an empty one counts as filled and is left alone.
    const std::optional<QStringList> absent;
    const struct
    {
        const char *name;
        QSet<QString> except;
        std::optional<QStringList> settledBefore;
        bool busy;
        bool firstListenFinished;
        std::optional<QStringList> settled;
    } cases[] = {
        {"all but the new", {"l2"}, absent, false, true, QStringList{"l1", "s1a", "s1b", "s2a"}},
        {"no new memos", {}, absent, false, true, absent},
        {"a settled list already there, even empty", {"l2"}, QStringList{}, false, true, QStringList{}},
        {"while the Listener runs", {"l2"}, absent, true, true, absent},
        {"before the first listen is over", {"l2"}, absent, false, false, absent},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AppModel &m = heardLibrary(c.busy);
        // heardLibrary switched this on, so the case for an unfinished first listen has to set it
        // back.
        Defaults::shared().setValue(QStringLiteral("firstListenFinished"), c.firstListenFinished);
        ConnectionsFile file = m.relations().connectionsFile();
        file.settled = c.settledBefore;
        m.relations().setConnectionsFile(file);
        // Removed after the setup and before the call, so the file's presence afterwards shows
        // whether settleExistingMemos saved anything.
        QFile::remove(stateFileLocation(QStringLiteral("connections.json")));
        m.relations().connections().settleExistingMemos(c.except);
        // With l2 excepted, the other four of the five memos are settled in text order. An empty
        // except set settles nothing.
        EXPECT_EQ(m.relations().connectionsFile().settled, c.settled);
        EXPECT_EQ(dataExists(QStringLiteral("connections.json")), c.settled != c.settledBefore);
        app.reset();
        Defaults::shared().resetForTests();
        QDir(dataFolder()).removeRecursively();
    }
}

// The app closing (or a test ending) while a check waits for its turn: the check still ends,
// and neither it nor the check queued behind it touches the model that is gone (the
// sanitizer build fails here if one does).
TEST_F(ConnectionsModelTest, SortingAgainFromScratchStartsAFreshConnectionsPass)
{
    AppModel &m = heardLibrary();
    m.relations().connections().markConnectionsSettled();
    ASSERT_TRUE(m.relations().connectionsFile().settled);
    // The check goes on after this call returns, so the outcome is waited for rather than read at
    // once.
    m.sortAgainFromScratch();
    EXPECT_TRUE(test::eventually([&] { return m.relations().connectionsFile().settled.has_value(); }))
        << "the check over the new songs ends by counting the memos settled again";
    EXPECT_EQ(*m.relations().connectionsFile().settled, (QStringList{"l1", "l2", "s1a", "s1b", "s2a"}));
}

TEST_F(ConnectionsModelTest, AChecksEndAfterTheModelIsGoneTouchesNothingOfIt)
{
    AppModel &m = library();
    // Both tasks are started and held by the test without being awaited, so they outlive the model
    // they began in.
    QCoro::Task<void> running = m.relations().connections().checkConnections();
    QCoro::Task<void> queued = m.relations().connections().checkConnections();
    // Destroys the model, so the reference m is dead from here on. Waiting for the tasks then lets
    // the first one end and the queued one take its turn.
    app.reset();
    QCoro::waitFor(std::move(running));
    QCoro::waitFor(std::move(queued));
}

TEST_F(ConnectionsModelTest, HeadlinesByKind)
{
    AppModel &m = library();
    const QList<Connection> &all = m.relations().connectionsFile().connections;
    EXPECT_EQ(m.relations().connections().connectionHeadline(all[0]), "Might be Fox");
    EXPECT_EQ(m.relations().connections().connectionHeadline(all[1]), "Fox two and Bird might be the same idea");
    EXPECT_EQ(m.relations().connections().connectionHeadline(all[3]), "Fox and Bird might be the same song");
    // A memo that cannot be found gives an empty name, which leaves the double space in the
    // expected text.
    EXPECT_EQ(m.relations().connections().connectionHeadline(connection(Connection::memoToMemo, "s1a", "gone", {}, {})),
              "Fox one and  might be the same idea");
}

TEST_F(ConnectionsModelTest, InOneSongExamples)
{
    const QUuid u1 = QUuid::createUuid(), u2 = QUuid::createUuid(), loose = SongsModel::looseIdeasID();
    for (const QString &kind : {Connection::memoToSong, Connection::memoToMemo, Connection::songToSong}) {
        const Connection c = connection(kind, "a", "b", {}, {});
        // The map gives each memo's song. Both ends must be in it with the same id, and the loose
        // ideas id does not count as a song, so two loose memos are not in one song. The kind
        // makes no difference.
        EXPECT_TRUE(ConnectionsModel::inOneSong(c, {{"a", u1}, {"b", u1}}));
        EXPECT_FALSE(ConnectionsModel::inOneSong(c, {{"a", u1}, {"b", u2}}));
        EXPECT_FALSE(ConnectionsModel::inOneSong(c, {{"a", u1}}));
        EXPECT_FALSE(ConnectionsModel::inOneSong(c, {}));
        EXPECT_FALSE(ConnectionsModel::inOneSong(c, {{"a", loose}, {"b", loose}}));
    }
}

// One line of sung words, half a second apart from 2 s, each heard with the given confidence.
QList<HeardLine> sung(const QStringList &words, double confidence = 0.9)
{
    HeardLine line;
    double at = 2;
    for (const QString &w : words) {
        // The first two words run from 2.0 to 2.4 s and from 2.5 to 2.9 s, with a gap of 0.1 s
        // between them; all the words share one line.
        line.words.append(HeardWord{w, at, at + 0.4, confidence});
        at += 0.5;
    }
    return {line};
}

TEST_F(ConnectionsModelTest, SidesCarryTheSungSectionsAndSpokenWordsOfTheHeardLines)
{
    AppModel &m = library();
    const QStringList verse{"yellow", "river", "running", "through", "the", "valley", "tonight", "my", "darling"};
    test::FakeConnectionsLinks links;
    links.heard = {{"s1a", sung(verse)},
                   {"s1b", sung(verse)},
                   {"s2a", sung({"never", "again", "without", "coffee", "morning", "blues"})},
                   {"l1", sung(verse, 0.2)}};
    links.stems = true;
    // The model reads links as they are at the time of each call, so changing stems after this
    // point takes effect. Declared earlier, links also outlives the model.
    ConnectionsModel c(m.songs(), links);
    // Passes the heard lines on only when stems can be made and an empty map otherwise, which is
    // how the last checks get a side without words.
    auto side = [&](const QString &id) {
        return c.connectionSide(m.songs().memos().value(id), {}, {}, {},
                                *links.stems ? links.heard : QMap<QString, QList<HeardLine>>());
    };

    QCoro::waitFor(c.refreshSectionTable());
    EXPECT_EQ(c.sectionTable().keys(), (QStringList{"l1", "l2", "s1a", "s1b", "s2a"})) << "every memo, sung or not";
    const ConnectionEngine::Side a = side("s1a");
    ASSERT_TRUE(a.sections);
    EXPECT_EQ(*a.sections, c.sectionTable().value("s1a"));
    EXPECT_EQ(a.spoken, (QStringList{"yellow", "river", "running", "through", "the", "valley", "tonight", "darling"}))
        << "two-letter words are left out";
    EXPECT_EQ(side("l1").spoken, QStringList()) << "words heard with little confidence count nowhere";
    // Above zero is enough: the two memos carry the same nine words, while s2a shares none of them
    // and scores zero.
    EXPECT_GT(ConnectionEngine::compare(a, side("s1b"), 0.0, 0.0, false).words, 0) << "the same words sung";
    EXPECT_EQ(ConnectionEngine::compare(a, side("s2a"), 0.0, 0.0, false).words, 0);

    // Where stems cannot be made, no heard line reaches the table: the same words match nothing.
    links.stems = false;
    // The table built with stems is held until this refresh, so it must run again before the sides
    // are compared.
    QCoro::waitFor(c.refreshSectionTable());
    EXPECT_EQ(ConnectionEngine::compare(side("s1a"), side("s1b"), 0.0, 0.0, false).words, 0);
    EXPECT_EQ(side("s1a").spoken, QStringList());
}

TEST_F(ConnectionsModelTest, LinesSungInTwoMemosBecomeLyricConnectionsByWhereTheMemosSit)
{
    AppModel &m = make({memo("a1", "Ada", 1), memo("b1", "Bo", 2), memo("c1", "Cy", 3), memo("d1", "Di", 4),
                        memo("e1", "Ed", 5), memo("h1", "Hid", 6)},
                       sortOf({song("Fox", {"a1"}), song("Bird", {"d1", "e1"})}, {"b1", "c1", "h1"}));
    // Four phrases with no word in common, each sung in more than one memo: x in a1, b1 and h1, y
    // in b1 and c1, z in c1 and d1, w in d1 and e1. That would give one match or more per phrase,
    // but h1 is passed as hidden and d1 and e1 share a song, so three are left.
    const QString x = "silver rivers wander through quiet valleys", y = "burning candles flicker against winter windows",
                  z = "lonely highways stretch beyond distant mountains", w = "paper boats drifting across morning puddles";
    test::FakeConnectionsLinks links;
    links.heard = {{"a1", sung(x.split(' '))},
                   {"b1", sung((x + " " + y).split(' '))},
                   {"c1", sung((y + " " + z).split(' '))},
                   {"d1", sung((z + " " + w).split(' '))},
                   {"e1", sung(w.split(' '))},
                   {"h1", sung(x.split(' '))}};
    links.stems = true;
    ConnectionsModel c(m.songs(), links);
    auto reportLines = [] {
        return QJsonDocument::fromJson(readData("eval/lyricmatches.json")).array().size();
    };

    const QList<Connection> made = QCoro::waitFor(c.lyricConnections({"h1"}));
    struct Row
    {
        const char *id, *kind, *memoA, *memoB;
        std::optional<QUuid> songA, songB;
    };
    const Row rows[] = {
        {"lyric|a1|b1", "memoToSong", "b1", "a1", {}, songID("Fox")}, // the loose memo points at the other's song
        {"lyric|b1|c1", "memoToMemo", "b1", "c1", {}, {}},
        {"lyric|c1|d1", "memoToSong", "c1", "d1", {}, songID("Bird")},
    };
    ASSERT_EQ(made.size(), 3) << "a pair in one song and a hidden memo make none";
    for (const Row &row : rows) {
        SCOPED_TRACE(row.id);
        const auto it = std::find_if(made.cbegin(), made.cend(), [&](const Connection &k) { return k.id == row.id; });
        ASSERT_NE(it, made.cend());
        EXPECT_EQ(it->kind, row.kind);
        // The id keeps a1 before b1 while memoA is b1: the loose memo comes first in a
        // memo-to-song connection, whatever the order in its id.
        EXPECT_EQ(it->memoA, row.memoA);
        EXPECT_EQ(it->memoB, row.memoB);
        EXPECT_EQ(it->songA, row.songA);
        EXPECT_EQ(it->songB, row.songB);
        EXPECT_EQ(it->origin, std::optional<QString>("lyric"));
        EXPECT_EQ(it->score, 1.0);
    }
    const auto first = std::find_if(made.cbegin(), made.cend(), [](const Connection &k) { return k.id == "lyric|a1|b1"; });
    EXPECT_EQ(first->reasons, QStringList{"You sang '" + x + "' in both"});
    EXPECT_EQ(reportLines(), 3);
    EXPECT_EQ(log.lines().filter("Lyric matches: 3").size(), 1);

    // Linked by hand or answered "Not the same": still reported, no connection.
    links.linked.insert(MemoPair::of("c1", "b1"));
    links.stored.notTheSame = {"lyric|c1|d1"};
    const QList<Connection> again = QCoro::waitFor(c.lyricConnections({"h1"}));
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again[0].id, "lyric|a1|b1");
    EXPECT_EQ(reportLines(), 3);

    // Where stems cannot be made nothing is matched, written or logged.
    QFile::remove(stateFileLocation("eval/lyricmatches.json"));
    links.stems = false;
    EXPECT_TRUE(QCoro::waitFor(c.lyricConnections({})).isEmpty());
    EXPECT_FALSE(dataExists("eval/lyricmatches.json"));
}

TEST_F(ConnectionsModelTest, PairsLinkedByHandAreTheFairTestsPositives)
{
    QList<Memo> memos;
    QStringList ids;
    for (int k = 0; k < 6; ++k) {
        memos.append(memo(QString("m%1").arg(k), QString("Take %1").arg(k), k));
        ids.append(memos.back().id);
    }
    AppModel &m = make(memos, sortOf({song("Fox", ids)}));
    test::FakeConnectionsLinks links;
    // Links each unordered pair once: six memos give 6 * 5 / 2 = 15 pairs, the number expected
    // below.
    for (int i = 0; i < 6; ++i)
        for (int j = i + 1; j < 6; ++j)
            links.linked.insert(MemoPair::of(ids[i], ids[j]));
    links.eval = dataFolder() + "/eval";
    ConnectionsModel c(m.songs(), links, 2);
    QCoro::waitFor(c.checkConnections());
    ASSERT_TRUE(c.fairTest());
    EXPECT_EQ(c.fairTest()->linkedPairs, 15);
    // With 15 linked pairs the report no longer waits for links and asks for answers, of which the
    // fake holds none.
    EXPECT_EQ(c.fairTest()->waiting, "Waiting for 15 'Not the same' answers") << "the linked pairs are counted";
}

// A relaunch starts with the report the last run saved, as long as it reads as this version's.
TEST_F(ConnectionsModelTest, TheSavedFairTestIsTheReportAtStart)
{
    AppModel &m = library();
    FairTest::Report saved;
    saved.date = QDateTime(QDate(2026, 5, 1), QTime(9, 30), QTimeZone::utc());
    saved.waiting = QStringLiteral("Waiting for 4 linked pairs");
    saved.linkedPairs = 11;
    const QByteArray good = FairTest::encode(saved);
    // Same content as the good report with the version alone changed, so a refusal can come from
    // nothing else.
    QJsonObject older = QJsonDocument::fromJson(good).object();
    older.insert("version", 1);
    const QByteArray otherVersion = QJsonDocument(older).toJson();
    const struct
    {
        const char *name;
        std::optional<QByteArray> file;
        bool read;
    } cases[] = {
        {"the saved report", good, true},
        {"no file", std::nullopt, false},
        {"another version", otherVersion, false},
        {"not a report", QByteArray("{\"version\": 2}"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeConnectionsLinks links;
        links.eval = dataFolder() + "/eval";
        // Emptied for each case, or the good report from the first would be read in the cases
        // after it.
        QDir(links.eval).removeRecursively();
        if (c.file) {
            ASSERT_TRUE(QDir().mkpath(links.eval));
            QFile out(links.eval + "/fairtest.json");
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(*c.file);
        }
        // The file must exist by now: the report is there right after construction, with no check
        // run.
        ConnectionsModel model(m.songs(), links, 2);
        // The last case has a version and no other field. It is refused whole, giving no report
        // rather than a half-filled one.
        EXPECT_EQ(model.fairTest().has_value(), c.read);
        if (c.read) {
            EXPECT_EQ(*model.fairTest(), saved);
        }
    }
}

TEST_F(ConnectionsModelTest, TheSpreadLogComparesTheMemosOfEachSongWithinAndAcross)
{
    AppModel &m = library();
    QCoro::waitFor(m.relations().connections().logConnectionSpread());
    const QStringList lines = log.lines().filter("Connection spread: ");
    ASSERT_EQ(lines.size(), 1);
    // The within pair is s1a with s1b. The two across pairs are s2a with each of them; the loose
    // memos l1 and l2 are in no song and add none.
    EXPECT_TRUE(lines[0].contains("Connection spread: WITHIN pairs 1, melody>0 0, chords>0 0, top: 0.00 m0.00 c0.00 "
                                  "Fox one ~ Fox two ACROSS pairs 2,"))
        << lines[0].toStdString();
}

// Before any answers a melody in common counts for nothing: only sung words, key and tempo join
// memos, so a run with a shared tune and shared keys and tempi stores no connection, while the
// pair scores it worked out still reach the takes.
TEST_F(ConnectionsModelTest, ARunBeforeAnyAnswersConnectsNoTakesByTheirMelody)
{
    AppModel &m = library();
    // Hand the takes the same tune in other keys; the others get unrelated notes.
    const std::vector<MelodyNote> tune = {{62, 0.3}, {64, 0.3}, {66, 0.6}, {64, 0.3}, {62, 0.3}, {69, 0.9},
                                          {67, 0.3}, {66, 0.3}, {64, 0.6}, {62, 0.3}, {61, 0.3}, {62, 0.9}};
    // Every pitch moves by the same amount and the lengths stay, so the steps between notes are
    // kept: moved by 5, the opening 62, 64, 66 becomes 67, 69, 71.
    auto movedTune = [&](double by) {
        std::vector<MelodyNote> out = tune;
        for (MelodyNote &n : out)
            n.pitch += by;
        return out;
    };
    QMap<QString, MemoFeatures> features;
    // s1a and l1 share the tune five apart and s2a gets other notes, while s1b and l2 have no
    // entry at all.
    features["s1a"] = MemoFeatures{movedTune(0), std::nullopt};
    features["l1"] = MemoFeatures{movedTune(5), std::nullopt};
    features["s2a"] = MemoFeatures{std::vector<MelodyNote>{{60, 1}, {72, 0.2}, {61, 0.5}}, std::nullopt};
    const ConnectionsFile empty;
    test::FakeConnectionsLinks links;
    links.memoFeatures = features;
    AnalysisResult result;
    result.key = QStringLiteral("D major");
    result.bpm = 100;
    // Given to every memo, so all pairs agree in key and tempo and a difference in score would
    // have to come from the melody.
    links.everyAnalysis = result;
    links.eval = dataFolder() + "/eval";
    ConnectionsModel c(m.songs(), links, 2);
    // Both are started before either is waited for. The second joins the run in progress, so one
    // check is counted and one table is made by the end.
    auto first = c.checkConnections();
    auto joins = c.checkConnections();
    EXPECT_EQ(c.connectionChecks(), 1);
    QCoro::waitFor(first);
    QCoro::waitFor(joins);
    EXPECT_EQ(c.connectionChecks(), 0);
    EXPECT_TRUE(links.stored.connections.isEmpty());
    EXPECT_EQ(c.pairScoresRevision(), 1);
    // The takes read the same table through their pair-score interface.
    EXPECT_EQ(c.likeness().revision(), 1);
    ASSERT_FALSE(c.pairScores().isEmpty());
    for (auto it = c.pairScores().cbegin(); it != c.pairScores().cend(); ++it) {
        // A pair sharing the tune would stand out here; the same 0.15 throughout means the melody
        // added nothing.
        EXPECT_DOUBLE_EQ(it->score, 0.15) << "key and tempo alone";
        EXPECT_EQ(c.likeness().score(it.key()), (PairLikeness{it->score, it->momentA, it->momentB}));
    }
    // An unknown memo gives no score at all, not a score of zero.
    EXPECT_FALSE(c.likeness().score(MemoPair::of("s1a", "no such memo")));
    EXPECT_TRUE(QFile::exists(dataFolder() + "/eval/fairtest.json"));
    EXPECT_EQ(c.fairTest()->waiting, "Waiting for 15 linked pairs");
    (void)empty;
}

// The self-check build's evaluation run without sections leaves the table of the run before as it
// was, and the finder compares the pairs itself.
TEST_F(ConnectionsModelTest, WithoutSectionsTheRunKeepsThePairTableItHad)
{
    ActAsSelfCheckBuild selfCheck;
    AppModel &m = library();
    test::FakeConnectionsLinks links;
    AnalysisResult result;
    result.key = QStringLiteral("D major");
    result.bpm = 100;
    links.everyAnalysis = result;
    links.eval = dataFolder() + "/eval";
    ConnectionsModel c(m.songs(), links, 2);
    // An ordinary run first, so there is a table at revision 1 for the next run to keep.
    QCoro::waitFor(c.checkConnections());
    ASSERT_EQ(c.pairScoresRevision(), 1);
    const PairTable before = c.pairScores();
    ASSERT_FALSE(before.isEmpty());

    // With the analyses gone a table made anew would come out empty, so finding the old one
    // afterwards shows that it was kept and not rebuilt alike.
    links.everyAnalysis.reset();
    Defaults::shared().setLaunchArguments({"vellory", "-evalWithoutSections", "YES"});
    QCoro::waitFor(c.checkConnections());
    // Cleared at once, so the third check runs with sections again and the argument does not reach
    // later tests.
    Defaults::shared().setLaunchArguments({});
    EXPECT_EQ(c.pairScoresRevision(), 1);
    EXPECT_EQ(c.pairScores(), before);
    EXPECT_EQ(c.fairTest()->waiting, "Waiting for 15 linked pairs") << "the rest of the run still ran";

    QCoro::waitFor(c.checkConnections());
    // The revision moves on with the new table, even though that table is empty.
    EXPECT_EQ(c.pairScoresRevision(), 2);
    EXPECT_TRUE(c.pairScores().isEmpty()) << "switched off again, the table is made anew";
}

} // namespace
} // namespace vellory::testing
