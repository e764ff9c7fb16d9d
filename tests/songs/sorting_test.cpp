// Filing memos by their own titles: name matches, batches of new memos, regrouping.
#include "songs_fixture.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

using Sorting = SongsTest;

// Files memos by their recorded titles in three ways: matchMemosByName only reports which song
// fits, sortNewMemos files a batch and makes songs of shared keys, and sortAllByTitles regroups
// the whole library. A batch tries the existing songs first and then groups what is left. Hidden,
// removed and damaged memos stay out of new groupings and remain in Loose ideas, and each sort
// that changes something can be undone.
TEST_F(Sorting, MatchingByLeadKeyThenBySongNameAtTheStart)
{
    SongsModel &songs = takeIn({memo("k", "Blue sky 3"), memo("n", "New Recording 14"), memo("p", "Porch Light 9"),
                                memo("s", "Song in a song"), memo("d", "x"), memo("in", "Blue sky 4")},
                               sort({song("First blue", {}, {"blue"}, true), song("Second blue", {}, {"blue"}, true),
                                     song("New Recording", {}, {}, true), song("Porch Light", {}, {}, true),
                                     song("Placed", {"in"})},
                                    {"k", "n", "p", "s", "d"}));
    songs.setNames({{"d", "Blue sky"}}); // display names play no part
    // k has the key blue, which two songs hold, and the first in the list wins. n and p match no
    // key but begin with a song's name. d is titled "x" and finds nothing, "in" is passed over
    // because a song already holds it, and "ghost" is not in the library.
    const QHash<QString, QUuid> matches = songs.matchMemosByName({"k", "n", "p", "d", "in", "ghost"}, false);
    const QHash<QString, QUuid> expected{{"k", songID("First blue")},
                                         {"n", songID("New Recording")},
                                         {"p", songID("Porch Light")}};
    EXPECT_EQ(matches, expected);
    EXPECT_EQ(songs.matchMemosByName({"in"}, true).value("in"), songID("First blue")) << "every given memo";
}

TEST_F(Sorting, ABatchFilesMatchesAndMakesSongsOfSharedKeys)
{
    SongsModel &songs = takeIn({memo("old", "Porch 1", 1), memo("p2", "Porch 2", 2), memo("b1", "Blue sky", 3),
                                memo("b2", "Blue sky 2", 4), memo("lone", "Blue sky lone", 5),
                                memo("x", "Harbour", 6), memo("hid", "Blue sky 3", 7), memo("inSong", "Blue 9", 8)},
                               sort({song("Porch", {"old"}, {"porch"}), song("Empty", {}),
                                     song("Holder", {"inSong"})},
                                    {"p2", "b1", "b2", "lone", "x", "hid"}));
    songs.setHiddenIDs({"hid"});
    // An empty song not kept empty goes with any batch that files something.
    SortState state = songs.state();
    state.songs.insert(1, song("Empty", {}));
    songs.setState(state);

    bool undone = false;
    // p2 joins Porch by its key; b1, b2 and lone share the key blue and make one new song. x has
    // no partner, hid is hidden and inSong already belongs to Holder, so these three stay where
    // they are.
    const SongsModel::BatchResult result =
        songs.sortNewMemos({"p2", "b1", "b2", "lone", "x", "hid", "inSong"}, [&] { undone = true; });
    EXPECT_EQ(result.newSongs, 1);
    ASSERT_TRUE(result.token);
    // The new song's name is capitalised by word, unlike the titles it comes from. The pointer
    // leads into the model's list, so look the song up again after any change.
    const Song *blue = find("Blue Sky");
    ASSERT_TRUE(blue);
    EXPECT_EQ(blue->keys, QStringList{"blue"});
    EXPECT_EQ(blue->memoIDs, (QStringList{"b1", "b2", "lone"}));
    const QHash<QString, QUuid> placed{
        {"p2", songID("Porch")}, {"b1", blue->id}, {"b2", blue->id}, {"lone", blue->id}};
    // Only memos that were filed are reported; x, hid and inSong do not appear.
    EXPECT_EQ(result.placed, placed);
    EXPECT_EQ(find("Porch")->memoIDs, (QStringList{"old", "p2"}));
    EXPECT_FALSE(find("Empty"));
    EXPECT_EQ(songs.state().looseIDs, (QStringList{"x", "hid"}));
    EXPECT_EQ(songs.undoStack().size(), 1);

    songs.undo();
    EXPECT_TRUE(undone);
    EXPECT_FALSE(find("Blue Sky"));
    // Undo restores the old order of Loose ideas too, not just its members.
    EXPECT_EQ(songs.state().looseIDs, (QStringList{"p2", "b1", "b2", "lone", "x", "hid"}));
}

TEST_F(Sorting, ABatchThatFilesNothingLeavesNoStep)
{
    SongsModel &songs = takeIn({memo("a", "Blue sky 2"), memo("b", "New Recording 3")}, sort({}, {"a", "b"}));
    const qint64 revision = songs.revision();
    // One memo alone makes no song, and there is no existing song to match either title.
    EXPECT_EQ(songs.sortNewMemos({"a", "b"}), SongsModel::BatchResult{});
    EXPECT_FALSE(songs.canUndo());
    EXPECT_EQ(songs.revision(), revision);
}

TEST_F(Sorting, RegroupingTheWholeLibrary)
{
    SongsModel &songs = takeIn({memo("a", "Porch 1", 1), memo("b", "Porch 2", 9), memo("c", "Harbour 1", 2),
                                memo("h", "Porch 3", 3), memo("r", "Porch 4", 4), memo("z", "Zed", 5)},
                               sort({song("Mine", {"a", "c"}, {}, true)}, {"b", "h", "r", "z"}));
    songs.setHiddenIDs({"h"});
    songs.setRemovedIDs({"r"});
    songs.markNotThisSong("a", songID("Mine"), false);
    songs.setSelectedMemoIDs({"a"});

    songs.sortAllByTitles();
    // Existing songs are not kept, not even Mine with its keepEmpty set. Only a and b are left to
    // share the key porch, as h is hidden and r is removed.
    ASSERT_EQ(songs.state().songs.size(), 1);
    const Song porch = songs.state().songs[0];
    EXPECT_EQ(porch.name, "Porch");
    EXPECT_EQ(porch.memoIDs, (QStringList{"b", "a"})) << "newest first, as the library lists them";
    EXPECT_NE(porch.id, songID("Mine"));
    // The ungrouped memos come first, newest first (z at 5, c at 2), followed by the hidden and
    // the removed one.
    EXPECT_EQ(songs.state().looseIDs, (QStringList{"z", "c", "h", "r"}));
    EXPECT_TRUE(songs.state().notThis) << "the marks stay";
    EXPECT_EQ(songs.selectedSongID(), porch.id);
    EXPECT_TRUE(songs.selectedMemoIDs().isEmpty());
    EXPECT_EQ(songs.undoStack().size(), 1);

    songs.sortAgainFromScratch();
    // Unlike sortAllByTitles, which selected Porch, this sort leaves no song selected.
    EXPECT_FALSE(songs.selectedSongID());
    songs.undo();
    songs.undo();
    EXPECT_TRUE(find("Mine"));
}

// A damaged recording is grouped into no new song, by a batch or by a sort from scratch: it
// stays in, or goes to, Loose ideas.
TEST_F(Sorting, NewGroupingsLeaveDamagedRecordingsInLooseIdeas)
{
    SongsModel &songs = takeIn({memo("p1", "Porch 1", 1), memo("p2", "Porch 2", 2), memo("pb", "Porch 3", 3),
                                memo("b1", "Blue sky", 4), memo("bb", "Blue sky 2", 5), memo("x", "Harbour", 6)},
                               sort({song("Porch", {"p1", "p2"}, {"porch"})}, {"pb", "b1", "bb", "x"}));
    // Installing the test is not enough: takeInDamage follows so that the model takes in its
    // answers before any sorting.
    songs.setDamageTest([](const QString &id) { return id == QLatin1String("pb") || id == QLatin1String("bb"); });
    songs.takeInDamage();

    // pb would fit Porch by its key but is damaged. Without bb, b1 has no partner, so the batch
    // files nothing.
    EXPECT_EQ(songs.sortNewMemos({"pb", "b1", "bb"}), SongsModel::BatchResult{})
        << "no song of one memo, and no damaged one filed by its name";
    EXPECT_EQ(songs.state().looseIDs, (QStringList{"pb", "b1", "bb", "x"}));

    songs.sortAllByTitles();
    ASSERT_TRUE(find("Porch"));
    EXPECT_EQ(find("Porch")->memoIDs, (QStringList{"p2", "p1"}));
    EXPECT_FALSE(find("Blue Sky"));
    // x and b1 come newest first, then the damaged pair in the order they already had: pb before
    // bb, although bb is newer.
    EXPECT_EQ(songs.state().looseIDs, (QStringList{"x", "b1", "pb", "bb"}));
}

} // namespace
} // namespace vellory::testing
