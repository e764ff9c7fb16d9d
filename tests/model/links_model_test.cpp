/*
 * Builds a small library of memos and songs, joins memos through the relations model, and compares
 * what results: songs and loose memos, recorded link groups, toast, log lines and the files in the
 * data folder. State files that a test prepares are written before library() is called, because
 * the app takes them in as it is made. Links are checked both in memory and as decoded from
 * links.json, so that a change that is shown but never saved is noticed. Undo is reached through
 * the toast's token for links and through the big change card for merges.
 */
#include "model/connections/connections_model.h"
#include "model/memolist/memo_list_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/relations/relations_model.h"
#include "model/connections/links_model.h"
#include "model/tidy/tidy_model.h"
#include "model_fixture.h"
#include "platform/clock.h"
#include "store/state_file.h"

#include <QDir>

namespace vellory::testing {
namespace {

// The ids are derived from the names, so these must stay the same names that library() gives its
// songs; otherwise connections and merge questions would point at no song.
const QUuid kVelvet = songID("Velvet Sky");
const QUuid kW = songID("W");

// "Velvet Sky" b1-b3, W (w1 and, when asked, w2 and w3), Loose ideas l1-l3. Dates follow
// the minutes given, so the link order is known.
class LinksTest : public ModelTest
{
protected:
    // With bigW false, W has one memo against three in Velvet Sky, and w2Minute has no effect.
    // With bigW true both have three, so size cannot decide where a link goes and memo age does:
    // b1 is at minute 10, so w2 at minute 5 is the older and at 20 the younger.
    AppModel &library(bool bigW = false, int w2Minute = 20)
    {
        QList<Memo> memos = {memo("b1", "Velvet Sky", 10), memo("b2", "Velvet Sky 2", 11), memo("b3", "Velvet Sky 3", 12),
                             memo("w1", "Walk", 1),        memo("l1", "Paper Fox Go", 30), memo("l2", "Paper Fox Go 2", 31),
                             memo("l3", "Thing", 32)};
        QStringList w = {"w1"};
        if (bigW) {
            memos << memo("w2", "Walk 2", w2Minute) << memo("w3", "Walk 3", 3);
            w << "w2" << "w3";
        }
        Song velvet = song("Velvet Sky", {"b1", "b2", "b3"});
        velvet.keys = {"velvet"};
        Song other = song("W", w);
        other.keys = {"walk"};
        AppModel &m = make(memos, sortOf({velvet, other}, {"l1", "l2", "l3"}));
        EXPECT_EQ(m.songs().state().songs.size(), 2);
        return m;
    }

    // Names and memo ids in the order the state holds them. Comparisons against this list
    // therefore also check the order of songs and the order of memos inside each song.
    QList<std::pair<QString, QStringList>> songs() const
    {
        QList<std::pair<QString, QStringList>> out;
        for (const Song &s : app->songs().state().songs)
            out.append({s.name, s.memoIDs});
        return out;
    }

    // The id is made from the kind, the memo and the song only. memoB is b1 even when the song is
    // W, and does not enter the id, so two connections of one memo to different songs stay
    // distinct.
    static Connection memoToSong(const QString &memoID, const QUuid &song, double score = 0.6)
    {
        Connection c;
        c.kind = Connection::memoToSong;
        c.memoA = memoID;
        c.memoB = "b1";
        c.songB = song;
        c.score = score;
        c.id = Connection::makeID(c.kind, memoID, Connection::songKey(song));
        return c;
    }
};

// Starts with a group already on file, so that the undo has to take out only the new group and
// bring links.json back to exactly its earlier content, rather than leave an empty file.
TEST_F(LinksTest, TwoLooseMemosMakeANamedSongUntilUndone)
{
    LinksFile before;
    before.groups = {LinkGroup{QUuid::createUuid(), {"b1", "b2", "b3"}, minute(0), std::nullopt}};
    writeState("links.json", before);
    AppModel &m = library();
    m.memoListArea().setTicking(true);
    EXPECT_EQ(m.relations().linkPlanLabel({"l1", "l2"}), (LinkButton{"Make a Song", true}));

    // The ids are given younger first on purpose: l1 is at minute 30 and l2 at 31, and both the
    // song and the group must list l1 first.
    m.relations().linkMemos({"l2", "l1"});
    ASSERT_EQ(songs().size(), 3);
    EXPECT_EQ(songs()[2], (std::pair<QString, QStringList>{"Paper Fox Go", {"l1", "l2"}}));
    EXPECT_TRUE(m.songs().state().songs[2].keys.isEmpty());
    EXPECT_EQ(m.songs().state().looseIDs, QStringList{"l3"});
    EXPECT_EQ(m.cornerCards().toast(), "New song: Paper Fox Go.");
    ASSERT_TRUE(m.connectionsUI().toastAction());
    EXPECT_EQ(m.connectionsUI().toastAction()->songID, m.songs().state().songs[2].id);
    EXPECT_FALSE(m.memoListArea().ticking());
    // Pairs are counted over all groups: b1, b2 and b3 make three pairs and l1 with l2 makes one,
    // hence 4.
    EXPECT_TRUE(log.contains("Joined 2 memos: newSong. Pairs kept: 4"));

    ASSERT_EQ(m.relations().links().groups.size(), 2);
    const LinkGroup &made = m.relations().links().groups[1];
    EXPECT_EQ(made.memos, (QStringList{"l1", "l2"}));
    EXPECT_EQ(made.date, clock.now());
    ASSERT_TRUE(made.changes);
    EXPECT_EQ(made.changes->at(0).kind, LinkChange::Kind::newSong);
    EXPECT_EQ(decodeStateJson<LinksFile>(readData("links.json")).value(), m.relations().links());

    // The undo is checked last, since it removes the group that `made` refers to.
    m.cornerCards().undoFromToast(*m.connectionsUI().toastAction()->token);
    EXPECT_EQ(songs().size(), 2);
    EXPECT_EQ(m.relations().links(), before);
    EXPECT_EQ(decodeStateJson<LinksFile>(readData("links.json")).value(), before);
}

// Time moves only through the fixture's clock, so the limit is tested to the millisecond: the
// toast is still there at 5999 and gone at 6000, and its action goes with its text.
TEST_F(LinksTest, TheToastGoesAfterSixSeconds)
{
    AppModel &m = library();
    m.relations().linkMemos({"l1", "b1"});
    EXPECT_EQ(m.cornerCards().toast(), "Added to Velvet Sky.");
    clock.advance(5999);
    EXPECT_TRUE(m.connectionsUI().toastAction());
    clock.advance(1);
    EXPECT_FALSE(m.connectionsUI().toastAction());
    EXPECT_FALSE(m.cornerCards().toast());
}

// The larger song takes the memos, whatever their age: w1 at minute 1 is older than b1, yet goes
// to Velvet Sky, which has three memos against one. Only between songs of equal size does the
// older memo's song win. A song left without memos disappears.
TEST_F(LinksTest, WhereTheMemosGo)
{
    struct Case
    {
        const char *name;
        bool bigW;
        int w2Minute;
        QSet<QString> ids;
        QString words;
        QList<std::pair<QString, QStringList>> after;
        QString toast;
    };
    // Memos that arrive are put after those already in the song, which keep their order: b1
    // follows w3 although w3 is at minute 3 and w2 at 5. Among the arrivals the older goes first,
    // so w1 (minute 1) precedes l3 (minute 32) in the last case.
    const Case cases[] = {
        {"a loose memo joins", false, 0, {"l1", "b1"}, "Add to Velvet Sky",
         {{"Velvet Sky", {"b1", "b2", "b3", "l1"}}, {"W", {"w1"}}}, "Added to Velvet Sky."},
        {"a song's only memo moves and the song goes", false, 0, {"w1", "b1"}, "Add to Velvet Sky",
         {{"Velvet Sky", {"b1", "b2", "b3", "w1"}}}, "Added to Velvet Sky."},
        {"equal songs: the older memo's song", true, 5, {"w2", "b1"}, "Add to W",
         {{"Velvet Sky", {"b2", "b3"}}, {"W", {"w1", "w2", "w3", "b1"}}}, "Added to W."},
        {"equal songs: the older memo's song, the other way", true, 20, {"w2", "b1"}, "Add to Velvet Sky",
         {{"Velvet Sky", {"b1", "b2", "b3", "w2"}}, {"W", {"w1", "w3"}}}, "Added to Velvet Sky."},
        {"loose and two songs", false, 0, {"l3", "w1", "b2"}, "Add to Velvet Sky",
         {{"Velvet Sky", {"b1", "b2", "b3", "w1", "l3"}}}, "Added to Velvet Sky."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppModel &m = library(c.bigW, c.w2Minute);
        EXPECT_EQ(m.relations().linkPlanLabel(c.ids), (LinkButton{c.words, true}));
        m.relations().linkMemos(c.ids);
        EXPECT_EQ(songs(), c.after);
        // Moving a memo by a link leaves the song's keys alone, even when W vanishes with its key
        // "walk". Only the merge in MergeQuestion brings keys along.
        EXPECT_EQ(m.songs().state().songs[0].keys, QStringList{"velvet"});
        EXPECT_EQ(m.cornerCards().toast(), c.toast);
        // Each case needs a library and data folder without the links of the case before. The loop
        // ends on SetUp because gtest runs TearDown once more after the test body.
        TearDown();
        SetUp();
    }
}

// In turn: two memos already in one song, a single memo, one known memo with an unknown id, and no
// memos. A refused link must leave no trace at all: no undo step, no toast, no log line and no
// links.json.
TEST_F(LinksTest, NothingHappensForLinksThatCannotBe)
{
    const QSet<QString> cases[] = {{"b1", "b2"}, {"l1"}, {"l1", "ghost"}, {}};
    for (const QSet<QString> &ids : cases) {
        AppModel &m = library();
        const SortState before = m.songs().state();
        const qsizetype steps = m.songs().undoStack().size();
        EXPECT_EQ(m.relations().linkPlanLabel(ids), (LinkButton{"Make a Song", false}));
        m.relations().linkMemos(ids);
        EXPECT_EQ(m.songs().state(), before);
        EXPECT_EQ(m.songs().undoStack().size(), steps);
        EXPECT_TRUE(m.relations().links().groups.isEmpty());
        EXPECT_FALSE(m.cornerCards().toast());
        EXPECT_FALSE(dataExists("links.json"));
        EXPECT_TRUE(log.lines().filter("Joined").isEmpty());
        TearDown();
        SetUp();
    }
}

// Groups are absorbed only if they hold one of the memos being linked, here l1 or l2. The
// neighbour shares just b3 with the absorbed group, so it stays as it is: absorbing does not
// spread from group to group. Earlier changes are carried over ahead of the new one, and the
// file's version 2 survives the rewrite.
TEST_F(LinksTest, ANewGroupAbsorbsTheGroupsItTouches)
{
    LinkChange earlier;
    earlier.kind = LinkChange::Kind::joined;
    earlier.song = kVelvet;
    LinksFile file;
    file.version = 2;
    const LinkGroup touched{QUuid::createUuid(), {"b3", "l1"}, minute(0), QList<LinkChange>{earlier}};
    const LinkGroup neighbour{QUuid::createUuid(), {"b3", "w1"}, minute(0), std::nullopt};
    const LinkGroup gone{QUuid::createUuid(), {"l2", "removed"}, minute(0), std::nullopt};
    file.groups = {touched, neighbour, gone};
    writeState("links.json", file);
    AppModel &m = library();
    EXPECT_TRUE(m.relations().linksHoldAny({"w1", "nobody"}));
    EXPECT_FALSE(m.relations().linksHoldAny({"nobody"}));

    m.relations().linkMemos({"l1", "l2"});
    EXPECT_EQ(m.relations().links().version, 2);
    ASSERT_EQ(m.relations().links().groups.size(), 2);
    EXPECT_EQ(m.relations().links().groups[0], neighbour);
    const LinkGroup &made = m.relations().links().groups[1];
    EXPECT_EQ(made.memos, (QStringList{"b3", "l1", "l2"})); // oldest first, the removed memo gone
    ASSERT_TRUE(made.changes);
    ASSERT_EQ(made.changes->size(), 2);
    EXPECT_EQ(made.changes->at(0), earlier);
    EXPECT_EQ(made.changes->at(1).kind, LinkChange::Kind::newSong);
    EXPECT_TRUE(readData("links.json").contains("\"version\": 2"));
}

// Linking from a card takes its connection out of the file and keeps it among the leaving cards.
// Undo puts it back in its old place, after `other`, unless its id has since been added to
// notTheSame: an answer given meanwhile outweighs the undo.
TEST_F(LinksTest, TheCardsConnectionComesBackWithUndoUnlessAnsweredMeanwhile)
{
    for (const bool answered : {false, true}) {
        SCOPED_TRACE(answered ? "answered Not the same" : "not answered");
        AppModel &m = library();
        const Connection other = memoToSong("l3", kW);
        const Connection card = memoToSong("l1", kVelvet);
        ConnectionsFile file;
        file.connections = {other, card};
        m.relations().setConnectionsFile(file);
        ASSERT_EQ(m.relations().connections().shownConnections().size(), 2);

        m.relations().linkMemos({"l1", "b1"}, card);
        EXPECT_EQ(m.relations().connectionsFile().connections, QList<Connection>{other});
        EXPECT_EQ(readConnectionsFile(readData("connections.json"), {}).connections, QList<Connection>{other});
        ASSERT_EQ(m.connectionsUI().leaving().size(), 1);
        EXPECT_EQ(m.connectionsUI().leaving()[0].id, card.id);
        // The position among the shown connections, counted from 0: `other` is at 0 and the card
        // was at 1.
        EXPECT_EQ(m.connectionsUI().leaving()[0].index, 1);
        EXPECT_EQ(m.connectionsUI().leaving()[0].message, "Added to Velvet Sky.");

        if (answered) {
            ConnectionsFile f = m.relations().connectionsFile();
            f.notTheSame << card.id;
            m.relations().setConnectionsFile(f);
        }
        m.cornerCards().undoFromToast(*m.connectionsUI().toastAction()->token);
        const QList<Connection> expected = answered ? QList<Connection>{other} : QList<Connection>{other, card};
        EXPECT_EQ(m.relations().connectionsFile().connections, expected);
        EXPECT_EQ(readConnectionsFile(readData("connections.json"), {}).connections, m.relations().connectionsFile().connections);
        EXPECT_TRUE(m.connectionsUI().leaving().isEmpty());
        TearDown();
        SetUp();
    }
}

// Either answer uses up the pending question, which is why it is set again before the second one.
// Refusing changes no song; agreeing moves W's memo into Velvet Sky and W goes.
TEST_F(LinksTest, MergeQuestion)
{
    AppModel &m = library();
    m.relations().answerMergeQuestion(true); // none pending: nothing
    EXPECT_EQ(songs().size(), 2);

    const MergeQuestion question{{"w1", "b1"}, {kW}, kVelvet, std::nullopt, {"W"}, "Velvet Sky"};
    m.connectionsUI().setMergeQuestion(question);
    m.relations().answerMergeQuestion(false);
    EXPECT_FALSE(m.connectionsUI().mergeQuestion());
    EXPECT_EQ(songs().size(), 2);

    m.connectionsUI().setMergeQuestion(question);
    m.relations().answerMergeQuestion(true);
    EXPECT_FALSE(m.connectionsUI().mergeQuestion());
    EXPECT_EQ(songs(), (QList<std::pair<QString, QStringList>>{{"Velvet Sky", {"b1", "b2", "b3", "w1"}}}));
    EXPECT_EQ(m.songs().state().songs[0].keys, (QStringList{"velvet", "walk"}));
    const auto card = m.tidyModel().bigChangeCards().current();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->text, "Songs combined.");
    // The change keeps the target's keys from before and the whole merged song, which is what
    // would otherwise be lost, as the target now has both songs' keys.
    const LinkChange &change = m.relations().links().groups[0].changes->at(0);
    EXPECT_EQ(change.kind, LinkChange::Kind::merged);
    EXPECT_EQ(change.keysBefore, QStringList{"velvet"});
    ASSERT_EQ(change.mergedSongs.size(), 1);
    EXPECT_EQ(change.mergedSongs[0].name, "W");
    EXPECT_TRUE(log.contains("Joined 2 memos: merged. Pairs kept: 1"));

    // Kept to the end because `change` refers into the groups, which this empties.
    m.tidyModel().undoFromCard();
    EXPECT_EQ(songs().size(), 2);
    EXPECT_TRUE(m.relations().links().groups.isEmpty());
}

// The plan is handed over directly, with a fresh id that no song has. The group is then recorded
// without changes, since no song was altered.
TEST_F(LinksTest, ALinkWhoseSongIsGoneIsStillRecorded)
{
    AppModel &m = library();
    const SortState before = m.songs().state();
    const LinkOutcome outcome =
        m.relations().linksModel().applyLinkPlan(LinkPlan::join(QUuid::createUuid()), {"l1", "b1"}, std::nullopt);
    EXPECT_EQ(outcome.kind, LinkChange::Kind::linked);
    EXPECT_EQ(outcome.message(), "Together in .");
    EXPECT_EQ(m.cornerCards().toast(), "Together in .");
    EXPECT_EQ(m.songs().state(), before);
    ASSERT_EQ(m.relations().links().groups.size(), 1);
    EXPECT_FALSE(m.relations().links().groups[0].changes);
}

// The second case is well-formed JSON with a change kind that is not known. One such entry makes
// the whole file unreadable, not just its group: the file is set aside under a new name, and the
// next link starts a fresh one at version 1.
TEST_F(LinksTest, LinksFileAtStart)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool setAside;
    } cases[] = {
        {"does not decode", "{not json", true},
        {"unknown kind",
         R"({"version": 1, "groups": [{"id": "6F1B2C3D-0000-4000-8000-000000000001", "memos": ["l1", "b1"], "date": 1,
             "changes": [{"kind": "split", "movedFromLoose": [], "mergedSongs": []}]}]})",
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeData("links.json", c.bytes);
        AppModel &m = library();
        EXPECT_TRUE(m.relations().links().groups.isEmpty());
        EXPECT_EQ(m.relations().links().version, 1);
        EXPECT_EQ(QDir(dataFolder()).entryList({"links.json.unreadable-*"}).size(), 1);
        m.relations().linkMemos({"l1", "l2"});
        const LinksFile written = decodeStateJson<LinksFile>(readData("links.json")).value();
        EXPECT_EQ(written.version, 1);
        EXPECT_EQ(written.groups.size(), 1);
        TearDown();
        SetUp();
    }
}

TEST_F(LinksTest, AFailedSaveIsLoggedAndTheLinkStands)
{
    // A folder where the file should go, which cannot be set aside: every set-aside name is taken
    // (the dated one, then "-2" to "-1000").
    QDir().mkpath(stateFileLocation("links.json"));
    // The dated name depends on the clock, so the folders block the set-aside only while the clock
    // gives the same name when it is tried.
    const QString dated = setAsideName("links.json", Clock::shared().now());
    QDir().mkpath(stateFileLocation(dated));
    for (int n = 2; n <= 1000; ++n)
        QDir().mkpath(stateFileLocation(dated + "-" + QString::number(n)));
    AppModel &m = library();
    m.relations().linkMemos({"l1", "l2"});
    // The failed save is not rolled back: the group and the new third song remain in memory.
    EXPECT_EQ(m.relations().links().groups.size(), 1);
    EXPECT_EQ(songs().size(), 3);
    const QStringList lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(),
                            [](const QString &l) { return l.startsWith("Could not save links.json: "); }))
        << lines.join("\n").toStdString();
}

} // namespace
} // namespace vellory::testing
