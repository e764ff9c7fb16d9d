// The undo history: its limit, the two change paths, tokens, restore actions, and how an
// undo fits an old sort to the memos held now.
#include "songs_fixture.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

using Undo = SongsTest;

// Each step puts back the state from just before its edit. The 25 renames give Name 0 to Name 24,
// and with a limit of 20 the steps for the first five are dropped. The oldest step left belongs to
// the rename to Name 5, so twenty undos end at Name 4, not at the song's first name.
TEST_F(Undo, TwentyStepsBackAndNoMore)
{
    SongsModel &songs = takeIn({memo("a", "x"), memo("b", "y")}, sort({song("S", {"a"})}, {"b"}));
    for (int i = 0; i < 25; ++i)
        songs.renameSong(songID("S"), QString("Name %1").arg(i));
    EXPECT_EQ(songs.undoStack().size(), 20);
    for (int i = 0; i < 20; ++i)
        songs.undo();
    EXPECT_EQ(songs.songName(songID("S")), "Name 4");
    const qint64 revision = songs.revision();
    songs.undo();
    EXPECT_EQ(songs.songName(songID("S")), "Name 4");
    EXPECT_EQ(songs.revision(), revision);
}

TEST_F(Undo, AnEditThatChangesNothingMakesAStepOnlyOnTheAlwaysPath)
{
    SongsModel &songs = takeIn({memo("a", "x", 1), memo("b", "y", 2)}, sort({song("S", {"a", "b"})}));
    const qint64 revision = songs.revision();
    // b is already last in S, so the moved sort equals the old one. moveMemos then records no step
    // and keeps the revision, while moveMemosToSong below does both for the same empty move.
    songs.moveMemos({"b"}, songID("S"));
    EXPECT_FALSE(songs.canUndo());
    EXPECT_EQ(songs.revision(), revision);

    EXPECT_FALSE(songs.moveMemosToSong({"b"}, songID("S"))) << "no toast for a move that changed nothing";
    EXPECT_EQ(songs.undoStack().size(), 1);
    EXPECT_EQ(songs.revision(), revision + 1);

    bool extra = false;
    // The first function runs on undo, the second edits the sort. The edit is empty, yet a step is
    // made, and its token lets a caller undo exactly this step while it is the newest.
    const QUuid token = songs.applyUndoable([&] { extra = true; }, [](SortState &) {});
    EXPECT_TRUE(songs.isLatestUndo(token));
    EXPECT_TRUE(songs.undoIfLatest(token));
    EXPECT_TRUE(extra);
}

// Caches keyed by the revision (the shown connections) are rebuilt when it moves: by then the
// sort must already be the new one, on both change paths.
TEST_F(Undo, TheRevisionMovesOnlyOnceTheNewSortIsInPlace)
{
    SongsModel &songs = takeIn({memo("a", "x", 1), memo("b", "y", 2)}, sort({song("S", {"a"}), song("T", {"b"})}));
    QList<SortState> seen;
    // The slot runs inside the signal, so it stores the sort as a listener would see it. A signal
    // sent before the assignment would store the old sort and fail the comparisons below.
    QObject::connect(&songs, &SongsModel::revisionChanged, &songs, [&] { seen << songs.state(); });
    ASSERT_TRUE(songs.moveMemosToSong({"a"}, songID("T")));
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.last(), songs.state()) << "the applied path";
    songs.renameSong(songID("T"), "Renamed");
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen.last(), songs.state()) << "the path that skips a change of nothing";
}

// Views read the memo titles again when the revision moves: by then the titles must be the new
// ones, when names are applied, when a memo takes a song's style on a move, and on undo.
TEST_F(Undo, TheRevisionMovesOnlyOnceTheNewTitlesAreIn)
{
    SongsModel &songs = takeIn({memo("a", "x one", 1), memo("b", "y two", 2)}, sort({song("S", {"a"})}, {"b"}));
    SongNaming::shared().setStyle(NamingScheme::lowercase, songID("S"));
    QStringList seen;
    QObject::connect(&songs, &SongsModel::revisionChanged, &songs, [&] {
        seen << songs.memos()["a"].title + QStringLiteral("|") + songs.memos()["b"].title;
    });
    // QList::last needs a non-empty list, so this makes a missing signal show up as a mismatch,
    // not a crash.
    const auto last = [&] { return seen.isEmpty() ? QString() : seen.last(); };

    ASSERT_TRUE(songs.applyNamesUndoably({{"a", "Applied"}}));
    EXPECT_EQ(last(), "Applied|y two") << "applied names";
    songs.undo();
    EXPECT_EQ(last(), "x one|y two") << "undone names";
    songs.moveMemos({"b"}, songID("S"));
    EXPECT_EQ(songs.memos()["b"].title, "y-two");
    EXPECT_EQ(last(), "x one|y-two") << "a memo moved into a song with a style";
}

TEST_F(Undo, AnEmptiedSongComesBackWithItsMemos)
{
    SongsModel &songs = takeIn({memo("a", "x", 1), memo("b", "y", 2)}, sort({song("S", {"a"}), song("T", {"b"})}));
    // Moving its only memo out removes S from the sort, so undo has to bring back the song itself,
    // in its old place, and save the result.
    songs.moveMemos({"a"}, songID("T"));
    EXPECT_EQ(songs.state(), sort({song("T", {"b", "a"})}));
    songs.undo();
    EXPECT_EQ(songs.state(), sort({song("S", {"a"}), song("T", {"b"})}));
    EXPECT_EQ(savedSort(), songs.state());
}

// The rename step was recorded with a and without n1 and n2. Undo drops the id no longer held,
// then the song that this leaves empty, and adds the arrivals as loose memos: n1 (date 8) comes
// before n2 (date 9).
TEST_F(Undo, AStepIsFittedToTheMemosHeldNow)
{
    SongsModel &songs = takeIn({memo("a", "x", 1), memo("b", "y", 2), memo("c", "z", 3)},
                               sort({song("S", {"a"}), song("T", {"b", "c"})}));
    songs.renameSong(songID("T"), "T2");
    // a leaves the library; two memos arrive and one is filed into a song.
    songs.takeInRefresh({memo("b", "y", 2), memo("c", "z", 3), memo("n2", "w", 9), memo("n1", "v", 8)});
    songs.fileMatches({{"n2", songID("T")}});
    songs.undo(); // the filing
    songs.undo(); // the rename, recorded before a left and the two arrived
    EXPECT_EQ(songs.state(), sort({song("T", {"b", "c"})}, {"n1", "n2"}))
        << "S had only a: gone; the arrivals land in Loose ideas, oldest first";
}

TEST_F(Undo, WhileVoiceMemosAreUnreadTheirIdsStay)
{
    const QString imported = "import:7F1C2A3B-0000-4000-8000-00000000ABCD:/x.m4a";
    SongsModel &songs = takeIn({memo("a", "x", 1), memo(imported, "y", 2)}, sort({song("S", {"a", imported})}));
    songs.renameSong(songID("S"), "S2");
    // The flag is up when the empty refresh comes in, so the absence of a proves nothing and its
    // id stays. Ids that start with import: are judged apart from it, and the missing one is
    // dropped.
    songs.setVoiceMemosUnread(true);
    songs.takeInRefresh({});
    songs.undo();
    EXPECT_EQ(songs.state(), sort({song("S", {"a"})})) << "the Voice Memos id stays, the missing import goes";
}

TEST_F(Undo, AfterALaunchReadThatFailedTheUnseenIdsStay)
{
    // The model gets its sort from this saved file, since the failed read below passes no memos.
    writeSort(sort({song("S", {"a", "b"}), song("T", {"c"})}, {"d"}));
    model = std::make_unique<SongsModel>(clock, &SongNaming::shared, &SongRenames::shared);
    SongsModel &songs = *model;
    songs.takeInLibrary({}, std::nullopt, SongsModel::LibraryRead::failed);
    songs.renameSong(songID("S"), "S2");
    songs.undo();
    EXPECT_EQ(songs.state(), sort({song("S", {"a", "b"}), song("T", {"c"})}, {"d"}))
        << "a read that saw nothing cannot say the memos are gone";
    EXPECT_EQ(savedSort(), songs.state());

    // The next good read fits the sort again, and so does undo after it.
    songs.takeInRefresh({memo("a", "x", 1), memo("d", "w", 4)});
    songs.renameSong(songID("S"), "S3");
    songs.undo();
    EXPECT_EQ(songs.state(), sort({song("S", {"a"})}, {"d"}));
}

TEST_F(Undo, ARestoreStepRunsOnlyItsAction)
{
    SongsModel &songs = takeIn({memo("a", "x")}, sort({song("S", {"a"})}));
    int restored = 0;
    // These three calls stack up, oldest first: the token step, the action, the rename. A token
    // works only while its step is the newest, so the two above it must be undone first.
    const QUuid token = songs.pushUndo([&] { ++restored; });
    songs.pushUndoAction([&] { restored += 10; });
    songs.renameSong(songID("S"), "Changed after");
    EXPECT_FALSE(songs.undoIfLatest(token)) << "a newer step was recorded";
    EXPECT_FALSE(songs.isLatestUndo(token));
    songs.undo(); // the rename
    EXPECT_FALSE(songs.undoIfLatest(token)) << "the newest step carries no token";
    const SortState state = songs.state();
    const qint64 revision = songs.revision();
    songs.undo();
    EXPECT_EQ(restored, 10);
    EXPECT_EQ(songs.revision(), revision + 1);
    EXPECT_TRUE(songs.undoIfLatest(token));
    EXPECT_EQ(restored, 11);
    EXPECT_EQ(songs.state(), state);
}

TEST_F(Undo, AttachedActionsRunInOrderAfterTheStep)
{
    SongsModel &songs = takeIn({memo("a", "x")}, sort({song("S", {"a"})}));
    QStringList order;
    // With no step to attach to, the action is dropped and no step is made for it.
    songs.attachToLastUndo([&] { order.append("never"); });
    EXPECT_FALSE(songs.canUndo());
    songs.applyUndoable([&] { order.append("first"); }, [](SortState &s) { s.songs[0].name = "T"; });
    songs.attachToLastUndo([&] { order.append("second"); });
    songs.undo();
    EXPECT_EQ(order, (QStringList{"first", "second"}));
    EXPECT_EQ(songs.songName(songID("S")), "S");
}

TEST_F(Undo, UndoingASongRenamePutsBackNamesChangedWithoutAStep)
{
    SongsModel &songs = takeIn({memo("a", "x")}, sort({song("S", {"a"})}));
    songs.renameSong(songID("S"), "New name");
    // applyNames records no step, so the song rename is still the newest one. Undoing it puts back
    // the names held at that time as well as the sort, and a shows its own title x again.
    songs.applyNames({{"a", "Shown"}});
    songs.undo();
    EXPECT_EQ(songs.songName(songID("S")), "S");
    EXPECT_FALSE(songs.names().contains("a"));
    EXPECT_EQ(songs.memos()["a"].title, "x");
}

TEST_F(Undo, OldestFirstOrdersHeldMemosByDateThenId)
{
    SongsModel &songs = takeIn({memo("b", "x", 2), memo("a", "x", 2), memo("c", "x", 1)});
    // c has the earliest date. a and b share date 2, so their ids decide, and ghost is left out
    // because no such memo is held.
    EXPECT_EQ(songs.oldestFirst({"a", "b", "c", "ghost"}), (QStringList{"c", "a", "b"}));
}

} // namespace
} // namespace vellory::testing
