// The library read where the Voice Memos list can't be copied anywhere private: the real reader
// over a real folder, at launch and at later reads of a running app. The songs keep their memos,
// nothing is known by its file name, the user is told once, and the next read that reaches the
// list shows everything as it was.
#include "fixtures/audio_fixtures.h"
#include "fixtures/voice_memos_folder.h"
#include "library/memo_library.h"
#include "library/recordings_database.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/connections/connections_model.h"
#include "model/finish/finish_model.h"
#include "model/relations/relations_model.h"
#include "model/songspage/songs_page_model.h"
#include "model_fixture.h"
#include "support/copy_places.h"
#include "support/eventually.h"
#include "support/folder_snapshot.h"
#include "support/reads_as_owner.h"

#include <QFile>
#include <cerrno>
#include <functional>
#include <qcoro/qcorotask.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <utime.h>

namespace vellory::testing {
namespace {

const QString kTold = QStringLiteral("I couldn't read the Voice Memos list: ");

class RecordingsListUnread : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // No last good read of an earlier test's folder, whose inode this one's may have.
        MemoLibrary::forgetLastGoodReadsForTesting();
        QFile::remove(stateFileLocation(QStringLiteral("voicememoslist.json")));
        const QStringList titles = {"Summer verse", "Summer chorus", "Rain"};
        for (int i = 0; i < titles.size(); ++i) {
            fixtures::VoiceMemoRecording take;
            take.fileName = QStringLiteral("2024030%1 090000.wav").arg(i + 1);
            take.title = titles[i];
            take.uniqueId = QStringLiteral("UID-%1").arg(i + 1);
            take.seconds = 0.25;
            folder.add(take);
        }
        ASSERT_TRUE(folder.build()) << folder.error().toStdString();
    }

    AppModel &makeOverTheFolder(bool writeSort = true)
    {
        if (writeSort)
            writeState(QStringLiteral("sort.json"), saved);
        AppServices services = library.services();
        services.readLibrary = [](const QString &at, const QSet<QString> &known) { return MemoLibrary::load(at, known); };
        app = std::make_unique<AppModel>(clock, Defaults::shared(), services, std::make_unique<test::FakeListener>(),
                                         std::make_unique<test::FakePlayer>(), AppStores::process());
        app->setFolder(folder.path());
        return *app;
    }

    // A new recording with its row, as Voice Memos adds one: its file an hour old.
    void record(const QString &fileName, const QString &uniqueID, const QString &title)
    {
        ASSERT_TRUE(QFile::copy(folder.filePath(QStringLiteral("20240301 090000.wav")), folder.filePath(fileName)));
        const qint64 hourAgo = clock.now().toSecsSinceEpoch() - 3600;
        const struct utimbuf times{hourAgo, hourAgo};
        ASSERT_EQ(::utime(QFile::encodeName(folder.filePath(fileName)).constData(), &times), 0);
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(folder.filePath("CloudRecordings.db")).constData(), &db), SQLITE_OK);
        const QByteArray sql = QStringLiteral("INSERT INTO ZCLOUDRECORDING (ZPATH, ZUNIQUEID, ZCUSTOMLABEL, ZDATE) "
                                              "VALUES ('%1', '%2', '%3', 760000000);")
                                   .arg(fileName, uniqueID, title)
                                   .toUtf8();
        EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    // The sort file as it stands: a save puts a new file in its place.
    static std::pair<dev_t, ino_t> sortFileIdentity()
    {
        struct stat st;
        if (::stat(QFile::encodeName(stateFileLocation(QStringLiteral("sort.json"))).constData(), &st) != 0)
            return {};
        return {st.st_dev, st.st_ino};
    }
    QStringList told() const { return app->cornerCards().toastHistory().filter(kTold); }
    QStringList heldIDs() const
    {
        QStringList ids = app->songs().memos().keys();
        ids.sort();
        return ids;
    }

    fixtures::VoiceMemosFolder folder;
    const SortState saved = sortOf({song("Summer", {"UID-1", "UID-2"})}, {"UID-3"});
};

TEST_F(RecordingsListUnread, ALaunchAndTheReadsAfterKeepTheSongsUntilTheListReads)
{
    AppModel &m = makeOverTheFolder();
    const QByteArray sortBytes = readData(QStringLiteral("sort.json"));
    const auto sortFile = sortFileIdentity();
    {
        test::WithoutCopyPlaces without(true);
        QCoro::waitFor(m.loadLibraryAndSongs());
        EXPECT_EQ(m.screen(), Screen::songs);
        EXPECT_EQ(m.songs().state(), saved);
        EXPECT_EQ(heldIDs(), QStringList()) << "no memo known by its file name";
        // The song's card says why its memos aren't shown, not that there are none.
        EXPECT_EQ(m.songsPage().songCountLine(saved.songs[0].id, [](const QDateTime &, const QDateTime &) { return QString(); }),
                  QStringLiteral("Couldn't read the Voice Memos list"));
        // As the song's card works it out meanwhile.
        EXPECT_TRUE(m.finish().finishProgress(saved.songs[0].id).partsFound.isEmpty());
        EXPECT_EQ(readData(QStringLiteral("sort.json")), sortBytes);
        EXPECT_EQ(sortFileIdentity(), sortFile) << "nothing saved over the sort";
        ASSERT_EQ(told().size(), 1);

        // A re-scan while the list still can't be read: as it was, and not told again.
        QCoro::waitFor(m.refreshLibrary(true, false, false));
        EXPECT_EQ(m.songs().state(), saved);
        EXPECT_EQ(heldIDs(), QStringList());
        EXPECT_EQ(sortFileIdentity(), sortFile);
        EXPECT_EQ(told().size(), 1);

        // Sorting again from scratch would leave every memo out of sight out of the sort: held back, and said why.
        m.sortAgainFromScratch();
        EXPECT_EQ(m.songs().state(), saved);
        EXPECT_EQ(sortFileIdentity(), sortFile);
        EXPECT_EQ(told().size(), 2);

        // A minute on, the folder unchanged: read again, and still nothing of file names.
        const int reads = m.libraryReads();
        clock.advance(60'000);
        ASSERT_TRUE(test::eventually([&] { return m.libraryReads() > reads; }, 20000));
        for (int step = 0; step < 40; ++step) {
            clock.advance(50);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(heldIDs(), QStringList());
        EXPECT_EQ(sortFileIdentity(), sortFile);
    }

    // The list reads again, nothing in the folder changed: the read tried again in a while
    // shows every memo in its place.
    clock.advance(60'000);
    ASSERT_TRUE(test::eventually([&] { return heldIDs().size() == 3; }, 20000)) << heldIDs().join(",").toStdString();
    EXPECT_EQ(heldIDs(), (QStringList{"UID-1", "UID-2", "UID-3"}));
    EXPECT_EQ(m.songs().state().songs, saved.songs);
    EXPECT_EQ(m.songs().state().looseIDs, saved.looseIDs);
    EXPECT_EQ(told().size(), 2);
    // Every view reads the memos back as a usual start would: the song has the parts its takes are.
    const FinishLine::Progress progress = m.finish().finishProgress(saved.songs[0].id);
    EXPECT_TRUE(progress.partsFound.contains(QStringLiteral("Verse")) && progress.partsFound.contains(QStringLiteral("Chorus")))
        << progress.needsText().toStdString();
    EXPECT_FALSE(m.songs().hasMemosOutOfSight(saved.songs[0].id));
    EXPECT_EQ(m.songsPage().songCountLine(saved.songs[0].id, [](const QDateTime &, const QDateTime &) { return QString(); })
                  .left(7),
              QStringLiteral("2 memos"));

    // Later, in the running app, a recording made while the list can't be read waits for it,
    // and comes in by its own id once it reads.
    record(QStringLiteral("20240304 090000.wav"), QStringLiteral("UID-4"), QStringLiteral("Summer 3"));
    {
        test::WithoutCopyPlaces without(true);
        QCoro::waitFor(m.refreshLibrary(true, false, false));
        EXPECT_EQ(heldIDs(), (QStringList{"UID-1", "UID-2", "UID-3"})) << "the new one waits";
        EXPECT_EQ(m.songs().state().songs, saved.songs);
        EXPECT_EQ(told().size(), 3) << "told again: the list had read since";
    }
    QCoro::waitFor(m.refreshLibrary(true, false, false));
    EXPECT_EQ(heldIDs(), (QStringList{"UID-1", "UID-2", "UID-3", "UID-4"}));
    EXPECT_FALSE(m.songs().memos().contains(QStringLiteral("20240304 090000.wav")));
}

TEST_F(RecordingsListUnread, AFirstRunWaitsForTheListKeepingTheFolder)
{
    AppModel &m = makeOverTheFolder();
    QFile::remove(stateFileLocation(QStringLiteral("sort.json")));
    {
        test::WithoutCopyPlaces without(true);
        QCoro::waitFor(m.loadLibraryAndSongs());
    }
    EXPECT_EQ(m.screen(), Screen::welcome);
    ASSERT_TRUE(m.message());
    EXPECT_TRUE(m.message()->startsWith(kTold)) << m.message()->toStdString();
    EXPECT_EQ(m.folder(), folder.path());
    EXPECT_FALSE(dataExists(QStringLiteral("sort.json"))) << "no first sort of file names";
    EXPECT_EQ(heldIDs(), QStringList());
}

// A launch, as a new process, that gets no row from the folder's database (damaged, or every
// open of it failing for a passing cause) has every memo in its song by its own id, from the last
// good read an earlier run kept; and the next usual launch shows everything as it was.
TEST_F(RecordingsListUnread, ALaunchThatGetsNoRowFromTheDatabaseHasEveryMemoByItsOwnId)
{
    QCoro::waitFor(makeOverTheFolder().loadLibraryAndSongs());
    ASSERT_EQ(heldIDs(), (QStringList{"UID-1", "UID-2", "UID-3"}));
    const QByteArray sortBytes = readData(QStringLiteral("sort.json"));
    const QByteArray database = readData(folder.filePath("CloudRecordings.db"));
    const QString db = folder.filePath("CloudRecordings.db");
    struct Case
    {
        const char *name;
        std::function<void()> spoil;
        int failing; // every open of the database fails so
        bool told;
    };
    const Case cases[] = {
        {"the database zero length", [&] { QFile(db).open(QIODevice::WriteOnly | QIODevice::Truncate); }, 0, false},
        {"every open of it an input/output error", {}, EIO, true},
        {"a usual launch", {}, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MemoLibrary::forgetLastGoodReadsForTesting();
        if (c.spoil)
            c.spoil();
        AppModel &m = makeOverTheFolder(false);
        const auto sortFile = sortFileIdentity();
        {
            std::optional<FailingReads> failing;
            if (c.failing)
                failing.emplace(c.failing, "CloudRecordings.db");
            QCoro::waitFor(m.loadLibraryAndSongs());
        }
        EXPECT_EQ(m.screen(), Screen::songs);
        EXPECT_EQ(heldIDs(), (QStringList{"UID-1", "UID-2", "UID-3"})) << "no memo known by its file name";
        EXPECT_EQ(m.songs().state().songs, saved.songs);
        EXPECT_EQ(m.songs().state().looseIDs, saved.looseIDs);
        EXPECT_EQ(readData(QStringLiteral("sort.json")), sortBytes);
        if (c.told)
            EXPECT_EQ(sortFileIdentity(), sortFile) << "nothing saved over the sort while the list is held";
        EXPECT_EQ(told(), c.told ? QStringList{kTold + QStringLiteral("input/output error.")} : QStringList());
        QFile back(db);
        ASSERT_TRUE(back.open(QIODevice::WriteOnly | QIODevice::Truncate));
        back.write(database);
    }
}

// A launch that gets no row from the database with no last good read to stand for it (a home of
// the version before, or its kept read spoiled), over a sort of the list's own ids: the list is
// unread, not new memos. The songs keep every memo out of sight, nothing is saved over, the user
// is told once why, and the list is read again each minute until every memo is back by its id.
TEST_F(RecordingsListUnread, ALaunchThatGetsNoRowWithNoLastGoodReadKeepsTheSongsUntilTheListReads)
{
    const QString db = folder.filePath("CloudRecordings.db");
    const QByteArray database = readData(db);
    const QString kept = stateFileLocation(QStringLiteral("voicememoslist.json"));
    struct Case
    {
        const char *name;
        std::function<void()> spoil;
        bool asOwner; // the database's own rights hold for this process
        const char *told;
    };
    const Case cases[] = {
        {"no kept read, the database damaged",
         [&] { fixtures::writeRandomBytes(db, database.size()); }, false,
         "I couldn't read the Voice Memos list: it is damaged."},
        {"the kept read spoiled, the database one its user may not read",
         [&] {
             fixtures::writeRandomBytes(kept, 300);
             ::chmod(QFile::encodeName(db).constData(), 0);
         },
         true, "I couldn't read the Voice Memos list: permission denied."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MemoLibrary::forgetLastGoodReadsForTesting();
        QFile::remove(kept);
        c.spoil();
        AppModel &m = makeOverTheFolder();
        const QByteArray sortBytes = readData(QStringLiteral("sort.json"));
        const auto sortFile = sortFileIdentity();
        {
            std::optional<ReadsAsOwner> asOwner;
            if (c.asOwner)
                asOwner.emplace();
            QCoro::waitFor(m.loadLibraryAndSongs());
            EXPECT_EQ(m.screen(), Screen::songs);
            EXPECT_EQ(m.songs().state(), saved);
            EXPECT_EQ(heldIDs(), QStringList()) << "no memo known by its file name";
            EXPECT_TRUE(m.songs().hasMemosOutOfSight(saved.songs[0].id));
            EXPECT_EQ(told(), QStringList{QString::fromUtf8(c.told)});
            // A minute on, read again: still unread, not told again, nothing saved.
            const int reads = m.libraryReads();
            clock.advance(60'000);
            ASSERT_TRUE(test::eventually([&] { return m.libraryReads() > reads; }, 20000));
            EXPECT_EQ(heldIDs(), QStringList());
            EXPECT_EQ(told().size(), 1);
            EXPECT_EQ(readData(QStringLiteral("sort.json")), sortBytes);
            EXPECT_EQ(sortFileIdentity(), sortFile) << "nothing saved over the sort";
        }
        // The database mended: the next minute's read has every memo in its place by its own id.
        // The minute's other reads (the folder's safety net) may still be reading the damaged
        // list: they end first, and such a read leaves the retry for the minute after it.
        ASSERT_TRUE(test::eventually([&] { return !m.refreshing(); }, 20000));
        ::chmod(QFile::encodeName(db).constData(), 0644);
        QFile back(db);
        ASSERT_TRUE(back.open(QIODevice::WriteOnly | QIODevice::Truncate));
        back.write(database);
        back.close();
        for (int minute = 0; minute < 2 && heldIDs().size() != 3; ++minute) {
            clock.advance(60'000);
            test::eventually([&] { return heldIDs().size() == 3; }, 20000);
        }
        ASSERT_EQ(heldIDs().size(), 3) << heldIDs().join(",").toStdString();
        EXPECT_EQ(heldIDs(), (QStringList{"UID-1", "UID-2", "UID-3"}));
        EXPECT_EQ(m.songs().state().songs, saved.songs);
        EXPECT_EQ(m.songs().state().looseIDs, saved.looseIDs);
        EXPECT_EQ(told().size(), 1);
    }
}

// While the list can't be read, the new-memo marks of memos out of sight stay for when they are
// read again, and nothing of the user's is written.
TEST_F(RecordingsListUnread, ALaunchThatCantReadTheListKeepsTheMarksOfMemosOutOfSightAndWritesNothing)
{
    // Rain was first known by its file name, so it is in sight without the list; Summer's takes are not.
    const SortState byName = sortOf({song("Summer", {"UID-1", "UID-2"})}, {"20240303 090000.wav"});
    writeState(QStringLiteral("sort.json"), byName);
    ConnectionsFile connections;
    connections.settled = QStringList{"20240303 090000.wav", "UID-1", "UID-2"};
    Connection takes;
    takes.kind = Connection::memoToMemo;
    takes.memoA = QStringLiteral("UID-1");
    takes.memoB = QStringLiteral("UID-2");
    takes.id = Connection::makeID(takes.kind, takes.memoA, takes.memoB);
    takes.score = 0.9;
    connections.connections = {takes};
    writeState(QStringLiteral("connections.json"), connections);
    AppModel &m = makeOverTheFolder(false);
    m.newMemos().markArrived({QStringLiteral("UID-1"), QStringLiteral("20240303 090000.wav")}, clock.now());
    MemoLibrary::forgetLastGoodReadsForTesting();
    QFile::remove(stateFileLocation(QStringLiteral("voicememoslist.json")));
    const QMap<QString, QString> before = test::folderSnapshot(QFileInfo(stateFileLocation(QStringLiteral("sort.json"))).path());
    {
        test::WithoutCopyPlaces without(true);
        QCoro::waitFor(m.loadLibraryAndSongs());
    }
    ASSERT_EQ(heldIDs(), QStringList{"20240303 090000.wav"});
    ASSERT_EQ(told().size(), 1);
    // The listening's end settles the connections of the memos it heard: not of those in sight alone.
    m.relations().connections().markConnectionsSettled();
    EXPECT_EQ(m.relations().connectionsFile().settled, connections.settled);
    // A connections check finds nothing among the memos in sight: the found ones stay.
    QCoro::waitFor(m.relations().connections().checkConnections());
    ASSERT_EQ(m.relations().connectionsFile().connections.size(), 1);
    EXPECT_EQ(m.relations().connectionsFile().connections.front().id, takes.id);
    EXPECT_TRUE(m.newMemos().hasArrival(QStringLiteral("UID-1"))) << "the mark of a memo out of sight stays";
    EXPECT_TRUE(m.newMemos().isUnseen(QStringLiteral("UID-1")));
    const QMap<QString, QString> after = test::folderSnapshot(QFileInfo(stateFileLocation(QStringLiteral("sort.json"))).path());
    // The lengths measured and the connections run's evaluation reports are the app's own, no
    // state of the user's.
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (it.key() != QStringLiteral("lengths.json") && it.key() != QStringLiteral("eval")
            && !it.key().startsWith(QStringLiteral("eval/")))
            EXPECT_EQ(before.value(it.key()), it.value()) << it.key().toStdString() << " as it was";
}

} // namespace
} // namespace vellory::testing
