// Memos in Voice Memos' Recently Deleted on the app model: the question before the first
// sort, the answers of both sheets, the rule on every library read, the settings switch
// that sets them aside and puts them back in their songs, and their listing.
#include "library/recently_deleted.h"
#include "model/arrivals/arrivals_model.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "model_fixture.h"
#include "support/memo_ids.h"

#include <QTemporaryDir>
#include <QTest>
#include <qcoro/qcorotask.h>

namespace vellory::testing {
namespace {

using RecentlyDeleted::Places;

// The two settings work as a pair. With both off no choice has been made, and a read may still
// turn them on by itself; include off with asked on is a firm no, which a read keeps to.
const QString kInclude = QStringLiteral("includeRecentlyDeleted");
const QString kAsked = QStringLiteral("askedRecentlyDeleted");

Memo deletedMemo(const QString &id, const QString &title, int minutes = 0)
{
    Memo m = memo(id, title, minutes);
    m.recentlyDeleted = true;
    return m;
}

// `deleted` of `total` memos in Recently Deleted (d1, d2, …), the others m1, m2, …
QList<Memo> libraryOf(int total, int deleted)
{
    // The numbers run on across both kinds: libraryOf(10, 3) holds d1 to d3 and then m4 to m10.
    // The deleted ones come first, which the tests use to cut them off the front of the id list.
    QList<Memo> memos;
    for (int i = 0; i < total; ++i)
        memos << (i < deleted ? deletedMemo(QStringLiteral("d%1").arg(i + 1), QStringLiteral("Gone %1").arg(i + 1), i)
                              : memo(QStringLiteral("m%1").arg(i + 1), QStringLiteral("Kept %1").arg(i + 1), i));
    return memos;
}

// The memos are handed to a fake library, and the model gets them by reading it, so the rule about
// deleted memos is at work in each test that loads. The fake counts its reads, which shows whether
// a question held the load back. Answers and the switch start tasks that run on after the call, so
// tests wait for settled() or a log line before they check results.
class RecentlyDeletedModelTest : public ModelTest
{
protected:
    // A model over the library, with a Recordings folder and (when given) a saved sort.
    AppModel &start(const QList<Memo> &memos, const std::optional<SortState> &saved = std::nullopt)
    {
        // The model is made without memos on purpose: given directly, they would be there before
        // the first library read.
        library.memos = memos;
        AppModel &m = make({}, saved);
        m.setFolder(recordings.path());
        return m;
    }
    static void settings(bool include, bool asked)
    {
        Defaults::shared().setValue(kInclude, include);
        Defaults::shared().setValue(kAsked, asked);
    }
    static bool flag(const QString &key) { return Defaults::shared().boolValue(key); }
    // Waits for the tasks the model started on its own (the loads of the answers, the
    // switch's second half) to end.
    bool settled() const
    {
        // The event loop runs while waiting, for at most 5 s. A timeout returns false, so callers
        // assert on it.
        return QTest::qWaitFor([this] { return !app->isLoadingSongs() && !app->refreshing(); }, 5000);
    }
    bool logged(const QString &line) const { return log.contains(line); }
    bool switchLogged(const char *direction)
    {
        // The match is on the start of the line, as the counts after it differ. Old lines stay in
        // the log, so a second wait for the same direction in one test would return at once.
        const QString start = QStringLiteral("Recently Deleted switch %1:").arg(QLatin1String(direction));
        return QTest::qWaitFor([&] { return !log.lines().filter(start).isEmpty(); }, 5000);
    }

    QTemporaryDir recordings;
};

TEST_F(RecentlyDeletedModelTest, SortingFirstAsksOnlyWhenSomeMemosAreInRecentlyDeleted)
{
    struct Case
    {
        const char *name;
        int scanned, deleted;
        std::optional<int> count; // imported memos on top of the scan
        bool importOnly;
        bool asked;
        bool asks;
    };
    // The question makes sense when some memos are deleted and some are not. With 10 of 10 deleted
    // nothing is left to set them against, but a count of 12 means two more came from elsewhere,
    // so it is asked after all.
    const Case cases[] = {
        {"3 of 10", 10, 3, std::nullopt, false, false, true},
        {"all 10", 10, 10, std::nullopt, false, false, false},
        {"none", 10, 0, std::nullopt, false, false, false},
        {"import only", 10, 3, std::nullopt, true, false, false},
        {"the choice was made before", 10, 3, std::nullopt, false, true, false},
        {"all 10 scanned, 2 more imported", 10, 10, 12, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Settings and saved files lie outside the model and would carry over from one case to the
        // next, so both are emptied before the model is made.
        Defaults::shared().resetForTests();
        QDir(dataFolder()).removeRecursively();
        settings(false, c.asked);
        // The scan reports these numbers by itself, apart from the memos given to the library, so
        // the two have to be kept in step.
        library.audioFiles = c.scanned;
        library.deleted = c.deleted;
        library.reads = 0;
        AppModel &m = start(libraryOf(c.scanned, c.deleted));
        QCoro::waitFor(m.scanFolder(false));
        if (c.count)
            m.setCount(*c.count);
        m.setImportOnly(c.importOnly);
        QCoro::waitFor(m.recentlyDeleted().askAboutRecentlyDeleted());
        EXPECT_EQ(m.recentlyDeleted().showingRecentlyDeleted(), c.asks);
        EXPECT_EQ(library.reads, c.asks ? 0 : 1) << "the load waits for the answer";
        app.reset();
    }
}

TEST_F(RecentlyDeletedModelTest, AWaitingSortGoesThroughTheQuestion)
{
    library.audioFiles = 10;
    library.deleted = 3;
    AppModel &m = start(libraryOf(10, 3));
    QCoro::waitFor(m.scanFolder(false));
    // Putting the greeting off is what leaves a sort waiting, and sortIfWaiting has to meet the
    // question before it reads the library.
    m.greetingNotNow();
    ASSERT_TRUE(m.arrivals().sortWaiting());
    QCoro::waitFor(m.sortIfWaiting());
    EXPECT_TRUE(m.recentlyDeleted().showingRecentlyDeleted());
    EXPECT_EQ(library.reads, 0);
}

TEST_F(RecentlyDeletedModelTest, TheSheetsAnswersStoreTheChoiceAndLoad)
{
    struct Case
    {
        const char *name;
        std::function<void(AppModel &)> answer;
        bool question; // the question sheet's answer, else the looks-empty sheet's
        bool include, asked;
        bool loads;
        int memosHeld;
        int count;
    };
    // The scan counts 10 - 3 = 7 memos. Digging through them loads all 10 but leaves the count at
    // 7, while digging for gold raises it to 10 as well. "Not now" stores nothing and reads
    // nothing, so no memos are held.
    const Case cases[] = {
        {"Skip them", [](AppModel &m) { m.recentlyDeleted().answerRecentlyDeleted(false); }, true, false, true, true, 7,
         7},
        {"Dig through them", [](AppModel &m) { m.recentlyDeleted().answerRecentlyDeleted(true); }, true, true, true, true,
         10, 7},
        {"Dig for gold: the memos in Recently Deleted count now",
         [](AppModel &m) { m.recentlyDeleted().digForGold(); }, false, true, true, true, 10, 10},
        {"Not now", [](AppModel &m) { m.recentlyDeleted().closeLooksEmpty(); }, false, false, false, false, 0, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Defaults::shared().resetForTests();
        QDir(dataFolder()).removeRecursively();
        library.audioFiles = 10;
        library.deleted = 3;
        library.reads = 0;
        AppModel &m = start(libraryOf(10, 3));
        QCoro::waitFor(m.scanFolder(false));
        // Both sheets are opened so that an answer closing the wrong one, or both, would show.
        m.recentlyDeleted().setShowingRecentlyDeleted(true);
        m.recentlyDeleted().setShowingLooksEmpty(true);
        c.answer(m);
        EXPECT_EQ(m.recentlyDeleted().showingRecentlyDeleted(), !c.question) << "each answer closes its own sheet";
        EXPECT_EQ(m.recentlyDeleted().showingLooksEmpty(), c.question);
        // The answer returns before its load has ended, so the settings, reads and memos below are
        // right to check only from here on.
        ASSERT_TRUE(settled());
        EXPECT_EQ(flag(kInclude), c.include);
        EXPECT_EQ(flag(kAsked), c.asked);
        EXPECT_EQ(library.reads, c.loads ? 1 : 0);
        EXPECT_EQ(m.songs().memos().size(), c.memosHeld);
        EXPECT_EQ(m.count(), c.count);
        app.reset();
    }
}

TEST_F(RecentlyDeletedModelTest, NotNowWatchesTheLibraryOnlyWhenAFolderIsKnown)
{
    AppModel &m = start({});
    m.recentlyDeleted().setShowingLooksEmpty(true);
    m.recentlyDeleted().closeLooksEmpty();
    EXPECT_TRUE(m.libraryWatched());
    EXPECT_NE(m.arrivals().libraryWatcher(), nullptr);

    // The first model goes here and m with it. The second has no folder, so its sheet closes in
    // the same way but nothing is watched.
    app.reset();
    AppModel &without = make();
    without.recentlyDeleted().setShowingLooksEmpty(true);
    without.recentlyDeleted().closeLooksEmpty();
    EXPECT_FALSE(without.recentlyDeleted().showingLooksEmpty());
    EXPECT_FALSE(without.libraryWatched());
}

TEST_F(RecentlyDeletedModelTest, EveryLibraryReadAppliesTheRule)
{
    struct Case
    {
        const char *name;
        int total, deleted;
        bool include, asked;
        qint64 preview;
        bool sortListsD1;
        bool rescuedD1;
        int held;
        int included;
        bool chips;
        bool everyDeleted;
        bool usedWithoutAsking;
    };
    // Badges show while the included deleted memos are fewer than half: 4 of 9 gives them, 4 of 8
    // does not. With the setting off and no choice made, one deleted memo in the saved sort brings
    // in all 3 and turns both settings on. The preview also brings its 5 in but leaves the
    // settings alone.
    const Case cases[] = {
        {"off, the choice made: they vanish even when the sort lists them", 10, 3, false, true, 0, true, false, 7, 0,
         false, false, false},
        {"off, the choice made: rescued ones vanish too", 10, 3, false, true, 0, false, true, 7, 0, false, false, false},
        {"off, no choice, none known: they stay out", 10, 3, false, false, 0, false, false, 7, 0, false, false, false},
        {"off, no choice, the sort lists one: used without asking", 10, 3, false, false, 0, true, false, 10, 3, true,
         false, true},
        {"on, 4 of 8: no badges", 8, 4, true, true, 0, false, false, 8, 4, false, false, false},
        {"on, 4 of 9: badges", 9, 4, true, true, 0, false, false, 9, 4, true, false, false},
        {"preview 5 of 12", 12, 5, false, false, 5, false, false, 12, 5, true, false, false},
        {"every memo in Recently Deleted", 4, 4, false, true, 0, false, false, 0, 0, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Defaults::shared().resetForTests();
        QDir(dataFolder()).removeRecursively();
        settings(c.include, c.asked);
        if (c.preview)
            Defaults::shared().setLaunchArguments({"vellory", "-previewRecentlyDeleted", QString::number(c.preview)});
        // The rescue list is on disk before the model is made and loads.
        if (c.rescuedD1)
            writeState(QStringLiteral("rescued.json"), RescueFile{1, {"d1"}, std::nullopt});
        const QList<Memo> memos = libraryOf(c.total, c.deleted);
        // The deleted memos stand at the front of the library, so skipping that many leaves the
        // kept ones. d1 goes back in just where a case wants the sort to know a deleted memo.
        QStringList listed = idsOf(memos).mid(c.deleted);
        if (c.sortListsD1)
            listed.prepend("d1");
        AppModel &m = start(memos, sortOf({}, listed));
        log.clear();
        QCoro::waitFor(m.loadLibraryAndSongs());

        EXPECT_EQ(m.songs().memos().size(), c.held);
        // This counts every deleted memo in the library, even when the setting keeps them out; the
        // next check counts those that take part.
        EXPECT_EQ(m.recentlyDeleted().recentlyDeletedCount(), c.deleted);
        EXPECT_EQ(m.recentlyDeleted().includedDeletedCount(), c.included);
        EXPECT_EQ(m.recentlyDeleted().deletedChipShows(), c.chips);
        EXPECT_EQ(m.recentlyDeleted().everyMemoDeleted(), c.everyDeleted);
        const QString line = QStringLiteral("Recently Deleted: %1 of %2 memos, used without asking").arg(c.deleted).arg(c.total);
        EXPECT_EQ(logged(line), c.usedWithoutAsking);
        EXPECT_EQ(flag(kInclude), c.include || c.usedWithoutAsking);
        EXPECT_EQ(flag(kAsked), c.asked || c.usedWithoutAsking);
        app.reset();
    }
}

TEST_F(RecentlyDeletedModelTest, ARefreshKnowsTheMemosTheSongsModelHolds)
{
    // A memo the app already shows goes to Recently Deleted before any choice was made.
    AppModel &m = start(libraryOf(3, 0), sortOf({song("Song", {"m1", "m2"})}, {"m3"}));
    QCoro::waitFor(m.loadLibraryAndSongs());
    QList<Memo> later = libraryOf(3, 0);
    // This is m1, which the sort already holds in "Song", so the refresh meets a deleted memo the
    // user has been seeing.
    later[0].recentlyDeleted = true;
    library.memos = later;
    QCoro::waitFor(m.refreshLibrary(true, false, false));
    EXPECT_EQ(m.songs().memos().size(), 3) << "nothing is taken away behind the user's back";
    EXPECT_TRUE(logged("Recently Deleted: 1 of 3 memos, used without asking"));
    EXPECT_TRUE(flag(kInclude) && flag(kAsked));
    EXPECT_EQ(m.recentlyDeleted().includedDeletedCount(), 1);
    EXPECT_TRUE(m.recentlyDeleted().deletedChipShows());
}

// Switching takes two steps, the stored setting and then setAsideRecentlyDeleted, whose work goes
// on after it returns. Tests wait for the log line of the direction and then for the model to
// settle before they look at songs or places.
class SwitchTest : public RecentlyDeletedModelTest
{
protected:
    // Verse holds m1 and d1, Chorus only d2; m2 waits in Loose ideas. Setting on.
    AppModel &loaded()
    {
        // The setting has to be on before the load, or d1 and d2 would never reach their songs.
        settings(true, true);
        const QList<Memo> memos = {memo("m1", "Verse take", 1), deletedMemo("d1", "Verse again", 2),
                                   deletedMemo("d2", "Chorus take", 3), memo("m2", "Hum", 4)};
        AppModel &m = start(memos, sortOf({song("Verse", {"m1", "d1"}), song("Chorus", {"d2"})}, {"m2"}));
        QCoro::waitFor(m.loadLibraryAndSongs());
        return m;
    }
    // The settings page's switch: the choice stored first, then the switch applied.
    void flip(AppModel &m, bool include)
    {
        settings(include, true);
        m.recentlyDeleted().setAsideRecentlyDeleted();
    }
    // The pointer leads into the model's own list of songs and may not outlive the next change, so
    // the tests ask again after each switch.
    const Song *songNamed(const QString &name) const
    {
        for (const Song &s : app->songs().state().songs)
            if (s.name == name)
                return &s;
        return nullptr;
    }
    static Places places() { return RecentlyDeleted::loadPlaces(); }
};

TEST_F(SwitchTest, OffRemembersTheSongsAndOnPutsTheMemosBack)
{
    AppModel &m = loaded();
    ASSERT_EQ(m.songs().memos().size(), 4);

    flip(m, false);
    ASSERT_TRUE(switchLogged("off"));
    ASSERT_TRUE(settled());
    const Places remembered = places();
    ASSERT_EQ(remembered.keys(), (QStringList{"d1", "d2"}));
    // The place keeps the song's id and name together. Verse still exists when d1 returns, but
    // Chorus is gone and has to be made again from what its place holds.
    EXPECT_EQ(remembered["d1"], (RecentlyDeleted::Place{songID("Verse"), "Verse", {}, {}}));
    EXPECT_EQ(remembered["d2"].id, songID("Chorus"));
    EXPECT_EQ(idsOf(m.songs().allMemos()).size(), 2);
    ASSERT_NE(songNamed("Verse"), nullptr);
    EXPECT_EQ(songNamed("Verse")->memoIDs, QStringList{"m1"});
    EXPECT_EQ(songNamed("Chorus"), nullptr) << "left without memos, the song went";
    EXPECT_TRUE(logged("Recently Deleted switch off: 2 memos, 0 of them from Recently Deleted"));

    // Taken between the two switches, so the later check shows that putting the memos back moved
    // the revision on.
    const qint64 revision = m.songs().revision();
    flip(m, true);
    ASSERT_TRUE(switchLogged("on"));
    ASSERT_TRUE(settled());
    ASSERT_NE(songNamed("Verse"), nullptr);
    EXPECT_EQ(songNamed("Verse")->memoIDs, (QStringList{"m1", "d1"})) << "back at the end of its song";
    ASSERT_NE(songNamed("Chorus"), nullptr) << "made again";
    EXPECT_EQ(songNamed("Chorus")->id, songID("Chorus"));
    EXPECT_EQ(songNamed("Chorus")->memoIDs, QStringList{"d2"});
    EXPECT_EQ(m.songs().state().looseIDs, QStringList{"m2"});
    EXPECT_GT(m.songs().revision(), revision);
    EXPECT_TRUE(places().isEmpty());
    // Used places are cleared out of the file, but the file itself stays.
    EXPECT_TRUE(dataExists(RecentlyDeleted::kPlacesFile));
    const std::optional<SortState> saved = loadStateFile<SortState>(QStringLiteral("sort.json"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->songs, m.songs().state().songs) << "sort.json written";
    EXPECT_TRUE(logged("Recently Deleted switch on: 4 memos, 2 of them from Recently Deleted"));
}

TEST_F(SwitchTest, SwitchingOnClosesTheNewMemosSheet)
{
    AppModel &m = loaded();
    flip(m, false);
    ASSERT_TRUE(switchLogged("off"));
    ASSERT_TRUE(settled());
    // Ids, matches, preview and the open sheet are all filled in first, so each of the four checks
    // below has something to see cleared.
    m.arrivals().setNewMemoIDs({"m2"});
    m.arrivals().setNewMemoMatches({{"m2", songID("Verse")}});
    m.arrivals().setNewMemosPreview(true);
    m.arrivals().setShowingNewMemos(true);
    flip(m, true);
    ASSERT_TRUE(switchLogged("on"));
    ASSERT_TRUE(settled());
    EXPECT_FALSE(m.arrivals().showingNewMemos());
    EXPECT_TRUE(m.arrivals().newMemoIDs().isEmpty());
    EXPECT_TRUE(m.arrivals().newMemoMatches().isEmpty());
    EXPECT_FALSE(m.arrivals().newMemosPreview());
}

TEST_F(SwitchTest, PlacesWaitWhenTheRefreshCouldNotRun)
{
    AppModel &m = loaded();
    flip(m, false);
    ASSERT_TRUE(switchLogged("off"));
    ASSERT_TRUE(settled());
    // Bringing memos back needs a fresh read, and without a folder there is none. The places must
    // then survive the switch, or the songs of d1 and d2 would be forgotten.
    m.setFolder(std::nullopt); // no fresh read: nobody comes back
    flip(m, true);
    ASSERT_TRUE(switchLogged("on"));
    EXPECT_EQ(places().keys(), (QStringList{"d1", "d2"})) << "kept for a later switch on";
}

TEST_F(SwitchTest, OnTheGreetingOnlyTheSettingChanges)
{
    library.audioFiles = 4;
    library.deleted = 2;
    settings(true, true);
    AppModel &m = start(libraryOf(4, 2));
    QCoro::waitFor(m.scanFolder(false));
    // The scan alone leaves the app on the greeting, where no songs are loaded. The switch has
    // nothing to set aside there.
    ASSERT_EQ(m.screen(), Screen::greeting);
    flip(m, false);
    // Nothing is expected to happen, so there is no event to wait for. The short wait gives a task
    // started by mistake time to leave a file, a read or a log line.
    QTest::qWait(50);
    EXPECT_FALSE(dataExists(RecentlyDeleted::kPlacesFile));
    EXPECT_EQ(library.reads, 0);
    EXPECT_TRUE(log.lines().filter("Recently Deleted switch").isEmpty());
}

TEST_F(RecentlyDeletedModelTest, ListsTheMemosInRecentlyDeletedThatTakePart)
{
    writeState(QStringLiteral("rescued.json"), RescueFile{1, {"late"}, std::nullopt});
    // The memo at 90 minutes stands before the one at 5, both here and in the sort. The listing
    // gives them the other way round, so its order is its own, and "kept" is left out as it is not
    // deleted.
    const QList<Memo> memos = {deletedMemo("late", "Late", 90), memo("kept", "Kept", 1), deletedMemo("early", "Early", 5)};
    settings(true, true);
    AppModel &on = start(memos, sortOf({}, {"late", "kept", "early"}));
    QCoro::waitFor(on.loadLibraryAndSongs());
    const RecentlyDeleted::Listing listing = on.recentlyDeleted().recentlyDeletedMemos();
    EXPECT_EQ(idsOf(listing.all), (QStringList{"early", "late"}));
    EXPECT_EQ(idsOf(listing.rescued), QStringList{"late"});
    EXPECT_EQ(idsOf(listing.notRescued), QStringList{"early"});
    app.reset();

    // The memos and the sort are the same as before and just the setting differs, so the empty
    // listing comes from the setting.
    settings(false, true);
    AppModel &off = start(memos, sortOf({}, {"late", "kept", "early"}));
    QCoro::waitFor(off.loadLibraryAndSongs());
    EXPECT_TRUE(off.recentlyDeleted().recentlyDeletedMemos().all.isEmpty()) << "with the setting off none takes part";
}

} // namespace
} // namespace vellory::testing
