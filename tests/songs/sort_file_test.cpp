// sort.json: the records' JSON form, their equality, the model's own writer, and round
// trips through the store's loader.
#include "songs_fixture.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// Checks the JSON form of SortState: which keys it needs, how absent optional fields survive, and
// that encodeSortFile gives the same bytes as encodeStateJson. The SaveSort tests then follow
// saveSort to the disk and back through the loader, including a folder that cannot be made and a
// file that cannot be read. They use the fixture for its data folder and captured log, while the
// earlier tests need only text and states.
const char *const kSongID = "0F8E2C1A-5B7D-4E3F-9A6B-1C2D3E4F5A6B";

// The extra text lands inside the song object, right after memoIDs, so it has to begin with a
// comma.
QByteArray songJson(const char *extra = "")
{
    return QByteArray(R"({"songs":[{"id":")") + kSongID + R"(","name":"Porch Light","keys":["porch"],)" +
           R"("memoIDs":["a","b"])" + extra + R"(}],"looseIDs":["c"]})";
}

TEST(SortFile, DecodingByTheKeys)
{
    // Both lists are required, as are a song's keys and memoIDs. An optional field may be missing,
    // but one of the wrong type, such as a rulesVersion given as text, fails the whole decode
    // instead of counting as absent. Unknown keys are skipped.
    struct Case
    {
        const char *name;
        QByteArray json;
        bool decodes;
    } cases[] = {
        {"only the two lists", R"({"songs":[],"looseIDs":[]})", true},
        {"no looseIDs", R"({"songs":[]})", false},
        {"no songs", R"({"looseIDs":[]})", false},
        {"a song without keys", QByteArray(R"({"songs":[{"id":")") + kSongID + R"(","name":"x","memoIDs":[]}],"looseIDs":[]})",
         false},
        {"a song without memoIDs", QByteArray(R"({"songs":[{"id":")") + kSongID + R"(","name":"x","keys":[]}],"looseIDs":[]})",
         false},
        {"a song id that is no UUID", R"({"songs":[{"id":"nope","name":"x","keys":[],"memoIDs":[]}],"looseIDs":[]})", false},
        {"a notThis song that is no UUID", R"({"songs":[],"looseIDs":[],"notThis":{"a":["nope"]}})", false},
        {"rulesVersion as text", R"({"songs":[],"looseIDs":[],"rulesVersion":"3"})", false},
        {"a full song", songJson(R"(,"keepEmpty":false)"), true},
        {"unknown keys at both levels", songJson(R"(,"colour":"red")").replace(R"("looseIDs")", R"("extra":1,"looseIDs")"),
         true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(bool(decodeStateJson<SortState>(c.json)), c.decodes) << c.name;
}

TEST(SortFile, OptionalFieldsComeBackAsTheyWere)
{
    const SortState bare = decodeStateJson<SortState>(R"({"songs":[],"looseIDs":[]})").value();
    EXPECT_FALSE(bare.rulesVersion);
    EXPECT_FALSE(bare.notThis);
    const QJsonObject written = QJsonDocument::fromJson(*encodeStateJson(bare)).object();
    // Absent fields are left out of the output, not written as null.
    EXPECT_EQ(written.keys(), (QStringList{"looseIDs", "songs"}));

    const SortState withSong = decodeStateJson<SortState>(songJson(R"(,"colour":"red")")).value();
    EXPECT_FALSE(withSong.songs[0].keepEmpty);
    const QJsonObject song = QJsonDocument::fromJson(*encodeStateJson(withSong)).object()["songs"].toArray()[0].toObject();
    // The unknown colour key is not carried through: it was skipped on reading, so it is missing
    // on writing.
    EXPECT_EQ(song.keys(), (QStringList{"id", "keys", "memoIDs", "name"}));
    // QUuid prints lower-case text in braces, so the encoder has to convert it to this form
    // itself.
    EXPECT_EQ(song["id"].toString(), kSongID) << "upper-case UUID text";

    const SortState keptFalse = decodeStateJson<SortState>(songJson(R"(,"keepEmpty":false)")).value();
    // Comparing the optional with false also proves that it is set, since an empty optional equals
    // neither true nor false.
    EXPECT_EQ(keptFalse.songs[0].keepEmpty, false);
    EXPECT_NE(keptFalse, withSong) << "absent and false differ";

    const SortState emptyNotThis =
        decodeStateJson<SortState>(R"({"songs":[],"looseIDs":[],"notThis":{"a":[]}})").value();
    ASSERT_TRUE(emptyNotThis.notThis);
    EXPECT_EQ(emptyNotThis.notThis->value("a"), QList<QUuid>{});
    // The value lookup above gives an empty list for a missing key too; this check shows that "a"
    // itself is written, with an array.
    EXPECT_TRUE(QJsonDocument::fromJson(*encodeStateJson(emptyNotThis)).object()["notThis"].toObject()["a"].isArray());

    SortState three = bare;
    three.rulesVersion = 3;
    EXPECT_NE(three, bare);
    SortState emptyMap = bare;
    emptyMap.notThis = QMap<QString, QList<QUuid>>{};
    EXPECT_NE(emptyMap, bare) << "an empty notThis map differs from none";
}

TEST(SortFile, TheDirectWriterMakesTheBytesOfTheGenericEncoder)
{
    // The name mixes characters that JSON must escape with ones that take two, three and four
    // bytes in UTF-8, so a difference in escaping or encoding shows up in the bytes.
    SortState tricky;
    Song awkward = song("Quote \" back\\ tab\t nl\n ctl\u0001 caf\u00e9 \u20ac \U0001F525", {}, {}, false);
    awkward.keys = {"k\u00e9y", "\uFFFD"};
    tricky.songs = {song("Plain", {"a", "b"}, {"plain"}), awkward, song("Kept", {"c"}, {}, true)};
    tricky.looseIDs = {"l\u00fcbeck.m4a", "import:7F1C2A3B-0000-4000-8000-00000000ABCD:/x/y.m4a"};
    tricky.rulesVersion = 3;
    // The keys also test the sort order. U+1F525 starts with the UTF-16 unit 0xD83D, below 0xFFFD,
    // although its code point is higher, so comparing by unit and by code point give different
    // orders.
    tricky.notThis = QMap<QString, QList<QUuid>>{
        {"z", {songID("A"), songID("B")}}, {"a", {}}, {"\uFFFD", {songID("C")}}, {"\U0001F525", {}}, {"\u00e9", {}}};
    struct Case
    {
        const char *name;
        SortState state;
    } cases[] = {{"empty", SortState{}}, {"plain", sort({song("S", {"a"})}, {"b"})}, {"tricky", tricky}};
    for (const Case &c : cases)
        EXPECT_EQ(encodeSortFile(c.state), *encodeStateJson(c.state)) << c.name;
    // A map that is present but empty must be told apart from no map by the direct writer too.
    SortState emptyNotThis;
    emptyNotThis.notThis = QMap<QString, QList<QUuid>>{};
    EXPECT_EQ(encodeSortFile(emptyNotThis), *encodeStateJson(emptyNotThis));
}

using SaveSort = SongsTest;

TEST_F(SaveSort, WritesPrettySortedJsonThatTheStoreReadsBack)
{
    SongsModel songs(clock, &SongNaming::shared, &SongRenames::shared);
    SortState state = sort({song("Porch Light", {"b", "a"}, {"porch"}, true)}, {"c"});
    state.notThis = QMap<QString, QList<QUuid>>{{"a", {songID("Other")}}};
    songs.saveSort(state);
    const QByteArray bytes = readData("sort.json");
    EXPECT_TRUE(bytes.contains("\n    \"looseIDs\"")) << "pretty printed";
    // Keys are in alphabetical order. A missing key would give -1, and looseIDs was found just
    // above, so these two comparisons also prove that the later keys are there.
    EXPECT_LT(bytes.indexOf("\"looseIDs\""), bytes.indexOf("\"notThis\""));
    EXPECT_LT(bytes.indexOf("\"notThis\""), bytes.indexOf("\"rulesVersion\""));
    EXPECT_EQ(loadStateFile<SortState>("sort.json"), state);
    EXPECT_EQ(SongsModel::sortFileURL(), sortFileLocation());
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(SaveSort, AFolderThatCannotBeMadeIsLoggedAndNothingIsWritten)
{
    // A file where the data folder's parent should be.
    const QString parent = QFileInfo(dataFolder()).path();
    QDir().mkpath(QFileInfo(parent).path());
    const QString movedAside = parent + ".real";
    // The real folder is moved away, not deleted, so it can be put back once the save has failed.
    QDir().rename(parent, movedAside);
    {
        // The inner scope closes the file before the save; its mere presence under the folder's
        // name stops the data folder from being made.
        QFile blocker(parent);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    SongsModel songs(clock, &SongNaming::shared, &SongRenames::shared);
    songs.saveSort(sort({}));
    // Put back before the checks, because a failed ASSERT leaves the test at once and TearDown
    // works under this folder.
    QFile::remove(parent);
    QDir().rename(movedAside, parent);

    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().startsWith("Could not save the sort: ")) << log.lines().first().toStdString();
    EXPECT_FALSE(dataExists("sort.json"));
}

TEST_F(SaveSort, AnUnreadableSortIsSetAsideAndTheLibrarySortedAfresh)
{
    writeData("sort.json", "{ not json");
    SongsModel &songs = takeIn({memo("a", "Blue sky"), memo("b", "Blue sky 2")});
    // Both titles lead with the same key, so a sort from scratch groups them into one song.
    EXPECT_EQ(songs.state().songs.size(), 1);
    const QStringList aside = QDir(dataFolder()).entryList({"sort.json.unreadable-*"});
    EXPECT_EQ(aside.size(), 1);
    // The damaged file was moved aside, so a sort.json here is the one written for the fresh sort.
    EXPECT_TRUE(dataExists("sort.json"));
}

} // namespace
} // namespace vellory::testing
