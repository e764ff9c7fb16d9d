// The real executable, offscreen, over a library sorted into songs: a start where the recordings
// list can't be copied where the app copies it (no runtime folder, a temporary folder that can't
// be made, and perhaps no cache folder either) leaves every memo in its song and the data folder
// as it was, and the next usual start shows everything as it was.
#include "fixtures/audio_fixtures.h"
#include "fixtures/voice_memos_folder.h"
#include "platform/bookmark.h"
#include "platform/defaults.h"
#include "songs/sort_state.h"
#include "store/json_codec.h"
#include "support/eventually.h"
#include "support/folder_snapshot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <utime.h>

namespace vellory {
namespace {

// Generous: a start on two busy cores. Every wait ends as soon as its line is read.
constexpr int kStartMs = 60'000;

struct Home
{
    QTemporaryDir root;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    Home()
    {
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
            const QString dir = root.filePath(QString::fromLatin1(name).toLower());
            QDir().mkpath(dir);
            env.insert(QString::fromLatin1(name), dir);
        }
        QDir().mkpath(root.filePath("run"));
        QFile::setPermissions(root.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath("run"));
        QDir().mkpath(root.filePath("tmp"));
        env.insert(QStringLiteral("TMPDIR"), root.filePath("tmp"));
        env.insert(QStringLiteral("HOME"), root.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    // Where the app is started from: nothing of its own is ever made there.
    QString workingFolder() const { return root.filePath("started-in"); }
    QString dataFolder() const { return root.filePath("xdg_data_home/Vellory"); }
    QString settingsFile() const { return root.filePath("xdg_config_home/Vellory/Vellory.ini"); }
    QByteArray sortBytes() const
    {
        QFile file(QDir(dataFolder()).filePath("sort.json"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Starts the app, waits until its library is in, runs `whileRunning`, and ends it as the
    // session's end does. What it logged.
    QString startUntilLoaded(const QProcessEnvironment &with, const std::function<void()> &whileRunning = {})
    {
        QProcess app;
        app.setProcessEnvironment(with);
        QDir().mkpath(workingFolder());
        app.setWorkingDirectory(workingFolder());
        app.start(QStringLiteral(VELLORY_EXE), QStringList());
        QString said;
        const bool loaded = app.waitForStarted(10000) && test::eventually([&] {
            said += QString::fromUtf8(app.readAllStandardError());
            return said.contains(QStringLiteral("Songs ok.")) || app.state() == QProcess::NotRunning;
        }, kStartMs);
        EXPECT_TRUE(loaded && app.state() == QProcess::Running) << said.right(4000).toStdString();
        if (whileRunning)
            whileRunning();
        ::kill(pid_t(app.processId()), SIGTERM);
        if (!app.waitForFinished(30000)) {
            app.kill();
            app.waitForFinished();
        }
        said += QString::fromUtf8(app.readAllStandardError());
        return said;
    }
};

// "Songs ok. memos: … songs: …" as the load logs it.
QString songsLine(const QString &said)
{
    for (const QString &line : said.split(QLatin1Char('\n')))
        if (line.contains(QStringLiteral("Songs ok.")))
            return line.mid(line.indexOf(QStringLiteral("Songs ok.")));
    return QString();
}

const QStringList kTitles = {"Porch Light 1", "Porch Light 2", "Harbour 1", "Harbour 2", "Harbour 3", "car park", "Harbour 4"};

// The take numbered `i` (from 0) of the library below, titled kTitles[i], with its row.
fixtures::VoiceMemoRecording takeOf(int i)
{
    fixtures::VoiceMemoRecording take;
    take.fileName = QStringLiteral("2024030%1 0900%1.m4a").arg(i + 1);
    take.title = kTitles[i];
    take.uniqueId = QStringLiteral("LIST-MEMO-%1").arg(i + 1);
    take.seconds = 1;
    take.toneHz = 300 + 50 * i;
    return take;
}

// Two songs of two and three takes, and a loose idea, titles only in the database, sorted as
// a first run left them, in `home` over `folder`.
void makeSortedLibrary(fixtures::VoiceMemosFolder &folder, Home &home, SortState &sort)
{
    for (int i = 0; i < 6; ++i)
        folder.add(takeOf(i));
    ASSERT_TRUE(folder.build()) << folder.error().toStdString();
    {
        Defaults settings(home.settingsFile());
        settings.setValue(QStringLiteral("recordingsFolderBookmark"), Bookmark::create(folder.path())->data());
    }
    sort.rulesVersion = kCurrentRulesVersion;
    Song porch, harbour;
    porch.id = QUuid::createUuid();
    porch.name = QStringLiteral("Porch Light");
    porch.keys = {QStringLiteral("porch")};
    porch.memoIDs = {QStringLiteral("LIST-MEMO-1"), QStringLiteral("LIST-MEMO-2")};
    harbour.id = QUuid::createUuid();
    harbour.name = QStringLiteral("Harbour");
    harbour.keys = {QStringLiteral("harbour")};
    harbour.memoIDs = {QStringLiteral("LIST-MEMO-3"), QStringLiteral("LIST-MEMO-4"), QStringLiteral("LIST-MEMO-5")};
    sort.songs = {porch, harbour};
    sort.looseIDs = {QStringLiteral("LIST-MEMO-6")};
    QDir().mkpath(home.dataFolder());
    QFile sortFile(QDir(home.dataFolder()).filePath("sort.json"));
    ASSERT_TRUE(sortFile.open(QIODevice::WriteOnly));
    sortFile.write(encodeSortFile(sort));
}

// The state files of the data folder that differ from `before` (by bytes and time), and
// those made since; the connections run's evaluation reports ("eval/", written by every run of
// it) are no state of the user's.
QStringList stateFilesChanged(const QMap<QString, QString> &before, const QMap<QString, QString> &after)
{
    QStringList changed;
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (it.key().endsWith(QStringLiteral(".json")) && !it.key().startsWith(QStringLiteral("eval/"))
            && before.value(it.key()) != it.value())
            changed << it.key() + (before.value(it.key()).section(' ', 1) == it.value().section(' ', 1) ? " (same bytes)" : "");
    return changed;
}

// The state files changed or made, less what listening keeps of what it hears (a start's
// listening may go on where the earlier one stopped).
QStringList userStateChanged(const QMap<QString, QString> &before, const QMap<QString, QString> &after)
{
    QStringList changed = stateFilesChanged(before, after);
    for (const char *heard : {"labels.json", "chapters.json", "analysis.json", "stems.json", "melody.json", "chords.json",
                              "lyrics.json", "besttakes.json", "goodbits.json", "junk.json", "features.json", "moments.json",
                              "lengths.json", "styles.json"})
        changed.removeIf([&](const QString &name) { return name.startsWith(QLatin1String(heard)); });
    return changed;
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// The sort as `home` holds it has each song's takes and the loose ideas of `sort`, by their ids.
void expectTheSortOf(const Home &home, const SortState &sort)
{
    const Result<SortState> read = decodeStateJson<SortState>(home.sortBytes());
    ASSERT_TRUE(read);
    ASSERT_EQ(read->songs.size(), sort.songs.size());
    for (qsizetype i = 0; i < sort.songs.size(); ++i)
        EXPECT_EQ(read->songs[i].memoIDs, sort.songs[i].memoIDs) << sort.songs[i].name.toStdString();
    EXPECT_EQ(read->looseIDs, sort.looseIDs);
}

TEST(UnreadableRecordingsList, AStartThatCantCopyTheListKeepsEveryMemoInItsSong)
{
    struct Case
    {
        const char *name;
        // Takes the private copy places away from the start.
        std::function<void(Home &home, QProcessEnvironment &env)> without;
        bool listRead; // the start still reads the recordings list, elsewhere
    };
    // A temporary folder that is a plain file, or that is named and not there; a cache folder
    // that would lie under a plain file.
    const auto plainFile = [](Home &home) {
        QFile plain(home.root.filePath("a-file"));
        EXPECT_TRUE(plain.open(QIODevice::WriteOnly));
        return home.root.filePath("a-file");
    };
    const auto noTemp = [plainFile](Home &home, QProcessEnvironment &env) {
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.insert(QStringLiteral("TMPDIR"), plainFile(home));
    };
    const auto noCache = [plainFile](Home &home, QProcessEnvironment &env) {
        env.insert(QStringLiteral("XDG_CACHE_HOME"), plainFile(home) + QStringLiteral("/cache"));
    };
    const Case cases[] = {
        {"no runtime folder and a temporary folder that can't be made", noTemp, true},
        {"and no cache folder either",
         [=](Home &home, QProcessEnvironment &env) {
             noTemp(home, env);
             noCache(home, env);
         },
         false},
        {"no runtime folder, a temporary folder named and not there, no cache folder",
         [=](Home &home, QProcessEnvironment &env) {
             env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
             env.insert(QStringLiteral("TMPDIR"), home.root.filePath("missing/tmp"));
             noCache(home, env);
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::VoiceMemosFolder folder;
        Home home;
        SortState sort;
        ASSERT_NO_FATAL_FAILURE(makeSortedLibrary(folder, home, sort));
        const Song &porch = sort.songs[0], &harbour = sort.songs[1];
        // A usual start: the library as sorted.
        const QString usual = songsLine(home.startUntilLoaded(home.env));
        ASSERT_TRUE(usual.startsWith(QStringLiteral("Songs ok. memos: 6 titles from database: 6 saved sort loaded: true "
                                                     "new memos: 0 songs: 2 loose: 1")))
            << usual.toStdString();
        const QByteArray sorted = home.sortBytes();
        // Where the list can't be read, nor any earlier read of it is kept (as before this
        // build kept one), the songs' memos are out of sight for the start.
        if (!c.listRead)
            QFile::remove(QDir(home.dataFolder()).filePath("voicememoslist.json"));
        const QMap<QString, QString> before = test::folderSnapshot(home.dataFolder());

        // The start without the usual places to copy the list into.
        QProcessEnvironment env = home.env;
        c.without(home, env);
        const QString said = home.startUntilLoaded(env);
        EXPECT_EQ(home.sortBytes(), sorted) << "sort.json as it was\n" << said.right(4000).toStdString();
        if (c.listRead) {
            EXPECT_EQ(songsLine(said), usual) << said.right(4000).toStdString();
        } else {
            EXPECT_TRUE(said.contains(QStringLiteral("Could not copy CloudRecordings.db: "))) << said.right(4000).toStdString();
            EXPECT_EQ(said.count(QStringLiteral("Voice Memos list not read (")), 1) << "said once";
            EXPECT_FALSE(said.contains(QStringLiteral("new memos: 6"))) << "no memo taken for new";
            // Every state file as it was, by its bytes and its time (what listening of the first
            // start left half written is no state file, and goes).
            const QMap<QString, QString> after = test::folderSnapshot(home.dataFolder());
            int stateFiles = 0;
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                if (it.key().endsWith(QStringLiteral(".json")) && !it.key().startsWith(QStringLiteral("eval/"))) {
                    ++stateFiles;
                    EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString() << " left as it was";
                }
            EXPECT_EQ(stateFilesChanged(before, after), QStringList()) << "nor any made";
            EXPECT_GT(stateFiles, 1);
        }

        EXPECT_EQ(QDir(home.workingFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());

        // The next usual start: every memo in its song, the sort unchanged.
        const QString next = songsLine(home.startUntilLoaded(home.env));
        EXPECT_EQ(next, usual);
        EXPECT_EQ(home.sortBytes(), sorted);
        const Result<SortState> read = decodeStateJson<SortState>(home.sortBytes());
        ASSERT_TRUE(read);
        const SortState &back = *read;
        ASSERT_EQ(back.songs.size(), 2);
        EXPECT_EQ(back.songs[0].memoIDs, porch.memoIDs);
        EXPECT_EQ(back.songs[1].memoIDs, harbour.memoIDs);
        EXPECT_EQ(back.looseIDs, sort.looseIDs);
    }
}

// A start that gets no row from the database (zero length; every open of it failing with an
// input/output error) has every memo in its song from the last good read an earlier start kept,
// and writes no state file of the user's; the next usual start shows everything as it was.
TEST(UnreadableRecordingsList, AStartThatGetsNoRowFromTheDatabaseKeepsEveryMemoInItsSong)
{
    fixtures::VoiceMemosFolder folder;
    Home home;
    SortState sort;
    ASSERT_NO_FATAL_FAILURE(makeSortedLibrary(folder, home, sort));
    const QString usual = songsLine(home.startUntilLoaded(home.env));
    ASSERT_TRUE(usual.startsWith(QStringLiteral("Songs ok. memos: 6 titles from database: 6 saved sort loaded: true "
                                                 "new memos: 0 songs: 2 loose: 1")))
        << usual.toStdString();
    const QByteArray sorted = home.sortBytes();
    const QString db = folder.filePath(QStringLiteral("CloudRecordings.db"));
    QFile whole(db);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray database = whole.readAll();
    whole.close();

    struct Case
    {
        const char *name;
        bool zeroLength;
        const char *failingOpen; // VELLORY_FAILING_OPEN
        bool told;
    };
    const Case cases[] = {
        {"the database zero length", true, nullptr, false},
        {"every open of it an input/output error", false, "CloudRecordings.db:5", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(db);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (!c.zeroLength)
            file.write(database);
        file.close();
        QProcessEnvironment env = home.env;
        if (c.failingOpen) {
            env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VELLORY_FAILING_OPENS));
            env.insert(QStringLiteral("VELLORY_FAILING_OPEN"), QString::fromLatin1(c.failingOpen));
            env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("verify_asan_link_order=0"));
        }
        const QMap<QString, QString> before = test::folderSnapshot(home.dataFolder());
        const QString said = home.startUntilLoaded(env);
        EXPECT_EQ(songsLine(said), usual) << said.right(4000).toStdString();
        EXPECT_EQ(home.sortBytes(), sorted);
        EXPECT_EQ(said.count(QStringLiteral("Voice Memos list not read (")), c.told ? 1 : 0) << said.right(4000).toStdString();
        if (c.told)
            EXPECT_TRUE(said.contains(QStringLiteral("Could not copy CloudRecordings.db: Input/output error")));
        // The memos are in sight from the kept read, so listening the first start left unfinished
        // goes on and keeps what it hears; nothing else of the user's is written.
        QStringList changed = stateFilesChanged(before, test::folderSnapshot(home.dataFolder()));
        for (const char *heard : {"labels.json", "chapters.json", "analysis.json", "stems.json", "melody.json", "chords.json",
                                  "lyrics.json", "besttakes.json", "goodbits.json", "junk.json", "features.json",
                                  "moments.json", "styles.json"})
            changed.removeIf([&](const QString &name) { return name.startsWith(QLatin1String(heard)); });
        EXPECT_EQ(changed, QStringList()) << said.right(4000).toStdString();
    }

    QFile file(db);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(database);
    file.close();
    EXPECT_EQ(songsLine(home.startUntilLoaded(home.env)), usual);
    EXPECT_EQ(home.sortBytes(), sorted);
}

// A start whose database gives no row and that has no last good read of the list to stand for it
// (a home of the version before, which kept none; its kept read spoiled; a database its user may
// not read) keeps every memo in its song, out of sight, writes nothing of the user's and says
// why once; a start over the Recordings folder moved to another path has its last good read
// still. Each road, then a usual start: every memo in its song by its own id.
TEST(UnreadableRecordingsList, AStartWithNoRowAndNoLastGoodReadToStandForItKeepsEveryMemoInItsSong)
{
    struct Road
    {
        const char *name;
        std::function<void(Home &home, const QString &db)> spoil;
        const char *failingOpen;   // VELLORY_FAILING_OPEN
        const char *why;           // the list unread, and why; nothing when the kept read stands
        bool moveFolder = false;
    };
    const auto kept = [](Home &home) { return QDir(home.dataFolder()).filePath("voicememoslist.json"); };
    const Road roads[] = {
        {"a home of the version before, no kept read, the database damaged",
         [&](Home &home, const QString &db) {
             QFile::remove(kept(home));
             fixtures::writeRandomBytes(db, QFileInfo(db).size());
         },
         nullptr, "it is damaged"},
        {"the kept read spoiled, the database zero length",
         [&](Home &home, const QString &db) {
             fixtures::writeRandomBytes(kept(home), 500);
             writeBytes(db, QByteArray());
         },
         nullptr, "it is empty"},
        {"no kept read, the database one its user may not read",
         [&](Home &home, const QString &) { QFile::remove(kept(home)); }, "CloudRecordings.db:13", "Permission denied"},
        {"the Recordings folder moved, the database damaged",
         [&](Home &, const QString &db) { fixtures::writeRandomBytes(db, QFileInfo(db).size()); }, nullptr, nullptr, true},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        fixtures::VoiceMemosFolder folder;
        Home home;
        SortState sort;
        ASSERT_NO_FATAL_FAILURE(makeSortedLibrary(folder, home, sort));
        const QString usual = songsLine(home.startUntilLoaded(home.env));
        ASSERT_TRUE(usual.startsWith(QStringLiteral("Songs ok. memos: 6 titles from database: 6 saved sort loaded: true "
                                                     "new memos: 0 songs: 2 loose: 1")))
            << usual.toStdString();
        const QByteArray sorted = home.sortBytes();
        QString at = folder.path();
        if (road.moveFolder) {
            at = folder.path() + QStringLiteral("-moved");
            ASSERT_TRUE(QDir().rename(folder.path(), at));
            Defaults settings(home.settingsFile());
            settings.setValue(QStringLiteral("recordingsFolderBookmark"), Bookmark::create(at)->data());
        }
        const QString db = QDir(at).filePath(QStringLiteral("CloudRecordings.db"));
        const QByteArray database = bytesOf(db);
        road.spoil(home, db);
        const QMap<QString, QString> before = test::folderSnapshot(home.dataFolder());
        QProcessEnvironment env = home.env;
        if (road.failingOpen) {
            env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VELLORY_FAILING_OPENS));
            env.insert(QStringLiteral("VELLORY_FAILING_OPEN"), QString::fromLatin1(road.failingOpen));
            env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("verify_asan_link_order=0"));
        }
        const QString said = home.startUntilLoaded(env);
        EXPECT_EQ(home.sortBytes(), sorted) << said.right(4000).toStdString();
        EXPECT_TRUE(songsLine(said).contains(QStringLiteral(" new memos: 0 songs: 2 "))) << songsLine(said).toStdString();
        if (road.why) {
            EXPECT_EQ(said.count(QStringLiteral("Voice Memos list not read (")), 1) << said.right(4000).toStdString();
            EXPECT_TRUE(said.contains(QStringLiteral("Voice Memos list not read (%1)").arg(QString::fromLatin1(road.why))))
                << said.right(4000).toStdString();
            EXPECT_TRUE(songsLine(said).startsWith(QStringLiteral("Songs ok. memos: 0 "))) << "every memo out of sight";
        } else {
            EXPECT_EQ(songsLine(said), usual) << said.right(4000).toStdString();
        }
        EXPECT_EQ(userStateChanged(before, test::folderSnapshot(home.dataFolder())), QStringList()) << said.right(4000).toStdString();

        // The database mended, where the folder now is: a usual start.
        ::chmod(QFile::encodeName(db).constData(), 0644);
        writeBytes(db, database);
        EXPECT_EQ(songsLine(home.startUntilLoaded(home.env)), usual);
        EXPECT_EQ(home.sortBytes(), sorted);
        expectTheSortOf(home, sort);
        if (road.moveFolder)
            ASSERT_TRUE(QDir().rename(at, folder.path()));
    }
}

// A recording made while the database gives no row (its last good read standing for it) waits,
// the user's sort as it was; once the database reads, it arrives by its own id.
TEST(UnreadableRecordingsList, ARecordingMadeWhileTheDatabaseGivesNoRowArrivesByItsOwnId)
{
    fixtures::VoiceMemosFolder folder;
    Home home;
    SortState sort;
    ASSERT_NO_FATAL_FAILURE(makeSortedLibrary(folder, home, sort));
    // The same library with a seventh take, as the database lists it once it is made.
    fixtures::VoiceMemosFolder withSeventh;
    for (int i = 0; i < 7; ++i)
        withSeventh.add(takeOf(i));
    ASSERT_TRUE(withSeventh.build()) << withSeventh.error().toStdString();
    const QString seventh = takeOf(6).fileName;
    const QString usual = songsLine(home.startUntilLoaded(home.env));
    ASSERT_TRUE(usual.contains(QStringLiteral("saved sort loaded: true new memos: 0 songs: 2 loose: 1"))) << usual.toStdString();
    const QByteArray sorted = home.sortBytes();

    ASSERT_TRUE(QFile::copy(withSeventh.filePath(seventh), folder.filePath(seventh)));
    // Made an hour ago: no longer being written.
    const qint64 hourAgo = QDateTime::currentSecsSinceEpoch() - 3600;
    const struct utimbuf times{hourAgo, hourAgo};
    ASSERT_EQ(::utime(QFile::encodeName(folder.filePath(seventh)).constData(), &times), 0);
    const QString db = folder.filePath(QStringLiteral("CloudRecordings.db"));
    for (const char *spoiled : {"zero length", "garbage"}) {
        SCOPED_TRACE(spoiled);
        if (QByteArray(spoiled) == "garbage")
            fixtures::writeRandomBytes(db, 8192);
        else
            writeBytes(db, QByteArray());
        const QString said = home.startUntilLoaded(home.env);
        EXPECT_EQ(songsLine(said), usual) << "the new one waits\n" << said.right(4000).toStdString();
        EXPECT_EQ(home.sortBytes(), sorted);
    }

    writeBytes(db, bytesOf(withSeventh.filePath(QStringLiteral("CloudRecordings.db"))));
    const QString said = home.startUntilLoaded(home.env);
    EXPECT_TRUE(songsLine(said).contains(QStringLiteral(" new memos: 1 "))) << songsLine(said).toStdString();
    const Result<SortState> read = decodeStateJson<SortState>(home.sortBytes());
    ASSERT_TRUE(read);
    QStringList ids = read->looseIDs;
    for (const Song &song : read->songs)
        ids += song.memoIDs;
    EXPECT_TRUE(ids.contains(QStringLiteral("LIST-MEMO-7"))) << ids.join(", ").toStdString();
    EXPECT_FALSE(ids.contains(seventh)) << "never by its file name";
}

// A state file another program took away while the app ran is written back as the app holds it
// when the app ends, so the next start opens on the user's songs.
TEST(UnreadableRecordingsList, ASortTakenAwayWhileTheAppRunsIsWrittenBackAtItsEnd)
{
    fixtures::VoiceMemosFolder folder;
    Home home;
    SortState sort;
    ASSERT_NO_FATAL_FAILURE(makeSortedLibrary(folder, home, sort));
    const QString usual = songsLine(home.startUntilLoaded(home.env));
    ASSERT_TRUE(usual.contains(QStringLiteral("saved sort loaded: true new memos: 0 songs: 2 loose: 1"))) << usual.toStdString();
    const QByteArray sorted = home.sortBytes();
    const QString said = home.startUntilLoaded(home.env, [&] {
        ASSERT_TRUE(QFile::remove(QDir(home.dataFolder()).filePath(QStringLiteral("sort.json"))));
    });
    EXPECT_EQ(home.sortBytes(), sorted) << said.right(4000).toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Wrote sort.json back as the app holds it: it was missing")));
    EXPECT_EQ(songsLine(home.startUntilLoaded(home.env)), usual) << "the next start on the Songs page, every song there";
    expectTheSortOf(home, sort);
}

} // namespace
} // namespace vellory
