// What every page asks: memo lists in date order, the song list, names, and the stale song
// selection.
#include "songs_fixture.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

using Queries = SongsTest;

TEST_F(Queries, MemoListsOrderByDateThenId)
{
    // The equal dates of a and b show the tie rule. A song runs oldest first and allMemos newest
    // first, but a comes before b in both, so one order is not simply the other reversed. The id
    // gone has no memo and is left out.
    SongsModel &songs = takeIn({memo("b", "x", 5), memo("a", "x", 5), memo("c", "x", 1), memo("h", "x", 9),
                                memo("r", "x", 7)},
                               sort({song("Song", {"b", "a", "c", "gone"})}, {"h", "r"}));
    songs.setRemovedIDs({"r"});
    songs.setHiddenIDs({"h"});
    EXPECT_EQ(idsOf(songs.memosOfSong(songID("Song"))), (QStringList{"c", "a", "b"}));
    EXPECT_EQ(idsOf(songs.allMemos()), (QStringList{"h", "a", "b", "c"})) << "hidden stays, removed goes";
    songs.setRemovedIDs({"r", "never-seen"});
    // Five memos less the one removed make 4. Subtracting the size of the removed set would give
    // 3.
    EXPECT_EQ(songs.allMemosCount(), 4) << "a removed id that names no memo takes nothing off";
    EXPECT_TRUE(songs.memosOfSong(SongsModel::looseIdeasID()).isEmpty()) << "hidden and removed both left out";
    EXPECT_EQ(idsOf(songs.looseMemos()), QStringList{"h"}) << "hidden memos stay in the loose list";
    EXPECT_TRUE(songs.memosOfSong(songID("Nobody")).isEmpty());
}

TEST_F(Queries, TheSongListRunsByNewestMemoWithLooseIdeasLast)
{
    SongsModel &songs = takeIn({memo("a1", "x", 10), memo("b1", "x", 20), memo("r1", "x", 30), memo("l1", "x", 1),
                                memo("l2", "x", 2), memo("h1", "x", 3), memo("s1", "x", 20)},
                               sort({song("apple", {"a1"}), song("Bridge", {"b1"}), song("Removed", {"r1"}),
                                     song("Removed kept", {"r1"}, {}, true), song("Missing", {"m1"}),
                                     song("Brand new", {}), song("Same date", {"s1"})},
                                    {"l1", "l2", "h1"}));
    // Removed loses its only memo and leaves the list, while Removed kept, with the same memo but
    // its last argument true, stays with a count of 0. Of the three loose memos only l1 is still
    // counted.
    songs.setRemovedIDs({"r1", "l2"});
    songs.setHiddenIDs({"h1"});
    // Missing has no memo in the library; place it again, since the take-in dropped it.
    SortState state = songs.state();
    state.songs.append(song("Missing", {"m1"}));
    songs.setState(state);

    using Item = SongsModel::SidebarItem;
    // Bridge and Same date have their newest memo at 20 and apple at 10, so apple follows them
    // although its name would not decide it.
    const QList<Item> expected{
        {songID("Removed kept"), "Removed kept", 0}, // no live memos: first
        {songID("Bridge"), "Bridge", 1},             // same date as Same date: by name, upper case first
        {songID("Same date"), "Same date", 1},
        {songID("apple"), "apple", 1},
        {songID("Missing"), "Missing", 1}, // no memo in the library: last of the songs, still counted
        {SongsModel::looseIdeasID(), "Loose ideas", 1},
    };
    EXPECT_EQ(songs.sidebarItems(), expected);
    EXPECT_FALSE(songs.state().songs.contains(song("Brand new", {}))) << "emptied by the take-in";
}

TEST_F(Queries, ASongWithNoMemoIdsComesFirst)
{
    SongsModel &songs = takeIn({memo("a", "x", 1)}, sort({song("Song", {"a"})}));
    SortState state = songs.state();
    // The empty song is added after the take-in, which would have dropped it. It leads the list so
    // that a new song is easy to find, and Loose ideas is listed last even with a count of 0.
    state.songs.append(song("New song", {}));
    songs.setState(state);
    EXPECT_EQ(songs.sidebarItems().first(), (SongsModel::SidebarItem{songID("New song"), "New song", 0}));
    EXPECT_EQ(songs.sidebarItems().last(), (SongsModel::SidebarItem{SongsModel::looseIdeasID(), "Loose ideas", 0}));
}

TEST_F(Queries, NamesAndTheMemoToSongMaps)
{
    // Memo a sits in both songs on purpose, so that both maps have to settle on the same one.
    SongsModel &songs = takeIn({memo("a", "x"), memo("b", "y")}, sort({song("One", {"a"}), song("Two", {"a", "b"})}));
    EXPECT_EQ(songs.songName(SongsModel::looseIdeasID()), "Loose ideas");
    EXPECT_EQ(songs.songName(songID("Two")), "Two");
    EXPECT_EQ(songs.songName(songID("Nobody")), "");
    EXPECT_EQ(songs.songNameByMemo(), (QHash<QString, QString>{{"a", "Two"}, {"b", "Two"}})) << "the later song wins";
    EXPECT_EQ(songs.songByMemo().value("a").first, songID("Two"));

    const auto *cached = &songs.songByMemo();
    // Equal addresses show that the map is kept while the revision stands still. Do not hold the
    // reference across a change such as the rename below; ask for the map again.
    EXPECT_EQ(&songs.songByMemo(), cached);
    EXPECT_EQ(songs.songByMemo().size(), 2);
    songs.renameSong(songID("Two"), "Deux");
    EXPECT_EQ(songs.songByMemo().value("b").second, "Deux") << "made again after the revision moved";
}

TEST_F(Queries, AStaleSongSelectionIsCleared)
{
    SongsModel &songs = takeIn({memo("a", "x"), memo("b", "y")}, sort({song("One", {"a"}), song("Two", {"b"})}));
    // The nothing page and Loose ideas are not songs in the state, so looking the selection up
    // there alone would wrongly clear them.
    struct Case
    {
        std::optional<QUuid> selected;
        bool kept;
    } cases[] = {
        {SongsModel::nothingPageID(), true},
        {SongsModel::looseIdeasID(), true},
        {songID("One"), true},
        {songID("Nobody"), false},
    };
    for (const Case &c : cases) {
        songs.setSelectedSongID(c.selected);
        songs.clearStaleSelection();
        EXPECT_EQ(songs.selectedSongID().has_value(), c.kept);
    }
    songs.setSelectedSongID(songID("One"));
    // Combining clears the selection by itself, without a call to clearStaleSelection. One is
    // merged into Two, which is why Two can be selected next.
    songs.combineSongs(songID("One"), songID("Two"));
    EXPECT_FALSE(songs.selectedSongID()) << "merged away";
    songs.setSelectedSongID(songID("Two"));
    // After the merge Two holds both a and b, so both have to be removed before it leaves the
    // list.
    songs.setRemovedIDs({"a", "b"});
    songs.clearStaleSelection();
    EXPECT_FALSE(songs.selectedSongID()) << "all its memos removed, it left the list";
}

} // namespace
} // namespace vellory::testing
