// The import run of a load or refresh, on real folders: first imports, moved files keeping
// their notes and places, sources that went away or cannot be read, duplicates set aside,
// and the source folders never touched.
#include "model/notes/notes_model.h"
#include "fixtures/audio_fixtures.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/arrivals/arrivals_model.h"
#include "model/study/export_actions.h"
#include "model/import/import_model.h"
#include "model/import/import_scan.h"
#include "model/import/import_texts.h"
#include "model_fixture.h"
#include "platform/bookmark.h"
#include "songs/import_id.h"
#include "support/memo_ids.h"
#include "support/one_pool_thread.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

namespace vellory::testing {
namespace {

ImportSource folderSource(const QString &folder, bool watching = false)
{
    ImportSource source;
    source.id = QUuid::createUuid();
    source.kind = ImportSource::Kind::folder;
    source.name = QFileInfo(folder).fileName();
    source.bookmark = Bookmark::create(folder)->data();
    source.watching = watching;
    source.added = QDateTime::currentDateTimeUtc();
    return source;
}

class ImportRunTest : public ModelTest
{
protected:
    // Every import and drop here ends on one processor too.
    const test::OnePoolThread onePoolThread;
    void SetUp() override
    {
        ModelTest::SetUp();
        forgetResolvedSourceFolders();
        folder = fixtures::freshFolder() + QStringLiteral("/Samples");
        QDir().mkpath(folder + QStringLiteral("/sub"));
    }
    QList<Memo> run(AppModel &m, const QList<Memo> &library, const QSet<QString> &known)
    {
        return QCoro::waitFor(m.importModel().scanImportSources(library, known));
    }
    QString folder;
};

TEST_F(ImportRunTest, FirstImportListsRecordingsOnlyAndLeavesTheFolderAlone)
{
    ASSERT_TRUE(fixtures::writeTone(folder + "/take.m4a.wav", 440, 2));
    ASSERT_TRUE(fixtures::writeTones(folder + "/sub/Verse.final.flac", {300, 500}, 3));
    ASSERT_TRUE(fixtures::writeTextFile(folder + "/notes.txt"));
    ASSERT_TRUE(fixtures::writeTone(folder + "/.hidden.wav", 440, 2));
    ASSERT_TRUE(fixtures::writeTextFile(folder + "/broken.wav")); // no duration: dropped when new
    AppModel &m = make();
    const ImportSource source = folderSource(folder);
    m.importModel().addSource(source);
    const QStringList before = fixtures::folderSnapshot(folder);

    const QList<Memo> memos = run(m, {}, {});
    QStringList ids = idsOf(memos);
    ids.sort();
    const QString prefix = importIDPrefix(source.id);
    EXPECT_EQ(ids, (QStringList{prefix + "/sub/Verse.final.flac", prefix + "/take.m4a.wav"}));
    for (const Memo &memo : memos) {
        EXPECT_EQ(memo.sourceName, QStringLiteral("Samples"));
        EXPECT_TRUE(memo.duration.has_value());
    }
    const auto verse = std::find_if(memos.begin(), memos.end(), [](const Memo &x) { return x.url.endsWith("flac"); });
    EXPECT_EQ(verse->title, QStringLiteral("Verse.final"));
    EXPECT_EQ(fixtures::folderSnapshot(folder), before);
    EXPECT_TRUE(log.contains("Import: 3 found, 2 new, 0 duplicates skipped"));

    // Not watched and imported before: a file added later stays out; known ones stay in.
    ASSERT_TRUE(fixtures::writeTone(folder + "/later.wav", 330, 2));
    const QSet<QString> known(ids.begin(), ids.end());
    QStringList again = idsOf(run(m, {}, known));
    again.sort();
    EXPECT_EQ(again, ids);
}

TEST_F(ImportRunTest, MovedFileKeepsItsIDsPlaceAndNotes)
{
    ASSERT_TRUE(fixtures::writeTone(folder + "/take.wav", 440, 3));
    AppModel &m = make();
    const ImportSource source = folderSource(folder, true);
    m.importModel().addSource(source);
    const QList<Memo> first = run(m, {}, {});
    ASSERT_EQ(first.size(), 1);
    const QString oldID = first[0].id;
    m.songs().takeInLibrary(first, sortOf({song("Song", {oldID})}));
    m.notes().setMemoNotes(QStringLiteral("the good one"), oldID);

    // Moved within the source, its dates kept.
    const QDateTime modified = QFileInfo(folder + "/take.wav").lastModified();
    ASSERT_TRUE(QFile::rename(folder + "/take.wav", folder + "/sub/take.wav"));
    QFile moved(folder + "/sub/take.wav");
    ASSERT_TRUE(moved.open(QIODevice::ReadWrite));
    moved.setFileTime(modified, QFileDevice::FileModificationTime);
    moved.close();

    const QList<Memo> second = run(m, {}, {oldID});
    const QString newID = importIDPrefix(source.id) + "/sub/take.wav";
    EXPECT_EQ(idsOf(second), QStringList{newID});
    EXPECT_EQ(m.songs().state().songs.value(0).memoIDs, QStringList{newID});
    EXPECT_EQ(m.notes().memoNotes(newID), QStringLiteral("the good one"));
    EXPECT_EQ(m.notes().memoNotes(oldID), QString());
}

TEST_F(ImportRunTest, SourcesOutOfReachKeepTheirMemos)
{
    const QString unlisted = fixtures::freshFolder() + "/Gone";
    QDir().mkpath(unlisted);
    ASSERT_TRUE(fixtures::writeTone(folder + "/take.wav", 440, 2));
    AppModel &m = make();
    const ImportSource deleted = folderSource(unlisted);
    const ImportSource turnedIntoFile = folderSource(folder);
    m.importModel().addSource(deleted);
    m.importModel().addSource(turnedIntoFile);
    const QList<Memo> first = run(m, {}, {});
    ASSERT_EQ(first.size(), 1);
    m.songs().takeInLibrary(first, sortOf({song("Song", {first[0].id})}));

    ASSERT_TRUE(QDir(unlisted).removeRecursively());
    // A path that can no longer be listed is out of reach, not an empty folder.
    const QString aside = folder + ".aside";
    ASSERT_TRUE(QDir().rename(folder, aside));
    ASSERT_TRUE(fixtures::writeTextFile(folder));
    forgetResolvedSourceFolders();
    EXPECT_TRUE(run(m, {}, {first[0].id}).isEmpty());
    EXPECT_TRUE(m.songs().isOutOfReach(importIDPrefix(deleted.id) + "/x.wav"));
    EXPECT_TRUE(m.songs().isOutOfReach(first[0].id));
}

TEST_F(ImportRunTest, DuplicatesAreSetAsideOnceAndTold)
{
    const QString voiceMemos = fixtures::freshFolder();
    ASSERT_TRUE(fixtures::writeTones(voiceMemos + "/Original.wav", {261.63, 329.63, 392}, 8));
    ASSERT_TRUE(QFile::copy(voiceMemos + "/Original.wav", folder + "/copy.wav"));
    Memo original = memo("orig", "Original", 0, 8.0);
    original.url = voiceMemos + "/Original.wav";
    AppModel &m = make();
    const ImportSource source = folderSource(folder, true);
    m.importModel().addSource(source);

    EXPECT_TRUE(run(m, {original}, {}).isEmpty());
    const QString copyID = importIDPrefix(source.id) + "/copy.wav";
    ASSERT_EQ(m.importModel().skippedDuplicates().size(), 1);
    EXPECT_EQ(m.importModel().skippedDuplicates()[0].keptID, QStringLiteral("orig"));
    EXPECT_EQ(m.importModel().skippedDuplicates()[0].reason, QStringLiteral("Same file"));
    EXPECT_EQ(m.cornerCards().toast(), QStringLiteral("Nothing added. 1 skipped, already here."));
    EXPECT_EQ(m.arrivals().importSkips(), ImportSkips{});
    const std::optional<DupesFile> saved = loadStateFile<DupesFile>("dupes.json");
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->skipped.contains(copyID));

    // Later runs neither return nor check it again, until the user says it is no duplicate.
    log.clear();
    EXPECT_TRUE(run(m, {original}, {}).isEmpty());
    EXPECT_TRUE(log.lines().filter("Import:").isEmpty());
    DupesFile cleared = *saved;
    cleared.skipped.remove(copyID);
    cleared.notDuplicate = {copyID};
    writeState("dupes.json", cleared);
    EXPECT_EQ(idsOf(run(m, {original}, {})), QStringList{copyID});
}

TEST_F(ImportRunTest, BrokenStateFilesAreSetAside)
{
    const struct
    {
        const char *name;
        QByteArray sources;
        int loaded;
    } cases[] = {
        {"no watching", R"([{"added":0,"id":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","kind":"folder","name":"A"}])", 0},
        {"odd kind", R"([{"added":0,"id":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","kind":"cloud","name":"A","watching":true}])", 0},
        {"not json", "{{{", 0},
        {"no bookmark", R"([{"added":0,"id":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","kind":"folder","name":"A","watching":true}])", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dataFolder()).removeRecursively();
        writeData("sources.json", c.sources);
        writeData("dupes.json", R"({"skipped":{}})");
        AppModel &m = make();
        EXPECT_EQ(m.importModel().sources().size(), c.loaded);
        EXPECT_EQ(dataExists("sources.json"), c.loaded == 1);
        EXPECT_FALSE(dataExists("dupes.json"));
        if (c.loaded == 1) {
            EXPECT_FALSE(m.importModel().sources()[0].folder().has_value());
        }
        app.reset();
    }
    QDir(dataFolder()).removeRecursively();
    AppModel &m = make();
    m.importModel().ensureDroppedSource();
    m.importModel().ensureDroppedSource();
    const QJsonArray saved = QJsonDocument::fromJson(readData("sources.json")).array();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_FALSE(saved[0].toObject().contains("bookmark"));
    EXPECT_EQ(saved[0].toObject()["kind"].toString(), QStringLiteral("dropped"));
    EXPECT_EQ(saved[0].toObject()["name"].toString(), QStringLiteral("Dropped files"));
}

TEST_F(ImportRunTest, ImportFoldersCountAsFoldersWeReadFrom)
{
    AppModel &m = make();
    m.importModel().addSource(folderSource(folder));
    EXPECT_TRUE(foldersReadFrom(m).contains(folder)) << "nothing is ever exported into an import source";
}

TEST_F(ImportRunTest, AddingAFolderThatCannotBeOpenedIsTold)
{
    AppModel &m = make();
    EXPECT_FALSE(QCoro::waitFor(m.importModel().addImportFolder(folder + "/missing", "Missing", true)));
    EXPECT_TRUE(m.importModel().sources().isEmpty());
    EXPECT_EQ(m.cornerCards().toast(), QStringLiteral("I couldn't open that folder. Try another one."));
    EXPECT_FALSE(log.lines().filter("Import: could not add").isEmpty());
}

// Our own data folder, a link to it or a folder inside it is never a folder to import from:
// refused when it is added, with the line that says why, and set aside at launch when an earlier
// version kept one. Either way the saves go on and our own files never become memos.
TEST_F(ImportRunTest, OurOwnFolderIsNeverAnImportSource)
{
    const QString base = QFileInfo(dataFolder()).path();
    const QString link = base + "/Vellory link";
    const auto prepare = [&] {
        QDir().mkpath(dataFolder() + "/stems/ABC");
        ASSERT_TRUE(fixtures::writeTone(dataFolder() + "/stems/ABC/voice.m4a.wav", 440, 1));
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(dataFolder(), link));
    };
    const struct
    {
        const char *name;
        QString folder;
        bool refused;
    } cases[] = {
        {"the data folder (the report's case)", dataFolder(), true},
        {"a link to the data folder", link, true},
        {"a folder inside it", dataFolder() + "/stems", true},
        {"a folder of the user's", folder, false},
        {"the folder that holds ours", base, false},
    };
    for (const auto &c : cases) {
        if (!c.refused)
            continue;
        SCOPED_TRACE(std::string("added: ") + c.name);
        prepare();
        AppModel &m = make();
        log.clear();
        EXPECT_FALSE(QCoro::waitFor(m.importModel().addImportFolder(c.folder, "Ours", false)));
        EXPECT_TRUE(m.importModel().sources().isEmpty());
        EXPECT_EQ(m.cornerCards().toast(), ownFolderRefusedLine());
        EXPECT_FALSE(log.lines().filter("Import: not adding").isEmpty());
        EXPECT_TRUE(saveStateFile(QStringList{"kept"}, "save-probe.json").ok()) << "the saves go on";
        EXPECT_TRUE(log.lines().filter("Could not save").isEmpty());
        app.reset();
    }
    // Sources kept by an earlier version, read at launch.
    ImportSources stored;
    QSet<QUuid> kept;
    prepare();
    for (const auto &c : cases) {
        stored.append(folderSource(c.folder));
        if (!c.refused)
            kept.insert(stored.last().id);
    }
    writeState("sources.json", stored);
    forgetResolvedSourceFolders();
    log.clear();
    AppModel &m = make();
    QSet<QUuid> after;
    for (const ImportSource &source : m.importModel().sources())
        after.insert(source.id);
    EXPECT_EQ(after, kept);
    EXPECT_EQ(log.lines().filter("Import: set aside the source").size(), 3);
    const std::optional<ImportSources> saved = loadStateFile<ImportSources>("sources.json");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->size(), kept.size()) << "set aside for good";
    EXPECT_TRUE(saveStateFile(QStringList{"kept"}, "save-probe.json").ok()) << "the saves go on";
    EXPECT_TRUE(log.lines().filter("Could not save").isEmpty());
    for (const Memo &memo : run(m, {}, {}))
        EXPECT_FALSE(memo.url.startsWith(dataFolder() + "/")) << memo.url.toStdString();
    QFile::remove(link);
}

TEST_F(ImportRunTest, BringingASkippedRecordingIn)
{
    AppModel &m = make();
    DupesFile dupes;
    dupes.skipped.insert("import:X:/a.wav", {"import:X:/a.wav", "a", "Samples", "orig", "Same audio"});
    writeState("dupes.json", dupes);
    m.importModel().bringInSkipped(dupes.skipped.first());
    const std::optional<DupesFile> saved = loadStateFile<DupesFile>("dupes.json");
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->skipped.isEmpty());
    EXPECT_EQ(saved->notDuplicate, QStringList{"import:X:/a.wav"});
    EXPECT_TRUE(m.importModel().skippedDuplicates().isEmpty());
}

TEST(ImportSources, PickerPlacesAndFilesThatAreNotAudio)
{
    EXPECT_TRUE(pickerPlaceExamplesHold());
    EXPECT_TRUE(fourWaysInExamplesHold());
    const QString dir = fixtures::freshFolder();
    for (const char *name : {"a.WAV", "b.txt", ".c.txt", "d.zip", "sub/e.m4a", "sub/f.pdf"}) {
        const QString path = dir + QLatin1Char('/') + QString::fromLatin1(name);
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(fixtures::writeTextFile(path));
    }
    EXPECT_EQ(countNotAudio(dir), 3);
    EXPECT_EQ(countNotAudio(dir + "/missing"), 0);
}

TEST(ImportScan, MovedFileExamplesHold)
{
    EXPECT_TRUE(movedMemoExamplesHold());
}

} // namespace
} // namespace vellory::testing
