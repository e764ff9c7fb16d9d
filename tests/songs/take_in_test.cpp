// Taking in the library: fitting the saved sort, the naming-rules upgrades, the refresh,
// filing matches, and reads that cannot say which memos are gone.
#include "songs_fixture.h"

#include "fixtures/audio_fixtures.h"
#include "fixtures/voice_memos_folder.h"
#include "library/memo_library.h"
#include "support/reads_as_owner.h"
#include "support/refused_rename_flag.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

using TakeIn = SongsTest;

// With no sort.json to fit, the take-in groups the memos by title instead. It returns no new ids
// although it has seen none of the three before: "new" means new against a saved sort, and there
// is none.
TEST_F(TakeIn, FirstLaunchSortsFromScratchAndSavesAtOnce)
{
    SongsModel songs(clock, &SongNaming::shared, &SongRenames::shared);
    const QStringList fresh = songs.takeInLibrary({memo("a", "Blue sky", 1), memo("b", "Blue sky 2", 2),
                                                   memo("c", "Harbour", 3)});
    EXPECT_TRUE(fresh.isEmpty());
    ASSERT_EQ(songs.state().songs.size(), 1);
    // "Blue sky" and "Blue sky 2" differ only by the trailing number, so they make one song, and
    // its name is written with capitals. "Harbour" has no partner, and one memo alone makes no
    // song, so c stays loose.
    EXPECT_EQ(songs.state().songs[0].name, "Blue Sky");
    EXPECT_EQ(songs.state().looseIDs, QStringList{"c"});
    EXPECT_EQ(songs.state().rulesVersion, 3);
    EXPECT_EQ(savedSort(), songs.state());
    EXPECT_EQ(songs.selectedSongID(), songs.state().songs[0].id);
    // Sorting, saving and selecting the first song together raise the revision once, not once for
    // each.
    EXPECT_EQ(songs.revision(), 1);
}

// Links in the Recordings folder: a pair that leads nowhere is two memos whose recordings
// can't be played (away for now), which listening finds damaged and no new song takes; a link
// to a recording of the folder is no second memo of it; a link to a recording elsewhere is one.
TEST_F(TakeIn, LinksInTheRecordingsFolderCountAndSortOnlyAsTheRecordingsTheyLeadTo)
{
    fixtures::VoiceMemosFolder folder;
    for (const char *name : {"Harbour.wav", "Harbour 2.wav", "Rain.wav"}) {
        fixtures::VoiceMemoRecording r;
        r.fileName = name;
        r.seconds = 0.25;
        folder.add(r);
    }
    ASSERT_TRUE(folder.build()) << folder.error().toStdString();
    // A second folder, so that a link can lead out of the Recordings folder to a file the scan
    // would not list by itself.
    const QString outside = fixtures::freshFolder();
    ASSERT_TRUE(fixtures::writeTone(outside + "/Far.wav", 330, 0.25));
    // The two Ghost targets are never written, so those links dangle from the start. By title
    // alone "Ghost" and "Ghost 2" would pair up as a song, just as the two Harbour files do, which
    // is what makes them a test of the damage rule.
    const struct
    {
        const char *name;
        QString linkTo;
    } links[] = {
        {"Ghost.wav", outside + "/nowhere.wav"},
        {"Ghost 2.wav", outside + "/nowhere 2.wav"},
        {"Rain again.wav", folder.filePath("Rain.wav")},
        {"Far.wav", outside + "/Far.wav"},
    };
    for (const auto &link : links)
        ASSERT_TRUE(QFile::link(link.linkTo, folder.filePath(link.name))) << link.name;

    const auto read = MemoLibrary::load(folder.path(), std::nullopt);
    ASSERT_TRUE(read) << read.error().toStdString();
    QStringList titles;
    for (const Memo &m : read->memos) {
        titles << m.title;
        if (m.title.startsWith("Ghost")) {
            EXPECT_FALSE(m.duration) << "no length to read";
        }
    }
    titles.sort();
    // Three files and four links are seven entries but six memos: "Rain again" leads to Rain.wav,
    // which is already counted, while Far.wav counts because its target lies outside. The dangling
    // Ghost links are listed too, only without a length.
    EXPECT_EQ(titles, (QStringList{"Far", "Ghost", "Ghost 2", "Harbour", "Harbour 2", "Rain"}));

    // As listening answers once it has tried them.
    SongsModel &songs = *(model = std::make_unique<SongsModel>(clock, &SongNaming::shared, &SongRenames::shared));
    // The test has to be set before the sorting below, which asks it which memos may form songs.
    // Here a memo's id is its file name, so the prefix picks out Ghost.wav and Ghost 2.wav.
    songs.setDamageTest([](const QString &id) { return id.startsWith("Ghost"); });
    songs.takeInLibrary(read->memos);
    songs.sortAllByTitles();
    QStringList names;
    for (const Song &song : songs.state().songs)
        names << song.name;
    // Harbour is the only title with two playable recordings. Rain and Far stand alone, and the
    // Ghost pair is passed over but still kept in Loose ideas, so no memo drops out of the sort.
    EXPECT_EQ(names, QStringList{"Harbour"});
    EXPECT_TRUE(songs.state().looseIDs.contains("Ghost.wav") && songs.state().looseIDs.contains("Ghost 2.wav"));
}

// A link whose recording is away for a while (a drive not mounted, a sync not finished) keeps
// its memo where the sort put it: its song is not emptied, nor deleted with its name, and when
// the recording is back it is where it was, never a new memo in Loose ideas. No refresh
// changes the sort for it.
TEST_F(TakeIn, AMemoWhoseLinkedRecordingIsAwayStaysInItsSongUntilItIsBack)
{
    struct Case
    {
        const char *what;
        QStringList linked; // links into the folder that goes away; the rest are files of its own
        QStringList away;   // the songs' memos the scan still lists while it is away
    };
    const Case cases[] = {
        {"the report's: a song of links only", {"Porch.wav", "Porch 2.wav"}, {"Porch.wav", "Porch 2.wav"}},
        {"one take of a song", {"Harbour 2.wav"}, {"Harbour 2.wav"}},
        {"a link to a file of the folder", {"Harbour again.wav"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one data folder. A sort.json left by the case before would be fitted to
        // the new memos instead of a fresh sort being made.
        QDir(dataFolder()).removeRecursively();
        fixtures::VoiceMemosFolder folder;
        const QString elsewhere = fixtures::freshFolder() + "/Drive";
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        // These four titles exist in every case, so the sort comes out as Harbour and Porch each
        // time. What varies is which of them are files and which are links made further down.
        for (const char *name : {"Harbour.wav", "Harbour 2.wav", "Porch.wav", "Porch 2.wav"}) {
            if (c.linked.contains(name))
                continue;
            fixtures::VoiceMemoRecording r;
            r.fileName = name;
            r.seconds = 0.25;
            folder.add(r);
        }
        ASSERT_TRUE(folder.build()) << folder.error().toStdString();
        for (const QString &name : c.linked) {
            const QString target = name == "Harbour again.wav" ? folder.filePath("Harbour.wav") : elsewhere + "/" + name;
            // Only a target on the drive has to be created. The link to Harbour.wav leads to a
            // file that folder.build() has already written.
            if (target.startsWith(elsewhere)) {
                ASSERT_TRUE(fixtures::writeTone(target, 330, 0.25));
            }
            ASSERT_TRUE(QFile::link(target, folder.filePath(name))) << name.toStdString();
        }
        // Reads the folder afresh at each call, so the same lambda serves before, during and after
        // the absence. It uses EXPECT because a gtest ASSERT returns without a value, which a
        // lambda that returns a list can't do.
        const auto load = [&] {
            const auto read = MemoLibrary::load(folder.path(), std::nullopt);
            EXPECT_TRUE(read) << read.error().toStdString();
            return read ? read->memos : QList<Memo>{};
        };
        SongsModel &songs = takeIn(load());
        // A copy taken before the drive goes, to compare with after both refreshes.
        const SortState sorted = songs.state();
        QStringList songNames;
        for (const Song &song : sorted.songs)
            songNames << song.name;
        songNames.sort();
        ASSERT_EQ(songNames, (QStringList{"Harbour", "Porch"}));
        const QByteArray saved = readData("sort.json");

        // Renaming the target's folder leaves the links themselves in place but leading nowhere,
        // as when a drive is unmounted. Renaming it back mends them without touching the
        // Recordings folder.
        const QString parked = elsewhere + " (unmounted)";
        ASSERT_TRUE(QDir().rename(elsewhere, parked));
        EXPECT_EQ(songs.takeInRefresh(load()), QStringList()) << "away";
        EXPECT_EQ(songs.state(), sorted) << "away";
        // The list is empty in the third case: that link leads to a file of the folder, so it
        // never had a memo of its own to keep.
        for (const QString &id : c.away)
            EXPECT_TRUE(songs.memos().contains(id)) << id.toStdString() << " is still a memo";
        EXPECT_FALSE(songs.canUndo()) << "no step to undo";
        // The bytes are compared, not only the decoded sort, so a save that changed the file's
        // text in any way would show.
        EXPECT_EQ(readData("sort.json"), saved);

        ASSERT_TRUE(QDir().rename(parked, elsewhere));
        EXPECT_EQ(songs.takeInRefresh(load()), QStringList()) << "back: no memo is new";
        EXPECT_EQ(songs.state(), sorted) << "back";
        EXPECT_FALSE(songs.memos().contains("Harbour again.wav")) << "no second memo of a file of the folder";
        EXPECT_EQ(readData("sort.json"), saved);
    }
}

TEST_F(TakeIn, ASortFileThatCannotBeReadIsSetAsideNotWrittenOver)
{
    // A folder in sort.json's place stands for a file that is there but can't be read.
    QDir().mkpath(SongsModel::sortFileURL());
    // A file inside the folder shows afterwards that the very same folder was moved, contents and
    // all, and not replaced by an empty one.
    QFile keep(SongsModel::sortFileURL() + "/inside");
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();

    SongsModel songs(clock, &SongNaming::shared, &SongRenames::shared);
    songs.takeInLibrary({memo("a", "Harbour")});
    // The part after "unreadable-" is matched by a wildcard. Directories have to be included in
    // the listing, since what was set aside here is a folder.
    const QStringList aside = QDir(QFileInfo(SongsModel::sortFileURL()).path())
                                  .entryList({"sort.json.unreadable-*"}, QDir::AllEntries | QDir::NoDotAndDotDot);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(QFileInfo(SongsModel::sortFileURL()).path() + "/" + aside[0] + "/inside"));
    // Moving the unreadable entry away frees the name sort.json, so the save of the fresh sort can
    // write a plain file there.
    EXPECT_EQ(savedSort(), songs.state()) << "the new sort is saved beside the one set aside";
}

// An undecodable sort.json whose set-aside name an earlier one took goes aside under the next
// free name: the sort saved at once and the new song's save after it write a new file, and the
// user's bytes stay whole.
TEST_F(TakeIn, AnUndecodableSortWhoseSetAsideNameIsTakenIsKeptWholeThroughTheNextSaves)
{
    // The set-aside name is built from the clock's time. Taking it from the fixture's clock gives
    // the name the model will try first, and the file written there makes it taken.
    const QString dated = setAsideName("sort.json", clock.now());
    writeData(dated, "set aside before");
    // JSON cut off in the middle of an array: the file can be read, but no sort can be decoded
    // from it.
    const QByteArray usersBytes = R"({"songs": [{"name": "Harbour", "memoIDs": ["a")";
    writeData("sort.json", usersBytes);

    SongsModel &songs = takeIn({memo("a", "Harbour", 1), memo("b", "Rain", 2)});
    // Forces a second save after the one made by the take-in. It has to go to the new sort.json
    // and leave both set-aside files as they are.
    ASSERT_TRUE(songs.makeSong({"b"}));
    EXPECT_EQ(readData(dated), "set aside before");
    EXPECT_EQ(readData(dated + "-2"), usersBytes) << "the user's bytes, whole, under the next free name";
    EXPECT_EQ(savedSort(), songs.state()) << "the new song saved beside them";
}

// A sort.json that can't be used (undecodable, or refused by its rights) and can't be set
// aside either: every save of the sort is held back and the user's bytes stay whole; the store
// says so once, and the sort's own failure line is never written for it. Once the folder lets
// it go, the next save sets it aside first.
TEST_F(TakeIn, ASortThatCanNeitherBeUsedNorSetAsideHoldsItsSavesBackSaidOnce)
{
    struct Row
    {
        const char *what;
        QByteArray bytes;
        bool refusedByItsRights;
    };
    // The first row fails at decoding. The second holds a perfectly good sort, and only its file
    // mode, set to 0 below, keeps it from being read.
    const Row rows[] = {
        {"undecodable", R"({"songs": [{"name": "Harbour", "memoIDs": ["a")", false},
        {"refused by its rights", *encodeStateJson(sort({song("Harbour", {"a"})})), true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        QDir(dataFolder()).removeRecursively();
        // The lines are counted exactly below, so those of the row before must not be among them.
        log.clear();
        writeData("sort.json", row.bytes);
        if (row.refusedByItsRights) {
            ASSERT_EQ(::chmod(QFile::encodeName(SongsModel::sortFileURL()).constData(), 0), 0);
        }
        {
            const testing::ReadsAsOwner asOwner;
            // Renames fail with EPERM while this object lives, so the file can't be moved aside.
            // That is also where "Operation not permitted" in the expected log line comes from.
            // Both guards end with the block, and the checks after it run without them.
            const testing::RefusedRenameFlag refused(EPERM);
            SongsModel &songs = takeIn({memo("a", "Harbour", 1), memo("b", "Rain", 2)});
            // The second save attempt of the block, after the take-in's own. The song is still
            // made in memory although its save is held back.
            ASSERT_TRUE(songs.makeSong({"b"}));
        }
        EXPECT_EQ(readData("sort.json"), row.bytes) << "never written over";
        // No set-aside file and no half-written new sort may be left beside the original.
        EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"sort.json"});
        // Two saves were held back, but there is one line for the failed set-aside and one for the
        // held-back save. The second attempt adds nothing.
        ASSERT_EQ(log.lines().size(), 2) << log.lines().join("\n").toStdString();
        EXPECT_TRUE(log.lines()[0].startsWith("Could not read sort.json, and could not set it aside as ")) << log.lines()[0].toStdString();
        EXPECT_EQ(log.lines()[1], "Could not save sort.json: sort.json could not be read and can't be set aside "
                                  "(Operation not permitted), so nothing is saved over it");

        // The same model goes on once renames work again. This save retries the set-aside first
        // and then writes the sort, including the song made while saves were held back.
        ASSERT_TRUE(model->makeSong({"a"}));
        EXPECT_EQ(readData(setAsideName("sort.json", clock.now())), row.bytes) << "set aside whole before the save";
        EXPECT_EQ(savedSort(), model->state());
    }
}

TEST_F(TakeIn, AReadySortIsTakenAsItIs)
{
    SongsModel songs(clock, &SongNaming::shared, &SongRenames::shared);
    // Each part of this sort is something a normal take-in would alter: "gone" is not in the
    // library, b has no place in the sort, and the rules version is missing.
    SortState ready = sort({song("Kept", {"gone"})}, {"a"}, std::nullopt);
    // Even b is not reported as new, because a sort handed in ready is not compared with the
    // memos.
    EXPECT_TRUE(songs.takeInLibrary({memo("a", "x"), memo("b", "y")}, ready).isEmpty());
    EXPECT_EQ(songs.state(), ready) << "no pruning, no naming step, no filing";
    EXPECT_EQ(savedSort(), ready);
}

TEST_F(TakeIn, TheSavedSortIsFittedToTheMemosPresent)
{
    // Four different fates: a song that loses one of its memos, a song whose only memo is gone, an
    // emptied song with the last argument set to true, and a loose id that no longer exists.
    const SortState saved = sort({song("Porch", {"a", "gone1"}), song("Only gone", {"gone2"}),
                                  song("Kept empty", {"gone3"}, {}, true)},
                                 {"gone4", "b"});
    SongsModel &songs = takeIn({memo("a", "Porch"), memo("b", "x"), memo("new1", "y", 5), memo("new2", "z", 1)}, saved);
    // "Only gone" goes with its last memo, while "Kept empty" stays because of its flag. The new
    // memos go after b in the order they were passed, new1 (5) before new2 (1), and are not sorted
    // by those numbers.
    const SortState expected = sort({song("Porch", {"a"}), song("Kept empty", {}, {}, true)}, {"b", "new1", "new2"});
    EXPECT_EQ(songs.state(), expected);
    EXPECT_EQ(savedSort(), expected);
    // Fitting is not something the user did, so it adds no undo step.
    EXPECT_FALSE(songs.canUndo());
}

TEST_F(TakeIn, NewMemosAreReturnedInInputOrder)
{
    SongsModel songs(clock, &SongNaming::shared, &SongRenames::shared);
    writeSort(sort({song("Porch", {"a"})}));
    // n2 comes twice and is returned once, at its first position; a already has a place in the
    // saved sort, so it isn't new.
    EXPECT_EQ(songs.takeInLibrary({memo("n2", "x"), memo("a", "Porch"), memo("n1", "y"), memo("n2", "dup")}),
              (QStringList{"n2", "n1"}));
    EXPECT_EQ(songs.memos()["n2"].title, "x") << "the first record of an id wins";
}

TEST_F(TakeIn, MemosOutOfReachKeepTheirPlaces)
{
    // Import ids begin with their source, colon included, so one string is enough to cover
    // everything from that source.
    const QString source = "import:7F1C2A3B-0000-4000-8000-00000000ABCD:";
    const SortState saved =
        sort({song("Porch", {"vm1", source + "/a.m4a", "import:OTHER:/b.m4a"})}, {"vm2", source + "/c.m4a"});
    writeSort(saved);
    SongsModel songs(clock, &SongNaming::shared, &SongRenames::shared);
    // Both settings have to come before the take-in. This one protects vm1 and vm2, which carry no
    // import prefix; setOutOfReach protects the ids that begin with the given source.
    songs.setVoiceMemosUnread(true);
    songs.setOutOfReach({source});
    songs.takeInLibrary({});
    // The library passed in is empty, yet four of the five ids stay. Only the one from
    // "import:OTHER:" goes, since nothing says that source is out of reach.
    const SortState expected = sort({song("Porch", {"vm1", source + "/a.m4a"})}, {"vm2", source + "/c.m4a"});
    EXPECT_EQ(songs.state(), expected);
}

TEST_F(TakeIn, IdsInAnotherUnicodeFormStayTheSameMemo)
{
    // The saved id has é as one character, while the memo below has e followed by a combining
    // accent. Compared as plain strings they differ, and the memo would be pruned and then come
    // back as new.
    writeSort(sort({song("Caf\u00e9", {"Caf\u00e9 1.m4a"})}));
    SongsModel songs(clock, &SongNaming::shared, &SongRenames::shared);
    EXPECT_TRUE(songs.takeInLibrary({memo("Cafe\u0301 1.m4a", "Cafe 1")}).isEmpty());
    // The place is kept, but the id is rewritten in the form the library now uses, so later
    // lookups by id find the memo.
    EXPECT_EQ(songs.state().songs[0].memoIDs, QStringList{"Cafe\u0301 1.m4a"});
    EXPECT_EQ(songs.memosOfSong(songID("Caf\u00e9")).size(), 1);
}

TEST_F(TakeIn, VersionTwoSongsGetTheirFirstPieceNames)
{
    const SortState saved = sort({song("Harbour Vocal Melody Upbeat", {"a", "b"}, {"harbour"}),
                                  song("My Own Name", {"c", "d"}, {"fern"})},
                                 {}, 2);
    // The piece before the first underscore is "Harbour" in both titles, and the song's old name
    // spells out the title's words, so it counts as a made name and is shortened. "My Own Name"
    // begins neither Fern title, so it counts as the user's.
    SongsModel &songs = takeIn({memo("a", "Harbour_VocalMelody_Upbeat"), memo("b", "Harbour_VocalMelody_Upbeat_V2"),
                                memo("c", "Fern Street 1"), memo("d", "Fern Street 2")},
                               saved);
    EXPECT_EQ(songs.state().songs[0].name, "Harbour");
    EXPECT_EQ(songs.state().songs[1].name, "My Own Name");
    EXPECT_EQ(songs.state().rulesVersion, 3);
    // Maps a renamed song's id to its former name. The id stays as it was, so the test still finds
    // the song by the id made from its old name.
    EXPECT_EQ(songs.leadRenamed(), (QHash<QUuid, QString>{{songID("Harbour Vocal Melody Upbeat"),
                                                           "Harbour Vocal Melody Upbeat"}}));
    EXPECT_TRUE(log.contains("Song renamed: Harbour Vocal Melody Upbeat -> Harbour"));
    EXPECT_EQ(savedSort()->songs[0].name, "Harbour");
}

TEST_F(TakeIn, LaterRulesVersionsComeDownToThree)
{
    // A sort marked 7 is taken in with its contents intact and marked 3 again.
    SongsModel &songs = takeIn({memo("a", "x")}, sort({}, {"a"}, 7));
    EXPECT_EQ(songs.state().rulesVersion, 3);
}

TEST_F(TakeIn, OldFirstWordSongsAreKeptRenamedOrTakenApart)
{
    // Formed by the first word of the titles: one key, named by the words all titles share.
    const SortState saved = sort({song("Porch Light Beat", {"a", "b"}, {"porch"}),       // one lead key: stays
                                  song("The", {"c", "d", "e"}, {"the"}),                  // lead keys differ: apart
                                  song("Two Keys", {"f"}, {"two", "keys"}),               // never touched
                                  song("Typed By Me", {"g", "h"}, {"fern"})},             // a name of the user's
                                 {}, std::nullopt);
    // Porch: both titles have "Porch Light" as their first piece, so the song stays and takes that
    // name. The: c and d share the key "the long" but e does not, so the song is dissolved and its
    // memos are grouped anew.
    SongsModel &songs = takeIn({memo("a", "Porch Light_Beat_1"), memo("b", "Porch Light_Beat_2"),
                                memo("c", "The Long Way"), memo("d", "The Long Way 2"), memo("e", "The Sun"),
                                memo("f", "Two keys"), memo("g", "Fern 1"), memo("h", "Fern 2")},
                               saved);
    QStringList names;
    for (const Song &s : songs.state().songs)
        names.append(s.name);
    // The regrouped song goes to the end, after those that stayed, instead of taking the place of
    // the one taken apart.
    EXPECT_EQ(names, (QStringList{"Porch Light", "Two Keys", "Typed By Me", "The Long Way"}));
    const Song *porch = find("Porch Light");
    ASSERT_TRUE(porch);
    // Renaming leaves the key alone: the song is now called "Porch Light" but still has its old
    // key "porch".
    EXPECT_EQ(porch->keys, QStringList{"porch"});
    EXPECT_EQ(songs.leadRenamed().value(songID("Porch Light Beat")), "Porch Light Beat");
    EXPECT_TRUE(log.contains("Song renamed: Porch Light Beat -> Porch Light"));
    const Song *regrouped = find("The Long Way");
    ASSERT_TRUE(regrouped);
    EXPECT_EQ(regrouped->memoIDs, (QStringList{"c", "d"}));
    EXPECT_EQ(regrouped->keys, QStringList{"the long"});
    EXPECT_EQ(songs.state().looseIDs, QStringList{"e"});
    EXPECT_TRUE(log.contains("Song taken apart: The (3 memos)"));
    EXPECT_TRUE(log.contains("Song made: The Long Way (2 memos)"));
    // Four songs less "The" plus "The Long Way" is four, with e loose. From scratch there would be
    // three (Porch Light, The Long Way and one for the two Fern titles), with e and f loose,
    // because "Two keys" has only one memo.
    EXPECT_TRUE(log.contains("New naming rules applied. before: 4 songs 0 loose after: 4 songs 1 loose a sort from "
                             "scratch would give: 3 songs 2 loose"))
        << log.lines().join('\n').toStdString();
}

// A memo out of reach has no title to regroup by; when its song is taken apart it waits in
// Loose ideas rather than leaving the sort (and coming back later as if it were new).
TEST_F(TakeIn, AnOutOfReachMemoOfASongTakenApartStaysInTheSort)
{
    const QString away = "import:7F1C2A3B-0000-4000-8000-00000000ABCD:/away.m4a";
    writeSort(sort({song("The", {"c", "e", away}, {"the"})}, {}, std::nullopt));
    SongsModel songs(clock, &SongNaming::shared, &SongRenames::shared);
    songs.setOutOfReach({"import:7F1C2A3B-0000-4000-8000-00000000ABCD:"});
    // The away memo is not passed in. c and e have different lead keys, so no pair forms, and all
    // three ids end up loose in the order the song had them.
    songs.takeInLibrary({memo("c", "The Long Way"), memo("e", "The Sun")});
    EXPECT_TRUE(songs.state().songs.isEmpty());
    EXPECT_EQ(songs.state().looseIDs, (QStringList{"c", "e", away}));
    // Now the memo is back in the library. Nothing is returned as new, because its id never left
    // the sort.
    EXPECT_TRUE(songs.takeInRefresh({memo("c", "The Long Way"), memo("e", "The Sun"), memo(away, "Away")}).isEmpty());
}

TEST_F(TakeIn, OldFirstWordSongRenamedByItsSharedKey)
{
    // No space or underscore parts "Spare" from "Key" here; the capital inside "SpareKey" does.
    // The old name is the wording both titles share, down to the V before the version number, so
    // it counts as made and shrinks to the first piece.
    SongsModel &songs = takeIn({memo("a", "SpareKey_Instrumental_V1"), memo("b", "SpareKey_Instrumental_V2")},
                               sort({song("Spare Key Instrumental V", {"a", "b"}, {"spare"})}, {}, 1));
    EXPECT_EQ(songs.state().songs[0].name, "Spare Key");
    EXPECT_EQ(songs.leadRenamed().value(songID("Spare Key Instrumental V")), "Spare Key Instrumental V");
}

TEST_F(TakeIn, RenamingToNewRulesLeavesNamesTheUserGave)
{
    // A name is replaced only if the titles with the song's key begin with it. "Porch Light Night"
    // stays when "Porch Dawn" has the same key but another beginning. In "Fern Sky Blue" the title
    // "Oak tree" is left out for its different key, so "Fern" wins. With no titles at all, the
    // name stays.
    struct Case
    {
        const char *what;
        Song song;
        QHash<QString, QString> titles;
        QString name;
    } cases[] = {
        {"typed by the user", song("Nice", {"a", "b"}), {{"a", "Porch_Beat_1"}, {"b", "Porch_Beat_2"}}, "Nice"},
        {"three titles with a first piece", song("Porch Light Night", {"a", "b", "c"}),
         {{"a", "Porch Light_Night_1"}, {"b", "Porch Light_Night_2"}, {"c", "Porch Light_Night_3"}}, "Porch Light"},
        {"one of several key titles begins with the name", song("Porch Light Night", {"a", "b"}, {"porch"}),
         {{"a", "Porch Light Night_x"}, {"b", "Porch Dawn"}}, "Porch Light Night"},
        {"one memo", song("Harbour Moon Sketch", {"a"}), {{"a", "Harbour Moon_Sketch"}}, "Harbour Moon"},
        {"other lead keys take no part", song("Fern Sky Blue", {"a", "c"}, {"fern"}),
         {{"a", "Fern_Sky_Blue"}, {"c", "Oak tree"}}, "Fern"},
        {"no memo in the library", song("Fern Sky", {"x"}), {{"a", "Fern_Sky"}}, "Fern Sky"},
        {"the new name is the old one", song("Fern", {"a", "b"}), {{"a", "Fern 1"}, {"b", "Fern 2"}}, "Fern"},
        {"the new name is the old one in another Unicode form", song("Cafe\u0301 Blue", {"a"}),
         {{"a", "Caf\u00e9 Blue"}}, "Cafe\u0301 Blue"},
    };
    // No library is taken in: renameSongsToNewRules works on the list and titles it is given, so
    // the cases can share one model.
    SongsModel songs(clock, &SongNaming::shared, &SongRenames::shared);
    for (const Case &c : cases) {
        QList<Song> list{c.song};
        // Changes the names in the list in place and returns the former name of each song it
        // renamed, by id.
        const QHash<QUuid, QString> former = songs.renameSongsToNewRules(list, c.titles);
        EXPECT_EQ(list[0].name, c.name) << c.what;
        // A song that keeps its name must not be in the result, or it would be reported as renamed
        // to itself.
        EXPECT_EQ(former.contains(c.song.id), c.name != c.song.name) << c.what;
    }
    EXPECT_FALSE(log.contains("Song renamed: Fern -> Fern"));
}

using Refresh = SongsTest;

TEST_F(Refresh, ANewRecordingGoesToLooseIdeas)
{
    SongsModel &songs = takeIn({memo("a", "Porch 1"), memo("b", "Porch 2")});
    // Puts one step in the undo history before the refresh, so the check at the end can tell a
    // history that was kept from one that was cleared or added to.
    songs.renameSong(songs.state().songs[0].id, "Porch Light");
    const qint64 before = songs.revision();
    EXPECT_EQ(songs.takeInRefresh({memo("a", "Porch 1"), memo("b", "Porch 2"), memo("c", "New", 9)}),
              QStringList{"c"});
    EXPECT_EQ(songs.state().looseIDs, QStringList{"c"});
    EXPECT_EQ(songs.revision(), before + 1);
    EXPECT_EQ(savedSort(), songs.state());
    EXPECT_EQ(songs.undoStack().size(), 1) << "the refresh keeps the history";
}

TEST_F(Refresh, TheSameLibraryChangesNothing)
{
    SongsModel &songs = takeIn({memo("a", "Porch 1"), memo("b", "Porch 2")});
    // Gives a a shown title other than its original. The refresh below passes the originals again,
    // so it must compare with those: against the shown title a would look changed and lose its
    // name.
    songs.applyNames({{"a", "Shown name"}});
    // With the file gone, a save shows as the file coming back, even if its contents would have
    // been the same.
    QFile::remove(stateFileLocation("sort.json"));
    // Made after applyNames, so that only what the refresh emits is counted.
    QSignalSpy memos(&songs, &SongsModel::memosChanged);
    const qint64 before = songs.revision();
    EXPECT_TRUE(songs.takeInRefresh({memo("a", "Porch 1"), memo("b", "Porch 2")}).isEmpty());
    EXPECT_EQ(memos.count(), 0);
    EXPECT_EQ(songs.revision(), before);
    EXPECT_FALSE(dataExists("sort.json"));
    EXPECT_EQ(songs.memos()["a"].title, "Shown name");
}

TEST_F(Refresh, AChangedOriginalTitleRaisesTheRevisionOnly)
{
    SongsModel &songs = takeIn({memo("a", "Porch 1"), memo("b", "Porch 2")});
    QFile::remove(stateFileLocation("sort.json"));
    const qint64 before = songs.revision();
    EXPECT_TRUE(songs.takeInRefresh({memo("a", "Renamed in Voice Memos"), memo("b", "Porch 2")}).isEmpty());
    EXPECT_EQ(songs.memos()["a"].title, "Renamed in Voice Memos");
    EXPECT_EQ(songs.revision(), before + 1);
    // Titles are not part of the sort, so there is nothing to save. The revision still goes up,
    // because what is shown has changed.
    EXPECT_FALSE(dataExists("sort.json"));
}

TEST_F(Refresh, VanishedMemosLeaveTheirSongsUnlessOutOfReach)
{
    const QString source = "import:7F1C2A3B-0000-4000-8000-00000000ABCD:";
    SongsModel &songs = takeIn({memo("a", "x"), memo("b", "y"), memo(source + "/c", "z")},
                               sort({song("Pair", {"a", "b"}), song("Import", {source + "/c"})}));
    songs.setSelectedSongID(songID("Pair"));
    songs.setOutOfReach({source});
    // Two memos are missing from this read. a leaves Pair for good, while the imported one keeps
    // its place because its source was declared out of reach.
    EXPECT_TRUE(songs.takeInRefresh({memo("b", "y")}).isEmpty());
    EXPECT_EQ(songs.state(), sort({song("Pair", {"b"}), song("Import", {source + "/c"})}));
    // An empty list with the default read counts as a true answer, unlike the failed reads tested
    // below. b goes, Pair is left empty and is removed, and the selection is cleared with it.
    songs.takeInRefresh({});
    EXPECT_EQ(songs.state(), sort({song("Import", {source + "/c"})}));
    EXPECT_FALSE(songs.selectedSongID()) << "the selected song went";
}

// A read that failed, or that found nothing while the folder was away, must not take every
// song apart and write that down.
TEST_F(Refresh, AnUntrustedReadKeepsTheSortAsItWas)
{
    // The second case matters because its list is not empty: taking it at its word would drop b
    // from Pair. A failed read is ignored whole, not used in part.
    struct Case
    {
        const char *what;
        SongsModel::LibraryRead read;
        QList<Memo> memos;
    } cases[] = {
        {"failed", SongsModel::LibraryRead::failed, {}},
        {"failed with some memos", SongsModel::LibraryRead::failed, {memo("a", "x")}},
        {"nothing found, folder unreachable", SongsModel::LibraryRead::folderUnreachable, {}},
    };
    for (const Case &c : cases) {
        QDir(dataFolder()).removeRecursively();
        SongsModel &songs = takeIn({memo("a", "x"), memo("b", "y")}, sort({song("Pair", {"a", "b"})}));
        const SortState before = songs.state();
        const qint64 revision = songs.revision();
        // Gone before the read, so any write at all shows, even of the same bytes.
        ASSERT_TRUE(QFile::remove(stateFileLocation("sort.json"))) << c.what;
        EXPECT_TRUE(songs.takeInRefresh(c.memos, c.read).isEmpty()) << c.what;
        EXPECT_EQ(songs.state(), before) << c.what;
        EXPECT_FALSE(dataExists("sort.json")) << c.what << ": the read wrote the sort";
        EXPECT_EQ(songs.revision(), revision) << c.what;
    }
}

TEST_F(TakeIn, AnUntrustedReadAtLaunchKeepsTheSavedSortAndWritesNothing)
{
    // Marked as version 2 on purpose: an upgrade run by mistake would raise it to 3 and show in
    // the comparison.
    const SortState saved = sort({song("Pair", {"a", "b"})}, {"c"}, 2);
    writeSort(saved);
    const QByteArray file = readData("sort.json");
    SongsModel songs(clock, &SongNaming::shared, &SongRenames::shared);
    EXPECT_TRUE(songs.takeInLibrary({}, std::nullopt, SongsModel::LibraryRead::failed).isEmpty());
    EXPECT_EQ(songs.state(), saved) << "no pruning and no rules upgrade on an empty read";
    EXPECT_EQ(readData("sort.json"), file);

    // With no saved sort, nothing is written either: an empty sort.json would be taken for
    // the user's sort at the next launch.
    QDir(dataFolder()).removeRecursively();
    SongsModel fresh(clock, &SongNaming::shared, &SongRenames::shared);
    fresh.takeInLibrary({}, std::nullopt, SongsModel::LibraryRead::folderUnreachable);
    EXPECT_FALSE(dataExists("sort.json"));

    // A complete read of an empty library is taken in like any other.
    writeSort(saved);
    SongsModel empty(clock, &SongNaming::shared, &SongRenames::shared);
    // The same empty list as above, but with the default read it is believed, so Pair and the
    // loose c are both removed.
    empty.takeInLibrary({});
    EXPECT_EQ(empty.state(), sort({}));
}

using FileMatches = SongsTest;

TEST_F(FileMatches, MatchedMemosJoinTheirSongsAsOneStep)
{
    SongsModel &songs = takeIn({memo("a", "Porch 1"), memo("b", "Porch 2"), memo("c", "x"), memo("d", "y")},
                               sort({song("Porch", {"a", "b"}), song("Empty", {})}, {"c", "d"}));
    // One match names an existing song, the other an id no song has. c is added at the end of
    // Porch; d stays loose.
    songs.fileMatches({{"c", songID("Porch")}, {"d", songID("Gone")}});
    // "Empty" is missing from the result: it has no memos and no flag to keep it.
    EXPECT_EQ(songs.state(), sort({song("Porch", {"a", "b", "c"})}, {"d"}));
    EXPECT_EQ(songs.undoStack().size(), 1);

    const qint64 revision = songs.revision();
    songs.fileMatches({{"d", songID("Gone")}});
    EXPECT_EQ(songs.undoStack().size(), 1) << "a song deleted meanwhile: nothing changes, no step";
    EXPECT_EQ(songs.revision(), revision);
}

TEST_F(FileMatches, NotThisAnswersFollowRemadeSongs)
{
    SongsModel &songs = takeIn({memo("a", "x")}, sort({}, {"a"}));
    // Run before any answer was given. It must not create an empty notThis, which would make the
    // state differ from one that never had it.
    songs.remapNotThis({{songID("Old"), songID("New")}});
    EXPECT_FALSE(songs.state().notThis) << "no notThis: nothing to do";
    songs.markNotThisSong("a", songID("Old"), false);
    songs.markNotThisSong("a", songID("Kept"), false);
    QFile::remove(stateFileLocation("sort.json"));
    const qint64 revision = songs.revision();
    songs.remapNotThis({{songID("Old"), songID("New")}});
    // The new id takes the old one's position in the list, and the answer about the other song is
    // left alone.
    EXPECT_EQ(songs.state().notThis->value("a"), (QList<QUuid>{songID("New"), songID("Kept")}));
    EXPECT_EQ(songs.revision(), revision + 1);
    EXPECT_TRUE(dataExists("sort.json"));
    songs.remapNotThis({{songID("Nowhere"), songID("New")}});
    EXPECT_EQ(songs.revision(), revision + 2) << "a map that touches nothing still saves and raises";
}

// Damaged recordings, as listening finds them: they keep their places, a song of nothing else
// keeps its name, no count takes them in, and nothing is saved or offered to undo for them. A
// recording that plays again counts again where it is, across a relaunch too.
TEST_F(TakeIn, DamagedRecordingsKeepTheirPlacesAndCountAgainOnceTheyPlay)
{
    const QSet<QString> broken{"broken1", "broken2", "broken3"};
    const SortState saved = sort({song("Porch", {"a", "b", "broken1"}), song("Twin", {"broken2", "broken3"})}, {"c"});
    const QList<Memo> library{memo("a", "Porch", 1),         memo("b", "Porch 2", 2),  memo("c", "x", 3),
                              memo("broken1", "Porch 3", 4), memo("broken2", "Twin", 5), memo("broken3", "Twin 2", 6)};
    enum class Step { damage, clear, relaunch };
    const struct
    {
        const char *name;
        QList<Step> steps;
        // Porch has three memos, one of them damaged, so it counts 2. Both of Twin's are damaged,
        // so it counts 0 but still has its row.
        QMap<QString, int> counts; // each row of the song lists by name: the memos it counts
        qsizetype counted;
    } cases[] = {
        {"damaged", {Step::damage}, {{"Porch", 2}, {"Twin", 0}, {"Loose ideas", 1}}, 3},
        {"damaged, then cleared", {Step::damage, Step::clear}, {{"Porch", 3}, {"Twin", 2}, {"Loose ideas", 1}}, 6},
        {"damaged, a relaunch, cleared", {Step::damage, Step::relaunch, Step::clear},
         {{"Porch", 3}, {"Twin", 2}, {"Loose ideas", 1}}, 6},
        {"damaged, a relaunch", {Step::damage, Step::relaunch},
         {{"Porch", 2}, {"Twin", 0}, {"Loose ideas", 1}}, 3},
    };
    for (const auto &c : cases) {
        // A pointer, because the relaunch step replaces the model and this has to follow it to the
        // new one.
        SongsModel *songs = &takeIn(library, saved);
        QSet<QString> damaged;
        // Holds the set by reference, so assigning to damaged changes the answers at once. The
        // model notices only when takeInDamage asks again, which is why every change below is
        // followed by that call.
        const auto test = [&damaged](const QString &id) { return damaged.contains(id); };
        songs->setDamageTest(test);
        songs->takeInDamage();
        for (const Step step : c.steps) {
            if (step == Step::relaunch) {
                // Listening's files tell the new model what it found before.
                model = std::make_unique<SongsModel>(clock, &SongNaming::shared, &SongRenames::shared);
                songs = model.get();
                songs->setDamageTest(test);
                // No sort is passed in, so the new model reads sort.json. That the state still
                // equals the saved one shows the damage never reached the file.
                songs->takeInLibrary(library);
                songs->takeInDamage();
                continue;
            }
            const qint64 revision = songs->revision();
            // The clear step empties the set, so all three recordings play again.
            damaged = step == Step::damage ? broken : QSet<QString>{};
            songs->takeInDamage();
            EXPECT_EQ(songs->revision(), revision + 1) << c.name << ": every count is made again";
            songs->takeInDamage();
            EXPECT_EQ(songs->revision(), revision + 1) << c.name << ": the same damage changes nothing";
        }
        EXPECT_EQ(songs->state(), saved) << c.name << ": the songs, their names and Loose ideas stay";
        EXPECT_EQ(savedSort(), saved) << c.name;
        EXPECT_FALSE(songs->canUndo()) << c.name;
        QMap<QString, int> counts;
        for (const SongsModel::SidebarItem &item : songs->sidebarItems())
            counts.insert(item.name, item.count);
        EXPECT_EQ(counts, c.counts) << c.name;
        EXPECT_EQ(songs->counted(songs->allMemos()).size(), c.counted) << c.name;
        // memosOfSong leaves damaged memos in, so Porch gives 3 in every case; only the counts
        // leave them out.
        EXPECT_EQ(songs->memosOfSong(songID("Porch")).size(), 3) << c.name << ": the song's page lists every row";
    }
}

// A song of damaged recordings alone is listed by the newest of them, as any song with memos,
// not first as a song made empty.
TEST_F(TakeIn, ASongOfDamagedRecordingsKeepsItsPlaceInTheSongList)
{
    SongsModel &songs = takeIn({memo("a", "Porch", 1), memo("broken", "Twin", 2), memo("n", "New", 3)},
                               sort({song("Porch", {"a"}), song("Twin", {"broken"}), song("New", {"n"})}, {}));
    songs.setDamageTest([](const QString &id) { return id == QLatin1String("broken"); });
    songs.takeInDamage();
    QStringList order;
    for (const SongsModel::SidebarItem &item : songs.sidebarItems())
        order.append(item.name);
    // Newest first gives New (3), Twin (2), Porch (1), with Loose ideas last. Were Twin treated as
    // empty because it counts 0, it would come before New.
    EXPECT_EQ(order, (QStringList{"New", "Twin", "Porch", "Loose ideas"}));
}

} // namespace
} // namespace vellory::testing
