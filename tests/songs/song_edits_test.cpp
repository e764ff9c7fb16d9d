// The user's song edits: make, move, rename (with the offer to rename memos), combine,
// break up, "not this song", and throwing away an unnamed new song.
#include "songs_fixture.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

using SongEdits = SongsTest;

// Drives the user's song edits through a SongsModel built by takeIn, then compares the sort state,
// the undo stack and the selection with what the edit should leave. Most tests save a sort, take
// in memos, make one edit and often undo it. Ids come from songID(name) and stay with the song, so
// a renamed song is still addressed by its first name. Naming styles and rename offers live in
// shared objects that the fixture resets around each test.
TEST_F(SongEdits, MakingASongNamesItByTheSharedKey)
{
    // The expected order follows the number given to memo: in the first case c has 1 and leads,
    // while a and b tie at 5 and come out as a, b although listed b, a. The other three cases
    // yield no usable common name (default recording names, bare dates, unrelated titles), so the
    // song is called "New song".
    struct Case
    {
        QList<Memo> memos;
        QString name;
        QStringList order;
    } cases[] = {
        {{memo("b", "Porch Light 2", 5), memo("a", "Porch Light 1", 5), memo("c", "Porch Light", 1)},
         "Porch Light",
         {"c", "a", "b"}},
        {{memo("a", "New Recording 3", 1), memo("b", "New Recording 4", 2)}, "New song", {"a", "b"}},
        {{memo("a", "2024-03-05", 1), memo("b", "2024-03-05", 2)}, "New song", {"a", "b"}},
        {{memo("a", "Blue", 1), memo("b", "Red", 2)}, "New song", {"a", "b"}},
    };
    for (const Case &c : cases) {
        // SetUp runs once for the whole test, so the files of the previous case have to be cleared
        // here before takeIn builds the next model.
        QDir(dataFolder()).removeRecursively();
        SongsModel &songs = takeIn(c.memos, sort({}, idsOf(c.memos)));
        songs.setSelectedMemoIDs({"a"});
        // Ids that are not in the library are dropped: "ghost" in each case, and "c" in the cases
        // that have only a and b.
        const auto made = songs.makeSong({"a", "b", "c", "ghost"});
        ASSERT_TRUE(made);
        const Song &s = songs.state().songs.last();
        EXPECT_EQ(s.id, made->first);
        EXPECT_EQ(s.name, c.name);
        EXPECT_EQ(s.memoIDs, c.order);
        EXPECT_TRUE(s.keys.isEmpty());
        EXPECT_FALSE(s.keepEmpty);
        EXPECT_TRUE(songs.isLatestUndo(made->second));
        EXPECT_TRUE(songs.selectedMemoIDs().isEmpty());
    }
    // With no known id left there is nothing to put in a song, and makeSong returns nothing.
    EXPECT_FALSE(model->makeSong({"ghost"}));
}

TEST_F(SongEdits, MakingASongFromTwoSongsEmptiesThemAndOneUndoBringsThemBack)
{
    SongsModel &songs = takeIn({memo("a", "x", 1), memo("b", "y", 2), memo("c", "z", 3)},
                               sort({song("S", {"a"}), song("T", {"b"}), song("Kept", {"c"}, {}, true)}));
    const SortState before = songs.state();
    songs.makeSongFromMemos({"a", "b", "c"});
    // S and T are emptied by the move and vanish; Kept is emptied too but stays because its
    // keepEmpty is true. That leaves Kept and the new song, which is also selected.
    ASSERT_EQ(songs.state().songs.size(), 2);
    EXPECT_EQ(songs.state().songs[0].name, "Kept");
    EXPECT_TRUE(songs.state().songs[0].memoIDs.isEmpty());
    EXPECT_EQ(songs.selectedSongID(), songs.state().songs[1].id);
    songs.undo();
    // The whole state is compared, so undo must restore the order of songs and memos as well as
    // their membership.
    EXPECT_EQ(songs.state(), before);
}

TEST_F(SongEdits, MovingIntoASongWithItsOwnStyleRestylesOnlyNewcomers)
{
    SongsModel &songs = takeIn({memo("in", "porch light verse", 1), memo("a", "harbour chorus idea", 2),
                                memo("b", "typed name", 3), memo("c", "fern bridge", 4)},
                               sort({song("Porch", {"in"})}, {"a", "b", "c"}));
    // Renaming a memo by hand puts it among the hand-named ones, which is what exempts b from the
    // restyling below.
    songs.renameMemo("b", "my typed name");
    SongNaming::shared().setStyle(NamingScheme::lowercase, songID("Porch"));
    // Counted after the rename of b, so the later difference measures the move alone.
    const int stepsBefore = int(songs.undoStack().size());
    songs.moveMemos({"a", "b", "in"}, songID("Porch"));
    // The lowercase scheme also joins the words with hyphens.
    EXPECT_EQ(songs.memos()["a"].title, "harbour-chorus-idea");
    EXPECT_EQ(songs.memos()["b"].title, "my typed name") << "named by hand";
    EXPECT_EQ(songs.memos()["in"].title, "porch light verse") << "held before the move";
    // A title given by the song's style does not count as named by hand.
    EXPECT_FALSE(songs.handNamed().contains("a"));
    EXPECT_EQ(songs.undoStack().size(), stepsBefore + 1) << "the renames ride on the move's step";
    songs.undo();
    EXPECT_EQ(songs.memos()["a"].title, "harbour chorus idea");

    songs.moveMemos({"c"}, songID("Nobody"));
    EXPECT_EQ(songs.state().looseIDs.last(), "c") << "an unknown target files into Loose ideas";
}

TEST_F(SongEdits, RenamingASong)
{
    SongsModel &songs = takeIn({memo("a", "Harbour 70s_Verse_2", 1), memo("b", "Keep Falling chorus", 2),
                                memo("c", "Other", 3)},
                               sort({song("Harbour 70s", {"a", "b", "c"})}));
    // A name that is blank once trimmed, the Loose ideas id and an unchanged name are each
    // ignored: no undo step and no offer.
    songs.renameSong(songID("Harbour 70s"), "  \n");
    songs.renameSong(SongsModel::looseIdeasID(), "Loose");
    songs.renameSong(songID("Harbour 70s"), "Harbour 70s");
    EXPECT_FALSE(songs.canUndo());
    EXPECT_FALSE(SongRenames::shared().asking());

    // Surrounding blanks and the line break are trimmed off before the name is stored.
    songs.renameSong(songID("Harbour 70s"), " Keep Falling\n");
    EXPECT_EQ(songs.songName(songID("Harbour 70s")), "Keep Falling");
    EXPECT_EQ(SongRenames::shared().formerNames(songID("Harbour 70s")), QStringList{"Harbour 70s"});
    const auto ask = SongRenames::shared().asking();
    ASSERT_TRUE(ask);
    // The count covers memos whose title carries the old name; a qualifies although "_Verse_2"
    // follows it.
    EXPECT_EQ(ask->count, 1) << "b already holds the new name, c lacks the old one";
    EXPECT_EQ(ask->oldName, "Harbour 70s");
    EXPECT_EQ(ask->newName, "Keep Falling");

    // Renamed again: b carries the name before, so it is offered.
    songs.renameSong(songID("Harbour 70s"), "Something Else");
    // The memo titles have not changed, since the first offer was never taken up; a still says
    // "Harbour 70s" and only b matches "Keep Falling".
    ASSERT_TRUE(SongRenames::shared().asking());
    EXPECT_EQ(SongRenames::shared().asking()->oldName, "Keep Falling");
    EXPECT_EQ(SongRenames::shared().asking()->count, 1);
    // A later rename that finds nothing to offer closes the offer.
    songs.renameSong(songID("Harbour 70s"), "Third Name");
    EXPECT_FALSE(SongRenames::shared().asking());
    // Former names are kept oldest first, and the current name is not among them.
    EXPECT_EQ(SongRenames::shared().formerNames(songID("Harbour 70s")),
              (QStringList{"Harbour 70s", "Keep Falling", "Something Else"}));

    // A former name not worth remembering makes no offer and leaves an open one alone.
    SongRenames::shared().setAsking(SongRenames::Ask{QUuid::createUuid(), songID("X"), "x", "y", 3});
    // The offer set above belongs to another song, so finding it afterwards shows that renaming
    // away from the placeholder "New song" neither replaced nor closed it.
    SortState state = songs.state();
    state.songs.append(song("New song", {}, {}, true));
    songs.setState(state);
    songs.renameSong(songID("New song"), "Named");
    EXPECT_TRUE(SongRenames::shared().asking());
    EXPECT_TRUE(SongRenames::shared().formerNames(songID("New song")).isEmpty());
}

TEST_F(SongEdits, CombiningSongs)
{
    SongsModel &songs = takeIn({memo("a", "x", 1), memo("b", "y", 2), memo("c", "z", 3)},
                               sort({song("A", {"a", "b"}, {"porch", "fern"}), song("B", {"c"}, {"fern"}, true)}));
    // A song cannot be combined with itself, with Loose ideas or with an unknown song, and a
    // refusal leaves no undo step.
    EXPECT_FALSE(songs.combineSongs(songID("A"), songID("A")));
    EXPECT_FALSE(songs.combineSongs(songID("A"), SongsModel::looseIdeasID()));
    EXPECT_FALSE(songs.combineSongs(songID("A"), songID("Nobody")));
    EXPECT_FALSE(songs.canUndo());
    const auto token = songs.combineSongs(songID("A"), songID("B"));
    ASSERT_TRUE(token);
    // The first song goes into the second, which keeps its id, name and keepEmpty. Its own entries
    // come first: c, then a and b; key fern, then porch, with the shared fern not repeated.
    EXPECT_EQ(songs.state(), sort({song("B", {"c", "a", "b"}, {"fern", "porch"}, true)}));
    songs.undo();
    EXPECT_EQ(songs.state().songs.size(), 2);
}

TEST_F(SongEdits, BreakingUpASongSendsItsMemosToLooseIdeas)
{
    SongsModel &songs = takeIn({memo("a", "x", 1), memo("b", "y", 2), memo("l", "z", 3)},
                               sort({song("S", {"b", "a"})}, {"l"}));
    // An edit that leaves the state as it was adds no undo step, so an unknown song id is harmless
    // here.
    songs.changeUndoably([](SortState &s) { SongsModel::breakUpSongEdit(s, songID("Nobody")); });
    EXPECT_FALSE(songs.canUndo());
    songs.changeUndoably([](SortState &s) { SongsModel::breakUpSongEdit(s, songID("S")); });
    // The memos go after those already loose and keep the song's own order, b before a.
    EXPECT_EQ(songs.state(), sort({}, {"l", "b", "a"}));
}

TEST_F(SongEdits, NotThisSong)
{
    SongsModel &songs = takeIn({memo("a", "x")}, sort({song("S", {"a"})}));
    songs.markNotThisSong("a", songID("T"), true);
    // Marking the same pair again adds neither a second entry nor a second step.
    songs.markNotThisSong("a", songID("T"), true);
    EXPECT_EQ(songs.state().notThis->value("a"), QList<QUuid>{songID("T")});
    EXPECT_EQ(songs.undoStack().size(), 1);

    const qint64 revision = songs.revision();
    songs.markNotThisSong("a", songID("T"), false);
    EXPECT_EQ(songs.revision(), revision + 1) << "unflagged: saved and raised even when nothing changed";
    // The last argument decides whether the mark gets an undo step; with false the stack stays at
    // one.
    songs.markNotThisSong("a", songID("U"), false);
    EXPECT_EQ(songs.undoStack().size(), 1);
    EXPECT_EQ(songs.notThisSets().value("a"), (QSet<QUuid>{songID("T"), songID("U")}));
    // The step restores notThis as it was before the first mark, which is absent altogether, so U
    // disappears along with T.
    songs.undo();
    EXPECT_FALSE(songs.state().notThis) << "undoing an older step also removes the unflagged mark";
}

TEST_F(SongEdits, AnUnnamedNewSongVanishesWithItsStep)
{
    SongsModel &songs = takeIn({memo("a", "x")}, sort({song("S", {"a"})}));
    // Gives the stack an older step, so the count falling from two to one shows that discarding
    // removes just the step that added the song.
    songs.renameSong(songID("S"), "S2");
    const Song fresh = song("New song", {}, {}, true);
    songs.changeUndoably([&](SortState &s) { SongsModel::addSongEdit(s, fresh); });
    songs.setSelectedSongID(fresh.id);
    EXPECT_EQ(songs.undoStack().size(), 2);
    EXPECT_TRUE(songs.discardNewSong(fresh.id));
    EXPECT_EQ(songs.undoStack().size(), 1) << "the step that added it went too";
    EXPECT_EQ(songs.state().songs.size(), 1);
    EXPECT_FALSE(songs.selectedSongID());

    const Song named = song("Named", {}, {}, true);
    songs.changeUndoably([&](SortState &s) { SongsModel::addSongEdit(s, named); });
    // Discarding is refused for an empty song with a name of its own, for a song that holds a
    // memo, and for an unknown id.
    EXPECT_FALSE(songs.discardNewSong(named.id));
    EXPECT_FALSE(songs.discardNewSong(songID("S")));
    EXPECT_FALSE(songs.discardNewSong(songID("Nobody")));
}

// Whoever looks a memo's song up while the edit is told sees the edit, and so does
// everyone after (the lookup is kept per revision).
TEST_F(SongEdits, AnEditIsInPlaceBeforeItIsTold)
{
    SongsModel &songs = takeIn({memo("a", "Harbour", 1)}, sort({song("Harbour", {"a"})}));
    QString heard;
    // The slot runs during the edit and does the lookup itself. If the revision were told before
    // the state was in place, this lookup would be kept with the old name, and the check after the
    // edit would see it too.
    QObject::connect(&songs, &SongsModel::revisionChanged, [&] { heard = songs.songByMemo().value("a").second; });
    songs.renameSong(songID("Harbour"), "Lighthouse");
    EXPECT_EQ(heard, QStringLiteral("Lighthouse"));
    EXPECT_EQ(songs.songByMemo().value("a").second, QStringLiteral("Lighthouse"));
}

} // namespace
} // namespace vellory::testing
