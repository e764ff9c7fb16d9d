// Many new memos at once: which plan the batch takes, the memos it files, the list of them
// and the one Undo that puts them all back.
#include "model/arrivals/auto_sorted.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/arrivals/arrivals_model.h"
#include "model/connections/connections_ui.h"
#include "model_fixture.h"
#include "songs/song_pages.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace vellory::testing {
namespace {

// Tells old memos from new by their ids: "o" for those in place before the batch, "n" for the
// fresh ones.
class BatchSortTest : public ModelTest
{
protected:
    // `other` memos in `songs` songs (spread over them, or all loose when the songs are
    // empty), plus `fresh` new loose memos titled for the first song.
    AppModel &library(int other, int songs, bool songsHoldMemos, int fresh)
    {
        QList<Memo> memos;
        QList<Song> list;
        QStringList loose;
        for (int s = 0; s < songs; ++s) {
            // Names run HarbourA, HarbourB and so on. The fresh titles start with "HarbourA", so
            // the first song is the one they should be filed in.
            list.append(song(QStringLiteral("Harbour%1").arg(QChar('A' + s)), {}));
            list.last().keepEmpty = !songsHoldMemos; // kept by hand while empty
        }
        for (int i = 0; i < other; ++i) {
            const QString id = QStringLiteral("o%1").arg(i);
            memos.append(memo(id, QStringLiteral("Hand sorted %1").arg(i), i));
            // Deals the memos out in turn: with 30 memos and 2 songs, even numbers go to HarbourA
            // and odd ones to HarbourB, 15 each. The check on `songs` also keeps the remainder
            // from dividing by zero.
            if (songsHoldMemos && songs > 0)
                list[i % songs].memoIDs.append(id);
            else
                loose.append(id);
        }
        for (int i = 0; i < fresh; ++i) {
            const QString id = QStringLiteral("n%1").arg(i);
            memos.append(memo(id, QStringLiteral("HarbourA take %1").arg(i), 1000 + i));
            loose.append(id);
        }
        return make(memos, sortOf(list, loose));
    }

    // Has to follow the id pattern that library() gives its fresh memos, or the batch would be
    // handed ids that no memo has.
    static QStringList freshIDs(int count)
    {
        QStringList ids;
        for (int i = 0; i < count; ++i)
            ids.append(QStringLiteral("n%1").arg(i));
        return ids;
    }
};

TEST_F(BatchSortTest, TheFreshSortIsOnlyForALibraryWithNoSongHoldingAMemo)
{
    using BatchSort::Plan;
    // Two things decide the plan. With empty songs the number of memos before counts: 19 with
    // three empty songs gets a fresh sort, 20 with one empty song does not. Songs that hold memos
    // rule the fresh sort out even at 19 or 15. With no songs at all, 20 memos still get it.
    struct Case
    {
        const char *name;
        int other;
        int songs;
        bool songsHoldMemos;
        Plan plan;
    } cases[] = {
        {"19 before, 3 empty songs", 19, 3, false, Plan::firstRun},
        {"20 before, no songs", 20, 0, false, Plan::firstRun},
        {"20 before, 1 song", 20, 1, true, Plan::intoSongs},
        {"20 before, 1 empty song", 20, 1, false, Plan::intoSongs},
        // A small library sorted by hand keeps its arrangement.
        {"19 before, 3 songs holding memos", 19, 3, true, Plan::intoSongs},
        {"15 before, 2 songs holding memos", 15, 2, true, Plan::intoSongs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppModel &m = library(c.other, c.songs, c.songsHoldMemos, 25);
        // A copy taken before the batch, so it still shows the old places afterwards.
        const SortState before = m.songs().state();
        log.clear();
        // Each row brings the same 25 memos, so the batch's size is never what changes the plan.
        EXPECT_EQ(m.arrivals().batchSort(freshIDs(25)), c.plan);
        EXPECT_TRUE(log.contains(QStringLiteral("Batch: 25 in, %1 before, %2 songs, plan %3")
                                     .arg(c.other)
                                     .arg(c.songs)
                                     .arg(BatchSort::planName(c.plan))));
        if (c.plan == Plan::intoSongs) {
            // Walks the old songs and looks each memo up in the new state. The row with one empty
            // song has nothing to compare here.
            for (const Song &s : before.songs) // every hand-placed memo stays where it was
                for (const QString &id : s.memoIDs)
                    EXPECT_EQ(m.songs().songByMemo().value(id).first, s.id) << id.toStdString();
            // Filing into songs leaves the screen alone and offers an action on the toast; a fresh
            // sort goes to the sorting screen and offers none.
            EXPECT_EQ(m.screen(), Screen::starting);
            ASSERT_TRUE(m.connectionsUI().toastAction());
        } else {
            EXPECT_EQ(m.screen(), Screen::sorting);
            EXPECT_FALSE(m.connectionsUI().toastAction());
        }
        // The model is let go first, then its files are deleted, so the next row does not load
        // this row's sort.
        app.reset();
        QDir(dataFolder()).removeRecursively();
    }
}

TEST_F(BatchSortTest, ABatchIsListedAndOneUndoPutsEveryMemoBack)
{
    AppModel &m = library(30, 2, true, 25);
    // Stands for a row left by an earlier sort, one minute old. It has to survive both the batch
    // and its Undo.
    const AutoSortedRow earlier{"o0", songID("HarbourB"), "HarbourB", clock.now().addSecs(-60)};
    m.arrivals().setAutoSorted({earlier});
    m.arrivals().setImportSkips({2, 0});
    const SortState before = m.songs().state();

    ASSERT_EQ(m.arrivals().batchSort(freshIDs(25)), BatchSort::Plan::intoSongs);
    // The earlier row plus the 25 of this batch.
    EXPECT_EQ(m.arrivals().autoSorted().size(), 26);
    // New rows go after those already listed, so skipping the first leaves just the batch's.
    for (const AutoSortedRow &row : m.arrivals().autoSorted().mid(1)) {
        EXPECT_EQ(row.songID, songID("HarbourA"));
        EXPECT_EQ(row.songName, "HarbourA");
        EXPECT_EQ(row.date, clock.now());
    }
    EXPECT_EQ(m.cornerCards().toast(), "25 added. 2 skipped, already here.");
    // The skips were told in the toast above and are then cleared, so the next batch does not
    // repeat them.
    EXPECT_EQ(m.arrivals().importSkips(), ImportSkips{});
    const auto action = m.connectionsUI().toastAction();
    // The token is dereferenced for the Undo below, so both the action and its token must exist.
    ASSERT_TRUE(action && action->token);
    EXPECT_EQ(QJsonDocument::fromJson(readData("autosorted.json")).array().size(), 26);

    m.cornerCards().undoFromToast(*action->token);
    EXPECT_EQ(m.songs().state().songs, before.songs);
    EXPECT_EQ(m.arrivals().autoSorted(), AutoSortedRows{earlier}) << "only the batch's rows go";
    // The saved list has to shrink from 26 rows to 1 along with the one in memory.
    EXPECT_EQ(QJsonDocument::fromJson(readData("autosorted.json")).array().size(), 1);
    EXPECT_FALSE(m.connectionsUI().toastAction());
}

TEST_F(BatchSortTest, AMemoPlacedTwiceHasOneRowAndNothingPlacedStillTells)
{
    AppModel &m = library(30, 2, true, 1);
    m.arrivals().batchSort({"n0"});
    // Moves the time on so that the row of the second placing can be told from the first by its
    // date.
    clock.advance(5000);
    // Back among the loose ideas, the memo can be placed again; left in its song, the second batch
    // would have nothing to do.
    m.songs().moveMemos({"n0"}, SongPages::looseIdeasID());
    m.arrivals().batchSort({"n0"});
    // The second placing replaces the memo's row rather than adding another, and the row carries
    // the later time.
    ASSERT_EQ(m.arrivals().autoSorted().size(), 1);
    EXPECT_EQ(m.arrivals().autoSorted().first().date, clock.now());

    // "o1" is in HarbourB, as odd numbers go to the second song. The toast still counts it, and
    // its action is there without a token, since there is no placing to undo. Code that reads the
    // token has to allow for that.
    m.arrivals().batchSort({"o1"}); // already in a song: nothing placed
    EXPECT_EQ(m.cornerCards().toast(), "1 added.");
    ASSERT_TRUE(m.connectionsUI().toastAction());
    EXPECT_FALSE(m.connectionsUI().toastAction()->token);
}

TEST_F(BatchSortTest, AFirstRunKeepsItsLineForLaterOnlyWhenNoSongFormed)
{
    // `held` tells whether the batch's toast is kept pending. Five unrelated titles form no song,
    // so it is held; three titles that share "Harbour" form one, so it is not.
    struct Case
    {
        const char *name;
        QStringList titles;
        bool held;
    } cases[] = {
        {"every memo stays loose", {"Apple", "Brook", "Cedar", "Dune", "Ember"}, true},
        {"a song forms", {"Harbour 1", "Harbour 2", "Harbour 3", "Dune", "Ember"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<Memo> memos;
        QStringList ids;
        for (int i = 0; i < 5; ++i) {
            ids.append(QStringLiteral("m%1").arg(i));
            memos.append(memo(ids.last(), c.titles[i], i));
        }
        AppModel &m = make(memos, sortOf({}, ids));
        // Opened beforehand so that the check below shows the first run closing the list in both
        // cases.
        m.arrivals().setShowingNewMemos(true);
        EXPECT_EQ(m.arrivals().batchSort(ids), BatchSort::Plan::firstRun);
        EXPECT_EQ(m.arrivals().pendingBatchToast().has_value(), c.held);
        EXPECT_FALSE(m.arrivals().showingNewMemos());
        app.reset();
        QDir(dataFolder()).removeRecursively();
    }
}

TEST_F(BatchSortTest, RowsLastAWeekAndGoWithTheirMemos)
{
    const QDateTime now = clock.now();
    // 604800 seconds is exactly seven days, which is already too old. The second row is 6 days and
    // 23 hours old and stays. The third is new but belongs to no memo in the library.
    const AutoSortedRows rows = {
        {"a", songID("S"), "S", now.addSecs(-604800)},
        {"b", songID("S"), "S", now.addSecs(-(6 * 86400 + 23 * 3600))},
        {"gone", songID("S"), "S", now},
    };
    // Written before the model is built, because the model loads the list as it starts.
    writeState("autosorted.json", rows);
    AppModel &m = make({memo("a", "A"), memo("b", "B")}, sortOf({song("S", {"b"})}, {"a"}));
    // Loading drops rows by age alone; the row without a memo stays until the list is pruned.
    EXPECT_EQ(m.arrivals().autoSorted(), (AutoSortedRows{rows[1], rows[2]}));

    m.arrivals().pruneAutoSorted();
    EXPECT_EQ(m.arrivals().autoSorted(), AutoSortedRows{rows[1]});
    // Read now because the file is removed below; it shows that the prune which dropped a row also
    // saved the list.
    const QByteArray saved = readData("autosorted.json");
    m.arrivals().pruneAutoSorted();
    QFile::remove(stateFileLocation("autosorted.json"));
    // There is nothing left to drop, so the missing file must not come back.
    m.arrivals().pruneAutoSorted();
    EXPECT_FALSE(dataExists("autosorted.json")) << "nothing dropped: nothing written";
    EXPECT_EQ(QJsonDocument::fromJson(saved).array().size(), 1);

    // Moves the memo out of its song and takes its row off the list in one call.
    m.arrivals().putBackInLooseIdeas(rows[1]);
    EXPECT_TRUE(m.songs().state().looseIDs.contains("b"));
    EXPECT_TRUE(m.arrivals().autoSorted().isEmpty());

    // Watches only from here, so signals from the steps above are not counted. The list is already
    // empty, and clearing it again must not report a change.
    QSignalSpy changed(&m.arrivals(), &ArrivalsModel::autoSortedChanged);
    m.arrivals().clearAutoSorted();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(QJsonDocument::fromJson(readData("autosorted.json")).array().size(), 0);
}

TEST(ImportSummaryLineTest, Pieces)
{
    // The pieces come in a fixed order: added, already here, not audio, links, unreadable. A count
    // of zero leaves its piece out, except that no added memos reads "Nothing added." One and
    // several differ in wording: "a link" and "links", "1 file" and "3 files".
    struct Case
    {
        int added, alreadyHere, notAudio, unreadable;
        const char *line;
        // Last and with a default, so rows without links can leave it out.
        int links = 0;
    } cases[] = {
        {245, 0, 0, 0, "245 added."},
        {3, 2, 0, 0, "3 added. 2 skipped, already here."},
        {1, 0, 1, 0, "1 added. 1 skipped, not audio."},
        {0, 0, 0, 0, "Nothing added."},
        {2, 0, 0, 1, "2 added. 1 file couldn\u2019t be read."},
        {2, 0, 0, 3, "2 added. 3 files couldn\u2019t be read."},
        // An archive's links are named as links, apart from what is not audio.
        {2, 2, 0, 0, "2 added. 2 skipped, already here. 2 skipped, links.", 2},
        {0, 0, 1, 1, "Nothing added. 1 skipped, not audio. 1 skipped, a link. 1 file couldn\u2019t be read.", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(importSummaryLine(c.added, c.alreadyHere, c.notAudio, c.unreadable, c.links), QString::fromUtf8(c.line));
}

} // namespace
} // namespace vellory::testing
