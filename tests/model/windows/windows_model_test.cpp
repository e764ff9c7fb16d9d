// The windows' area on its own: the seven areas it reads, each real over links that answer
// from memory, and its own links. No app model is made.
#include "model/windows/windows_model.h"

#include "analysis/stems/give_way.h"
#include "export/exporter.h"
#include "fixtures/audio_fixtures.h"
#include "model/area_alone_fixture.h"
#include "model/arrivals/arrivals_model.h"
#include "model/firstrun/first_run_model.h"
#include "model/import/import_model.h"
#include "model/memolist/memo_list_model.h"
#include "model/navigation/navigation_model.h"
#include "model/playing/playing_model.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "songs/songs_model.h"
#include "support/eventually.h"
#include "support/fake_arrivals_links.h"
#include "support/fake_first_run_links.h"
#include "support/fake_import_links.h"
#include "support/fake_memo_list_links.h"
#include "support/fake_navigation_links.h"
#include "support/fake_playing_links.h"
#include "support/fake_recently_deleted_links.h"
#include "support/fake_windows_links.h"
#include "support/memos.h"

#include <QDir>
#include <QSignalSpy>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace vellory::testing {
namespace {

// A version 5 UUID depends only on the namespace and the name, so a test can work out a song's id
// again from its name without searching the sort for it.
QUuid windowsSongID(const QString &name)
{
    return QUuid::createUuidV5(QUuid(QStringLiteral("3f2b8a10-5c1d-4e7a-9b36-0d4c8e21f5a7")), name);
}

// Memos m0, m1, ... in Loose ideas, and `songCount` songs holding none of them.
SortState looseSort(const QList<Memo> &memos, int songCount)
{
    SortState sort;
    for (const Memo &memo : memos)
        sort.looseIDs.append(memo.id);
    for (int i = 0; i < songCount; ++i) {
        const QString name = QStringLiteral("Song %1").arg(i);
        sort.songs.append(Song{windowsSongID(name), name, {}, {}, true});
    }
    sort.rulesVersion = kCurrentRulesVersion;
    return sort;
}

// Adds the windows' area and the seven areas it reads to the base fixture's clock, defaults and
// songs. A test starts with two loose memos and one song, and calls make() again when it needs
// another library or untouched links.
class WindowsAlone : public AreaAloneTest
{
protected:
    void SetUp() override
    {
        AreaAloneTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // the areas would be built on a half-ready fixture.
        if (HasFatalFailure())
            return;
        make();
    }
    void TearDown() override
    {
        // The areas refer to the clock, defaults and songs of the base, so they have to go before
        // the base is torn down.
        areas.reset();
        AreaAloneTest::TearDown();
    }

    // Every area afresh over fresh links, with `memoCount` loose memos and `songCount` songs
    // (no sort saved by an earlier make).
    WindowsModel &make(int memoCount = 2, int songCount = 1)
    {
        // The old areas go before the library changes under them. Any reference from an earlier
        // make(), area() or links() is dead after this line.
        areas.reset();
        QDir(dataFolder()).removeRecursively();
        QList<Memo> memos;
        for (int i = 0; i < memoCount; ++i)
            memos.append(test::memo(QStringLiteral("m%1").arg(i), QStringLiteral("Idea %1").arg(i), i));
        // The songs model belongs to the base and is used again, not rebuilt. The library and its
        // sort are replaced here, but tests that loop set or clear other state, such as removed
        // ids, themselves.
        songs.takeInLibrary(memos, looseSort(memos, songCount));
        areas = std::make_unique<Areas>(*this);
        return areas->windows;
    }

    // The seven real areas the windows read, the links each answers from, and the area itself.
    struct Areas
    {
        // The order of the members matters more than the order in this list: C++ builds them as
        // they are declared and destroys them in reverse.
        explicit Areas(WindowsAlone &t)
            : navigation(t.clock, navigationLinks), import(t.clock, t.defaults, t.songs, importLinks),
              firstRun(t.clock, t.defaults, t.songs, firstRunLinks, giveWay),
              arrivals(t.clock, t.defaults, t.songs, [](const QStringList &) { return QString(); }, arrivalsLinks),
              recentlyDeleted(t.clock, t.defaults, t.songs, exporter, deletedLinks),
              playing(t.clock, t.defaults, t.songs, {}, playingLinks), memoList(t.defaults, t.songs, memoListLinks),
              windows(t.clock, t.defaults, t.songs, giveWay,
                      {navigation, import, firstRun, arrivals, recentlyDeleted, playing, memoList}, links)
        {
        }

        // The links stand before the areas so that they exist when an area is built over them and
        // are still there when it is destroyed.
        test::FakeNavigationLinks navigationLinks;
        test::FakeImportLinks importLinks;
        test::FakeFirstRunLinks firstRunLinks;
        test::FakeArrivalsLinks arrivalsLinks;
        test::FakeRecentlyDeletedLinks deletedLinks;
        test::FakePlayingLinks playingLinks;
        test::FakeMemoListLinks memoListLinks;
        test::FakeWindowsLinks links;
        Exporter exporter;
        // The first run and the windows share this one object, so both see the same state.
        GiveWay giveWay;

        NavigationModel navigation;
        ImportModel import;
        FirstRunModel firstRun;
        ArrivalsModel arrivals;
        RecentlyDeletedModel recentlyDeleted;
        PlayingModel playing;
        MemoListModel memoList;
        // Declared last because it takes references to all seven areas above, and so it is also
        // the first to be destroyed.
        WindowsModel windows;
    };

    // Looks the area up through areas each time, so it gives the one from the latest make().
    WindowsModel &area() { return areas->windows; }
    test::FakeWindowsLinks &links() { return areas->links; }

    std::unique_ptr<Areas> areas;
};

TEST_F(WindowsAlone, EachSheetIsTheFlagOfTheAreaThatKeepsIt)
{
    struct Case
    {
        AppSheet sheet;
        // Reads the flag from the area that owns it, not through the windows, so setting and
        // reading are checked against something outside WindowsModel.
        std::function<bool(Areas &)> flag;
    };
    // The remove question isn't in this table because setSheetShowing can't open it; the next test
    // covers it.
    const Case cases[] = {
        {AppSheet::tidy, [](Areas &a) { return a.navigation.showingTidy(); }},
        {AppSheet::feedback, [](Areas &a) { return a.navigation.showingFeedback(); }},
        {AppSheet::import, [](Areas &a) { return a.import.showingImport(); }},
        {AppSheet::whatHappened, [](Areas &a) { return a.navigation.showingWhatHappened(); }},
        {AppSheet::wrapped, [](Areas &a) { return a.navigation.showingWrapped(); }},
        {AppSheet::askingStopBuild, [](Areas &a) { return a.firstRun.askingStopBuild(); }},
        {AppSheet::newMemos, [](Areas &a) { return a.arrivals.showingNewMemos(); }},
        {AppSheet::recentlyDeleted, [](Areas &a) { return a.recentlyDeleted.showingRecentlyDeleted(); }},
        {AppSheet::deletedWarning, [](Areas &a) { return a.recentlyDeleted.showingDeletedWarning(); }},
        {AppSheet::looksEmpty, [](Areas &a) { return a.recentlyDeleted.showingLooksEmpty(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.sheet));
        // A fresh set of areas for each sheet, so that a flag left up by an earlier case can't
        // hide a mix-up.
        WindowsModel &m = make();
        m.setSheetShowing(c.sheet, true);
        EXPECT_TRUE(c.flag(*areas));
        // Opening one sheet must leave the others closed, so the whole list is asked and just the
        // opened one may say yes.
        for (AppSheet other : kAllAppSheets)
            EXPECT_EQ(m.sheetShowing(other), other == c.sheet) << "sheet " << static_cast<int>(other);
        m.setSheetShowing(c.sheet, false);
        EXPECT_FALSE(c.flag(*areas));
        EXPECT_FALSE(m.sheetShowing(c.sheet));
    }
}

TEST_F(WindowsAlone, TheRemoveQuestionAndTheNewMemosSheetCloseTheirOwnWay)
{
    WindowsModel &m = area();
    m.setSheetShowing(AppSheet::removeConfirm, true);
    EXPECT_FALSE(m.sheetShowing(AppSheet::removeConfirm)) << "the question opens only with its memos";
    // The question is open when the links say so, which stands for there being memos to ask about.
    links().removeQuestion = true;
    EXPECT_TRUE(m.sheetShowing(AppSheet::removeConfirm));
    m.setSheetShowing(AppSheet::removeConfirm, false);
    // Closing goes through the links, which drop the question; that call is what makes the sheet
    // read as closed.
    EXPECT_EQ(links().removeQuestionsDropped, 1);
    EXPECT_FALSE(m.sheetShowing(AppSheet::removeConfirm));

    // Closed by the window, the new memos are let go of without being sorted.
    const SortState before = songs.state();
    // One waiting memo is set first, so that the empty list after closing shows the sheet really
    // let go of something.
    areas->arrivals.setNewMemoIDs({QStringLiteral("m0")});
    m.setSheetShowing(AppSheet::newMemos, true);
    EXPECT_TRUE(m.sheetShowing(AppSheet::newMemos));
    m.setSheetShowing(AppSheet::newMemos, false);
    EXPECT_FALSE(m.sheetShowing(AppSheet::newMemos));
    EXPECT_TRUE(areas->arrivals.newMemoIDs().isEmpty());
    // An unchanged sort shows that closing the sheet this way doesn't file the memo anywhere.
    EXPECT_EQ(songs.state(), before);
}

TEST_F(WindowsAlone, WhatCoversThePages)
{
    struct Case
    {
        const char *name;
        std::function<void(Areas &)> set;
        // The three answers widen step by step: sheetUp implies covered, and covered implies
        // introCovered. An attached sheet, a window in front or a popup covers the page without
        // being a sheet, and the intro counts in the last answer alone.
        bool sheetUp;
        bool covered;
        bool introCovered;
    };
    // The pairs of cases mark the conditions. The export sheet and the re-sort question count on
    // the songs screen but not off it, and the panel counts only in a narrow window. The
    // stop-building question covers nothing, although it is one of the app's sheets.
    const Case cases[] = {
        {"nothing", [](Areas &) {}, false, false, false},
        {"a sheet", [](Areas &a) { a.navigation.setShowingTidy(true); }, true, true, true},
        {"a sheet over the welcome screen",
         [](Areas &a) {
             a.links.shownScreen = Screen::welcome;
             a.recentlyDeleted.setShowingLooksEmpty(true);
         },
         true, true, true},
        {"the stop-building question", [](Areas &a) { a.firstRun.setAskingStopBuild(true); }, false, false, false},
        {"the remove question", [](Areas &a) { a.links.removeQuestion = true; }, true, true, true},
        {"the export sheet", [](Areas &a) { a.links.exporting = true; }, true, true, true},
        {"the export sheet off the songs screen",
         [](Areas &a) {
             a.links.exporting = true;
             a.links.shownScreen = Screen::sorting;
         },
         false, false, false},
        {"the re-sort question", [](Areas &a) { a.arrivals.setConfirmingResort(true); }, true, true, true},
        {"the re-sort question off the songs screen",
         [](Areas &a) {
             a.arrivals.setConfirmingResort(true);
             a.links.shownScreen = Screen::welcome;
         },
         false, false, false},
        {"the panel of a narrow window",
         [](Areas &a) {
             a.links.panel = true;
             a.navigation.setNarrowWindow(true);
         },
         true, true, true},
        {"the panel of a wide window", [](Areas &a) { a.links.panel = true; }, false, false, false},
        {"a narrow window without its panel", [](Areas &a) { a.navigation.setNarrowWindow(true); }, false, false,
         false},
        {"an attached sheet", [](Areas &a) { a.navigation.setSheetAttached(true); }, false, true, true},
        {"a window in front", [](Areas &a) { a.navigation.setWindowInFront(true); }, false, true, true},
        {"a popup", [](Areas &a) { a.navigation.setPopoverUp(true); }, false, true, true},
        {"the intro", [](Areas &a) { a.navigation.setIntroUp(true); }, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh links also put the shown screen back, which the cases that name no screen rely on
        // after one that moved to welcome or sorting.
        WindowsModel &m = make();
        c.set(*areas);
        EXPECT_EQ(m.sheetUp(), c.sheetUp);
        EXPECT_EQ(m.pageCovered(), c.covered);
        EXPECT_EQ(m.pageOrIntroCovered(), c.introCovered);
    }
}

TEST_F(WindowsAlone, TheDoneMomentWaitsForTwentyMemosNotRemovedNorDamagedAndASong)
{
    struct Case
    {
        const char *name;
        int memos;
        int removed;
        int songs;
        bool done;
        // Placed last with a default, so the rows without damaged memos can leave it out.
        int damaged = 0;
    };
    // The limit applies to what is left after removed and damaged memos are taken off: 21 - 2 = 19
    // falls short and 22 - 2 = 20 is enough, just as 22 - 3 = 19 falls short and 23 - 3 = 20 is
    // enough. Without a song, even 20 don't count.
    const Case cases[] = {
        {"19 memos", 19, 0, 1, false},
        {"20 memos", 20, 0, 1, true},
        {"20 memos and no song", 20, 0, 0, false},
        {"21 memos, 2 of them removed", 21, 2, 1, false},
        {"22 memos, 2 of them removed", 22, 2, 1, true},
        {"22 memos, 3 of them damaged", 22, 0, 1, false, 3},
        {"23 memos, 3 of them damaged", 23, 0, 1, true, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WindowsModel &m = make(c.memos, c.songs);
        QSet<QString> removed;
        for (int i = 0; i < c.removed; ++i)
            removed.insert(QStringLiteral("m%1").arg(i));
        // Set even when the set is empty, because the songs model lives on between cases and would
        // keep the ids removed by the last one.
        songs.setRemovedIDs(removed);
        links().damaged.clear();
        // Damaged memos are taken from the end of the library and removed ones from the start, so
        // the two would not fall on the same memo.
        for (int i = 0; i < c.damaged; ++i)
            links().damaged.insert(QStringLiteral("m%1").arg(c.memos - 1 - i));
        EXPECT_EQ(m.hasDoneMoment(), c.done);
    }
}

TEST_F(WindowsAlone, TheFirstListenIsRecentForSeventyTwoHoursByTheAreasClock)
{
    struct Case
    {
        const char *name;
        // Age in seconds: nullopt means that no end was ever stored, and a negative value puts the
        // end ahead of the clock.
        std::optional<qint64> endedSecondsAgo;
        bool recent;
    };
    // The window runs from 0 up to but not including 72 * 3600 = 259200 seconds: 259199 is recent
    // and 259200 is not. An end 60 seconds ahead isn't recent either, so a clock that was set back
    // doesn't count as a fresh finish.
    const Case cases[] = {
        {"never ended", std::nullopt, false},
        {"just now", 0, true},
        {"a second short of 72 hours", 72 * 3600 - 1, true},
        {"72 hours ago", 72 * 3600, false},
        {"in the future", -60, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WindowsModel &m = make();
        // make() doesn't clear the defaults, so the key from an earlier case has to go for "never
        // ended" to mean that.
        defaults.remove(QStringLiteral("firstListenFinishedAt"));
        // The moment is stored as a double in whole seconds since the epoch and taken from the
        // test's own clock, so the edge cases don't depend on how long the test takes.
        if (c.endedSecondsAgo)
            defaults.setValue(QStringLiteral("firstListenFinishedAt"),
                              double(clock.now().toSecsSinceEpoch() - *c.endedSecondsAgo));
        EXPECT_EQ(m.recentlyFinishedFirstListen(), c.recent);
    }
}

TEST_F(WindowsAlone, TheMenuReadsMemosUndoTicksConnectionsAndThePlayingMemo)
{
    {
        // Kept in a scope of its own because the next make() destroys the model this reference
        // points to.
        const WindowsModel &empty = make(0, 0);
        EXPECT_FALSE(empty.hasMemos());
        EXPECT_FALSE(empty.canUndo());
        EXPECT_FALSE(empty.selectionShowing());
        EXPECT_FALSE(empty.playingMemoID());
    }

    WindowsModel &m = make();
    EXPECT_TRUE(m.hasMemos());
    // Making a song leaves an undo step, which is what turns canUndo on.
    m.makeNewSong();
    EXPECT_TRUE(m.canUndo());

    // The selection bar needs three things at once: a selected memo, ticking switched on and the
    // songs screen showing. The lines below add or take away one at a time.
    songs.setSelectedMemoIDs({QStringLiteral("m0")});
    EXPECT_FALSE(m.selectionShowing()) << "a memo selected by a plain click shows no selection bar";
    areas->memoList.setTicking(true);
    EXPECT_TRUE(m.selectionShowing());
    links().shownScreen = Screen::welcome;
    EXPECT_FALSE(m.selectionShowing()) << "ticks show only on the main pages";

    links().connections = 7;
    EXPECT_EQ(m.shownConnections(), 7);

    // The current id is set directly in the playing links, so no sound has to play.
    areas->playingLinks.inMemory.currentID() = QStringLiteral("m1");
    EXPECT_EQ(m.playingMemoID(), QStringLiteral("m1"));
    // The player may still hold an id the library has lost, so the id is checked against the
    // library before it is given out.
    areas->playingLinks.inMemory.currentID() = QStringLiteral("gone");
    EXPECT_FALSE(m.playingMemoID()) << "a memo the library no longer has plays for nobody";
}

TEST_F(WindowsAlone, RenameTakesOneTickedMemoOrTheSongWhosePageShows)
{
    // The one song that make() adds by default, found again through its name.
    const QUuid song = windowsSongID(QStringLiteral("Song 0"));
    const RenameTarget memo{RenameTarget::Kind::memo, QStringLiteral("m0"), {}};
    const RenameTarget ofSong{RenameTarget::Kind::song, {}, song};
    struct Case
    {
        const char *name;
        Screen screen;
        AppTab tab;
        bool songPage;
        bool bigPlayer;
        QSet<QString> ticked;
        std::optional<QUuid> selected;
        std::optional<RenameTarget> target;
    };
    // A single ticked memo comes before the song whose page shows, but ticks count only on All and
    // on a song's page. Ids the library lacks are dropped before counting, so m0 with "gone" is
    // one memo while m0 with m1 is two and names no target. Loose ideas and Probably nothing have
    // page ids but can't be renamed, and the memo screen hides the song under it.
    const Case cases[] = {
        {"one memo ticked on All", Screen::songs, AppTab::all, false, false, {"m0"}, std::nullopt, memo},
        {"a ticked id the library lacks is passed over", Screen::songs, AppTab::all, false, false, {"m0", "gone"},
         std::nullopt, memo},
        {"two memos ticked", Screen::songs, AppTab::all, false, false, {"m0", "m1"}, std::nullopt, std::nullopt},
        {"one memo ticked on a song's page", Screen::songs, AppTab::songs, true, false, {"m0"}, song, memo},
        {"one memo ticked on the songs grid", Screen::songs, AppTab::songs, false, false, {"m0"}, std::nullopt,
         std::nullopt},
        {"one memo ticked on Home", Screen::songs, AppTab::home, false, false, {"m0"}, std::nullopt, std::nullopt},
        {"the song's page", Screen::songs, AppTab::songs, true, false, {}, song, ofSong},
        {"the Loose ideas page", Screen::songs, AppTab::songs, true, false, {}, SongsModel::looseIdeasID(),
         std::nullopt},
        {"the Probably nothing page", Screen::songs, AppTab::songs, true, false, {}, SongsModel::nothingPageID(),
         std::nullopt},
        {"the memo screen over the song's page", Screen::songs, AppTab::songs, true, true, {}, song, std::nullopt},
        {"off the songs screen", Screen::welcome, AppTab::all, false, false, {"m0"}, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WindowsModel &m = make();
        links().shownScreen = c.screen;
        links().shownTab = c.tab;
        links().songPage = c.songPage;
        links().bigPlayer = c.bigPlayer;
        // Ticks and the selected song are set in every case, even when empty, because the songs
        // model keeps them from one case to the next.
        songs.setSelectedMemoIDs(c.ticked);
        songs.setSelectedSongID(c.selected);
        EXPECT_EQ(m.renameTarget(), c.target);

        // Both marks are cleared first, so whatever is found afterwards was set by renameFromMenu
        // and not left by the case before.
        songs.setRenamingMemoID(std::nullopt);
        songs.setRenamingSongID(std::nullopt);
        m.renameFromMenu();
        // The menu must act on the same target renameTarget gave. At most one of the two marks is
        // set, and with no target both stay empty.
        const bool memoTarget = c.target && c.target->kind == RenameTarget::Kind::memo;
        const bool songTarget = c.target && c.target->kind == RenameTarget::Kind::song;
        EXPECT_EQ(songs.renamingMemoID(), memoTarget ? std::optional<QString>(c.target->memoID) : std::nullopt);
        EXPECT_EQ(songs.renamingSongID(), songTarget ? std::optional<QUuid>(c.target->songID) : std::nullopt);
    }
}

TEST_F(WindowsAlone, NewSongFromTheMenuMakesASongOfTheTickedMemos)
{
    WindowsModel &m = area();
    links().shownTab = AppTab::all;
    // The memo screen is put up and ticking switched on so that the test can see both being taken
    // away.
    areas->navigationLinks.memoScreen = true;
    areas->memoList.setTicking(true);
    // The id the library lacks must be left out of the new song without stopping it from being
    // made.
    songs.setSelectedMemoIDs({QStringLiteral("m0"), QStringLiteral("m1"), QStringLiteral("gone")});

    m.newSongFromMenu(false);
    // The new song becomes the selected one, which is how the test learns its id.
    const std::optional<QUuid> made = songs.selectedSongID();
    ASSERT_TRUE(made);
    const auto song = std::find_if(songs.state().songs.cbegin(), songs.state().songs.cend(),
                                   [&](const Song &s) { return s.id == *made; });
    ASSERT_NE(song, songs.state().songs.cend());
    // Compared as sets, because the ticks have no order and the order inside the song isn't part
    // of the promise.
    EXPECT_EQ(QSet<QString>(song->memoIDs.cbegin(), song->memoIDs.cend()),
              (QSet<QString>{QStringLiteral("m0"), QStringLiteral("m1")}));
    EXPECT_EQ(areas->navigationLinks.memoScreensTakenDown, 1) << "the memo screen goes first";
    EXPECT_FALSE(areas->memoList.ticking());
    EXPECT_EQ(links().songsOpened, (QList<std::pair<QUuid, bool>>{{*made, true}}));
    // The song is handed to the links for naming and also marked as being renamed in the songs
    // model; the two have to name the same song.
    EXPECT_EQ(links().songsToName, QList<QUuid>{*made});
    EXPECT_EQ(songs.renamingSongID(), made);
    EXPECT_FALSE(m.newSongCameFrom()) << "only an empty song goes back where it came from";
}

TEST_F(WindowsAlone, NewSongFromTheMenuWithNothingTickedMakesAnEmptyOneToName)
{
    struct Case
    {
        const char *name;
        AppTab from;
        QSet<QString> ticked;
        // How often the links are asked to show the Songs tab: once from another tab, and not at
        // all when it already shows.
        int songsTabsShown;
    };
    // The last case ticks only an id the library lacks. That counts as nothing ticked, so it gives
    // an empty song, not one holding a memo that isn't there.
    const Case cases[] = {
        {"from Home", AppTab::home, {}, 1},
        {"from the Songs tab", AppTab::songs, {}, 0},
        {"with only a ticked id the library lacks", AppTab::all, {"gone"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WindowsModel &m = make();
        links().shownTab = c.from;
        links().panel = true;
        areas->navigationLinks.memoScreen = true;
        areas->memoList.setTicking(true);
        songs.setSelectedMemoIDs(c.ticked);
        // A copy of the songs as they were; the new one is then found as the song that isn't in
        // it, since its id can't be known beforehand.
        const QList<Song> before = songs.state().songs;
        // Attached after the setup, so the signals it counts come from the menu action alone.
        QSignalSpy changed(&m, &WindowsModel::changed);

        m.newSongFromMenu(false);
        ASSERT_EQ(songs.state().songs.size(), before.size() + 1);
        const auto made = std::find_if(songs.state().songs.cbegin(), songs.state().songs.cend(),
                                       [&](const Song &s) { return !before.contains(s); });
        ASSERT_NE(made, songs.state().songs.cend());
        const Song song = *made;
        EXPECT_EQ(song.name, QStringLiteral("New song"));
        EXPECT_TRUE(song.memoIDs.isEmpty());
        // An empty song needs this flag set, since it holds no memos that would give it a reason
        // to stay.
        EXPECT_EQ(song.keepEmpty, true);
        EXPECT_TRUE(songs.canUndo());
        EXPECT_EQ(areas->navigationLinks.memoScreensTakenDown, 1);
        EXPECT_EQ(links().panelsClosed, 1);
        EXPECT_FALSE(areas->memoList.ticking());
        EXPECT_TRUE(songs.selectedMemoIDs().isEmpty());
        // The tab that showed before the action is remembered, although the shown tab has already
        // moved on to Songs by now.
        EXPECT_EQ(m.newSongCameFrom(), c.from);
        // At least one signal is needed for views to notice; the exact number is left open.
        EXPECT_GE(changed.count(), 1);
        EXPECT_EQ(links().songsTabsShown, c.songsTabsShown);
        EXPECT_EQ(links().shownTab, AppTab::songs);
        EXPECT_EQ(songs.selectedSongID(), song.id);
        EXPECT_TRUE(links().songPage);
        EXPECT_EQ(links().songsToName, QList<QUuid>{song.id});
        EXPECT_EQ(songs.renamingSongID(), song.id);
    }
}

TEST_F(WindowsAlone, NewSongFromTheMenuWaitsForTheSongsScreenAndFreeInput)
{
    struct Case
    {
        const char *name;
        Screen screen;
        bool inputBlocked;
    };
    const Case cases[] = {
        {"input blocked", Screen::songs, true},
        {"the welcome screen", Screen::welcome, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WindowsModel &m = make();
        links().shownScreen = c.screen;
        // The action is tried first with a ticked memo and then with none, because the two take
        // different ways: one fills a song, the other makes an empty one. Both have to hold back.
        songs.setSelectedMemoIDs({QStringLiteral("m0")});
        const SortState before = songs.state();
        m.newSongFromMenu(c.inputBlocked);
        songs.setSelectedMemoIDs({});
        m.newSongFromMenu(c.inputBlocked);
        // Compared after both tries, so a song made by either would show here as well as in the
        // undo check.
        EXPECT_EQ(songs.state(), before);
        EXPECT_FALSE(songs.canUndo());
        EXPECT_TRUE(links().songsToName.isEmpty());
    }
}

TEST_F(WindowsAlone, DropsAreTakenOnTheMainPagesAndTheWelcomeScreenButNotOnProbablyNothing)
{
    struct ScreenCase
    {
        Screen screen;
        bool takes;
    };
    for (const ScreenCase c : {ScreenCase{Screen::starting, false}, ScreenCase{Screen::welcome, true},
                               ScreenCase{Screen::greeting, false}, ScreenCase{Screen::sorting, false},
                               ScreenCase{Screen::songs, true}}) {
        SCOPED_TRACE(static_cast<int>(c.screen));
        // The same area serves all five screens, since canTakeDrop follows the links' screen at
        // the moment it is asked.
        links().shownScreen = c.screen;
        EXPECT_EQ(area().canTakeDrop(), c.takes);
    }

    struct PageCase
    {
        const char *name;
        Screen screen;
        AppTab tab;
        bool songPage;
        std::optional<QUuid> selected;
        bool nothingPage;
    };
    // The first row meets every condition: songs screen, Songs tab, a page open and the Probably
    // nothing id selected. Each later row breaks exactly one of them, so a condition left out of
    // the check would fail by name.
    const PageCase pages[] = {
        {"the Probably nothing page", Screen::songs, AppTab::songs, true, SongsModel::nothingPageID(), true},
        {"a song's page", Screen::songs, AppTab::songs, true, windowsSongID(QStringLiteral("Song 0")), false},
        {"the songs grid, the page still selected", Screen::songs, AppTab::songs, false, SongsModel::nothingPageID(),
         false},
        {"another tab", Screen::songs, AppTab::all, true, SongsModel::nothingPageID(), false},
        {"off the songs screen", Screen::welcome, AppTab::songs, true, SongsModel::nothingPageID(), false},
    };
    for (const PageCase &c : pages) {
        SCOPED_TRACE(c.name);
        WindowsModel &m = make();
        links().shownScreen = c.screen;
        links().shownTab = c.tab;
        links().songPage = c.songPage;
        songs.setSelectedSongID(c.selected);
        EXPECT_EQ(m.onProbablyNothingPage(), c.nothingPage);
    }
}

TEST_F(WindowsAlone, ADragFromOutsideLightsTheOverlayAndSaysWhereItWouldDrop)
{
    WindowsModel &m = area();
    // The words count the audio the drag brings, not the things it carries: a folder of two
    // recordings and a note, beside an archive, reads as three memos.
    const QString dir = fixtures::freshFolder();
    const QString folder = dir + QStringLiteral("/takes");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The three that count are a.m4a, b.wav and more.zip; notes.txt is passed over. They are
    // written as plain text, so the count can't depend on audio inside them, and the archive
    // counts as one.
    for (const QString &name : {folder + "/a.m4a", folder + "/b.wav", folder + "/notes.txt", dir + "/more.zip"})
        ASSERT_TRUE(fixtures::writeTextFile(name));
    // The flag says whether the drag carries files at all. It is separate from the list, which can
    // be empty while a drag still has files to offer.
    m.outsideDragEntered({folder, dir + "/more.zip"}, true);
    EXPECT_TRUE(m.dropOverlay().targeted());
    // The overlay lights at once, but the count may come later, so it is waited for instead of
    // read straight away.
    EXPECT_TRUE(test::eventually([&] { return m.dropOverlay().count() == std::optional<int>(3); }));
    EXPECT_EQ(m.dropOverlay().line(), QStringLiteral("Drop to add 3 memos"));
    m.outsideDragCleared();
    // Files are promised but none is named yet, so the overlay lights without a number.
    m.outsideDragEntered({}, true);
    EXPECT_TRUE(m.dropOverlay().targeted());
    EXPECT_FALSE(m.dropOverlay().count()) << "nothing loaded: no count";
    m.outsideDragCleared();
    links().shownScreen = Screen::sorting;
    m.outsideDragEntered({folder}, true);
    EXPECT_FALSE(m.dropOverlay().targeted()) << "a screen that takes no drops lights nothing";
    links().shownScreen = Screen::songs;
    m.outsideDragEntered({folder}, false);
    EXPECT_FALSE(m.dropOverlay().targeted()) << "a drag without files lights nothing";

    const QUuid shown = windowsSongID(QStringLiteral("Song 0"));
    const QUuid carded = windowsSongID(QStringLiteral("Song 1"));
    m.outsideDrop().setPageArea(QRectF(0, 0, 500, 500));
    // The card belongs to Home and spans 10 to 110 both ways. So {50, 50} lies on it and {300,
    // 300} beside it, with both points inside the 500 by 500 page.
    m.outsideDrop().cards.insert(QUuid::createUuid(), {carded, PageKey::home(), QRectF(10, 10, 100, 100)});
    // A memo has to be playing for the memo screen to count in the last case of the table.
    areas->playingLinks.inMemory.currentID() = QStringLiteral("m0");
    using Effect = OutsideDrop::Effect;
    struct Case
    {
        const char *name;
        AppTab tab;
        bool songPage;
        bool bigPlayer;
        PageKey page;
        QPointF at;
        Effect effect;
    };
    // Where the drop lands depends on the tab first, then on the page and the point. The fourth
    // case uses the same point as the second, but the card is registered for Home and so is passed
    // over on the songs grid. On a song's own page the whole page stands for that song, unless the
    // memo screen covers it.
    const Case cases[] = {
        {"All takes any drop whole", AppTab::all, false, false, PageKey::all(), {50, 50}, Effect::big()},
        {"onto a song's card", AppTab::home, false, false, PageKey::home(), {50, 50}, Effect::onSong(carded)},
        {"beside the cards", AppTab::home, false, false, PageKey::home(), {300, 300}, Effect::page()},
        {"a card of another page", AppTab::songs, false, false, PageKey::songsGrid(), {50, 50}, Effect::page()},
        {"a song's page", AppTab::songs, true, false, PageKey::song(shown), {300, 300}, Effect::onSong(shown)},
        {"the memo screen over a song's page", AppTab::songs, true, true, PageKey::song(shown), {300, 300},
         Effect::page()},
    };
    songs.setSelectedSongID(shown);
    // make() isn't called in this loop, because it would destroy m together with the page area and
    // the card set up above.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        links().shownTab = c.tab;
        links().songPage = c.songPage;
        links().bigPlayer = c.bigPlayer;
        links().page = c.page;
        m.outsideDragMoved(c.at);
        EXPECT_EQ(m.outsideDrop().effect(), c.effect);
        EXPECT_EQ(m.dropOverlay().big(), c.effect.kind == Effect::Kind::big);
        // A song is given as the target only when the effect is a drop on one; for the big and the
        // page effect there is none.
        EXPECT_EQ(m.dropTargetSong(),
                  c.effect.kind == Effect::Kind::song ? std::optional<QUuid>(c.effect.song) : std::nullopt);
    }

    // The memo screen counts only while a memo plays on it.
    areas->playingLinks.inMemory.currentID() = std::nullopt;
    // The links still describe the last case, the memo screen over a song's page. With nothing
    // playing, the same point now means the song.
    m.outsideDragMoved({300, 300});
    EXPECT_EQ(m.dropTargetSong(), shown);

    m.outsideDragCleared();
    EXPECT_FALSE(m.dropOverlay().targeted());
    EXPECT_FALSE(m.dropOverlay().count());
    EXPECT_FALSE(m.outsideDrop().effect());
    // Clearing goes back to the resting state: no target, count or effect, and the overlay in its
    // big form again, whatever the last move had made of it.
    EXPECT_TRUE(m.dropOverlay().big());
    EXPECT_FALSE(m.dropTargetSong());
}

} // namespace
} // namespace vellory::testing
