// The Songs page area on its own: a bare songs model, the shared song naming store, and links
// that answer from memory and count what the area asks of the rest of the app.
#include "model/songspage/songs_page_model.h"

#include "model/area_alone_fixture.h"
#include "model/notes/notes_model.h"
#include "model/remove_texts.h"
#include "songs/naming_scheme.h"
#include "songs/song_naming.h"
#include "songs/sort_state.h"
#include "support/memos.h"

#include <QSignalSpy>

namespace vellory::testing {
namespace {

// The rest of the app as the area sees it, with what the area asked of it.
struct FakeSongsPageLinks final : SongsPageLinks
{
    // From here to closest are the answers a test sets by hand. The calls below change just three
    // of them: the shown tab, the song page flag and the tab a new song came from.
    AppTab shownTab = AppTab::home;
    bool songPage = false;
    std::optional<QUuid> inFront;
    bool blocked = false;
    std::optional<AppTab> cameFrom;
    QHash<QString, QStringList> memoLabels;
    QSet<QString> starred;
    // Given for whichever song is asked about, so a test with picks should look at one song at a
    // time.
    QMap<QString, QString> picks;
    QSet<QUuid> finished;
    QHash<QUuid, FinishLine::Progress> progress;
    QList<std::pair<QUuid, FinishLine::Progress>> closest;

    // Storing a tab and setting a tab are logged apart, because the tests tell the two ways of
    // changing it from each other.
    QList<AppTab> tabsStored;
    QList<AppTab> tabsSet;
    int leaves = 0;
    int backs = 0;
    int detailClears = 0;
    int namingRevisions = 0;
    QList<std::pair<QUuid, bool>> songsOpened;
    QList<std::pair<QString, QUuid>> toasts;
    QList<std::pair<QString, std::optional<QUuid>>> bigChanges;

    AppTab tab() const override { return shownTab; }
    void storeTab(AppTab tab) override
    {
        // The shown tab changes as well, so a later question about the tab gets the new answer and
        // the area can see that it need not store it again.
        tabsStored << tab;
        shownTab = tab;
    }
    void setTab(AppTab tab) override
    {
        tabsSet << tab;
        shownTab = tab;
    }
    bool showingSongPage() const override { return songPage; }
    void setShowingSongPage(bool showing) override { songPage = showing; }
    void backFromSongPage() override
    {
        // Closes the song page in the fake as well as counting, but leaves the shown tab alone.
        ++backs;
        songPage = false;
    }
    void openSong(const QUuid &songID, bool focus) override { songsOpened.append({songID, focus}); }
    // With no page in front the optional is empty and equals no id, so the answer is false for any
    // song.
    bool songPageInFront(const QUuid &songID) const override { return inFront == songID; }
    bool songSettingsBlocked() const override { return blocked; }
    void leaveForSong() override { ++leaves; }
    // Reading it empties it, so the tab a new song came from can be used for one return and a
    // second ask gets nothing.
    std::optional<AppTab> takeNewSongCameFrom() override { return std::exchange(cameFrom, std::nullopt); }
    void clearDetail() override { ++detailClears; }
    void raiseNamingRevision() override { ++namingRevisions; }
    void showActionToast(const QString &text, const QUuid &token) override { toasts.append({text, token}); }
    void tellBigChange(const QString &text, const std::optional<QUuid> &token) override
    {
        bigChanges.append({text, token});
    }
    void withBigChangeCard(const QString &text, const std::function<void()> &change) override
    {
        // The change runs at once and before the card is logged, so cards told from inside it
        // would come earlier in the list. This way of telling a card carries no undo token.
        change();
        bigChanges.append({text, std::nullopt});
    }
    QStringList labels(const Memo &memo) const override { return memoLabels.value(memo.id); }
    QSet<QString> starredMemoIDs() override { return starred; }
    QMap<QString, QString> bestTakePicks(const QUuid &) override { return picks; }
    bool isFinished(const QUuid &songID) const override { return finished.contains(songID); }
    // A song without an entry gets an empty progress, so tests fill in just the songs that should
    // be further along.
    FinishLine::Progress finishProgress(const QUuid &songID) override { return progress.value(songID); }
    QList<std::pair<QUuid, FinishLine::Progress>> closestToDone() override { return closest; }

    // The remove row.
    Screen shownScreen = Screen::songs;
    PageKey page = PageKey::songsGrid();
    bool ticks = false;
    bool demosUsed = false;
    QList<QStringList> goodBitsDrops;
    QList<QSet<QString>> demoDrops;
    int demosPutBack = 0;
    int junkRefreshes = 0;
    int mapRefreshes = 0;
    Screen screen() const override { return shownScreen; }
    PageKey currentPage() const override { return page; }
    bool ticking() const override { return ticks; }
    void setTicking(bool ticking) override { ticks = ticking; }
    void dropFromGoodBits(const QStringList &memoIDs) override { goodBitsDrops << memoIDs; }
    std::function<void()> dropFromDemos(const QSet<QString> &memoIDs) override
    {
        // The drop is logged even when no demo used the memos. In that case the function handed
        // back is empty, and calling an empty std::function throws, so the caller has to test it
        // first.
        demoDrops << memoIDs;
        if (!demosUsed)
            return {};
        // Holds a pointer to this object, so it may be run only while the links are alive.
        return [this] { ++demosPutBack; };
    }
    void refreshJunkReasons() override { ++junkRefreshes; }
    void refreshMap() override { ++mapRefreshes; }

    // What a fresh sort carries.
    ConnectionsFile connections;
    NotesModel *notesArea = nullptr; // set by the tests that carry notes
    ProgressFile kept;
    QSet<QUuid> finishedWith; // the songs the finish rule counts over any progress
    const ConnectionsFile &connectionsFile() const override { return connections; }
    void setConnectionsFile(const ConnectionsFile &file) override { connections = file; }
    // Follows the pointer as it is, so a test that gets here must have set notesArea first.
    NotesModel &notes() override { return *notesArea; }
    const ProgressFile &progressFile() const override { return kept; }
    void setProgressFile(const ProgressFile &progress) override { kept = progress; }
    // The progress passed in plays no part; the answer comes from the set the test filled.
    bool isFinishedWith(const ProgressFile &, const QUuid &songID) const override { return finishedWith.contains(songID); }
};

// Lets a test make a real notes model while its request to raise the naming revision goes nowhere,
// so the counts in the page's own links stay untouched.
struct QuietNotesLinks final : NotesLinks
{
    void raiseNamingRevision() override {}
};

QUuid pageSongID(const QString &name)
{
    // A version 5 id is worked out from the namespace and the name, so the same name gives the
    // same id in each call and each run. Two songs of one name would share an id.
    return QUuid::createUuidV5(QUuid(QStringLiteral("2f1c7a52-3b0e-4f57-9d3e-6a1d0c5b8e41")), name);
}

class SongsPageAlone : public AreaAloneTest
{
protected:
    void SetUp() override
    {
        AreaAloneTest::SetUp();
        if (HasFatalFailure())
            return;
        // The naming store is shared by the whole process, so styles or an open panel from an
        // earlier test would otherwise still be there.
        SongNaming::resetSharedForTesting();
    }
    void TearDown() override
    {
        // The area goes first, because it was built on the shared naming store and on the base
        // fixture's clock, settings and songs, which are reset or torn down after it.
        area.reset();
        SongNaming::resetSharedForTesting();
        AreaAloneTest::TearDown();
    }

    // "Ashes" (a1, a2, a3, oldest first), "Blue Sky" (b1), an empty "New song" and Loose ideas (l1).
    SongsPageModel &make()
    {
        QList<Memo> memos;
        // One step is 60 * 24, so a1 to a3 stand at 1440, 2880 and 4320, b1 at 7200 and l1 at
        // 8640. The loose memo is thus the newest of all, which matters once it is moved into a
        // song.
        for (int i = 1; i <= 3; ++i)
            memos << test::memo(QStringLiteral("a%1").arg(i), QStringLiteral("Ashes %1").arg(i), 60 * 24 * i);
        memos << test::memo(QStringLiteral("b1"), QStringLiteral("Blue Sky"), 60 * 24 * 5);
        memos << test::memo(QStringLiteral("l1"), QStringLiteral("Loose one"), 60 * 24 * 6);
        SortState sort;
        sort.songs = {Song{ashes, QStringLiteral("Ashes"), {}, {"a1", "a2", "a3"}, std::nullopt},
                      Song{blue, QStringLiteral("Blue Sky"), {}, {"b1"}, std::nullopt},
                      Song{fresh, QStringLiteral("New song"), {}, {}, std::nullopt}};
        sort.looseIDs = {QStringLiteral("l1")};
        sort.rulesVersion = kCurrentRulesVersion;
        songs.takeInLibrary(memos, sort);
        return remake();
    }
    // A new area over the same songs and files, as the next launch makes it.
    SongsPageModel &remake()
    {
        // Assigning alone would build the new area while the old one still lived. Emptying first
        // keeps the two apart, and references to the old area end here.
        area.reset();
        area = std::make_unique<SongsPageModel>(clock, defaults, songs, SongNaming::shared(), links);
        return *area;
    }
    static std::optional<QByteArray> stateFile(const QString &name)
    {
        QFile f(stateFileLocation(name));
        // A missing file and one that cannot be opened both give no value, while an empty file
        // gives an empty byte array, which still counts as a file.
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        return f.readAll();
    }

    const QUuid ashes = pageSongID(QStringLiteral("Ashes"));
    const QUuid blue = pageSongID(QStringLiteral("Blue Sky"));
    const QUuid fresh = pageSongID(QStringLiteral("New song"));
    // Declared before the area, which is given a reference to it. Members are destroyed in reverse
    // order, so the links outlive the area.
    FakeSongsPageLinks links;
    std::unique_ptr<SongsPageModel> area;
};

TEST_F(SongsPageAlone, ColoursAreHandedOutPickedAndPreviewedAndKeptInTheirFiles)
{
    SongsPageModel &m = make();
    QSignalSpy changes(&m, &SongsPageModel::changed);
    const SongColour first = m.songColour(ashes);
    const SongColour second = m.songColour(blue);
    EXPECT_NE(first, second) << "automatic colours are handed out in turn";
    EXPECT_EQ(m.songColour(ashes), first) << "asked again, the same";
    // The hand-out happens inside a question about colour, so a signal here would make whoever
    // listens ask again in the middle of being answered.
    EXPECT_EQ(changes.count(), 0) << "an automatic colour is no observed change";
    SongsPageModel::waitForColourSaves();
    EXPECT_TRUE(stateFile(QStringLiteral("autocolours.json")).has_value());

    // A pick: saved, told once, and it beats the automatic colour; a preview beats the pick.
    const SongColour picked = first == SongColour::teal ? SongColour::pink : SongColour::teal;
    // The pick is chosen to differ from the automatic colour; if the two were the same, the checks
    // below could not tell which one is shown.
    m.setPickedColour(picked, ashes);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(m.songColour(ashes), picked);
    // A pick belongs to the song but is listed here for each of its memos, so a2 has it, while
    // b1's song has no pick and is left out.
    EXPECT_EQ(m.pickedColoursByMemo().value(QStringLiteral("a2")), picked);
    EXPECT_FALSE(m.pickedColoursByMemo().contains(QStringLiteral("b1")));
    m.setPickedColour(picked, ashes);
    EXPECT_EQ(changes.count(), 1) << "the same pick again changes nothing";
    m.setPreviewColours({{ashes, SongColour::orange}});
    EXPECT_EQ(m.songColour(ashes), SongColour::orange);
    m.setPreviewColours({});
    // One for the pick, one for the preview and one for taking the preview away make 3; the
    // repeated pick added none.
    EXPECT_EQ(changes.count(), 3);

    // The next launch reads both files back.
    SongsPageModel &again = remake();
    EXPECT_EQ(again.songColour(ashes), picked);
    // Blue Sky has no pick, so this colour can only match if its number was read back or handed
    // out the same way again.
    EXPECT_EQ(again.songColour(blue), second);

    // Cleared: the automatic colour shows again and the file forgets the song.
    again.setPickedColour(std::nullopt, ashes);
    // The song's number was kept all the while under the pick, so clearing brings back the very
    // colour it had at first.
    EXPECT_EQ(again.songColour(ashes), first);
    // Asked of yet another new area, so the cleared pick has to be gone from the file and not just
    // from memory.
    EXPECT_FALSE(remake().pickedColour(ashes));
}

TEST_F(SongsPageAlone, TheSortIsKeptInTheSettingsAndToldOnce)
{
    SongsPageModel &m = make();
    EXPECT_EQ(m.songSort(), SongSort::recent);
    QSignalSpy changes(&m, &SongsPageModel::changed);
    m.setSongSort(SongSort::name);
    m.setSongSort(SongSort::name);
    EXPECT_EQ(changes.count(), 1);
    // The setting holds the sort's stored text, the form the next area reads back at its start.
    EXPECT_EQ(defaults.stringValue(QStringLiteral("songSort")), storedText(SongSort::name));
    EXPECT_EQ(remake().songSort(), SongSort::name);
}

TEST_F(SongsPageAlone, GoingToASongAsksTheRootToLeaveAndShowsItsPage)
{
    SongsPageModel &m = make();
    m.goToSong(ashes);
    EXPECT_EQ(links.leaves, 1) << "memo screen, detail and ticks go first";
    // The fake starts on Home, so the first visit has to store the Songs tab. By the second visit
    // the tab is already Songs, and the list stays at one entry.
    EXPECT_EQ(links.tabsStored, QList<AppTab>{AppTab::songs});
    EXPECT_TRUE(links.songPage);
    EXPECT_EQ(songs.selectedSongID(), ashes);
    EXPECT_EQ(m.backPlaceName(), QStringLiteral("Ashes"));

    m.goToSong(blue);
    EXPECT_EQ(links.tabsStored.size(), 1) << "already on Songs: the tab is not stored again";
    links.songPage = false;
    // With the song page closed the back place is the tab's own name, even though a song is still
    // selected.
    EXPECT_EQ(m.backPlaceName(), QStringLiteral("Songs"));
    links.shownTab = AppTab::all;
    EXPECT_EQ(m.backPlaceName(), QStringLiteral("All"));
}

TEST_F(SongsPageAlone, CombiningAndBreakingUpGoThroughTheBigChangeCard)
{
    SongsPageModel &m = make();
    m.combineSongs(ashes, ashes);
    EXPECT_TRUE(links.bigChanges.isEmpty()) << "a song is not combined with itself";

    links.songPage = true;
    // The first song goes into the second, so Blue Sky's one memo joins the three of Ashes, which
    // makes 4.
    m.combineSongs(blue, ashes);
    ASSERT_EQ(links.bigChanges.size(), 1);
    EXPECT_EQ(links.bigChanges[0].first, QStringLiteral("Songs combined."));
    EXPECT_TRUE(links.bigChanges[0].second.has_value()) << "the card carries the step's undo";
    EXPECT_EQ(songs.selectedSongID(), ashes) << "the song page follows the song combined into";
    EXPECT_EQ(songs.memosOfSong(ashes).size(), 4);

    m.breakUpSong(SongsModel::looseIdeasID());
    m.breakUpSong(QUuid::createUuid());
    EXPECT_EQ(links.bigChanges.size(), 1) << "Loose ideas and a vanished song do not break up";
    m.breakUpSong(ashes);
    ASSERT_EQ(links.bigChanges.size(), 2);
    EXPECT_EQ(links.bigChanges[1].first, QStringLiteral("Song broken up."));
    EXPECT_TRUE(songs.memosOfSong(ashes).isEmpty());
    // The page was open on Ashes, the song just broken up, so staying would leave a page without a
    // song.
    EXPECT_EQ(links.backs, 1) << "the page of the broken-up song is left";
}

TEST_F(SongsPageAlone, AnEmptyNameThrowsAJustMadeSongAwayAndGoesBack)
{
    SongsPageModel &m = make();
    m.setNewSongToName(fresh);
    links.cameFrom = AppTab::all;
    links.shownTab = AppTab::songs;
    links.songPage = true;
    // The id must be that of the song being named. Ashes is refused although the name is empty, so
    // a real song cannot be thrown away by this path.
    EXPECT_FALSE(m.finishNamingNewSong(ashes, QString())) << "not the song being named";
    EXPECT_FALSE(m.finishNamingNewSong(fresh, QStringLiteral("Tide"))) << "a name keeps it";
    // Keeping the song does not end the naming, so the next call with blank text can still throw
    // it away.
    EXPECT_EQ(m.newSongToName(), fresh);

    EXPECT_TRUE(m.finishNamingNewSong(fresh, QStringLiteral("  ")));
    EXPECT_FALSE(m.newSongToName().has_value()) << "the naming ended";
    EXPECT_EQ(links.detailClears, 1);
    EXPECT_FALSE(links.songPage);
    // The return goes through setTab and not storeTab, so it is the other list that fills.
    EXPECT_EQ(links.tabsSet, QList<AppTab>{AppTab::all}) << "back to the tab it came from";
    // The tab was taken, not just read, so a later naming cannot return to this old place.
    EXPECT_FALSE(links.cameFrom.has_value());
    EXPECT_TRUE(std::none_of(songs.state().songs.cbegin(), songs.state().songs.cend(),
                             [&](const Song &s) { return s.id == fresh; }));
}

TEST_F(SongsPageAlone, ANamingStyleIsOneUndoableStepThatRaisesTheRevision)
{
    SongsPageModel &m = make();
    m.setNamingStyle(NamingScheme::plainWords, QUuid::createUuid());
    EXPECT_EQ(links.namingRevisions, 0) << "no such song";
    m.setNamingStyle(NamingScheme::plainWords, ashes);
    EXPECT_EQ(SongNaming::shared().style(ashes), NamingScheme::plainWords);
    // The one change raises the revision twice and its undo raises it once more, so the count goes
    // from 0 to 2 and then to 3.
    EXPECT_EQ(links.namingRevisions, 2);
    ASSERT_EQ(links.toasts.size(), 1);
    EXPECT_EQ(links.toasts[0].first, QStringLiteral("Naming style changed."));
    m.setNamingStyle(NamingScheme::plainWords, ashes);
    EXPECT_EQ(links.toasts.size(), 1) << "the style it has: nothing";

    // The toast's token stands for this one step. Undoing it brings back having no style at all,
    // not some default style written into the song.
    ASSERT_TRUE(songs.undoIfLatest(links.toasts[0].second));
    EXPECT_FALSE(SongNaming::shared().style(ashes).has_value());
    EXPECT_EQ(links.namingRevisions, 3);
}

TEST_F(SongsPageAlone, SongSettingsOpenOnTheSongsPageOnceItsGearShows)
{
    SongsPageModel &m = make();
    links.blocked = true;
    m.openSongSettings(ashes);
    EXPECT_TRUE(links.songsOpened.isEmpty());
    EXPECT_FALSE(SongNaming::shared().panelSong().has_value()) << "covered pages open no settings";

    links.blocked = false;
    // With the song's page already in front there is nothing to open or wait for, so no song is
    // logged as opened.
    links.inFront = ashes;
    m.openSongSettings(ashes);
    EXPECT_EQ(SongNaming::shared().panelSong(), ashes) << "its page in front: the panel opens at once";
    SongNaming::shared().setPanelSong(std::nullopt);

    links.inFront.reset();
    m.openSongSettings(blue);
    ASSERT_EQ(links.songsOpened.size(), 1);
    EXPECT_EQ(links.songsOpened[0], std::make_pair(blue, true)) << "opened with focus";
    links.inFront = blue;
    // 75 ms have passed and the page is in front, yet the panel stays closed: during the wait it
    // is the gear that counts.
    clock.advance(15 * 5);
    EXPECT_FALSE(SongNaming::shared().panelSong().has_value()) << "waits for the gear";
    m.gearShown(ashes, true);
    EXPECT_FALSE(SongNaming::shared().panelSong().has_value()) << "another song's gear is not the one";
    m.gearShown(blue, true);
    EXPECT_EQ(SongNaming::shared().panelSong(), blue) << "the gear came on screen: at once";
    // Runs past the end of the 600 ms wait that the gear cut short, to show that its timer changes
    // nothing when it would have run out.
    clock.advance(600);
    EXPECT_EQ(SongNaming::shared().panelSong(), blue) << "the ended wait does nothing more";

    SongNaming::shared().setPanelSong(std::nullopt);
    // Blue Sky's gear is taken off screen again, since a gear still counted as shown would let the
    // next request open the panel at once.
    m.gearShown(blue, false);
    links.inFront = ashes;
    m.openSongSettings(blue);
    // 599 ms is one short of the wait. The next millisecond ends it with the page of Ashes in
    // front, so the request for Blue Sky lapses.
    clock.advance(599);
    EXPECT_FALSE(SongNaming::shared().panelSong().has_value());
    clock.advance(1);
    EXPECT_FALSE(SongNaming::shared().panelSong().has_value()) << "after 600 ms, only the page in front counts";
    links.inFront = blue;
    m.openSongSettings(blue);
    clock.advance(600);
    EXPECT_EQ(SongNaming::shared().panelSong(), blue) << "no gear, its page in front: opens at the end of the wait";
}

TEST_F(SongsPageAlone, TheBestTakeTheOrdersAndTheSoundMixReadTheLinks)
{
    SongsPageModel &m = make();
    EXPECT_EQ(m.bestTake(ashes)->id, QStringLiteral("a3")) << "no picks, no stars: the newest";
    // The unstarred a3 is newer than both, so a star beats age, and age then decides between a1
    // and a2.
    links.starred = {QStringLiteral("a1"), QStringLiteral("a2")};
    EXPECT_EQ(m.bestTake(ashes)->id, QStringLiteral("a2")) << "the newest starred";
    // Bridge comes before Verse in the map's key order, so taking the first entry would give a3.
    // The pick also beats the stars, which alone would give a2.
    links.picks = {{QStringLiteral("Bridge"), QStringLiteral("a3")}, {QStringLiteral("Verse"), QStringLiteral("a1")}};
    EXPECT_EQ(m.bestTake(ashes)->id, QStringLiteral("a1")) << "a Verse pick before other keys";
    EXPECT_FALSE(m.bestTake(fresh)) << "no memos yet";

    // Finished songs go last; by closeness, the closest open song first.
    links.finished = {blue};
    FinishLine::Progress near;
    near.partsFound = {QStringLiteral("Verse"), QStringLiteral("Chorus")};
    near.hasLyrics = true;
    links.progress.insert(fresh, near);
    QStringList names;
    for (const SongsModel::SidebarItem &item : m.orderedSongs(SongSort::closest))
        names << item.name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("New song"), QStringLiteral("Ashes"), QStringLiteral("Blue Sky")}));
    // Two parts and the lyrics make three things out of six, so 0.5. Ashes has an empty progress
    // and comes behind it. The 6.0 matters, as 3 / 6 in whole numbers would be 0.
    EXPECT_DOUBLE_EQ(m.songCloseness(fresh), 3 / 6.0);

    links.closest = {{ashes, FinishLine::Progress{}}};
    const auto next = m.songsToFinishNext();
    // The links name Ashes alone. New song is added behind it, even with its higher closeness, and
    // Blue Sky is left out as finished.
    ASSERT_EQ(next.size(), 2) << "the finished song is never offered";
    EXPECT_EQ(next[0].first, ashes);
    EXPECT_EQ(next[1].first, fresh);

    links.memoLabels = {{"a1", {"Guitar", "Not sure"}}, {"a2", {"Guitar", "Voice"}}, {"a3", {"Voice", "Keys"}}};
    const QList<std::pair<QString, int>> mix = m.soundMix(ashes);
    // Guitar is in a1 and a2 and Voice in a2 and a3, so both have 2 and go by name; Keys has 1.
    const QList<std::pair<QString, int>> expected{{"Guitar", 2}, {"Voice", 2}, {"Keys", 1}};
    EXPECT_EQ(mix, expected) << "most first, then by name; Not sure left out";
}

} // namespace
} // namespace vellory::testing

namespace vellory::testing {
namespace {

// The remove row: the question only on the songs screen with "askBeforeRemoving" on; a removal
// drops the memos from the good bits and the demos, refreshes the map, and tells a toast for
// one or two memos or the big-change card for a whole song; its undo puts back the removed set,
// the demos, the selection and the ticks of the page it left.
// A memo's place counts from 1 within its song, oldest first, or within Loose ideas; a moved memo
// takes its place in the song it joins.
TEST_F(SongsPageAlone, AMemoStandsAtItsPlaceInItsSongOrInLooseIdeas)
{
    SongsPageModel &page = make();
    using Place = std::pair<int, std::optional<QUuid>>;
    // An id that no memo has gets the same answer as the first loose memo, place 1 and no song, so
    // a caller cannot tell the two apart by this call.
    const struct
    {
        const char *memo;
        Place place;
    } cases[] = {
        {"a1", {1, ashes}}, {"a3", {3, ashes}}, {"b1", {1, blue}}, {"l1", {1, std::nullopt}}, {"nobody", {1, std::nullopt}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(page.songAndPosition(QString::fromUtf8(c.memo)), c.place) << c.memo;

    page.moveMemo(QStringLiteral("l1"), blue);
    // l1 at 8640 is newer than b1 at 7200, so it takes place 2 and not place 1.
    EXPECT_EQ(page.songAndPosition(QStringLiteral("l1")), (Place{2, blue})) << "the newest in Blue Sky";
}

// An old song that shares memos with a current one hands it its notes, colour, finished mark,
// naming style and "Not the same" answers; one kept under its name carries only the answers.
TEST_F(SongsPageAlone, AFreshSortCarriesWhatBelongedToTheOldSongs)
{
    SongsPageModel &page = make();
    QuietNotesLinks notesLinks;
    NotesModel notes{clock, songs, notesLinks};
    links.notesArea = &notes;
    const QUuid oldAshes = pageSongID(QStringLiteral("Old ashes"));
    const QUuid oldBlue = pageSongID(QStringLiteral("Old blue"));
    // The first old song shares a1 and a2 with Ashes under another name. The second has just its
    // name in common with Blue Sky, as its one memo is loose now.
    const QList<Song> before{Song{oldAshes, QStringLiteral("Embers"), {}, {"a1", "a2"}, std::nullopt},
                             Song{oldBlue, QStringLiteral("Blue Sky"), {}, {"l1"}, std::nullopt}};
    EXPECT_EQ(page.matchOldSongs(before, false), (QHash<QUuid, QUuid>{{oldAshes, ashes}, {oldBlue, blue}}));
    // With true, a match by name alone is left out, so the old Blue Sky drops away and the song
    // that shares memos stays.
    EXPECT_EQ(page.matchOldSongs(before, true), (QHash<QUuid, QUuid>{{oldAshes, ashes}}));

    NotesFile file;
    SongNotes kept;
    kept.vibe = QStringLiteral("slow");
    file.songs.insert(songKey(oldAshes), kept);
    notes.setNotes(file);
    page.setSongStyles({{songKey(oldAshes), SongStyle{QStringLiteral("Embers"), SongColour::teal}}});
    links.kept.finished = {FinishedSong{songKey(oldAshes), QStringLiteral("Embers"), clock.now()}};
    SongNaming::shared().setStyle(NamingScheme::lowercase, oldAshes);
    // An answer is a song's key, a bar and the other side. The carry swaps the key in front of the
    // bar and must leave the rest as it is.
    links.connections.notTheSame = {songKey(oldBlue) + QStringLiteral("|m")};

    page.carrySongExtras(before);
    page.carrySongIDs(before);
    EXPECT_EQ(notes.notes().songs.value(songKey(ashes)).vibe, QStringLiteral("slow"));
    // The notes move and are not copied, so nothing stays behind under a song that is gone. The
    // naming style is checked in the same way below.
    EXPECT_FALSE(notes.notes().songs.contains(songKey(oldAshes)));
    EXPECT_EQ(page.songStyles().value(songKey(ashes)).colour, SongColour::teal);
    ASSERT_EQ(links.kept.finished.size(), 1);
    EXPECT_EQ(links.kept.finished[0].id, songKey(ashes));
    EXPECT_EQ(SongNaming::shared().style(ashes), std::optional(NamingScheme::lowercase));
    EXPECT_FALSE(SongNaming::shared().style(oldAshes));
    EXPECT_EQ(links.connections.notTheSame, QStringList{songKey(blue) + QStringLiteral("|m")});
    for (const char *name : {"progress.json", "songstyle.json", "connections.json"})
        EXPECT_TRUE(stateFile(QString::fromUtf8(name))) << name << " is saved";
}

TEST_F(SongsPageAlone, AFinishedSongKeepsItsOwnRecordAndAnEmptyCarryWritesNothing)
{
    SongsPageModel &page = make();
    QuietNotesLinks notesLinks;
    NotesModel notes{clock, songs, notesLinks};
    links.notesArea = &notes;
    const QUuid oldAshes = pageSongID(QStringLiteral("Old ashes"));
    const QList<Song> before{Song{oldAshes, QStringLiteral("Embers"), {}, {"a1"}, std::nullopt}};
    links.kept.finished = {FinishedSong{songKey(oldAshes), QStringLiteral("Embers"), clock.now()}};
    // Ashes already counts as finished, so carrying the old mark over would give it a second
    // record.
    links.finishedWith = {ashes};
    page.carrySongExtras(before);
    EXPECT_EQ(links.kept.finished[0].id, songKey(oldAshes)) << "already finished: the old record stays";

    // The old list holds the same id that is current, so there is nothing to rename and no
    // connections file is written.
    page.carrySongIDs({Song{ashes, QStringLiteral("Ashes"), {}, {"a1"}, std::nullopt}});
    EXPECT_FALSE(stateFile(QStringLiteral("connections.json"))) << "no old song to follow";
}

TEST_F(SongsPageAlone, TheRemoveRowAsksOrRemovesAndItsUndoPutsItAllBack)
{
    SongsPageModel &m = make();
    QSignalSpy changes(&m, &SongsPageModel::changed);
    const struct
    {
        const char *name;
        Screen screen;
        bool ask;
        QSet<QString> ids;
        bool asked;
        int removals;
    } cases[] = {
        {"asked on the songs screen", Screen::songs, true, {"a1", "gone"}, true, 0},
        {"not on another screen", Screen::sorting, true, {"a1"}, false, 0},
        {"nothing for ids no memo has", Screen::songs, true, {"gone"}, false, 0},
        {"at once without asking", Screen::songs, false, {"l1"}, false, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        links.shownScreen = c.screen;
        defaults.setValue(QStringLiteral("askBeforeRemoving"), c.ask);
        // The list of drops grows over the cases, so each case compares with its length just
        // before the call.
        const qsizetype dropsBefore = links.goodBitsDrops.size();
        // Clears the question left by the case before. It makes a change only when there was one,
        // which is why the signal counts 2: asked in the first case, cleared at the start of the
        // second.
        m.setRemoveRequest(std::nullopt);
        m.removeOrAsk(c.ids);
        EXPECT_EQ(m.removeRequest().has_value(), c.asked);
        if (c.asked)
            EXPECT_EQ(m.removeRequest()->memoIDs, QStringList{"a1"}) << "only memos still in the app";
        EXPECT_EQ(links.goodBitsDrops.size() - dropsBefore, c.removals);
    }
    EXPECT_EQ(changes.count(), 2) << "the question came and went once";
    ASSERT_FALSE(links.toasts.isEmpty());
    EXPECT_EQ(links.toasts.last().first, removedToastText(1));

    // A whole song: the big-change card; the undo after the page changed leaves the selection.
    links.demosUsed = true;
    links.ticks = true;
    // One memo is inside the removal and one outside it. Removal must take a1 out of the selection
    // and keep b1.
    songs.setSelectedMemoIDs({"a1", "b1"});
    const int maps = links.mapRefreshes;
    m.removeFromApp({"a1", "a2", "a3"});
    EXPECT_EQ(links.goodBitsDrops.last(), QStringList({"a1", "a2", "a3"}));
    EXPECT_EQ(links.demoDrops.last(), QSet<QString>({"a1", "a2", "a3"}));
    EXPECT_EQ(songs.selectedMemoIDs(), QSet<QString>{"b1"});
    EXPECT_EQ(links.mapRefreshes, maps + 1);
    ASSERT_FALSE(links.bigChanges.isEmpty());
    EXPECT_EQ(links.bigChanges.last().first, QStringLiteral("Song removed."));

    // l1 was removed by the last case above, so the undo has to take its own three ids out of the
    // set and leave l1 removed, not empty the whole set.
    songs.setRemovedIDs({"a1", "a2", "a3", "l1"});
    // Ticks and selection are cleared by hand so that the checks after the undo can only pass if
    // the undo itself puts them back.
    links.ticks = false;
    songs.setSelectedMemoIDs({});
    ASSERT_TRUE(songs.canUndo());
    songs.undo();
    EXPECT_EQ(links.demosPutBack, 1);
    EXPECT_EQ(songs.removedIDs(), QSet<QString>{"l1"});
    // The removals refreshed no junk reasons, so this one refresh comes from the undo. The map was
    // refreshed by both the removal and the undo, hence two more.
    EXPECT_EQ(links.junkRefreshes, 1);
    EXPECT_EQ(links.mapRefreshes, maps + 2);
    EXPECT_EQ(songs.selectedMemoIDs(), QSet<QString>({"a1", "b1"})) << "back on the same page";
    EXPECT_TRUE(links.ticks);

    // Undone on another page: the selection and ticks stay as they are.
    m.removeFromApp({"b1"});
    songs.setSelectedMemoIDs({});
    // The step remembers the page it was made on. With Home shown at the undo, b1 comes back to
    // the app but is not selected again, so a page the user has moved to keeps its own selection.
    links.page = PageKey::home();
    songs.undo();
    EXPECT_TRUE(songs.selectedMemoIDs().isEmpty());
}

} // namespace
} // namespace vellory::testing
