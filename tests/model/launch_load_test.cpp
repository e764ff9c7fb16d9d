// The launch's first screens, the load and the refresh, over a library read from memory.
#include "fixtures/audio_fixtures.h"
#include "library/recordings_folder.h"
#include "model/arrivals/arrivals_model.h"
#include "model/firstrun/first_run_model.h"
#include "model/import/import_model.h"
#include "model/listening/listening_model.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "platform/app_identity.h"
#include "platform/bookmark.h"
#include "platform/folder_watcher.h"
#include "platform/sort_press_timeline.h"
#include "platform/temp_folder.h"
#include "model_fixture.h"
#include "support/eventually.h"
#include "support/fake_listener.h"
#include "support/eventually.h"
#include "support/fake_player.h"
#include "support/reads_as_owner.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

namespace vellory::testing {
namespace {

// Drives the app model through launch, first load and refresh, and checks the screen, message,
// songs and listener runs that come out. A test sets defaults, state files and the in-memory
// library first, then makes the model, since a launch or load acts on what it finds there.
// Defaults and the data folder outlive a model, so tests that loop over cases reset them and end
// the app each time round. Time moves only when the test clock is advanced. Whether this key is
// present tells if the chosen folder is still remembered.
const QString kBookmark = QStringLiteral("recordingsFolderBookmark");

class LaunchTest : public ModelTest
{
protected:
    // Remembers the temporary folder as the chosen one without putting any recordings in it: how
    // many files a scan finds and which memos a read returns is set on the library object instead.
    void keepFolder() { ASSERT_TRUE(saveRecordingsBookmark(recordings.path()).ok()); }
    QTemporaryDir recordings;
};

TEST_F(LaunchTest, FirstScreens)
{
    struct Case
    {
        const char *name;
        bool bookmark;
        bool showWelcome;
        bool includeDeleted;
        bool sortSaved;
        int files;
        int deleted;
        Screen screen;
        int count;
        bool looksEmpty;
    };
    // With 12 files and 3 deleted the greeting counts 12 - 3 = 9, or all 12 when deleted ones are
    // included. With 12 of 12 deleted nothing is left to greet with, so the songs screen opens
    // with its looks-empty notice.
    const Case cases[] = {
        {"no folder chosen yet", false, false, false, false, 0, 0, Screen::welcome, 0, false},
        {"welcome asked for", true, true, false, false, 12, 0, Screen::welcome, 0, false},
        {"a first look at what was found", true, false, false, false, 12, 3, Screen::greeting, 9, false},
        {"Recently Deleted counted in", true, false, true, false, 12, 3, Screen::greeting, 12, false},
        {"everything was deleted", true, false, false, false, 12, 12, Screen::songs, 0, true},
        {"a later launch goes straight in", true, false, false, true, 12, 0, Screen::songs, 12, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The defaults are shared by the whole process and the data folder stays on disk, so
        // without this a bookmark or saved sort from one row would decide the next row's first
        // screen.
        Defaults::shared().resetForTests();
        QDir(dataFolder()).removeRecursively();
        if (c.bookmark)
            keepFolder();
        Defaults::shared().setValue("showWelcome", c.showWelcome);
        Defaults::shared().setValue("includeRecentlyDeleted", c.includeDeleted);
        library.audioFiles = c.files;
        library.deleted = c.deleted;
        // Two memos stand beside 12 files on purpose of telling the numbers apart: the count comes
        // from the scan, while the songs come from the read.
        library.memos = {memo("a", "Summer"), memo("b", "Summer 2")};
        AppModel &m = make({}, c.sortSaved ? std::optional<SortState>(sortOf({}, {"a", "b"})) : std::nullopt);
        QCoro::waitFor(m.launch());
        EXPECT_EQ(m.screen(), c.screen);
        EXPECT_EQ(m.count(), c.count);
        EXPECT_EQ(m.recentlyDeleted().showingLooksEmpty(), c.looksEmpty);
        if (c.screen == Screen::greeting) {
            EXPECT_EQ(m.voiceMemoCount(), c.count);
            EXPECT_EQ(m.recentlyDeleted().recentlyDeletedCount(), c.deleted);
            EXPECT_EQ(m.scanTotal(), c.files);
        }
        // Only with a saved sort does the launch go on to read the library by itself; on the
        // greeting that waits until the user sorts.
        if (c.sortSaved) {
            EXPECT_EQ(m.songs().memos().size(), 2);
        }
        // A second launch changes nothing.
        const QList<Screen> history = m.screenHistory();
        QCoro::waitFor(m.launch());
        EXPECT_EQ(m.screenHistory(), history);
        app.reset();
    }
}

// The two outcomes hang on different things: the scan's result picks the message, and the saved
// sort decides whether folder and bookmark survive. Someone who has sorted before may just have a
// share unmounted, so the choice is kept for the next try, although the welcome screen shows in
// every row.
TEST_F(LaunchTest, AFolderThatCannotBeReadIsForgottenOnlyWithoutASavedSort)
{
    struct Case
    {
        const char *name;
        bool sortSaved;
        bool scanFails;
        QString message;
    };
    const QString unreadable = QStringLiteral("I couldn't read that folder. Please choose the Recordings folder again.");
    const QString empty = QStringLiteral("I couldn't find any voice memos in that folder. Please choose the Recordings folder.");
    const Case cases[] = {
        {"first run, scan fails", false, true, unreadable},
        {"first run, no files", false, false, empty},
        {"saved sort, scan fails (an unmounted share)", true, true, unreadable},
        {"saved sort, no files", true, false, empty},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Defaults::shared().resetForTests();
        QDir(dataFolder()).removeRecursively();
        keepFolder();
        // The library object is shared by the rows, so the error is cleared as well as set; a
        // leftover one would turn a row without files into a failed scan.
        library.scanError = c.scanFails ? std::optional<QString>("gone") : std::nullopt;
        library.audioFiles = 0;
        AppModel &m = make({}, c.sortSaved ? std::optional<SortState>(sortOf({}, {"a"})) : std::nullopt);
        QCoro::waitFor(m.launch());
        EXPECT_EQ(m.screen(), Screen::welcome);
        EXPECT_EQ(m.message(), c.message);
        EXPECT_EQ(Defaults::shared().contains(kBookmark), c.sortSaved);
        EXPECT_EQ(m.folder().has_value(), c.sortSaved);
        app.reset();
    }
}

// Without a Voice Memos folder the app opens on the imported recordings alone; on a first
// run sources that are there and empty go, while one out of reach stays for a later try.
// A run ended during a zip drop leaves its unpacked files; the next launch takes them away.
TEST_F(LaunchTest, UnpackedArchivesOfAnEndedRunAreRemoved)
{
    // The folder is found again by its name's prefix alone, as no record of it is kept here. The
    // recording one level down makes sure that a folder with content goes too, not just an empty
    // one.
    const Result<QString> unpacked = makeTempFolder(QStringLiteral("Vellory-unzip-"));
    ASSERT_TRUE(unpacked.ok());
    QDir().mkpath(*unpacked + QStringLiteral("/Demos"));
    ASSERT_TRUE(fixtures::writeTone(*unpacked + QStringLiteral("/Demos/a.wav"), 440, 0.2));
    AppModel &m = make();
    QCoro::waitFor(m.launch());
    EXPECT_FALSE(QFileInfo::exists(*unpacked));
}

TEST_F(LaunchTest, ImportedRecordingsAloneOpenTheGreeting)
{
    // Three folders for the three fates of a source: one with seven recordings, one that is there
    // but empty, and one that is out of reach by the time of the launch.
    QTemporaryDir full, empty, gone;
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(fixtures::writeTone(full.filePath(QStringLiteral("take %1.wav").arg(i)), 220 + 55 * i, 0.2 + 0.1 * i));
    const auto source = [](const QString &folder) {
        ImportSource s;
        s.id = QUuid::createUuid();
        s.name = QFileInfo(folder).fileName();
        // A bookmark is made from a folder that exists and its result is used unchecked, so this
        // has to run before the folder is removed.
        s.bookmark = Bookmark::create(folder)->data();
        s.added = QDateTime::currentDateTimeUtc();
        return s;
    };
    const ImportSource fullSource = source(full.path());
    const ImportSource emptySource = source(empty.path());
    const ImportSource goneSource = source(gone.path());
    // Removed only after its bookmark was made, which leaves a source that is well formed but
    // cannot be reached.
    gone.remove();

    writeState(QStringLiteral("sources.json"), ImportSources{fullSource, emptySource, goneSource});
    AppModel &m = make();
    QCoro::waitFor(m.launch());
    EXPECT_EQ(m.screen(), Screen::greeting);
    EXPECT_TRUE(m.importOnly());
    EXPECT_TRUE(m.songs().voiceMemosUnread());
    ASSERT_TRUE(m.folder());
    EXPECT_TRUE(m.folder()->endsWith("/No Voice Memos"));
    EXPECT_TRUE(QFileInfo(*m.folder()).isDir());
    EXPECT_EQ(m.count(), 7);
    EXPECT_FALSE(m.fileTypeNote().isEmpty());
    // The log counts the sources as they were at launch, so the empty and the missing one are
    // among the 3 places although all 7 recordings come from the first.
    EXPECT_TRUE(log.lines().contains("Launch: no Voice Memos folder, 7 imported recordings in 3 places"));

    // Choosing a different folder forgets the sources, never their recordings.
    const QStringList before = fixtures::folderSnapshot(full.path());
    m.greetingChooseDifferentFolder();
    EXPECT_EQ(m.screen(), Screen::welcome);
    EXPECT_FALSE(m.importOnly());
    EXPECT_EQ(m.folder(), std::nullopt);
    EXPECT_TRUE(m.importModel().sources().isEmpty());
    // The file is read back because clearing the list in memory alone would let the next launch
    // bring the sources back.
    EXPECT_EQ(loadStateFile<ImportSources>(QStringLiteral("sources.json")), ImportSources{});
    EXPECT_EQ(fixtures::folderSnapshot(full.path()), before);
    app.reset();

    QDir(dataFolder()).removeRecursively();
    // Now no source has a recording to offer. The empty one is dropped from memory and from the
    // file, while the unreachable one is kept in both, since its recordings may come back.
    writeState(QStringLiteral("sources.json"), ImportSources{emptySource, goneSource});
    AppModel &first = make();
    QCoro::waitFor(first.launch());
    EXPECT_EQ(first.screen(), Screen::welcome);
    EXPECT_EQ(first.message(), std::nullopt) << "no message at launch";
    EXPECT_EQ(first.importModel().sources(), ImportSources{goneSource});
    EXPECT_EQ(loadStateFile<ImportSources>(QStringLiteral("sources.json")), ImportSources{goneSource});
    // The same search that stays silent during a launch has to answer when it is asked for
    // directly, hence the message here and none above.
    QCoro::waitFor(first.openImportedOnly(false));
    EXPECT_EQ(first.message(), "I couldn't find any recordings there. Try another folder.");
    app.reset();

    // Sorting them loads the imported recordings as the library.
    QDir(dataFolder()).removeRecursively();
    writeState(QStringLiteral("sources.json"), ImportSources{fullSource});
    AppModel &sorted = make();
    QCoro::waitFor(sorted.launch());
    ASSERT_EQ(sorted.screen(), Screen::greeting);
    QCoro::waitFor(sorted.loadLibraryAndSongs());
    EXPECT_EQ(sorted.songs().memos().size(), 7);
    // The source's prefix in front of each ID is what ties a recording to the folder it was
    // imported from; it also shows that none of these came from the in-memory library.
    for (const Memo &memo : sorted.songs().allMemos())
        EXPECT_TRUE(memo.id.startsWith(fullSource.prefix())) << memo.id.toStdString();
}

// The Voice Memos folder added from the import sheet to a library of imports only: from then on
// its recordings are the library's own, read beside the imported ones and watched.
TEST_F(LaunchTest, AVoiceMemosFolderAddedToImportsOnlyBecomesTheLibrary)
{
    QTemporaryDir imports;
    ASSERT_TRUE(fixtures::writeTone(imports.filePath(QStringLiteral("take.wav")), 330, 0.5));
    ImportSource source;
    source.id = QUuid::createUuid();
    source.name = QFileInfo(imports.path()).fileName();
    source.bookmark = Bookmark::create(imports.path())->data();
    source.added = QDateTime::currentDateTimeUtc();
    writeState(QStringLiteral("sources.json"), ImportSources{source});
    // A saved sort with no songs and no loose memos still counts as saved, so the launch goes to
    // the songs screen and not to the greeting.
    AppModel &m = make({}, sortOf({}, {}));
    QCoro::waitFor(m.launch());
    ASSERT_TRUE(m.importOnly());
    ASSERT_EQ(m.screen(), Screen::songs);
    ASSERT_FALSE(m.hasVoiceMemosFolder());

    // Set after the launch, so vm-1 can only get into the songs through the read that adding the
    // folder starts.
    library.memos = {memo("vm-1", "Porch idea")};
    QCoro::waitFor(m.addVoiceMemosFolder(recordings.path()));
    EXPECT_FALSE(m.importOnly());
    EXPECT_TRUE(m.hasVoiceMemosFolder());
    EXPECT_EQ(m.folder(), std::optional<QString>(recordings.path()));
    EXPECT_TRUE(Defaults::shared().contains(kBookmark));
    EXPECT_FALSE(m.songs().voiceMemosUnread());
    ASSERT_TRUE(m.songs().memos().contains("vm-1"));
    EXPECT_FALSE(m.songs().isOutOfReach("vm-1")) << "a Voice Memos recording within reach";
    ASSERT_NE(m.arrivals().libraryWatcher(), nullptr);
    EXPECT_EQ(m.arrivals().libraryWatcher()->folder(), recordings.path());
}

using LoadTest = LaunchTest;

TEST_F(LoadTest, GuardsLeaveEverythingAsItWas)
{
    // Two guards in turn: without a folder there is nothing to read, and with a load already
    // running a second one would work on the same songs. Both have to return before the read,
    // which is why the count of reads is checked and not just the screen.
    AppModel &m = make();
    QCoro::waitFor(m.loadLibraryAndSongs()); // no folder
    EXPECT_EQ(library.reads, 0);
    m.setFolder(recordings.path());
    m.setIsLoadingSongs(true); // a load runs
    QCoro::waitFor(m.loadLibraryAndSongs());
    EXPECT_EQ(library.reads, 0);
}

TEST_F(LoadTest, AFailedReadKeepsTheSongsScreenOfALaterLaunch)
{
    struct Case
    {
        const char *name;
        bool sortSaved;
        Screen screen;
        bool folderKept;
    };
    const Case cases[] = {
        {"later launch", true, Screen::songs, true},
        {"first run", false, Screen::welcome, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Defaults::shared().resetForTests();
        QDir(dataFolder()).removeRecursively();
        keepFolder();
        library.readError = QStringLiteral("locked");
        AppModel &m = make({}, c.sortSaved ? std::optional<SortState>(sortOf({}, {"a"})) : std::nullopt);
        // The folder is set by hand instead of by launch(), so the load is tested alone. It stands
        // beside the bookmark saved above, and a first run that fails has to drop both.
        m.setFolder(recordings.path());
        QCoro::waitFor(m.loadLibraryAndSongs());
        EXPECT_EQ(m.screen(), c.screen);
        EXPECT_EQ(m.message(), "I couldn't read the memos. Please try again.");
        EXPECT_EQ(m.folder().has_value(), c.folderKept);
        EXPECT_EQ(Defaults::shared().contains(kBookmark), c.folderKept);
        // A failed load has to lower this flag too, because a raised one makes every later load
        // return before reading.
        EXPECT_FALSE(m.isLoadingSongs());
        EXPECT_TRUE(log.contains("Songs failed: locked"));
        app.reset();
    }
}

// A launch where the saved sort can't be read for a cause that isn't the file's (no descriptor
// free) keeps the library and leaves the sort as the user made it: the next launch shows every
// memo in its song again.
TEST_F(LoadTest, ASortThatCouldNotBeReadForACauseNotItsOwnHasItsSongsAtTheNextLaunch)
{
    // The memos' names have nothing in common with Porch Light, so a song of that name holding a
    // and b can only come from the saved file, not from sorting by name.
    const SortState saved = sortOf({song("Porch Light", {"a", "b"})}, {"c"});
    library.memos = {memo("a", "New Recording"), memo("b", "car park hum"), memo("c", "Rain")};
    keepFolder();
    writeState(QStringLiteral("sort.json"), saved);
    const QByteArray usersBytes = readData(QStringLiteral("sort.json"));
    {
        // Reads of sort.json fail with EMFILE, too many open files, for as long as this object
        // lives. The app is ended inside the same block, so the failure lasts through its closing
        // as well.
        const FailingReads failing(EMFILE, "sort.json");
        AppModel &m = make();
        m.setFolder(recordings.path());
        QCoro::waitFor(m.loadLibraryAndSongs());
        EXPECT_GE(failing.failed(), 1);
        EXPECT_EQ(m.folder(), std::optional<QString>(recordings.path())) << "still the user's library";
        // This sort has all three memos loose. Written to disk it would wipe out Porch Light, and
        // the comparison of bytes below would show it.
        m.songs().saveSort(sortOf({}, {"a", "b", "c"})); // a change of the run
        app.reset();
    }
    EXPECT_EQ(readData(QStringLiteral("sort.json")), usersBytes) << "left as the user made it";
    // A file set aside under this name would mean the sort was taken for damaged, when only the
    // reading of it failed.
    EXPECT_TRUE(QDir(dataFolder()).entryList({QStringLiteral("sort.json.unreadable-*")}).isEmpty());

    AppModel &next = make();
    next.setFolder(recordings.path());
    QCoro::waitFor(next.loadLibraryAndSongs());
    ASSERT_EQ(next.songs().state().songs.size(), 1);
    EXPECT_EQ(next.songs().state().songs.first().name, QStringLiteral("Porch Light"));
    EXPECT_EQ(next.songs().state().songs.first().memoIDs, (QStringList{"a", "b"}));
}

// A sort that couldn't be read at the launch for a cause not its own is read again with the list,
// in the same run, and the user's own songs are shown as soon as it reads.
TEST_F(LoadTest, ASortThatCouldNotBeReadForAPassingCauseIsShownAsSoonAsItReads)
{
    const SortState saved = sortOf({song("Porch Light", {"a", "b"})}, {"c"});
    library.memos = {memo("a", "New Recording"), memo("b", "car park hum"), memo("c", "Rain")};
    keepFolder();
    writeState(QStringLiteral("sort.json"), saved);
    AppModel &m = make();
    m.setFolder(recordings.path());
    {
        // The block ends the failure before the clock moves, so the very next read of the file can
        // succeed.
        const FailingReads failing(EMFILE, "sort.json");
        QCoro::waitFor(m.loadLibraryAndSongs());
        ASSERT_GE(failing.failed(), 1);
    }
    // Compares the song's ID, its memos and the loose ones with the saved sort. A fresh sort of
    // the same three memos would not pass, even if it happened to show a single song.
    const auto usersSongs = [&] {
        const SortState &now = m.songs().state();
        return now.songs.size() == 1 && now.songs.first().id == saved.songs.first().id
               && now.songs.first().memoIDs == saved.songs.first().memoIDs && now.looseIDs == saved.looseIDs;
    };
    ASSERT_FALSE(usersSongs()) << "the launch could not show them";
    // One minute passes at once to make the repeated read due. The small steps that follow keep
    // time moving while the asynchronous work is waited for.
    clock.advance(60'000);
    EXPECT_TRUE(test::eventually(
        [&] {
            clock.advance(50);
            return usersSongs();
        },
        20000));
}

// A sort still unreadable at the minute's read is read again the minute after, and so on until it
// reads: nothing in the folder need change for it to (a descriptor freed elsewhere).
TEST_F(LoadTest, ASortUnreadableForAPassingCauseIsReadAgainEachMinuteUntilItReads)
{
    const SortState saved = sortOf({song("Porch Light", {"a", "b"})}, {"c"});
    library.memos = {memo("a", "New Recording"), memo("b", "car park hum"), memo("c", "Rain")};
    keepFolder();
    writeState(QStringLiteral("sort.json"), saved);
    AppModel &m = make();
    m.setFolder(recordings.path());
    const auto usersSongs = [&] {
        const SortState &now = m.songs().state();
        return now.songs.size() == 1 && now.songs.first().id == saved.songs.first().id
               && now.songs.first().memoIDs == saved.songs.first().memoIDs && now.looseIDs == saved.looseIDs;
    };
    {
        const FailingReads failing(EMFILE, "sort.json");
        QCoro::waitFor(m.loadLibraryAndSongs());
        // The first minute's read: the sort still can't be read.
        const int reads = m.libraryReads();
        clock.advance(60'000);
        // A higher count shows that another read began, and the refreshing flag being down shows
        // that it ended. Both are needed: checking the songs halfway through the read would prove
        // nothing about its result.
        ASSERT_TRUE(test::eventually(
            [&] {
                clock.advance(50);
                return m.libraryReads() > reads && !m.refreshing();
            },
            20000));
        // Still inside the block, so this second read met the same failure. The retry has to
        // survive it and be due again a minute later.
        ASSERT_FALSE(usersSongs());
    }
    // Readable now, the folder as it was: the next minute's read shows the user's songs.
    clock.advance(60'000);
    EXPECT_TRUE(test::eventually(
        [&] {
            clock.advance(50);
            return usersSongs();
        },
        20000));
}

TEST_F(LoadTest, AFirstRunSortsAndStartsListening)
{
    library.memos = {memo("a", "Summer"), memo("b", "Summer 2"), memo("c", "Rain")};
    // One waiting ID belongs to a memo in the library and one does not. The load keeps a and drops
    // gone, so the arrivals do not point at a memo that no longer exists.
    Defaults::shared().setValue("waitingArrivals", QStringList{"a", "gone"});
    AppModel &m = make();
    m.setFolder(recordings.path());
    QCoro::waitFor(m.loadLibraryAndSongs());
    EXPECT_EQ(m.screen(), Screen::sorting);
    EXPECT_TRUE(m.libraryLoaded());
    EXPECT_EQ(m.songs().memos().size(), 3);
    EXPECT_EQ(m.arrivals().arrivals(), QSet<QString>{"a"});
    EXPECT_TRUE(Defaults::shared().boolValue("namesRepaired23")) << "the load ran the names repair";
    // None of the three memos has labels kept from an earlier listen, so a single run gets them
    // all.
    ASSERT_EQ(test::fake(m.listener()).starts.size(), 1);
    EXPECT_EQ(test::fake(m.listener()).starts.first().memoIDs.size(), 3);
    const QStringList lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString &l) { return l.startsWith("Songs ok. memos: 3"); }));
}

TEST_F(LoadTest, AStoppedBuildDropsTheRead)
{
    library.memos = {memo("a", "Summer")};
    // Starts at zero, so the read blocks until the test releases it. That works only because the
    // read runs on another thread; on this one the load would never return to the test.
    QSemaphore readMayEnd;
    AppServices services = library.services();
    // The plain read is copied out before the member is replaced. A wrapper that called the member
    // would call itself.
    auto read = services.readLibrary;
    services.readLibrary = [&readMayEnd, read](const QString &f, const QSet<QString> &k) {
        readMayEnd.acquire();
        return read(f, k);
    };
    app = std::make_unique<AppModel>(clock, Defaults::shared(), services, std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
    app->setFolder(recordings.path());
    QCoro::Task<void> load = app->loadLibraryAndSongs(); // runs until it awaits the read
    app->raiseBuildGeneration();                         // the first build is stopped
    // Released only after the generation was raised. The other way round the read might finish
    // while its build was still the current one, and its memos would rightly be taken in.
    readMayEnd.release();
    QCoro::waitFor(load);
    EXPECT_TRUE(app->songs().memos().isEmpty());
    // Dropping the result must still end the load, or the build that follows would be turned away
    // as a second one.
    EXPECT_FALSE(app->isLoadingSongs());
    EXPECT_TRUE(test::fake(app->listener()).starts.isEmpty());
}

// The stem model is asked for while the library is read, and the Listener starts only once it was.
TEST_F(LoadTest, TheListenerStartsOnlyOnceTheStemModelWasAskedFor)
{
    library.memos = {memo("a", "Summer")};
    QSemaphore askMayEnd;
    // Atomic because the warm-up counts on its own thread while the test reads the number here.
    std::atomic<int> asked{0};
    AppServices services = library.services();
    services.warmStemModel = [&] {
        ++asked;
        askMayEnd.acquire();
    };
    app = std::make_unique<AppModel>(clock, Defaults::shared(), services, std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
    app->setFolder(recordings.path());
    QCoro::Task<void> load = app->loadLibraryAndSongs();
    // The songs arrive while the warm-up is still held, so the two run side by side. If the read
    // waited for the warm-up, this would time out, as the release comes only later.
    ASSERT_TRUE(test::eventually([&] { return app->songs().memos().size() == 1; })) << "the library is read meanwhile";
    EXPECT_EQ(asked.load(), 1);
    EXPECT_TRUE(test::fake(app->listener()).starts.isEmpty()) << "not before the stem model was asked for";
    askMayEnd.release();
    QCoro::waitFor(load);
    EXPECT_EQ(test::fake(app->listener()).starts.size(), 1);
    EXPECT_FALSE(app->isLoadingSongs());
}

// While the sort press is measured each load names its phases; the library is watched only
// once, but every load waits for its stem model warm-up and notes it.
TEST_F(LoadTest, EveryLoadNotesItsPhasesWhileTheSortPressIsMeasured)
{
    // Lets the launch argument below take effect for as long as this object lives, since such
    // switches are read only in the self-check build.
    ActAsSelfCheckBuild selfCheck;
    Defaults::shared().setLaunchArguments({"vellory-selftest", "-devSortPressTest", "YES"});
    sortPressTimeline().clear();
    library.memos = {memo("a", "Summer"), memo("b", "Summer 2")};
    AppModel &m = make();
    m.setFolder(recordings.path());
    // The order is part of the check: for example the library is read before it is sorted, and the
    // listener starts last.
    const QStringList onePass = {"screen up", "library read", "imports read", "sorted", "loaded", "watching",
                                 "screen set", "watchers", "logged", "listener started"};
    // The timeline is not cleared between the two loads, so the second pass expects the ten labels
    // twice over, 20 in all. A phase noted only on the first load would leave the list short.
    for (const QStringList &expected : {onePass, onePass + onePass}) {
        QCoro::waitFor(m.loadLibraryAndSongs());
        QStringList labels;
        for (const SortPressMoment &moment : sortPressTimeline())
            labels << moment.label;
        EXPECT_EQ(labels, expected);
    }
    // The timeline and the launch arguments belong to the process, so they are put back here for
    // the tests that run after this one.
    sortPressTimeline().clear();
    Defaults::shared().setLaunchArguments({});
}

using RefreshTest = LaunchTest;

TEST_F(RefreshTest, BeforeTheFirstReadARefreshLoadsInstead)
{
    // A saved sort and a first read that failed: a later refresh must not merge into an
    // empty sort (every memo new, the user's sort saved over).
    const SortState saved = sortOf({song("Summer", {"a", "b"})});
    library.memos = {memo("a", "Summer"), memo("b", "Summer 2")};
    AppModel &m = make({}, saved);
    m.setFolder(recordings.path());
    m.setScreen(Screen::songs);
    // The first argument lets the refresh wait for a load that is running, the second marks a drop
    // and the third an import. The result lists memos that are new to a loaded library; here the
    // call turns into a first load, so it is empty.
    const QStringList fresh = QCoro::waitFor(m.refreshLibrary(true, false, false));
    EXPECT_TRUE(fresh.isEmpty());
    EXPECT_TRUE(m.libraryLoaded());
    ASSERT_EQ(m.songs().state().songs.size(), 1);
    EXPECT_EQ(m.songs().state().songs.first().memoIDs, (QStringList{"a", "b"}));
}

TEST_F(LaunchTest, TheNewMemosPreviewMatchesTheMemosItShowsWhereverTheyStand)
{
    // The preview is switched on before the load, which is when it is filled. Memos a and b match
    // the song Summer they already belong to, while c stands loose and gets no entry.
    Defaults::shared().setValue("showNewMemos", true);
    library.memos = {memo("a", "Summer", 1), memo("b", "Summer 2", 2), memo("c", "Other", 3)};
    AppModel &m = make({}, sortOf({song("Summer", {"a", "b"})}, {"c"}));
    m.setFolder(recordings.path());
    QCoro::waitFor(m.loadLibraryAndSongs());
    ASSERT_TRUE(m.arrivals().showingNewMemos());
    EXPECT_EQ(m.arrivals().newMemoMatches(),
              (QHash<QString, QUuid>{{"a", songID("Summer")}, {"b", songID("Summer")}}))
        << "memos filed already are matched too";
}

// The progress-strip preview shows a heavy pass part way through, counted against the
// library's memos (one at least, so an empty library still shows a strip).
TEST_F(LaunchTest, TheProgressStripPreviewShowsAMadeUpHeavyPass)
{
    struct Case
    {
        const char *name;
        bool on;
        QList<Memo> memos;
        ListenProgress::Phase phase;
        int total;
    };
    // The total is the number of memos but at least one: 3 memos give 3, none gives 1. With the
    // switch off the progress stays idle at 0.
    const Case cases[] = {
        {"three memos", true, {memo("a", "Summer", 1), memo("b", "Summer 2", 2), memo("c", "Other", 3)},
         ListenProgress::Phase::Heavy, 3},
        {"no memos", true, {}, ListenProgress::Phase::Heavy, 1},
        {"switch off", false, {memo("a", "Summer", 1)}, ListenProgress::Phase::Idle, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Defaults::shared().resetForTests();
        Defaults::shared().setValue("showProgressStrip", c.on);
        library.memos = c.memos;
        AppModel &m = make({}, sortOf({}, {}));
        m.setFolder(recordings.path());
        QCoro::waitFor(m.loadLibraryAndSongs());
        const ListenProgress shown = m.listener().progress();
        EXPECT_EQ(shown.phase, c.phase);
        EXPECT_EQ(shown.total, c.total);
        EXPECT_EQ(m.listener().raw().total, c.total) << "the working copy shows it too";
        if (c.on) {
            // These two are fixed figures that do not follow from the total: they are the same for
            // 3 memos and for none.
            EXPECT_EQ(shown.done, 139);
            EXPECT_DOUBLE_EQ(shown.fraction, 0.57);
        }
    }
}

TEST_F(RefreshTest, DuringTheFirstBuildARefreshWithNothingToHearStillGivesItsListenerARun)
{
    // Every memo heard already: the first build's Listener hears of the new one all the same,
    // so its finish moves the build on.
    library.memos = {memo("a", "Summer")};
    AppModel &m = make();
    test::FakeListener &listener = test::fake(m.listener());
    // Labels kept before the load make the listener treat a as heard already, and b likewise once
    // it turns up.
    listener.keptLabels().insert("a", {"Guitar"});
    listener.keptLabels().insert("b", {"Guitar"});
    m.setFolder(recordings.path());
    QCoro::waitFor(m.loadLibraryAndSongs());
    ASSERT_TRUE(m.firstRun().firstListen());
    m.setScreen(Screen::sorting);
    library.memos.append(memo("b", "Summer 2"));
    // Cleared so that only runs started by the refresh are counted, not the one from the load.
    listener.starts.clear();
    EXPECT_EQ(QCoro::waitFor(m.refreshLibrary(true, false, false)), QStringList{"b"});
    ASSERT_EQ(listener.starts.size(), 1);
    // The run has no memos to hear, yet it must start: its finish is the signal the first build
    // waits for. Without it the sorting screen could stay up.
    EXPECT_TRUE(listener.starts[0].memoIDs.isEmpty());
    EXPECT_EQ(listener.starts[0].folder, recordings.path());
    EXPECT_EQ(listener.starts[0].newCount, std::nullopt);

    // The same kind of refresh again, with another memo that was heard already, but from the songs
    // screen. No build waits for a finish there, so no run is due.
    listener.starts.clear();
    m.setScreen(Screen::songs);
    library.memos.append(memo("c", "Summer 3"));
    listener.keptLabels().insert("c", {"Guitar"});
    EXPECT_EQ(QCoro::waitFor(m.refreshLibrary(true, false, false)), QStringList{"c"});
    EXPECT_TRUE(listener.starts.isEmpty()) << "inside, nothing to hear starts nothing";
}

TEST_F(RefreshTest, OnlyTheOldWaySwitchLeavesAFirstRunAnImportBeganUnwired)
{
    enum class How { importRefresh, dropRefresh, plainRefresh, launchLoad };
    struct Case
    {
        const char *name;
        bool oldWay;
        bool sortSaved;
        How how;
        bool wired;
    };
    // Staying unwired takes three things at once: the old-way switch, no saved sort, and a read
    // begun by an import or a drop. Each of the last four rows changes one of them and ends up
    // wired.
    const Case cases[] = {
        {"an import onto an empty Home, the old way", true, false, How::importRefresh, false},
        {"a drop onto an empty Home, the old way", true, false, How::dropRefresh, false},
        {"an import onto an empty Home", false, false, How::importRefresh, true},
        {"the launch's own load, the old way", true, false, How::launchLoad, true},
        {"a plain refresh, the old way", true, false, How::plainRefresh, true},
        {"an import into a library already sorted, the old way", true, true, How::importRefresh, true},
    };
    ActAsSelfCheckBuild selfCheck; // the switch is read only in that build
    library.memos = {memo("a", "Summer"), memo("b", "Summer 2")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dataFolder()).removeRecursively();
        Defaults::shared().resetForTests();
        if (c.oldWay)
            Defaults::shared().setLaunchArguments({"vellory", "-devOldFinishUnwired", "YES"});
        AppModel &m = make({}, c.sortSaved ? std::optional<SortState>(sortOf({song("Summer", {"a", "b"})})) : std::nullopt);
        m.setFolder(recordings.path());
        m.setScreen(Screen::songs);
        if (c.how == How::launchLoad)
            QCoro::waitFor(m.loadLibraryAndSongs());
        else
            QCoro::waitFor(m.refreshLibrary(true, c.how == How::dropRefresh, c.how == How::importRefresh));
        // The library has not been read before, so each refresh here becomes a first load. That is
        // what makes it a first run when no sort is saved.
        ASSERT_TRUE(m.libraryLoaded());
        ASSERT_EQ(test::fake(m.listener()).starts.size(), 1) << "the listen starts either way";
        EXPECT_EQ(m.listening().listenerWired(), c.wired);
        // A later read of the same run (a drop after the import) must not wire it after all.
        QCoro::waitFor(m.refreshLibrary(true, true, false));
        EXPECT_EQ(m.listening().listenerWired(), c.wired);
        app.reset();
    }
    QDir(dataFolder()).removeRecursively();
}

TEST_F(RefreshTest, WithoutWaitingARefreshGivesWayToALoad)
{
    AppModel &m = make();
    m.setFolder(recordings.path());
    m.setScreen(Screen::songs);
    // The raised flag stands for a running load that nothing here will end. With false as the
    // first argument the refresh returns at once, empty-handed and without a read.
    m.setIsLoadingSongs(true);
    EXPECT_TRUE(QCoro::waitFor(m.refreshLibrary(false, false, false)).isEmpty());
    EXPECT_EQ(library.reads, 0);
}

TEST_F(RefreshTest, MemosThatAreGoneLeaveThePlayerPanelAndTicks)
{
    library.memos = {memo("a", "Summer"), memo("b", "Rain")};
    AppModel &m = make();
    m.setFolder(recordings.path());
    QCoro::waitFor(m.loadLibraryAndSongs());
    m.setScreen(Screen::songs);
    // Memo b is put in three places at once, the player, the open panel and the ticks, so its
    // going has to be noticed by each of them. The tick on a must stay.
    test::fake(m.player()).currentID() = QStringLiteral("b");
    m.setDetail(Detail::memo("b"));
    m.songs().setSelectedMemoIDs({"a", "b"});
    // One memo goes and one comes in the same read: only c is reported as new, and b is simply
    // missing.
    library.memos = {memo("a", "Summer"), memo("c", "New one")};
    const QStringList fresh = QCoro::waitFor(m.refreshLibrary(false, false, false));
    EXPECT_EQ(fresh, QStringList{"c"});
    EXPECT_FALSE(m.player().currentID().has_value());
    EXPECT_FALSE(m.detail().has_value());
    EXPECT_EQ(m.songs().selectedMemoIDs(), QSet<QString>{"a"});
}

TEST_F(RefreshTest, AFailingReadIsLoggedAtMostOnceAMinute)
{
    library.memos = {memo("a", "Summer")};
    AppModel &m = make();
    m.setFolder(recordings.path());
    QCoro::waitFor(m.loadLibraryAndSongs());
    m.setScreen(Screen::songs);
    library.readError = QStringLiteral("share unmounted");
    // Counts the matching log lines afresh on each call, so one that was held back can be told
    // from one that was written.
    const auto failures = [&] {
        const QStringList lines = log.lines();
        return std::count_if(lines.begin(), lines.end(),
                             [](const QString &l) { return l.contains("Library refresh failed: share unmounted"); });
    };
    QCoro::waitFor(m.refreshLibrary(false, false, false));
    // The second failure comes 30 s after the first, within the minute, so the count stays at 1.
    clock.advance(30'000);
    QCoro::waitFor(m.refreshLibrary(false, false, false));
    EXPECT_EQ(failures(), 1);
    // Off the Songs screen the safety net leaves the library alone while the minute passes.
    m.setScreen(Screen::greeting);
    // 30 s and 31 s make 61 s since the first failure, just past the minute, so the next one is
    // logged again.
    clock.advance(31'000);
    m.setScreen(Screen::songs);
    QCoro::waitFor(m.refreshLibrary(false, false, false));
    EXPECT_EQ(failures(), 2);
    // A refresh whose read failed still has to lower this flag, or the model would look busy for
    // good.
    EXPECT_FALSE(m.refreshing());
}

} // namespace
} // namespace vellory::testing
