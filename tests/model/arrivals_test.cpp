// Watching the library while the app runs, and what happens to memos seen for the first time.
#include "model_fixture.h"
#include "model/arrivals/arrivals_model.h"
#include "platform/folder_watcher.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"

#include <QTemporaryDir>
#include <QTest>
#include <qcoro/qcorotask.h>

namespace vellory::testing {
namespace {

using ArrivalsTest = ModelTest;

// Gives the ids n0, n1 and so on in order; a count of 3 gives n0, n1, n2. The test below uses the
// same list for the memos, the loose ideas and the intake, so the three agree and "n0" can stand
// for the whole group.
QStringList numbered(int count)
{
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids.append(QStringLiteral("n%1").arg(i));
    return ids;
}

TEST_F(ArrivalsTest, FewRecordingsAreAnnouncedManyAndImportsAreSortedAtOnce)
{
    // The first four rows sit on both sides of the step from 19 to 20 new recordings, with tidying
    // off and on. The last row shows that an import is sorted as a batch at only 3 memos. With
    // tidying on, 19 memos wait as arrivals, while 20 wait as names.
    struct Case
    {
        const char *name;
        int count;
        bool fromImport;
        bool keepTidy;
        bool batch;
        bool arrived;
        int waitingArrivals;
        int waitingNames;
    };
    const Case cases[] = {
        {"19 new recordings", 19, false, false, false, true, 0, 0},
        {"19, kept tidy: they wait for the listen", 19, false, true, false, true, 19, 0},
        {"20 new recordings", 20, false, false, true, true, 0, 0},
        {"20, kept tidy: they wait for names", 20, false, true, true, true, 0, 20},
        {"3 imported memos", 3, true, false, true, false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Settings and saved files outlive the model, so each pass clears both; otherwise the
        // waiting names of one row would be counted in the next.
        Defaults::shared().resetForTests();
        QDir(dataFolder()).removeRecursively();
        QList<Memo> memos;
        for (const QString &id : numbered(c.count))
            memos.append(memo(id, QStringLiteral("Tune %1").arg(id)));
        AppModel &m = make(memos, sortOf({}, numbered(c.count)));
        // Set after the model is built, so the rows pass only if the setting is read when memos
        // come in.
        Defaults::shared().setValue("keepNewMemosTidy", c.keepTidy);
        // Drops what building the model logged, so the checks below see the intake's lines alone.
        log.clear();
        m.arrivals().takeInNewMemos(numbered(c.count), c.fromImport);
        // A batch of 20 recordings still counts as unseen; only the imported memos do not.
        EXPECT_EQ(m.newMemos().isUnseen("n0"), c.arrived);
        EXPECT_EQ(log.contains(QStringLiteral("New recordings: %1, sort and name %2").arg(c.count).arg(c.keepTidy ? "true" : "false")),
                  !c.batch);
        const QStringList lines = log.lines();
        EXPECT_EQ(std::any_of(lines.begin(), lines.end(), [](const QString &l) { return l.startsWith("Batch: "); }),
                  c.batch);
        EXPECT_EQ(m.arrivals().arrivals().size(), c.waitingArrivals);
        EXPECT_EQ(m.pendingAutoNames().size(), c.waitingNames);
        // The waiting names are held by the model and in the settings, and both must have the same
        // number.
        EXPECT_EQ(Defaults::shared().value("waitingAutoNames").toStringList().size(), c.waitingNames);
        // The model goes before the next pass resets the settings and deletes the data folder
        // under it.
        app.reset();
    }
}

TEST_F(ArrivalsTest, ThePreviewListsArrivalsWithoutRepeats)
{
    AppModel &m = make({memo("a", "Summer"), memo("b", "Summer 2"), memo("c", "Other")},
                       sortOf({song("Summer", {"a"})}, {"b", "c"}));
    m.arrivals().setNewMemosPreview(true);
    m.arrivals().takeInNewMemos({"b"}, false);
    // "b" comes in a second time together with "c": the list keeps the first "b" and adds only
    // "c".
    m.arrivals().takeInNewMemos({"b", "c"}, false);
    EXPECT_EQ(m.arrivals().newMemoIDs(), (QStringList{"b", "c"}));
    EXPECT_TRUE(m.arrivals().showingNewMemos());
    // The 2 is the size of the whole list after the second intake. The number of matches is read
    // from the model, so the check ties the log line to that list without fixing its length.
    EXPECT_TRUE(log.contains(QStringLiteral("New memos: 2 matching a song: %1").arg(m.arrivals().newMemoMatches().size())));

    m.arrivals().closeNewMemos(true); // the preview moves nothing
    // "Summer 2" resembles the song Summer, yet it is still loose after the close.
    EXPECT_EQ(m.songs().state().looseIDs, (QStringList{"b", "c"}));
    EXPECT_TRUE(m.arrivals().newMemoIDs().isEmpty());
    EXPECT_FALSE(m.arrivals().showingNewMemos());
    EXPECT_FALSE(m.arrivals().newMemosPreview());
}

TEST_F(ArrivalsTest, MarkingSeenWritesOnlyWhenSomethingWasUnseen)
{
    AppModel &m = make();
    m.newMemos().markArrived({"a", "b"}, clock.now());
    // With the file gone, its presence later can only come from a write by markSeen.
    QFile::remove(stateFileLocation("newmemos.json"));
    // "x" never arrived, so the unseen list does not change and nothing is written.
    m.newMemos().markSeen({"x"});
    EXPECT_FALSE(dataExists("newmemos.json"));
    // One id that really was unseen is enough for a write, even beside an unknown one; "b" must
    // stay unseen.
    m.newMemos().markSeen({"a", "x"});
    EXPECT_TRUE(dataExists("newmemos.json"));
    EXPECT_EQ(m.newMemos().file().unseen, QStringList{"b"});
}

TEST_F(ArrivalsTest, WatchingStartsOnceAndTheSafetyNetRefreshesOnChange)
{
    QTemporaryDir recordings;
    int signatures = 0;
    QString signature = "one";
    AppServices services = library.services();
    // Counts the checks and returns whatever `signature` holds at that moment, so the test can
    // pretend the folder changed without touching a file.
    services.folderSignature = [&](const QStringList &) {
        ++signatures;
        return signature;
    };
    library.memos = {memo("a", "A")};
    // Built directly because the changed services have to go in through the constructor.
    app = std::make_unique<AppModel>(clock, Defaults::shared(), services, std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
    AppModel &m = *app;
    m.setFolder(recordings.path());
    QCoro::waitFor(m.loadLibraryAndSongs()); // a first run: watching starts with the load
    ASSERT_TRUE(m.libraryWatched());
    ASSERT_NE(m.arrivals().libraryWatcher(), nullptr);
    const FolderWatcher *watcher = m.arrivals().libraryWatcher();
    // Asking again for the same folder must keep the watcher already running, hence the pointer
    // comparison.
    m.arrivals().watchLibrary(recordings.path());
    EXPECT_EQ(m.arrivals().libraryWatcher(), watcher);
    EXPECT_TRUE(m.arrivals().safetyNetRunning());
    m.setScreen(Screen::songs);

    // The load has read the library already, so later reads are counted from here.
    const int readsBefore = library.reads;
    // One minute on the manual clock brings one signature check. The read that may follow ends
    // through the event loop, so the checks wait for it.
    clock.advance(60'000);
    QTRY_COMPARE(signatures, 1);
    QTRY_COMPARE(library.reads, readsBefore + 1); // a first signature differs from none
    clock.advance(60'000);
    // Waiting for the second check to have run is what gives the next line its meaning: the folder
    // was looked at and still not read.
    QTRY_COMPARE(signatures, 2);
    EXPECT_EQ(library.reads, readsBefore + 1); // nothing changed: no read
    signature = "two";
    clock.advance(60'000);
    QTRY_COMPARE(library.reads, readsBefore + 2);
}

TEST_F(ArrivalsTest, TheAppComingToTheFrontReadsTheLibraryAgain)
{
    QTemporaryDir recordings;
    library.memos = {memo("a", "A")};
    AppModel &m = make({}, sortOf({}, {"a"}));
    m.setFolder(recordings.path());
    QCoro::waitFor(m.loadLibraryAndSongs());
    const int reads = library.reads;
    // Emits Qt's own signal by name, as if the desktop had brought the app to the front.
    QMetaObject::invokeMethod(qApp, "applicationStateChanged", Q_ARG(Qt::ApplicationState, Qt::ApplicationActive));
    QTRY_COMPARE(library.reads, reads + 1);
}

// A library copied in moments before the first build: its damaged files, which no length can
// be measured for, are held back by the first read as maybe still being written. When a later
// read takes them in they are the first build's memos: never announced, never "new". A file
// that first shows up after that read is a new recording.
TEST_F(ArrivalsTest, FilesTheFirstBuildHeldBackComeInAsItsOwnNotAsNewRecordings)
{
    struct Case
    {
        const char *name;
        QStringList heldAtFirst;
        bool announced;
    };
    const Case cases[] = {
        {"held back by the first build's read", {"Broken take.m4a"}, false},
        {"not in the folder at the first build", {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Defaults::shared().resetForTests();
        QDir(dataFolder()).removeRecursively();
        QTemporaryDir recordings;
        Memo whole = memo("whole", "Idea");
        whole.url = recordings.filePath("Idea.m4a");
        // The database claims a length for it; the file does not open.
        Memo broken = memo("broken", "Broken take", 1, 21.0);
        broken.url = recordings.filePath("Broken take.m4a");
        int reads = 0;
        AppServices services = library.services();
        // The two cases differ only in the first answer, which lists the damaged file as unsettled
        // or does not mention it. From the second call on, both return the memo itself.
        services.readLibrary = [&](const QString &, const QSet<QString> &) -> Result<MemoLibrary::LoadResult> {
            MemoLibrary::LoadResult r;
            r.memos = {whole};
            if (reads++ == 0)
                r.unsettled = c.heldAtFirst;
            else
                r.memos.append(broken);
            return r;
        };
        app = std::make_unique<AppModel>(clock, Defaults::shared(), services, std::make_unique<test::FakeListener>(),
                                         std::make_unique<test::FakePlayer>(), AppStores::process());
        AppModel &m = *app;
        m.setFolder(recordings.path());
        QCoro::waitFor(m.loadLibraryAndSongs()); // the first build's read
        log.clear();
        const QStringList fresh = QCoro::waitFor(m.refreshLibrary(true, false, false));
        EXPECT_EQ(fresh, QStringList{"broken"}) << "taken in either way";
        EXPECT_TRUE(m.songs().memos().contains("broken"));
        EXPECT_EQ(m.newMemos().isUnseen("broken"), c.announced);
        EXPECT_EQ(m.newMemos().hasArrival("broken"), c.announced);
        // The line ends in "false" because the settings were reset and tidying was not turned on.
        EXPECT_EQ(log.contains(QStringLiteral("New recordings: 1, sort and name false")), c.announced);
        app.reset();
    }
}

TEST(FolderWatcherTest, WritesAnywhereInTheTreeAreReportedAndSettled)
{
    QTemporaryDir root;
    ManualClock clock;
    int calls = 0;
    auto watcher = FolderWatcher::start(root.path(), [&] { ++calls; }, 2000, clock);
    ASSERT_NE(watcher, nullptr);
    ASSERT_TRUE(QDir(root.path()).mkdir("Later"));
    // The root is one folder and "Later" the second. The test waits here because a file written
    // before the new folder is watched could go unnoticed.
    QTRY_COMPARE(watcher->watchedFolders(), 2); // a folder made later is watched too
    QFile file(root.filePath("Later/Take.m4a"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    // The write is noticed through the event loop. The clock may move only once the settling timer
    // is pending, or the advance would pass before it starts.
    QTRY_VERIFY(clock.pendingCount() > 0);
    EXPECT_EQ(calls, 0); // waits for the burst to settle
    clock.advance(2000);
    // Creating, writing and closing the file end in a single call.
    EXPECT_EQ(calls, 1);

    // A folder that does not exist gives null, so a caller has to check the result.
    EXPECT_EQ(FolderWatcher::start(root.filePath("missing"), [] {}, 0, clock), nullptr);
}

} // namespace
} // namespace vellory::testing
