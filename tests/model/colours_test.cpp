// Picked song colours and what follows a song to its new id after a fresh sort.
#include "model/notes/notes_model.h"
#include "model_fixture.h"
#include "model/songspage/songs_page_model.h"
#include "model/finish/finish_model.h"

namespace vellory::testing {
namespace {

using ColoursTest = ModelTest;

// A style record whose song id is gone is still found by the song name it carries. Picking a
// colour for the song then replaces that record instead of adding a second one beside it.
TEST_F(ColoursTest, AnOrphanedPickShowsUntilTheSongGetsItsOwn)
{
    SongStyles styles;
    // The key comes from Old, which the sort below does not hold, while the stored name is Summer,
    // so red can reach the song by name alone.
    styles.insert(songKey(songID("Old")), SongStyle{"Summer", SongColour::red});
    writeState(QStringLiteral("songstyle.json"), styles);
    AppModel &m = make({memo("a", "a")}, sortOf({song("Summer", {"a"})}));
    EXPECT_EQ(m.songsPage().pickedColour(songID("Summer")), SongColour::red);
    m.songsPage().setPickedColour(SongColour::teal, songID("Summer"));
    // One key is left, the song's own. Had the orphan stayed, clearing the new pick later could
    // bring red back.
    EXPECT_EQ(m.songsPage().songStyles().keys(), QStringList{songKey(songID("Summer"))});
    EXPECT_EQ(m.songsPage().pickedColour(songID("Summer")), SongColour::teal);
    EXPECT_EQ(m.songsPage().pickedColoursByMemo().value("a"), SongColour::teal);
}

// Two records carry the name Summer, one of them under the song's own id. Setting a colour
// rewrites that one and leaves the orphan, so the count stays at two; clearing with nullopt
// removes both.
TEST_F(ColoursTest, PickingKeepsOtherOrphansWhenTheSongHasItsOwn)
{
    SongStyles styles;
    styles.insert(songKey(songID("Summer")), SongStyle{"Summer", SongColour::blue});
    styles.insert(songKey(songID("Old")), SongStyle{"Summer", SongColour::red});
    writeState(QStringLiteral("songstyle.json"), styles);
    AppModel &m = make({memo("a", "a")}, sortOf({song("Summer", {"a"})}));
    m.songsPage().setPickedColour(SongColour::green, songID("Summer"));
    EXPECT_EQ(m.songsPage().songStyles().size(), 2);
    // Clearing takes every orphan of the name too, so no old pick comes back.
    m.songsPage().setPickedColour(std::nullopt, songID("Summer"));
    EXPECT_TRUE(m.songsPage().songStyles().isEmpty());
    EXPECT_FALSE(m.songsPage().pickedColour(songID("Summer")).has_value());
}

TEST_F(ColoursTest, ExtrasFollowTheSongThatHoldsMostOfItsMemos)
{
    // Summer's memos a, b and c land as two in S2 and one in S3, so S2 inherits. Tie's e and f
    // land one each in S3 and S4. Rain keeps its id and name.
    const QList<Song> before{song("Summer", {"a", "b", "c"}), song("Rain", {"d"}), song("Tie", {"e", "f"})};
    SortState after = sortOf({Song{songID("S2"), "Summer idea", {}, {"a", "b"}, {}},
                              Song{songID("S3"), "Other", {}, {"c", "e"}, {}},
                              Song{songID("S4"), "Again", {}, {"f"}, {}}, song("Rain", {"d"})});
    NotesFile notes;
    notes.songs.insert(songKey(songID("Summer")), SongNotes{"Summer", "warm", "", ""});
    notes.songs.insert(songKey(songID("Rain")), SongNotes{"Rain", "wet", "", ""});
    writeState(QStringLiteral("notes.json"), notes);
    SongStyles styles;
    styles.insert(songKey(songID("Summer")), SongStyle{"Summer", SongColour::red});
    styles.insert(songKey(songID("Tie")), SongStyle{"Tie", SongColour::pink});
    writeState(QStringLiteral("songstyle.json"), styles);
    ProgressFile progress;
    progress.finished = {FinishedSong{songKey(songID("Summer")), "Summer", minute(5)}};
    writeState(QStringLiteral("progress.json"), progress);

    AppModel &m = make({memo("a", "a"), memo("b", "b"), memo("c", "c"), memo("d", "d"), memo("e", "e"), memo("f", "f")},
                       after);
    // The old songs are passed in while the model already holds the new sort; the two are matched
    // through the memo ids they share.
    m.songsPage().carrySongExtras(before);
    EXPECT_EQ(m.notes().songNotes(songID("S2")).vibe, "warm");
    EXPECT_EQ(m.songsPage().pickedColour(songID("S2")), SongColour::red);
    EXPECT_TRUE(m.finish().isFinished(songID("S2")));
    // The finished entry moves to S2's id yet keeps the name it was finished under, not Summer
    // idea.
    EXPECT_EQ(m.progress().finished.first().name, "Summer");
    // A tie goes to the earlier song; a song whose name lives on moves nothing.
    EXPECT_EQ(m.songsPage().pickedColour(songID("S3")), SongColour::pink);
    EXPECT_EQ(m.notes().songNotes(songID("Rain")).vibe, "wet");
    EXPECT_TRUE(dataExists(QStringLiteral("songstyle.json")));
    EXPECT_TRUE(dataExists(QStringLiteral("progress.json")));
}

} // namespace
} // namespace vellory::testing
