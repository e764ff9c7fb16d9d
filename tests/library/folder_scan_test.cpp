#include "library/folder_scan.h"

#include "fixtures/audio_fixtures.h"
#include "library_test_support.h"
#include "platform/logger.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace vellory {
namespace {

void touch(const QString &path, const QByteArray &bytes = "x")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(FolderScanTest, TalliesEveryEntryAndKeepsAudioFilesAndDatabases)
{
    const QString folder = fixtures::freshFolder();
    touch(folder + "/Take.M4A", "12345");
    touch(folder + "/notes.txt");
    touch(folder + "/CloudRecordings.db");
    touch(folder + "/CloudRecordings.db-wal");
    touch(folder + "/Backup.SQLITE");
    touch(folder + "/.DS_Store");
    touch(folder + "/.hidden.m4a");
    touch(folder + "/README");
    touch(folder + "/odd.");
    QDir().mkpath(folder + "/Old");
    QDir().mkpath(folder + "/x.m4a");
    touch(folder + "/Old/inside.m4a");

    const auto scan = FolderScan::read(folder);
    ASSERT_TRUE(scan) << scan.error().toStdString();
    const QMap<QString, int> all = {{"m4a", 2}, {"txt", 1}, {"db", 1}, {"db-wal", 1}, {"sqlite", 1},
                                    {"(no extension)", 3}, {"(no extension) (folder)", 1}, {"m4a (folder)", 1}};
    EXPECT_EQ(scan->allExtensions, all);
    EXPECT_EQ(scan->audioExtensions, (QMap<QString, int>{{"m4a", 2}}));
    QStringList databases = scan->databaseNames;
    databases.sort();
    EXPECT_EQ(databases, (QStringList{"Backup.SQLITE", "CloudRecordings.db"}));

    QStringList audio;
    for (const auto &file : scan->audioFiles)
        audio << QFileInfo(file.url).fileName();
    audio.sort();
    EXPECT_EQ(audio, (QStringList{".hidden.m4a", "Take.M4A"})) << "nothing from inside subfolders";
    for (const auto &file : scan->audioFiles)
        if (file.url.endsWith("Take.M4A")) {
            EXPECT_EQ(file.url, folder + "/Take.M4A");
            EXPECT_EQ(file.size, 5);
            EXPECT_EQ(file.modified, QFileInfo(file.url).lastModified().toUTC());
            EXPECT_TRUE(file.fileDate.isValid());
        }
}

// A recording's own date: the file's birth, unless its sound was last written before that, as
// in a copy that kept its time (copied in from a phone or a backup); the recording was made
// by then.
TEST(FolderScanTest, ARecordingIsDatedNoLaterThanItsSoundWasWritten)
{
    const QString folder = fixtures::freshFolder();
    const struct
    {
        const char *name;
        int writtenDaysAgo; // 0: written here just now
    } cases[] = {
        {"Written here.m4a", 0},
        {"Copied in.m4a", 30},
    };
    for (const auto &c : cases) {
        touch(folder + "/" + c.name);
        if (c.writtenDaysAgo > 0) {
            QFile file(folder + "/" + c.name);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addDays(-c.writtenDaysAgo),
                                         QFileDevice::FileModificationTime));
        }
    }
    const auto scan = FolderScan::read(folder);
    ASSERT_TRUE(scan);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QFileInfo info(folder + "/" + c.name);
        const auto file = std::find_if(scan->audioFiles.cbegin(), scan->audioFiles.cend(),
                                       [&](const auto &f) { return f.url == info.filePath(); });
        ASSERT_NE(file, scan->audioFiles.cend());
        // Written here, it is dated by its birth; copied in, by when its sound was written.
        const QDateTime expected = c.writtenDaysAgo == 0 && info.birthTime().isValid() ? info.birthTime() : info.lastModified();
        EXPECT_EQ(file->fileDate.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
    }
}

// A link in the Recordings folder is a recording unless it leads to a file the folder holds
// already (that file again), to a folder or round a loop: one that leads nowhere is a
// recording away for now (a drive not mounted), which can't be played and is dated by the
// link itself. A linked recording shows its own dates and size.
TEST(FolderScanTest, ALinkIsARecordingUnlessItLeadsToAFileTheFolderHolds)
{
    const QString folder = fixtures::freshFolder();
    const QString outside = fixtures::freshFolder();
    touch(folder + "/Harbour.m4a", "12345");
    touch(outside + "/Far.m4a", "1234567");
    QDir().mkpath(outside + "/Old.m4a");
    const struct
    {
        const char *name;
        QString linkTo;
        bool recording;
    } cases[] = {
        {"Gone.m4a", folder + "/nowhere.m4a", true},   // away: a memo that can't be played
        {"Gone 2.m4a", outside + "/nowhere.m4a", true},
        {"Harbour again.m4a", folder + "/Harbour.m4a", false},
        {"Harbour once more.m4a", "Harbour.m4a", false}, // relative, inside
        {"Far.m4a", outside + "/Far.m4a", true},
        {"Old.m4a", outside + "/Old.m4a", false},          // a folder, tallied as one
        {"Gone.db", folder + "/nowhere.db", false},
        {"loop.m4a", "loop.m4a", false}, // the report's case: a link to itself
        {"Ping.m4a", "Pong.m4a", false},   // a chain back to itself
        {"Pong.m4a", "Ping.m4a", false},
        {"Into the loop.m4a", folder + "/loop.m4a", false},
    };
    for (const auto &c : cases)
        ASSERT_TRUE(QFile::link(c.linkTo, folder + "/" + c.name)) << c.name;

    const auto scan = FolderScan::read(folder);
    ASSERT_TRUE(scan);
    QStringList audio;
    for (const auto &file : scan->audioFiles)
        audio << QFileInfo(file.url).fileName();
    for (const auto &c : cases)
        EXPECT_EQ(audio.contains(c.name), c.recording) << c.name;
    EXPECT_TRUE(audio.contains("Harbour.m4a"));
    EXPECT_EQ(audio.size(), 4);
    EXPECT_EQ(scan->audioExtensions, (QMap<QString, int>{{"m4a", 4}}));
    EXPECT_EQ(scan->databaseNames, QStringList()) << "a database that leads nowhere is missing";
    EXPECT_EQ(scan->allExtensions, (QMap<QString, int>{{"m4a", 10}, {"m4a (folder)", 1}, {"db", 1}})) << "every entry is tallied";
    for (const auto &file : scan->audioFiles) {
        if (file.url.endsWith("/Far.m4a")) {
            EXPECT_EQ(file.size, 7);
            EXPECT_EQ(file.modified, QFileInfo(outside + "/Far.m4a").lastModified().toUTC());
        }
        if (file.url.endsWith("/Gone.m4a")) {
            EXPECT_EQ(file.size, 0);
            struct stat link;
            ASSERT_EQ(::lstat(QFile::encodeName(folder + "/Gone.m4a").constData(), &link), 0);
            EXPECT_EQ(file.modified.toMSecsSinceEpoch(), qint64(link.st_mtim.tv_sec) * 1000 + link.st_mtim.tv_nsec / 1000000)
                << "the link's own date";
            EXPECT_NE(file.fileDate, distantPast());
        }
    }
    EXPECT_EQ(distantPast().toString(Qt::ISODate), "0001-01-01T00:00:00Z");
}

// Only regular files, or links to them, are recordings: a pipe, a device or the scanner's own
// input named like a recording is tallied and nothing more, and the scan never opens one (a
// pipe opened for reading would hold it until something writes).
TEST(FolderScanTest, APipeADeviceOrALinkToOneIsNoRecording)
{
    const QString folder = fixtures::freshFolder();
    const QString outside = fixtures::freshFolder();
    touch(folder + "/Harbour.m4a");
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/fifo.m4a").constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(outside + "/pipe.wav").constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/fifo.db").constData(), 0600), 0);
    const struct
    {
        const char *name;
        QString linkTo; // empty: the entry made above
        bool recording;
    } cases[] = {
        {"fifo.m4a", {}, false}, // the report's pair
        {"stdin.m4a", "/proc/self/fd/0", false},
        {"pipe.wav", outside + "/pipe.wav", false},
        {"null.m4a", "/dev/null", false},
        {"fifo.db", {}, false},
        {"Harbour.m4a", {}, true},
    };
    for (const auto &c : cases) {
        if (!c.linkTo.isEmpty()) {
            ASSERT_TRUE(QFile::link(c.linkTo, folder + "/" + c.name)) << c.name;
        }
    }

    // The scanner's input as a pipe, as when the app is started from another program.
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    const int savedInput = ::dup(0);
    ASSERT_EQ(::dup2(input[0], 0), 0);
    const auto scan = FolderScan::read(folder);
    ::dup2(savedInput, 0);
    ::close(savedInput);
    ::close(input[0]);
    ::close(input[1]);
    ASSERT_TRUE(scan) << scan.error().toStdString();
    QStringList audio;
    for (const auto &file : scan->audioFiles)
        audio << QFileInfo(file.url).fileName();
    for (const auto &c : cases)
        EXPECT_EQ(audio.contains(c.name), c.recording) << c.name;
    EXPECT_EQ(scan->audioExtensions, (QMap<QString, int>{{"m4a", 1}}));
    EXPECT_EQ(scan->databaseNames, QStringList()) << "a pipe named like a database is none";
    EXPECT_EQ(scan->allExtensions, (QMap<QString, int>{{"m4a", 4}, {"wav", 1}, {"db", 1}})) << "every entry is tallied";
}

TEST(FolderScanTest, TwoLinksToOneOutsideFileAreOneRecording)
{
    const QString folder = fixtures::freshFolder();
    const QString outside = fixtures::freshFolder();
    touch(outside + "/Far.m4a");
    ASSERT_TRUE(QFile::link(outside + "/Far.m4a", folder + "/Far.m4a"));
    ASSERT_TRUE(QFile::link(outside + "/Far.m4a", folder + "/Far 2.m4a"));
    const auto scan = FolderScan::read(folder);
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->audioFiles.size(), 1u);
}

TEST(FolderScanTest, AFolderThatCannotBeListedFailsWithTheReason)
{
    const QString folder = fixtures::freshFolder();
    touch(folder + "/file.m4a");
    for (const QString &path : {folder + "/missing", folder + "/file.m4a"}) {
        LogCapture log;
        const auto scan = scanRecordingsFolder(path);
        ASSERT_FALSE(scan);
        EXPECT_FALSE(scan.error().isEmpty());
        EXPECT_EQ(log.lines(), QStringList{"startFolderAccess: true"});
    }
}

TEST(FolderScanTest, AFolderRemovedWhileItIsListedIsNoEmptyListing)
{
    const QString folder = fixtures::freshFolder() + "/Recordings";
    QDir().mkpath(folder);
    touch(folder + "/a.m4a");
    // Held open and then removed: what a scan sees when the folder goes away under it.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    QDir(folder).removeRecursively();
    const auto scan = FolderScan::read(QString("/proc/self/fd/%1").arg(fd));
    ::close(fd);
    ASSERT_FALSE(scan);
    EXPECT_EQ(scan.error(), "No such file or directory");
}

TEST(FolderScanTest, AudioIsTheFixedTwelvePlusWhatTheTypeDatabaseKnowsAsAudio)
{
    for (const char *e : {"m4a", "qta", "wav", "caf", "aac", "mp3", "aif", "aiff", "aifc", "flac", "m4b", "m4r"})
        EXPECT_TRUE(knownAudioExtensions().contains(e) && isAudioExtension(e)) << e;
    EXPECT_EQ(knownAudioExtensions().size(), 12);
    struct Case
    {
        const char *extension;
        bool audio;
    };
    const Case cases[] = {{"ogg", true}, {"opus", true}, {"wma", true}, {"txt", false}, {"db", false},
                          {"mp4", false}, {"png", false}, {"zz9unknown", false}, {"", false}};
    for (const Case &c : cases)
        EXPECT_EQ(isAudioExtension(c.extension), c.audio) << c.extension;
}

TEST(FolderScanTest, DescribesATallyLargestFirstThenByName)
{
    EXPECT_EQ(describeTally({{"wav", 3}, {"m4a", 120}}), "120 m4a, 3 wav");
    EXPECT_EQ(describeTally({{"txt", 2}, {"db", 2}, {"Zip", 2}, {"m4a (folder)", 9}}), "9 m4a (folder), 2 Zip, 2 db, 2 txt");
    EXPECT_EQ(describeTally({}), "");
}

TEST(FolderScanTest, ExtensionsFollowTheLastDotOfTheName)
{
    struct Case
    {
        const char *name, *extension, *stem;
    };
    const Case cases[] = {{"Take 1.m4a", "m4a", "Take 1"},   {"a.b.wav", "wav", "a.b"},
                          {".DS_Store", "", ".DS_Store"},     {".hidden.m4a", "m4a", ".hidden"},
                          {"README", "", "README"},           {"odd.", "", "odd."},
                          {"CloudRecordings.db-wal", "db-wal", "CloudRecordings"}};
    for (const Case &c : cases) {
        EXPECT_EQ(pathExtension(c.name), c.extension) << c.name;
        EXPECT_EQ(deletingPathExtension(c.name), c.stem) << c.name;
    }
}

} // namespace
} // namespace vellory
