// The import area on its own: its own clock, settings and songs model, and links that answer
// from memory. No app model is made.
#include "model/import/import_model.h"

#include "fixtures/audio_fixtures.h"
#include "model/app_services.h"
#include "model/area_alone_fixture.h"
#include "songs/songs_model.h"
#include "store/state_file.h"
#include "support/eventually.h"
#include "support/fake_import_links.h"
#include "support/memos.h"

#include <QDir>
#include <QPromise>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

namespace vellory::testing {
namespace {

using RefreshOrder = test::FakeImportLinks::RefreshOrder;

// A version 5 UUID is computed from the namespace and the name alone, so the same name gives the
// same id on each call. A test can ask for Harbour's id again and meet the song that make() put
// in.
QUuid importSongID(const QString &name)
{
    return QUuid::createUuidV5(QUuid(QStringLiteral("1b671a64-40d5-491e-99b0-da01ff1f3341")), name);
}

// Clock, defaults and songs come from the base fixture; this one adds the links and the area. The
// area does not exist until make() is called, so a test can set the links or a default first and
// the model starts with them in place.
class ImportAlone : public AreaAloneTest
{
protected:
    // Song "Harbour" holding h1; d1 and d2 dropped memos in Loose ideas.
    ImportModel &make()
    {
        SortState sort;
        sort.songs = {Song{importSongID(QStringLiteral("Harbour")), QStringLiteral("Harbour"), {},
                           QStringList{QStringLiteral("h1")}, std::nullopt}};
        sort.looseIDs = {QStringLiteral("d1"), QStringLiteral("d2")};
        songs.takeInLibrary({test::memo(QStringLiteral("h1"), QStringLiteral("Harbour 1")),
                             test::memo(QStringLiteral("d1"), QStringLiteral("Riff")),
                             test::memo(QStringLiteral("d2"), QStringLiteral("Chorus"))},
                            sort);
        // A second call replaces the area, which gives each case of a loop a fresh one; a
        // reference from an earlier make() is dead from here on. The songs model is not replaced,
        // so its library is filled again above.
        area = std::make_unique<ImportModel>(clock, defaults, songs, links);
        return *area;
    }
    // The id is random, so two calls give two different sources. A test that compares what was
    // saved must keep the value it added.
    ImportSource droppedFiles() const
    {
        ImportSource source;
        source.added = clock.now();
        source.id = QUuid::createUuid();
        source.kind = ImportSource::Kind::dropped;
        source.name = ImportSource::droppedName;
        return source;
    }

    // Declared before the area, which is handed these links: members are destroyed in reverse
    // order, so the area goes first and never outlives them.
    test::FakeImportLinks links;
    std::unique_ptr<ImportModel> area;
};

TEST_F(ImportAlone, TheSheetClosesWhereverItStandsAndTellsChangedOncePerChange)
{
    ImportModel &m = make();
    QSignalSpy changed(&m, &ImportModel::changed);
    m.setShowingImport(true);
    // Setting the value it already has is no change, so the count below stays at 1.
    m.setShowingImport(true);
    EXPECT_EQ(changed.count(), 1);
    m.closeImport();
    EXPECT_FALSE(m.showingImport());
    EXPECT_EQ(changed.count(), 2) << "the Settings flag was already off";
    m.setImportInSettings(true);
    m.closeImport();
    EXPECT_FALSE(m.importInSettings());
    // Switching the Settings flag on was the third signal and closing it the fourth. The sheet's
    // own flag was off already and adds none.
    EXPECT_EQ(changed.count(), 4);
}

TEST_F(ImportAlone, SourcesAreWatchedAsSavedUnlessATestGivesItsOwn)
{
    ImportModel &m = make();
    const ImportSource dropped = droppedFiles();
    m.addSource(dropped);
    // Read back from disk straight after the call: adding a source has to save it before it
    // returns.
    EXPECT_EQ(loadStateFile<ImportSources>(QStringLiteral("sources.json")), ImportSources{dropped});

    const QList<WatchedSource> watched = m.watchedSources();
    ASSERT_EQ(watched.size(), 1);
    EXPECT_EQ(watched[0].id, dropped.id);
    // The dropped source was given no folder, so the model fills in the Imported folder, and it is
    // listed without being watched.
    EXPECT_EQ(watched[0].folder, importedFolderPath());
    EXPECT_FALSE(watched[0].watching);

    // An empty list still counts as given. The source is still saved, yet the links' answer wins
    // and nothing is watched.
    links.sources = QList<WatchedSource>{};
    EXPECT_TRUE(m.watchedSources().isEmpty());
}

TEST_F(ImportAlone, ATestsImportRunStandsInForTheScan)
{
    ImportModel &m = make();
    m.addSource(droppedFiles());
    links.importRun = QList<Memo>{test::memo(QStringLiteral("x"), QStringLiteral("Given"))};
    // Runs the event loop until the scan's task ends, so the result can be checked in line.
    const QList<Memo> found = QCoro::waitFor(m.scanImportSources({}, {}));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].id, "x");
    EXPECT_FALSE(loadStateFile<DupesFile>(QStringLiteral("dupes.json"))) << "the area's own run did not go";
}

TEST_F(ImportAlone, RemovingASourceWatchesAgainAndReadsTheLibraryOrOpensImportsAlone)
{
    struct Case
    {
        const char *name;
        bool libraryFolder;
        QList<RefreshOrder> refreshes;
        int openedImportedOnly;
    };
    // The two ways exclude each other: with the library folder there is one refresh and imports
    // are not opened alone, without it there is no refresh and they are opened once.
    const Case cases[] = {
        {"with a Voice Memos folder", true, {{true, false, false}}, 0},
        {"imports alone", false, {}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the counters and lists of the case before, so the counts below belong to this
        // case. It has to come before libraryFolder is set, which it would wipe.
        links = {};
        links.libraryFolder = c.libraryFolder;
        ImportModel &m = make();
        ImportSource folder;
        folder.id = QUuid::createUuid();
        folder.name = QStringLiteral("Samples");
        folder.watching = true;
        folder.added = clock.now();
        m.addSource(folder);
        m.removeImportSource(folder.id);
        EXPECT_TRUE(m.sources().isEmpty());
        EXPECT_EQ(loadStateFile<ImportSources>(QStringLiteral("sources.json")), ImportSources{});
        // The count covers both the adding and the removing, which together ask for one watch.
        EXPECT_EQ(links.sourceWatches, 1);
        EXPECT_EQ(links.refreshes, c.refreshes);
        EXPECT_EQ(links.openedImportedOnly, c.openedImportedOnly);
    }
}

TEST_F(ImportAlone, DroppedMemosAreFiledAsOneUndoStep)
{
    struct Case
    {
        const char *name;
        bool intoSong;
        bool keepTidy;
        QString toast;
        QList<QString> inHarbour;
        QStringList forgottenOnUndo;
    };
    // Dropping onto Harbour puts d1 and d2 after h1. Dropping onto Loose ideas leaves Harbour with
    // h1, and there the undo must also report both memos as forgotten.
    const Case cases[] = {
        {"onto a song, kept tidy", true, true, "Added to Harbour.", {"h1", "d1", "d2"}, {}},
        {"onto Loose ideas", false, false, "Added to Loose ideas.", {"h1"}, {"d1", "d2"}},
    };
    const QUuid harbour = importSongID(QStringLiteral("Harbour"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        links = {};
        // Starts the counts above zero, so that their clearing can be seen once the toast is out.
        links.skips = {2, 1};
        defaults.setValue(QStringLiteral("keepNewMemosTidy"), c.keepTidy);
        ImportModel &m = make();
        const QStringList dropped{QStringLiteral("d1"), QStringLiteral("d2")};
        m.fileDroppedMemos(dropped, c.intoSong ? harbour : SongsModel::looseIdeasID());
        EXPECT_EQ(songs.state().songs.first().memoIDs, c.inHarbour);
        // One toast for the whole drop, not one per memo.
        EXPECT_EQ(links.actionToasts, QStringList{c.toast});
        EXPECT_EQ(links.skips, ImportSkips{}) << "the counts went with the toast";
        EXPECT_EQ(links.autoNames, c.keepTidy ? QSet<QString>(dropped.begin(), dropped.end()) : QSet<QString>{});
        // A single undo has to take both memos out. Were each filed as its own step, this would
        // leave h1 and d1 in Harbour.
        songs.undo();
        EXPECT_EQ(songs.state().songs.first().memoIDs, QStringList{"h1"});
        EXPECT_EQ(links.forgotten, c.forgottenOnUndo);
    }
}

// Drops wait their turn, and the screen is looked at when the turn comes: the songs screen
// takes a drop in as dropped files, any other screen imports it.
TEST_F(ImportAlone, EachDropLooksAtTheScreenWhenItsTurnComes)
{
    QTemporaryDir from;
    ASSERT_TRUE(from.isValid());
    ASSERT_TRUE(fixtures::writeTone(from.filePath(QStringLiteral("riff.wav")), 440, 1));
    ASSERT_TRUE(fixtures::writeTone(from.filePath(QStringLiteral("hook.wav")), 660, 1));
    const RefreshOrder asDropped{true, true, false};
    const RefreshOrder asImported{true, false, true};
    struct Case
    {
        const char *name;
        bool screenAtFirst;
        bool screenBeforeSecondTurn;
        QList<RefreshOrder> refreshes;
    };
    const Case cases[] = {
        {"welcome, then songs", false, true, {asImported, asDropped}},
        {"songs, left before the second's turn", true, false, {asDropped, asImported}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case before dropped the same two files; without this its copies and saved sources
        // would still be there for this one.
        QDir(dataFolder()).removeRecursively();
        links = {};
        ImportModel &m = make();
        links.songsScreen = c.screenAtFirst;
        // A started promise that is not finished keeps its future pending, which holds the refresh
        // open for as long as the test wants.
        QPromise<void> firstRefresh;
        firstRefresh.start();
        links.refreshHeld = firstRefresh.future();
        // QCoro tasks start at the call, not when they are waited for. Both drops are therefore
        // under way here, the second waiting behind the first.
        QCoro::Task<void> first = m.takeDrop({from.filePath(QStringLiteral("riff.wav"))}, std::nullopt);
        QCoro::Task<void> second = m.takeDrop({from.filePath(QStringLiteral("hook.wav"))}, std::nullopt);
        // Held in its refresh, the first drop is still running when the screen changes. A quick
        // copy could otherwise end it within its own call, and the second would take its turn
        // at once, before the screen changed.
        ASSERT_TRUE(test::eventually([&] { return !links.refreshes.isEmpty(); })) << "the first drop never refreshed";
        // The screen must change before the first drop is let go, since the second may take its
        // turn as soon as the first ends. In the first case riff.wav was taken on the welcome
        // screen and hook.wav now finds the songs screen.
        links.songsScreen = c.screenBeforeSecondTurn;
        firstRefresh.finish();
        QCoro::waitFor(std::move(first));
        QCoro::waitFor(std::move(second));
        EXPECT_EQ(links.refreshes, c.refreshes);
        EXPECT_FALSE(m.dropRunning());
    }
}

TEST_F(ImportAlone, AFoldersCountCallsAlreadyHereOnlyWhatMatchesTheLibrary)
{
    // Three equal takes in the folder; the library holds another copy of the take or not.
    struct Case
    {
        const char *name;
        bool libraryHoldsTheTake;
        ImportModel::FolderCount expected;
    };
    // Three files are found either way. Alone they match only each other and none counts as
    // already here; with the take in the library all three do.
    const Case cases[] = {
        {"copies of each other only", false, {3, 0}},
        {"copies of a memo the library holds", true, {3, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("Samples"));
        ASSERT_TRUE(QDir().mkpath(folder));
        // The original lies beside the counted folder, not in it, so the count is 3 and not 4.
        const QString take = dir.filePath(QStringLiteral("take.wav"));
        ASSERT_TRUE(fixtures::writeTones(take, {220, 330}, 3));
        for (const char *name : {"a.wav", "b.wav", "c.wav"})
            ASSERT_TRUE(QFile::copy(take, folder + QLatin1Char('/') + QLatin1String(name)));
        Memo held = test::memo(QStringLiteral("held"), QStringLiteral("Held take"));
        if (c.libraryHoldsTheTake)
            held.url = take;
        SortState sort;
        sort.looseIDs = {held.id};
        songs.takeInLibrary({held}, sort);
        // Made here and not by make(), which would fill the library with its own three memos
        // instead of the held one.
        ImportModel m(clock, defaults, songs, links);
        const ImportModel::FolderCount counted =
            QCoro::waitFor(m.countFolder(folder, QStringLiteral("Samples"), nullptr));
        EXPECT_EQ(counted.found, c.expected.found);
        EXPECT_EQ(counted.alreadyHere, c.expected.alreadyHere);
    }
}

} // namespace
} // namespace vellory::testing
