// The model's start from its name files, what observers are told, titles following display
// names, memos out of reach, and the wholesale resets.
#include "songs_fixture.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

using ModelStart = SongsTest;

// Checks what a SongsModel reads at its start, which signals it sends, how titles follow display
// names, which memos count as out of reach, and how takeBack and forgetAll reset it. The start
// tests build a model directly over files in the data folder, while most later ones go through
// takeIn. For an import the order is makeKept, takeInRefresh, sortNewMemos and then takeBack with
// the kept copy. That copy is restored as it was or, if the user changed things meanwhile, only
// the import is taken out.
TEST_F(ModelStart, NameFilesAndTheHandNamedGuess)
{
    // With no readable hand list the hand-named ids are guessed from the names. In the third case
    // a has blanks and is taken, b starts with eight digits and is not, c has no blank, and d is
    // taken because its leading run is seven digits long. A readable list, even an empty one, is
    // used as it stands.
    struct Case
    {
        const char *name;
        // An empty optional means that the file is not written at all, which differs from a file
        // holding an empty list.
        std::optional<QByteArray> names, hand;
        QSet<QString> expected;
        bool handSetAside;
    } cases[] = {
        {"no files", std::nullopt, std::nullopt, {}, false},
        {"an empty hand list makes no guess", R"({"a":"three word name"})", "[]", {}, false},
        {"no hand list: names with a blank not starting with eight digits",
         R"({"a":"three word name","b":"20240305 chorus","c":"single","d":"2024030 x 12345678"})", std::nullopt,
         {"a", "d"}, false},
        {"hand list unreadable: guessed", R"({"a":"two words"})", "{oops", {"a"}, true},
        {"hand list read", R"({"a":"two words"})", R"(["c","b"])", {"b", "c"}, false},
    };
    for (const Case &c : cases) {
        QDir(dataFolder()).removeRecursively();
        if (c.names)
            writeData("names.json", *c.names);
        if (c.hand)
            writeData("handnames.json", *c.hand);
        SongsModel songs(clock, &SongNaming::shared, &SongRenames::shared);
        EXPECT_EQ(songs.handNamed(), c.expected) << c.name;
        // An unreadable hand list is moved to a new name, so its contents are not lost when the
        // model later writes its own.
        EXPECT_EQ(QDir(dataFolder()).entryList({"handnames.json.unreadable-*"}).size(), c.handSetAside ? 1 : 0)
            << c.name;
        EXPECT_TRUE(songs.state() == SortState{}) << c.name;
        EXPECT_EQ(songs.revision(), 0);
        EXPECT_FALSE(dataExists("sort.json")) << "the start writes nothing";
    }
}

TEST_F(ModelStart, ObserversHearOnlyRealChanges)
{
    SongsModel songs(clock, &SongNaming::shared, &SongRenames::shared);
    QSignalSpy state(&songs, &SongsModel::stateChanged);
    QSignalSpy selected(&songs, &SongsModel::selectedMemoIDsChanged);
    QSignalSpy song(&songs, &SongsModel::selectedSongIDChanged);
    QSignalSpy undo(&songs, &SongsModel::undoStackChanged);

    songs.setState(SortState{});
    EXPECT_EQ(state.count(), 0);
    SortState versioned;
    // A default state has no rules version, so this differs from the state already held in that
    // one field.
    versioned.rulesVersion = 3;
    songs.setState(versioned);
    EXPECT_EQ(state.count(), 1) << "only the rules version changed";

    songs.setSelectedMemoIDs({"a", "b"});
    // The selection is a set, so the same ids in another order are no change.
    songs.setSelectedMemoIDs({"b", "a"});
    EXPECT_EQ(selected.count(), 1);
    songs.setSelectedSongID(songID("A"));
    songs.setSelectedSongID(songID("B"));
    songs.setSelectedSongID(songID("B"));
    // A and B each tell once; setting B again is silent.
    EXPECT_EQ(song.count(), 2);

    songs.pushUndoAction([] {});
    EXPECT_EQ(undo.count(), 1) << "a step always tells";
}

using ModelState = SongsTest;

TEST_F(ModelState, TitlesFollowDisplayNames)
{
    SongsModel &songs = takeIn({memo("a", "New Recording 1"), memo("b", "New Recording 2")});
    // Created after takeIn, so the signals of the first load are not counted.
    QSignalSpy memos(&songs, &SongsModel::memosChanged);
    songs.refreshTitles();
    EXPECT_EQ(memos.count(), 0) << "nothing differed";

    songs.setNames({{"a", "Porch Light"}, {"b", "Harbour"}});
    // The argument lists memos whose titles are to be left alone, even where a display name
    // exists.
    songs.refreshTitles({"b"});
    EXPECT_EQ(songs.memos()["a"].title, "Porch Light");
    EXPECT_EQ(songs.memos()["b"].title, "New Recording 2") << "an exception keeps its title";
    songs.setNames({});
    // With the display name gone the title falls back to the recording's own, so the model must
    // still hold that one after an earlier refresh replaced it.
    songs.refreshTitles();
    EXPECT_EQ(songs.memos()["a"].title, "New Recording 1");
}

TEST_F(ModelState, MemosOutOfReach)
{
    SongsModel songs(clock, &SongNaming::shared, &SongRenames::shared);
    const QString source = "import:7F1C2A3B-0000-4000-8000-00000000ABCD:";
    // The two settings are independent: unread voice memos affect ids without an import prefix,
    // while an out-of-reach prefix affects ids that start with it. The last case has an import id
    // with another UUID, so the prefix does not match.
    struct Case
    {
        bool unread;
        QSet<QString> prefixes;
        QString id;
        bool out;
    } cases[] = {
        {false, {}, "ABC-123", false},
        {true, {}, "ABC-123", true},
        {true, {}, source + "/a.m4a", false},
        {false, {source}, source + "/a.m4a", true},
        {false, {source}, "import:00000000-0000-4000-8000-000000000000:/a.m4a", false},
    };
    for (const Case &c : cases) {
        songs.setVoiceMemosUnread(c.unread);
        songs.setOutOfReach(c.prefixes);
        EXPECT_EQ(songs.isOutOfReach(c.id), c.out) << c.id.toStdString();
    }
}

TEST_F(ModelState, AnImportTakenBackUnchangedGivesBackTheKeptCopy)
{
    SongsModel &songs = takeIn({memo("a", "Porch 1"), memo("b", "Porch 2"), memo("x", "Harbour")},
                               sort({song("Porch", {"a", "b"}, {"porch"})}, {"x"}));
    songs.setNames({{"a", "Porch first"}});
    // The copy to return to has to be made before the import touches the library.
    const SongsModel::Kept kept = songs.makeKept();

    // The import adds two memos, one new song and a name.
    songs.takeInRefresh({memo("a", "Porch 1"), memo("b", "Porch 2"), memo("x", "Harbour"), memo("i1", "Fern 1"),
                         memo("i2", "Fern 2")});
    songs.sortNewMemos({"i1", "i2"});
    songs.applyNames({{"i1", "Fern"}});
    songs.setSelectedMemoIDs({"i1", "a"});
    // Read just before taking back, so the check below shows that state, names and hand names
    // return under a single new revision.
    const qint64 before = songs.revision();

    songs.takeBack({"i1", "i2"}, kept);
    EXPECT_EQ(songs.state(), kept.state);
    EXPECT_EQ(songs.names(), kept.names);
    EXPECT_EQ(songs.handNamed(), kept.handNamed);
    // Sorting the import had changed the sort; its steps go too, since undoing one would act on
    // memos that have left.
    EXPECT_FALSE(songs.canUndo());
    EXPECT_EQ(songs.revision(), before + 1);
    // On this path the selection is cleared completely, even a, which stays in the library. In the
    // next test the surviving memo x stays selected.
    EXPECT_TRUE(songs.selectedMemoIDs().isEmpty());
    EXPECT_EQ(savedSort(), kept.state);
}

TEST_F(ModelState, AnImportTakenBackKeepsTheUsersOtherChanges)
{
    SongsModel &songs = takeIn({memo("a", "Porch 1"), memo("b", "Porch 2"), memo("x", "Harbour")},
                               sort({song("Porch", {"a", "b"}, {"porch"}), song("Empty", {}, {}, true)}, {"x"}));
    const SongsModel::Kept kept = songs.makeKept();
    songs.takeInRefresh({memo("a", "Porch 1"), memo("b", "Porch 2"), memo("x", "Harbour"), memo("i1", "Fern 1"),
                         memo("i2", "Fern 2"), memo("i3", "Porch 3")});
    songs.sortNewMemos({"i1", "i2", "i3"}); // a new song Fern; i3 joins Porch by its key
    songs.renameSong(songID("Porch"), "Porch Light");
    // Empty takes b, so both this move and the rename make the state differ from the kept copy by
    // more than the import.
    songs.moveMemos({"b"}, songID("Empty"));
    songs.setSelectedMemoIDs({"i1", "x"});

    songs.takeBack({"i1", "i2", "i3"}, kept);
    QStringList names;
    for (const Song &s : songs.state().songs)
        names.append(s.name);
    EXPECT_EQ(names, (QStringList{"Porch Light", "Empty"})) << "the new song went, the renamed one stayed";
    // Porch held a and b, gained i3 from the import and lost b to the user's move; removing i3
    // leaves a.
    EXPECT_EQ(songs.state().songs[0].memoIDs, QStringList{"a"});
    EXPECT_EQ(songs.state().songs[1].memoIDs, QStringList{"b"});
    EXPECT_EQ(songs.state().looseIDs, QStringList{"x"});
    EXPECT_EQ(songs.selectedMemoIDs(), QSet<QString>{"x"});
    // The history is dropped on this path as well, including the user's own rename and move.
    EXPECT_FALSE(songs.canUndo());
    EXPECT_EQ(savedSort(), songs.state());
}

TEST_F(ModelState, ForgettingEverythingLeavesOnlyEmptyLooseIdeas)
{
    SongsModel &songs = takeIn({memo("a", "Porch 1"), memo("b", "Porch 2")});
    songs.setNames({{"a", "x"}});
    songs.setHiddenIDs({"b"});
    // No sort was saved, so the first song is the one grouped from the two Porch titles.
    songs.renameSong(songs.state().songs[0].id, "Porch Light");
    songs.forgetAll();
    ASSERT_EQ(songs.sidebarItems().size(), 1);
    // Loose ideas is listed even when it holds nothing, hence one item with a count of 0.
    EXPECT_EQ(songs.sidebarItems()[0], (SongsModel::SidebarItem{SongsModel::looseIdeasID(), "Loose ideas", 0}));
    EXPECT_FALSE(songs.selectedSongID());
    EXPECT_FALSE(songs.canUndo());
    EXPECT_TRUE(songs.names().isEmpty());
    EXPECT_EQ(songs.hiddenIDs(), QSet<QString>{"b"}) << "left as it was";
    EXPECT_TRUE(songs.memos().isEmpty());
}

} // namespace
} // namespace vellory::testing
