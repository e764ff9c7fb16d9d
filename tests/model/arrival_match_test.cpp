// Which song a newly arrived memo goes with: its name, its sound, when it was recorded, and
// what was playing here at the time.
#include "model/arrivals/arrival_match.h"
#include "model/arrivals/arrivals_model.h"
#include "model/play_log.h"
#include "model_fixture.h"
#include "songs/name_words.h"
#include "model/relations/relations_model.h"

namespace vellory::testing {
namespace {

// Checks how one song, or none, is picked for a memo that has just come in. The first tests call
// the free functions on bare dates around T, and NameWords::songInTitle on bare titles. The later
// ones put an app model behind the question, hand it connections, refusals or plays, and read the
// answer from matchArrival or matchByPlayLog. Where dates, plays or names point at two songs
// alike, no song is expected; with equal sound scores the first one listed wins.
const QDateTime T = minute(10'000);

// A song counts when it has at least two memos and one of them lies no more than 3600 s from the
// given time, before or after it. Exactly one song must count, or the answer is none.
TEST(ArrivalEvidence, RecordedNearTheTakesOfOneSong)
{
    const QUuid A = songID("A"), B = songID("B"), C = songID("C"), D = songID("D");
    // Seen from T, A has a take 1800 s before and counts. B's nearest is 18000 s off, and C's is
    // 1200 s off but is C's only memo. So abc gives A.
    const SongDates abc = {{A, {T.addSecs(-1800), T.addSecs(-120000)}},
                           {B, {T.addSecs(-18000), T.addSecs(-24000)}},
                           {C, {T.addSecs(1200)}}};
    SongDates abcd = abc;
    // D has takes 600 s and 900 s after T, so A and D both count and the answer becomes none.
    abcd.append({D, {T.addSecs(600), T.addSecs(900)}});
    struct Case
    {
        const char *name;
        SongDates songs;
        // When the arrival was recorded. At T - 12000 the nearest take is B's, still 6000 s away,
        // so that row expects none.
        QDateTime at;
        std::optional<QUuid> song;
    } cases[] = {
        {"one song within the hour", abc, T, A},
        {"two songs within the hour", abcd, T, std::nullopt},
        {"a song with one memo never counts", {{C, {T.addSecs(1200)}}}, T.addSecs(1260), std::nullopt},
        {"none near", abc, T.addSecs(-12000), std::nullopt},
        {"exactly 3600 s away", {{A, {T.addSecs(3600), T.addSecs(90000)}}}, T, A},
        {"3601 s away", {{A, {T.addSecs(-3601), T.addSecs(90000)}}}, T, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(songRecordedNear(c.at, c.songs), c.song) << c.name;
}

// The window runs from 1800 s before the start to the end of the recording, both ends included.
// For a length of 20 a play at T + 20 counts and one at T + 21 does not. Two plays of the same
// song still name one song.
TEST(ArrivalEvidence, PlayingHereWhileItWasRecorded)
{
    const QUuid A = songID("A"), B = songID("B");
    struct Case
    {
        const char *name;
        SongPlays plays;
        // In seconds. Neither a negative length nor NaN may stretch the window past the start, so
        // a play one second after T stays outside in both rows.
        double length;
        std::optional<QUuid> song;
    } cases[] = {
        {"one song in the half hour before", {{A, T.addSecs(-600)}, {A, T.addSecs(-1500)}, {B, T.addSecs(-5400)}}, 20, A},
        {"two songs", {{A, T.addSecs(-600)}, {B, T.addSecs(-720)}}, 20, std::nullopt},
        {"too long before", {{A, T.addSecs(-2700)}}, 20, std::nullopt},
        {"exactly half an hour before", {{A, T.addSecs(-1800)}}, 20, A},
        {"exactly at the end", {{A, T.addSecs(20)}}, 20, A},
        {"after the end", {{A, T.addSecs(21)}}, 20, std::nullopt},
        {"a negative length counts as 0", {{A, T.addSecs(1)}}, -5, std::nullopt},
        {"no length", {{A, T.addSecs(1)}}, std::nan(""), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(songPlayingDuring(T, c.plays, c.length), c.song) << c.name;
}

// Puts one fresh arrival into a small library. Connections are built by hand with link(), so a row
// can set a score to the third decimal and test both sides of a limit.
class ArrivalMatchTest : public ModelTest
{
protected:
    // Songs over memos "s<i>" titled by `titles` ("Name|key" gives the song a key word); the
    // arrival `memo` waits in Loose ideas.
    AppModel &library(const QList<std::pair<QString, QStringList>> &songs, const Memo &arrival)
    {
        QList<Memo> memos{arrival};
        QList<Song> list;
        // Counts on through all the songs, so a memo's id depends on the songs listed before it:
        // after Harbour with one title, the first memo of Other is s1.
        int n = 0;
        for (const auto &[name, titles] : songs) {
            QStringList ids;
            for (const QString &title : titles) {
                const QString id = QStringLiteral("s%1").arg(n++);
                // 60 * 24 * 5 is five days in minutes: s0, s1 and s2 sit at 0, 7200 and 14400, so
                // no two takes fall within the same hour.
                memos.append(memo(id, title, n * 60 * 24 * 5));
                ids.append(id);
            }
            // "Harbour|sketch" gives the name Harbour and the key sketch. A name without the bar
            // splits into one part, and the song's keys are left alone.
            const QStringList nameAndKey = name.split('|');
            list.append(song(nameAndKey[0], ids));
            if (nameAndKey.size() > 1)
                list.last().keys = {nameAndKey[1]};
        }
        AppModel &m = make(memos, sortOf(list, {arrival.id}));
        // Lying in Loose ideas is not enough: the play log answers only for a memo that has an
        // arrival record.
        m.newMemos().markArrived({arrival.id}, clock.now());
        return m;
    }

    // In a memo-to-song link from the arrival, songA stays empty because the memo is in no song
    // yet, and songB is the song it sounds like.
    static Connection link(const QString &kind, const QString &a, const QString &b, std::optional<QUuid> songA,
                           std::optional<QUuid> songB, double score)
    {
        Connection c;
        c.kind = kind;
        c.memoA = a;
        c.memoB = b;
        c.songA = songA;
        c.songB = songB;
        c.score = score;
        return c;
    }
};

// Names match as whole words in either case, parted by a space, an underscore or a capital:
// "KeepFalling" holds Keep Falling, but "Keeper" does not hold Keep. The longer name wins over a
// shorter one inside it. "New song" gives nothing even though a song is called that.
TEST_F(ArrivalMatchTest, SongNamesInTheTitle)
{
    const QList<std::pair<QUuid, QString>> songs = {
        {songID("A"), "Keep Falling"}, {songID("B"), "Keep"}, {songID("C"), "New song"}};
    struct Case
    {
        const char *title;
        std::optional<QUuid> song;
    } cases[] = {
        {"Keep Falling bridge idea", songID("A")}, {"keep_falling-verse2", songID("A")},
        {"KeepFalling chorus", songID("A")},      {"Keep it simple", songID("B")},
        {"Keeper", std::nullopt},                 {"New song idea", std::nullopt},
        {"14 Maple Ave", std::nullopt},           {"\U0001F525\U0001F525", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NameWords::songInTitle(c.title, songs), c.song) << c.title;
    // Two songs with the same name cannot be told apart by a title, so neither is chosen.
    const QList<std::pair<QUuid, QString>> twins = {{songID("K1"), "Keep"}, {songID("K2"), "Keep"}};
    EXPECT_EQ(NameWords::songInTitle("Keep it simple", twins), std::nullopt);
    // Three songs are now called Keep, but Keep Falling is still A's alone, and the longer name
    // settles it before the tie matters.
    EXPECT_EQ(NameWords::songInTitle("Keep Falling now", twins + songs), songID("A"));
    // A two-letter name is no match even when it stands as a whole word.
    EXPECT_EQ(NameWords::songInTitle("Go home", {{songID("G"), "Go"}}), std::nullopt);
    // Half of a surrogate pair, which is no character on its own. The broken title must be taken
    // without trouble and gives no song, although Keep follows directly.
    const QString lone = QString(QChar(0xD800)) + QStringLiteral("Keep");
    EXPECT_EQ(NameWords::songInTitle(lone, songs), std::nullopt);
    EXPECT_EQ(NameWords::songInTitle(QString(10'000, QLatin1Char('k')), songs), std::nullopt);
}

TEST_F(ArrivalMatchTest, EvidenceInOrderNameSoundPlaysThenAWeakName)
{
    const QUuid harbour = songID("Harbour"), maple = songID("Maple");
    const QString memoToSong = Connection::memoToSong, memoToMemo = Connection::memoToMemo;
    struct Case
    {
        const char *name;
        QString title;
        // The titles decide how much a name is worth. "Idea" is in three of three titles of its
        // song, so it is only medium; in two of four it is strong. Three other memos titled
        // "Sketch idea" make that title a recurring one, and the key sketch then says nothing
        // about Harbour; with one other memo it still does.
        QList<std::pair<QString, QStringList>> songs;
        QList<Connection> links;
        bool ready;
        QString summary;
        std::optional<QUuid> song;
    } cases[] = {
        {"a name beats any sound", "Harbour bridge", {{"Harbour", {"Harbour 1"}}, {"Maple", {"x"}}},
         {link(memoToSong, "new", "s0", std::nullopt, maple, 0.99)}, true, "strong (its name)", harbour},
        {"sound at 0.692 is strong", "Untitled hum", {{"Harbour", {"a"}}},
         {link(memoToSong, "new", "s0", std::nullopt, harbour, 0.692)}, true, "strong (its sound)", harbour},
        {"sound at 0.691 is medium", "Untitled hum", {{"Harbour", {"a"}}},
         {link(memoToSong, "new", "s0", std::nullopt, harbour, 0.691)}, true, "medium (its sound)", harbour},
        {"equal scores: the first listed wins", "Untitled hum", {{"Harbour", {"a"}}, {"Maple", {"b"}}},
         {link(memoToSong, "new", "s0", std::nullopt, maple, 0.8), link(memoToSong, "new", "s0", std::nullopt, harbour, 0.8)},
         true, "strong (its sound)", maple},
        // Only memo-to-song connections are shown for a memo waiting in Loose ideas.
        {"a memo pair is not shown while the arrival is loose", "Untitled hum", {{"Harbour", {"a"}}},
         {link(memoToMemo, "s0", "new", harbour, SongsModel::looseIdeasID(), 0.9)}, true, "weak", std::nullopt},
        {"a pair with a loose memo gives nothing", "Untitled hum", {{"Harbour", {"a"}}},
         {link(memoToMemo, "new", "x", std::nullopt, SongsModel::looseIdeasID(), 0.9)}, true, "weak", std::nullopt},
        {"a song-to-song link gives nothing", "Untitled hum", {{"Harbour", {"a"}}},
         {link(Connection::songToSong, "new", "", harbour, maple, 0.9)}, true, "weak", std::nullopt},
        {"sound before connections are ready", "Untitled hum", {{"Harbour", {"a"}}},
         {link(memoToSong, "new", "s0", std::nullopt, harbour, 0.9)}, false, "weak", std::nullopt},
        {"a title common in the song", "Idea 4", {{"Idea", {"Idea 1", "Idea 2", "Idea 3"}}}, {}, true,
         "medium (its name)", songID("Idea")},
        {"a title that is not common enough", "Idea 4", {{"Idea", {"Idea 1", "Idea 2", "Chorus take", "Verse"}}}, {},
         true, "strong (its name)", songID("Idea")},
        {"a recurring title is no evidence", "Sketch idea 4",
         {{"Harbour|sketch", {"a"}}, {"Other", {"Sketch idea 1", "Sketch idea 2", "Sketch idea 3"}}}, {}, true,
         "weak", std::nullopt},
        {"a title two memos share is evidence", "Sketch idea 4",
         {{"Harbour|sketch", {"a"}}, {"Other", {"Sketch idea 1"}}}, {}, true, "strong (its name)", harbour},
        {"an emoji title", "\U0001F525\U0001F525", {{"Harbour", {"a"}}}, {}, true, "weak", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppModel &m = library(c.songs, memo("new", c.title, 0));
        ConnectionsFile file;
        file.connections = c.links;
        m.relations().setConnectionsFile(file);
        // Connections count only once they are marked ready: with false, a score of 0.9 leaves the
        // answer as weak as no link at all.
        m.relations().setConnectionsReady(c.ready);
        const ArrivalMatch match = m.arrivals().matchArrival(m.songs().memos().value("new"));
        EXPECT_EQ(match.summary(), c.summary);
        EXPECT_EQ(match.song, c.song);
        // The model goes before its state files, so the next case starts from an empty folder. The
        // reference m must not be used after this.
        app.reset();
        QDir(dataFolder()).removeRecursively();
    }
}

TEST_F(ArrivalMatchTest, RefusedSongsAndHandNamesAndThePlayLog)
{
    Memo arrival = memo("new", "Sketch 9", 0, 20);
    AppModel &m = library({{"Sketch", {"Sketch 1", "Sketch 2", "Sketch 3"}}, {"Maple", {"m1", "m2"}}}, arrival);
    // Taken once and used throughout: the answers below change because the model's refusals and
    // plays change, while this memo stays the same.
    const Memo held = m.songs().memos().value("new");
    // "sketch" is a song's name: the recurring title does not hide it.
    EXPECT_EQ(m.arrivals().matchArrival(held).summary(), "medium (its name)");
    EXPECT_EQ(m.arrivals().nameHintSong(held), songID("Sketch"));

    // The refusal belongs to this memo and this song. Sketch was the only candidate, so the answer
    // drops to weak.
    m.songs().markNotThisSong("new", songID("Sketch"), false);
    EXPECT_EQ(m.arrivals().matchArrival(held).summary(), "weak") << "a refused song is never the answer";

    // Ten minutes before the arrival began, well inside the half hour, and Maple is the only song
    // played.
    m.arrivals().playLog().add(songID("Maple"), held.date.addSecs(-600));
    EXPECT_EQ(m.arrivals().matchArrival(held).summary(), "medium (recorded while it was playing here)");
    EXPECT_EQ(m.arrivals().nameHintSong(held), std::nullopt);

    NewMemos fresh; // a memo without an arrival record gets nothing from the log
    EXPECT_FALSE(fresh.hasArrival("other"));
    // It has the same minute and length as the arrival, so the Maple play falls in its window too.
    // Only the missing arrival record keeps the answer at none.
    Memo stranger = memo("other", "Nothing", 0, 20);
    EXPECT_EQ(m.arrivals().matchByPlayLog(stranger), std::nullopt);
    EXPECT_EQ(m.arrivals().matchByPlayLog(m.songs().memos().value("s0")), std::nullopt) << "already in a song";
}

TEST_F(ArrivalMatchTest, AMemoNamedByHandIsNeverHeldBackAsARecurringTitle)
{
    AppModel &m = library({{"Harbour|sketch", {"a"}}, {"Other", {"Sketch idea 1", "Sketch idea 2", "Sketch idea 3"}}},
                          memo("new", "Sketch idea 4"));
    EXPECT_EQ(m.arrivals().matchArrival(m.songs().memos().value("new")).summary(), "weak");
    // The key sketch is still in the new title, so Harbour can be found again. What changes is
    // that the memo now counts as named by hand.
    m.songs().renameMemo("new", "Sketch idea four");
    ASSERT_TRUE(m.songs().handNamed().contains("new"));
    EXPECT_EQ(m.arrivals().matchArrival(m.songs().memos().value("new")).summary(), "strong (its name)");
}

TEST_F(ArrivalMatchTest, RecordedWithASongsTakesGoesFirstInThePlayLog)
{
    // The arrival is at minute 100 and take a at minute 90, ten minutes apart. Take b is a month
    // off, but it gives Harbour the second memo it needs to count.
    AppModel &m = make({memo("new", "Hum", 100), memo("a", "x", 90), memo("b", "y", 60 * 24 * 30)},
                       sortOf({song("Harbour", {"a", "b"})}, {"new"}));
    m.newMemos().markArrived({"new"}, clock.now());
    // No play was logged, so the answer can come only from the recording dates. It is a pair: the
    // song and the words for the reason.
    const auto found = m.arrivals().matchByPlayLog(m.songs().memos().value("new"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->first, songID("Harbour"));
    EXPECT_EQ(found->second, "recorded with it");
}

} // namespace
} // namespace vellory::testing
