// Sort changes made for other components: settled arrivals, carried-over import ids, songs
// that are only talking, and undo steps of other stores.
#include "songs_fixture.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

using Placements = SongsTest;

TEST_F(Placements, ArrivalsWithNamesOnly)
{
    SongsModel &songs = takeIn({memo("a", "New Recording 1"), memo("b", "x")}, sort({}, {"a", "b"}));
    songs.renameMemo("b", "Typed name");
    // Deleting the saved sort makes the later dataExists check meaningful: arrivals that only
    // bring names must not write it again.
    QFile::remove(stateFileLocation("sort.json"));
    bool restored = false;
    const qint64 revision = songs.revision();
    // The first map gives titles by memo id, the second would give songs, and the callback runs
    // when the step is undone. An id without a memo is skipped and leaves no name behind. The
    // whole batch counts as one revision and one undo step.
    const auto token = songs.placeArrivals({{"a", "Porch_Chorus"}, {"b", "Typed name"}, {"ghost", "G"}}, {},
                                           [&] { restored = true; });
    ASSERT_TRUE(token);
    EXPECT_EQ(songs.memos()["a"].title, "Porch_Chorus");
    EXPECT_TRUE(songs.handNamed().contains("b")) << "an unchanged name keeps its mark";
    EXPECT_FALSE(songs.names().contains("ghost"));
    EXPECT_FALSE(dataExists("sort.json"));
    EXPECT_EQ(songs.revision(), revision + 1);
    // The token names the step, and the undo goes through because nothing was recorded after it.
    // It brings back the old title and runs the callback.
    EXPECT_TRUE(songs.undoIfLatest(*token));
    EXPECT_TRUE(restored);
    EXPECT_EQ(songs.memos()["a"].title, "New Recording 1");
}

TEST_F(Placements, ArrivalsFiledOldestFirstIntoSongsThatStillExist)
{
    SongsModel &songs = takeIn({memo("s", "x", 0), memo("b", "x", 5), memo("a", "x", 5), memo("c", "x", 1),
                                memo("moved", "x", 2)},
                               sort({song("S", {"s"}), song("Other", {"moved"})}, {"b", "a", "c"}));
    // Arrivals go behind the memos already in the song, by date and then by id: c has date 1, a
    // and b share 5, so S becomes s, c, a, b. A memo that already sits in a song stays there, so
    // moved remains in Other.
    const auto token = songs.placeArrivals(
        {}, {{"b", songID("S")}, {"a", songID("S")}, {"c", songID("S")}, {"moved", songID("S")}});
    ASSERT_TRUE(token);
    EXPECT_EQ(songs.state(), sort({song("S", {"s", "c", "a", "b"}), song("Other", {"moved"})}));
    EXPECT_EQ(savedSort(), songs.state());

    // One memo is already filed and the other's target song does not exist. Callers must expect an
    // empty token, and the single undo step counted below is the first call's.
    EXPECT_FALSE(songs.placeArrivals({}, {{"moved", songID("S")}, {"s", songID("Gone")}}))
        << "nothing left to do: no token, no step";
    EXPECT_EQ(songs.undoStack().size(), 1);
}

TEST_F(Placements, ImportIdsCarriedOverKeepPlacesAndNames)
{
    SongsModel &songs = takeIn({memo("a", "x"), memo("old", "y"), memo("c", "z"), memo("oldLoose", "w")},
                               sort({song("S", {"a", "old", "c"})}, {"oldLoose"}));
    songs.renameMemo("old", "Typed");
    const qint64 revision = songs.revision();
    const int steps = int(songs.undoStack().size());
    // Each pair maps an old id to its new one. The memo keeps its place between a and c, and its
    // typed name and hand-named mark move along. Unknown ids are ignored. Only the ids change, so
    // neither the revision nor the undo stack moves, but both files must be saved or the old ids
    // would return on the next load.
    songs.carryOverIDs({{"old", "new"}, {"oldLoose", "newLoose"}, {"nowhere", "x"}});
    EXPECT_EQ(songs.state(), sort({song("S", {"a", "new", "c"})}, {"newLoose"}));
    EXPECT_EQ(songs.names(), (QHash<QString, QString>{{"new", "Typed"}}));
    EXPECT_EQ(songs.handNamed(), QSet<QString>{"new"});
    EXPECT_EQ(songs.revision(), revision);
    EXPECT_EQ(songs.undoStack().size(), steps);
    EXPECT_EQ(savedSort(), songs.state());
    EXPECT_EQ(loadStateFile<QStringList>("handnames.json"), QStringList{"new"});
}

TEST_F(Placements, SongsThatAreOnlyTalkingAreTakenApart)
{
    SongsModel &songs = takeIn({memo("a", "x"), memo("b", "y"), memo("c", "z"), memo("l", "w")},
                               sort({song("First", {"a", "b"}), song("Keep", {"c"})}, {"l"}));
    // Keep is named first in the call, yet its memo c ends up after a and b, and all three go
    // behind the loose l. The step cannot be undone, and the call with only an unknown id does not
    // move the revision.
    songs.takeApartSongs({songID("Keep"), songID("First"), songID("Nobody")});
    EXPECT_EQ(songs.state(), sort({}, {"l", "a", "b", "c"}));
    EXPECT_FALSE(songs.canUndo());
    const qint64 revision = songs.revision();
    songs.takeApartSongs({songID("Nobody")});
    EXPECT_EQ(songs.revision(), revision);
}

TEST_F(Placements, AStepForAnotherStore)
{
    SongsModel &songs = takeIn({memo("a", "x")}, sort({song("S", {"a"})}));
    QFile::remove(stateFileLocation("sort.json"));
    int restored = 0;
    const qint64 revision = songs.revision();
    const QUuid token = songs.recordUndoStep([&] { ++restored; });
    EXPECT_FALSE(dataExists("sort.json")) << "no empty song to drop: nothing written";
    EXPECT_EQ(songs.revision(), revision + 1);

    // An empty song is put in directly, so the next recorded step has something to drop and
    // therefore has to write the file.
    SortState withEmpty = songs.state();
    withEmpty.songs.append(song("Empty", {}));
    songs.setState(withEmpty);
    songs.recordUndoStep([] {});
    EXPECT_EQ(songs.state().songs.size(), 1) << "the empty song was dropped";
    EXPECT_TRUE(dataExists("sort.json"));
    // The later step has to be undone first, because undoIfLatest accepts a token only while its
    // step is on top.
    songs.undo();
    EXPECT_TRUE(songs.undoIfLatest(token));
    EXPECT_EQ(restored, 1);
}

} // namespace
} // namespace vellory::testing
