/*
 * Exports short recordings to a temporary place and compares the returned ExportSummary, the files
 * on disk and the captured log. Most tests call Exporter::run, which takes the items in order and
 * returns when it is done; others use begin(), which returns while the run is under way and
 * reports through its phase and onFinished. Trouble is brought in mid-run by the progress
 * callback, by FailingDisk or by replacing WavWriter::partFileCalls(). Those calls and
 * Exporter::presetRoot are shared by the process, so a test that changes them also puts them back.
 */
#include "export/exporter.h"
#include "export/write_guard.h"
#include "export/file_placing.h"
#include "export/wav_format.h"
#include "export/wav_writer_internal.h"
#include "fixtures/audio_fixtures.h"
#include "platform/logger.h"
#include "platform/temp_folder.h"
#include "playback/memo_cache_name.h"
#include "playback/peaks.h"
#include "store/state_file.h"
#include "support/failing_disk.h"
#include "support/printers.h"
#include "support/started_under_mask.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace vellory;

namespace {

// Recordings of three kinds, dated a week ago (as the Voice Memos folder keeps them).
class ExportRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        recordings = fixtures::freshFolder();
        place = fixtures::freshFolder();
        // Just a path at this point: the run makes this folder itself, and several tests check
        // that it was or wasn't made.
        songs = place + "/Vellory Songs";
        // Written first, because the M4A and QTA recordings are converted from it.
        const QString tone = recordings + "/tone.wav";
        ASSERT_TRUE(fixtures::writeTone(tone, 440, 1.0, 44100, 1));
        ASSERT_TRUE(fixtures::convertAudio(tone, recordings + "/a.m4a"));
        ASSERT_TRUE(fixtures::convertAudio(tone, recordings + "/b.qta"));
        ASSERT_TRUE(fixtures::writeTextFile(recordings + "/broken.m4a"));
        // The files are dated an hour after the items' own date, so a copy that kept its file's
        // date can be told from one that was given the memo's date.
        for (const char *name : {"tone.wav", "a.m4a", "b.qta", "broken.m4a"})
            setFileDate(recordings + "/" + name, recorded.addSecs(3600));
    }

    // Without details the metadata stays unset, but the item still has its date. The source is not
    // checked, so a test can name a file that doesn't exist.
    ExportItem item(const QString &file, const QString &folder, const QString &base, bool details = true) const
    {
        ExportItem i;
        i.source = recordings + "/" + file;
        i.folderName = folder;
        i.baseName = base;
        i.date = recorded;
        if (details) {
            ExportMetadata m;
            m.title = base;
            m.song = folder;
            m.date = recorded;
            i.metadata = m;
        }
        return i;
    }

    // Gives paths relative to the songs folder, such as "Song/A.wav". Hidden files are included so
    // that a part file left behind, whose name starts with a dot, shows up in the comparison.
    QStringList files() const
    {
        QStringList out;
        QDirIterator it(songs, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next().mid(songs.size() + 1);
        // The iterator promises no order. The sort goes by character code, so capitals come before
        // small letters, and the expected lists follow that.
        out.sort();
        return out;
    }

    // Every folder below `root`, links not followed.
    static QStringList foldersIn(const QString &root)
    {
        QStringList out;
        QDirIterator it(root, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next().mid(root.size() + 1);
        out.sort();
        return out;
    }

    // Taken once per test, so that the dates of items and files are all reckoned from the same
    // moment.
    QDateTime recorded = QDateTime::currentDateTimeUtc().addDays(-7);
    QString recordings, place, songs;
};

// The arguments follow the order of the summary's members; the last two stand for a run that was
// neither cancelled nor stopped by its destination.
ExportSummary counts(int total, int written, int skipped, int converted, int failed, int errors, int folders)
{
    return ExportSummary{total, written, skipped, converted, failed, errors, folders, false, std::nullopt};
}

} // namespace

TEST_F(ExportRunTest, ModesEmbeddingAndSourceKindsDecideWhatIsWrittenAndASecondRunSkipsIt)
{
    // In M4A mode without embedding, just the QTA is converted and the WAV is copied as it is;
    // with embedding the WAV is converted too, which makes 2. When WAVs should carry details but
    // the items have none, the second run doesn't recognise its earlier files and writes "A 2.wav"
    // beside "A.wav".
    const struct
    {
        const char *name;
        bool asM4A, embed, details;
        ExportSummary first, second;
        QStringList files;
    } cases[] = {
        {"wav with details", false, true, true, counts(3, 3, 0, 3, 0, 0, 1), counts(3, 0, 3, 0, 0, 0, 1),
         {"Song/A.wav", "Song/B.wav", "Song/C.wav"}},
        {"wav without details", false, true, false, counts(3, 3, 0, 3, 0, 0, 1), counts(3, 3, 0, 3, 0, 0, 1),
         {"Song/A 2.wav", "Song/A.wav", "Song/B 2.wav", "Song/B.wav", "Song/C 2.wav", "Song/C.wav"}},
        {"m4a plain", true, false, true, counts(3, 3, 0, 1, 0, 0, 1), counts(3, 0, 3, 0, 0, 0, 1),
         {"Song/A.m4a", "Song/B.m4a", "Song/C.wav"}},
        {"m4a with details", true, true, true, counts(3, 3, 0, 2, 0, 0, 1), counts(3, 0, 3, 0, 0, 0, 1),
         {"Song/A.m4a", "Song/B.m4a", "Song/C.m4a"}},
    };
    for (const auto &c : cases) {
        // Files of the case before would take up names or be skipped, and change the counts of the
        // first run.
        QDir(songs).removeRecursively();
        const QList<ExportItem> items{item("a.m4a", "Song", "A", c.details), item("b.qta", "Song", "B", c.details),
                                      item("tone.wav", "Song", "C", c.details)};
        EXPECT_EQ(Exporter::run(items, songs, c.asM4A, c.embed), c.first) << c.name;
        // The same call on the same folder: what the first run wrote is now what the second one
        // finds.
        EXPECT_EQ(Exporter::run(items, songs, c.asM4A, c.embed), c.second) << c.name;
        EXPECT_EQ(files(), c.files) << c.name << ": " << files().join(", ").toStdString();
        // A plain copy keeps the recording's date and size; a conversion carries the memo's date.
        if (c.asM4A && !c.embed) {
            // The WAV has the date of its source, an hour after the memo's, while the converted
            // M4A has the memo's date exactly.
            EXPECT_EQ(QFileInfo(songs + "/Song/C.wav").lastModified(), QFileInfo(recordings + "/tone.wav").lastModified());
            EXPECT_EQ(QFileInfo(songs + "/Song/B.m4a").lastModified(), recorded);
        }
    }
}

TEST_F(ExportRunTest, NamesNeverClashWithinTheRunOrWithSomeoneElsesFile)
{
    QDir().mkpath(songs + "/Song");
    // Someone else's file already has the name the first item asks for, so that item has to become
    // "X 2.wav".
    ASSERT_TRUE(fixtures::writeTextFile(songs + "/Song/X.wav", "another recording"));
    // Case is ignored when names are compared, and the number counts on: "Chorus idea", "Chorus
    // idea 2", "chorus idea 3". The spelling of each item is kept.
    const QList<ExportItem> items{item("tone.wav", "Song", "X"), item("tone.wav", "Song", "Chorus idea"),
                                  item("tone.wav", "Song", "Chorus idea"), item("tone.wav", "Song", "chorus idea"),
                                  item("tone.wav", "Song", "Verse"), item("tone.wav", "Song", "verse")};
    EXPECT_EQ(Exporter::run(items, songs, false, true), counts(6, 6, 0, 6, 0, 0, 1));
    EXPECT_EQ(files(), (QStringList{"Song/Chorus idea 2.wav", "Song/Chorus idea.wav", "Song/Verse.wav", "Song/X 2.wav",
                                    "Song/X.wav", "Song/chorus idea 3.wav", "Song/verse 2.wav"}));
    QFile old(songs + "/Song/X.wav");
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "another recording");

    // In M4A mode the names given do not depend on the extension.
    QDir(songs).removeRecursively();
    // The sources end in .m4a and .qta but both copies end in .m4a, so the names have to be
    // compared by what is written. The second becomes "X 2.m4a".
    EXPECT_EQ(Exporter::run({item("a.m4a", "S", "X", false), item("b.qta", "S", "X", false)}, songs, true, false),
              counts(2, 2, 0, 1, 0, 0, 1));
    EXPECT_EQ(files(), (QStringList{"S/X 2.m4a", "S/X.m4a"}));
}

TEST_F(ExportRunTest, FailuresAreCountedLoggedAndNeverStopTheRun)
{
    QDir().mkpath(songs);
    // A plain file has the name of the song folder, so the folder can't be made and both items
    // meant for it fail.
    ASSERT_TRUE(fixtures::writeTextFile(songs + "/Blocked", "a file where a song folder should go"));
    LogCapture log;
    const QList<ExportItem> items{item("tone.wav", "Blocked", "A"), item("broken.m4a", "Song", "Broken"),
                                  item("tone.wav", "Blocked", "B"), item("missing.wav", "Song", "Gone"),
                                  item("tone.wav", "Song", "Fine")};
    const ExportSummary s = Exporter::run(items, songs, false, true);
    EXPECT_EQ(s.total, 5);
    // The two blocked items and the missing file make 3 errors. The broken recording is copied as
    // it is, which counts as written and as a failed conversion but not as an error; with "Fine"
    // that makes 2 written, 1 of them converted.
    EXPECT_EQ(s.written, 2);
    EXPECT_EQ(s.failedConversions, 1);
    EXPECT_EQ(s.converted, 1);
    EXPECT_EQ(s.errors, 3);
    // "Song" alone counts, as the blocked folder was never made.
    EXPECT_EQ(s.folders, 1);
    ASSERT_TRUE(s.firstError);
    // "Blocked" is listed as a file: the run left it where it was.
    EXPECT_EQ(files(), (QStringList{"Blocked", "Song/Broken.m4a", "Song/Fine.wav"}));
    EXPECT_TRUE(log.contains("WAV failed: readFailed")) << log.lines().join("\n").toStdString();
    EXPECT_TRUE(log.contains("Copy failed: " + *s.firstError));
    EXPECT_EQ(log.lines().filter("Copy failed: ").size(), 3);
}

// A destination that fails (full, over quota, read only, refusing, gone) stops the run where it
// failed, with the item under way not counted and no part file of it left: no recording is
// copied as it is in place of its WAV. Only a recording that can't be converted is. The folders
// the run made and left empty go with it; a folder that was there before stays.
TEST_F(ExportRunTest, AFailingDestinationStopsTheRunAndOnlyAnUnconvertibleRecordingIsCopiedAsItIs)
{
    using vellory::testing::FailingDisk;
    // Takes the summary by value and adds the failure, so the table can give its counts and the
    // reason in one expression.
    const auto stopped = [](ExportSummary s, ErrorKind failure) {
        s.destinationFailure = failure;
        return s;
    };
    // As the last failing part file this means that the fault, once begun, holds to the end of the
    // run.
    constexpr int kOn = std::numeric_limits<int>::max();
    const QStringList both{"Vellory Songs", "Vellory Songs/Lantern"};
    const struct
    {
        const char *name;
        int error; // 0: the disk holds; ENOENT: the song folder is taken away before the second
        // Tells whether the disk refuses when a part file is opened or when bytes are written to
        // it.
        FailingDisk::At at;
        // The range of part files that fail, counted from 1. With 2 to 2 the third would succeed,
        // so a run that wrongly went on would be seen by its extra file.
        int fromFile, toFile;
        // When true, the song folder is made before the run, so it counts in the summary and stays
        // even if nothing is written into it.
        bool folderThere;
        const char *second;
        ExportSummary summary;
        QStringList files, folders;
        const char *logged;
    } cases[] = {
        {"no space", ENOSPC, FailingDisk::At::write, 2, kOn, false, "a.m4a",
         stopped(counts(3, 1, 0, 1, 0, 0, 1), ErrorKind::noSpace), {"Lantern/Take 1.wav"}, both,
         "WAV failed: No space left on device"},
        // The third would be written again: a run that went on would put it there.
        {"no space for the second alone", ENOSPC, FailingDisk::At::write, 2, 2, false, "a.m4a",
         stopped(counts(3, 1, 0, 1, 0, 0, 1), ErrorKind::noSpace), {"Lantern/Take 1.wav"}, both,
         "WAV failed: No space left on device"},
        {"over quota", EDQUOT, FailingDisk::At::write, 1, kOn, false, "a.m4a",
         stopped(counts(3, 0, 0, 0, 0, 0, 0), ErrorKind::noSpace), {}, {}, "WAV failed: Disk quota exceeded"},
        {"read only", EROFS, FailingDisk::At::open, 1, kOn, false, "a.m4a",
         stopped(counts(3, 0, 0, 0, 0, 0, 0), ErrorKind::readOnly), {}, {}, "WAV failed: Read-only file system"},
        {"read only in folders already there", EROFS, FailingDisk::At::open, 1, kOn, true, "a.m4a",
         stopped(counts(3, 0, 0, 0, 0, 0, 1), ErrorKind::readOnly), {}, both, "WAV failed: Read-only file system"},
        {"no permission", EACCES, FailingDisk::At::open, 2, kOn, false, "a.m4a",
         stopped(counts(3, 1, 0, 1, 0, 0, 1), ErrorKind::noPermission), {"Lantern/Take 1.wav"}, both,
         "WAV failed: Permission denied"},
        {"not permitted", EPERM, FailingDisk::At::open, 3, kOn, false, "a.m4a",
         stopped(counts(3, 2, 0, 2, 0, 0, 1), ErrorKind::noPermission), {"Lantern/Take 1.wav", "Lantern/Take 2.wav"},
         both, "WAV failed: Operation not permitted"},
        {"the folder gone", ENOENT, FailingDisk::At::open, 0, kOn, false, "a.m4a",
         stopped(counts(3, 1, 0, 1, 0, 0, 1), ErrorKind::notFound), {}, {}, "Copy failed: No such file or directory"},
        {"an unconvertible recording", 0, FailingDisk::At::open, 0, kOn, false, "broken.m4a", counts(3, 3, 0, 2, 1, 0, 1),
         {"Lantern/Take 1.wav", "Lantern/Take 2.m4a", "Lantern/Take 3.wav"}, both, "WAV failed: readFailed"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(songs).removeRecursively();
        if (c.folderThere) {
            // Made after the clearing above, or it would be gone again before the run.
            ASSERT_TRUE(QDir().mkpath(songs + "/Lantern"));
        }
        const QList<ExportItem> items{item("a.m4a", "Lantern", "Take 1"), item(c.second, "Lantern", "Take 2"),
                                      item("a.m4a", "Lantern", "Take 3")};
        // The fault lasts as long as this object. It ends with each pass of the loop, so the next
        // case clears up and starts on a working disk.
        std::optional<FailingDisk> disk;
        if (c.error != 0 && c.error != ENOENT)
            disk.emplace(c.error, c.at, c.fromFile, c.toFile);
        // Progress for an item comes before the item is written. At 2 the first WAV is finished,
        // and it goes with the folder: the summary says 1 written while the disk shows none.
        const Exporter::Progress takeAway = [&](int done, int) {
            if (c.error == ENOENT && done == 2)
                QDir(songs + "/Lantern").removeRecursively();
        };
        LogCapture log;
        EXPECT_EQ(Exporter::run(items, songs, false, true, nullptr, takeAway), c.summary);
        EXPECT_EQ(files(), c.files) << "no part file left, no original in place of a WAV: " << files().join(", ").toStdString();
        EXPECT_EQ(foldersIn(place), c.folders) << "no empty folder of this run left: " << foldersIn(place).join(", ").toStdString();
        EXPECT_TRUE(log.contains(c.logged)) << log.lines().join("\n").toStdString();
    }
}

// A song folder that is a link, planted before the run, swapped in between two of its memos or
// while one is being written, or one that leads into a folder the app reads from, is an error of
// each item meant for it: nothing of the run lands in the read folder. A link is told by the
// song's name in a sentence, its path kept for the log.
TEST_F(ExportRunTest, ASongFolderThatIsALinkOrLiesInAReadFolderIsAnItemErrorAndNothingLandsThere)
{
    const QString toldLink = QStringLiteral("Song B: its folder there is a link, so I left it alone.");
    // System is included so that links leading nowhere and special files are listed as well.
    const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const QStringList readBefore = QDir(recordings).entryList(everything);
    // A swap moves the folder the run made to this place, where its contents can still be looked
    // at.
    const QString aside = place + "/Aside";
    // A link outside the songs folder by which the app is said to read "Song B", so the two paths
    // differ although they lead to the same folder.
    const QString alias = place + "/Read by its own link";
    enum class Swap { before, betweenItems, whileWriting, readThroughALink };
    const struct
    {
        const char *name;
        Swap swap;
        // Of the five items, the two for "Song A" are written in each case. A link there from the
        // start fails all three for "Song B", which gives 2 and 3; a later swap lets the first of
        // them through, which gives 3 and 2.
        int written, errors;
        QStringList files, aside;
        bool isLink;
        // The link leads to a folder the app doesn't read: only the walk's refusal of links keeps it out.
        bool toUnread = false;
    } cases[] = {
        {"a link made before the run", Swap::before, 2, 3, {"Song A/A.wav", "Song A/D.wav"}, {}, true},
        {"a link swapped in before its second memo", Swap::betweenItems, 3, 2,
         {"Song A/A.wav", "Song A/D.wav"}, {"B.wav"}, true},
        {"a link swapped in while its first memo is written", Swap::whileWriting, 3, 2,
         {"Song A/A.wav", "Song A/D.wav"}, {"B.wav"}, true},
        {"a folder the app reads by a link of its own", Swap::readThroughALink, 2, 3, {"Song A/A.wav", "Song A/D.wav"}, {},
         false},
        {"a link to a folder the app doesn't read, made before the run", Swap::before, 2, 3,
         {"Song A/A.wav", "Song A/D.wav"}, {}, true, true},
        {"a link to a folder the app doesn't read, swapped in before its second memo", Swap::betweenItems, 3, 2,
         {"Song A/A.wav", "Song A/D.wav"}, {"B.wav"}, true, true},
    };
    const QString unread = fixtures::freshFolder();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the link along with the folder but not what it leads to, so the recordings stay
        // for the next case.
        QDir(songs).removeRecursively();
        QDir(aside).removeRecursively();
        // Making a link fails if something has its name already, so the one of an earlier case has
        // to go first.
        QFile::remove(alias);
        ASSERT_TRUE(QDir().mkpath(songs));
        const QString linkTo = c.toUnread ? unread : recordings;
        // Renames the folder instead of deleting it, so a writer that already has it open goes on
        // in the same folder under its new name. A failed ASSERT in here leaves just this lambda,
        // not the test.
        const auto plantLink = [&] {
            ASSERT_TRUE(QFile::rename(songs + "/Song B", aside));
            ASSERT_TRUE(QFile::link(linkTo, songs + "/Song B"));
        };
        QStringList readFolders{recordings};
        if (c.swap == Swap::before) {
            ASSERT_TRUE(QFile::link(linkTo, songs + "/Song B"));
        }
        if (c.swap == Swap::readThroughALink) {
            ASSERT_TRUE(QDir().mkpath(songs + "/Song B"));
            ASSERT_TRUE(QFile::link(songs + "/Song B", alias));
            // The app's read folder is now given by the alias, so comparing the paths as text
            // would not find that "Song B" lies in it.
            readFolders = {alias};
        }
        // The third item is "C", the second memo of "Song B", so "B" has already landed in the
        // real folder.
        const Exporter::Progress between = [&](int done, int) {
            if (c.swap == Swap::betweenItems && done == 3)
                plantLink();
        };
        // The part file of the first memo of "Song B" is the second one made.
        static std::function<void()> s_whileWriting;
        // The replacement calls capture nothing, so they can reach static variables but not the
        // locals of the test.
        static int s_parts = 0;
        // Statics keep their values between cases, so the count starts again before each run.
        s_parts = 0;
        s_whileWriting = c.swap == Swap::whileWriting ? std::function<void()>(plantLink) : std::function<void()>();
        WavWriter::partFileCalls() = WavWriter::PartFileCalls{
            [](int dirfd, const char *name, int flags, mode_t mode) {
                // The first part file belongs to "A" and the second to "B". The swap comes just
                // before the second is opened, when the song folder is already held by dirfd, so
                // the file still lands in the folder moved aside.
                if (++s_parts == 2 && s_whileWriting)
                    s_whileWriting();
                return WavWriter::systemPartFileCalls().open(dirfd, name, flags, mode);
            },
            WavWriter::systemPartFileCalls().write};
        const QList<ExportItem> items{item("tone.wav", "Song A", "A"), item("tone.wav", "Song B", "B"),
                                      item("tone.wav", "Song B", "C"), item("tone.wav", "Song B", "E"),
                                      item("tone.wav", "Song A", "D")};
        LogCapture log;
        const ExportSummary s = Exporter::run(items, songs, false, true, nullptr, between, readFolders);
        // Put back right after the run, because the hook refers to variables that end with this
        // pass of the loop.
        WavWriter::partFileCalls() = WavWriter::systemPartFileCalls();
        EXPECT_EQ(s.written, c.written);
        EXPECT_EQ(s.errors, c.errors);
        // In the remaining case "Song B" is a real folder, refused for where it lies, so the
        // sentence about a link doesn't apply.
        if (c.isLink) {
            EXPECT_EQ(s.firstError, toldLink);
            EXPECT_TRUE(log.contains("Export: " + songs + "/Song B is a link, left alone"))
                << log.lines().join("\n").toStdString();
        }
        // A refused song folder is the trouble of its items alone: the run goes on and still
        // writes "D".
        EXPECT_FALSE(s.destinationFailure);
        EXPECT_EQ(QDir(recordings).entryList(everything), readBefore) << "nothing written into the read folder";
        EXPECT_EQ(QDir(unread).entryList(everything), QStringList()) << "nothing written where the link leads";
        QStringList kept = files();
        kept.removeIf([](const QString &f) { return f.startsWith("Song B/"); });
        EXPECT_EQ(kept, c.files) << files().join(", ").toStdString();
        // In the cases without a swap this folder doesn't exist, and listing it gives an empty
        // list.
        EXPECT_EQ(QDir(aside).entryList(QDir::Files | QDir::Hidden), c.aside)
            << "the memo under way goes on into the folder it began in";
        if (c.swap == Swap::readThroughALink) {
            EXPECT_TRUE(QDir(songs + "/Song B").isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        }
    }
    QDir(aside).removeRecursively();
    QFile::remove(alias);
}

// A write the disk stopped (gone read only between the WAV's part file and its rename, so the part
// couldn't be taken away either) leaves that part. Once the disk is back, the next run of the same
// process into that song folder takes it away, whether or not it writes there, and nothing else.
TEST_F(ExportRunTest, APartAStoppedWriteLeftGoesAtTheNextRunIntoItsFolderAndNothingElseThere)
{
    const QString folder = songs + "/Song A";
    const QString kept = fixtures::freshFolder();
    ASSERT_TRUE(fixtures::writeTextFile(kept + "/precious.txt"));
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // The user's own files named like ours, and a link with our very naming.
    const QStringList usersFiles{".Vellory-wav-notes.part", "Vellory-wav-" + uuid + ".part",
                                 ".Vellory-wav-" + uuid + ".part.txt", ".Vellory-wav-" + uuid.toLower() + ".part"};
    // The name fits the pattern exactly, so what has to save it is that it is a link.
    const QString link = ".Vellory-copy-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + ".part";
    const struct
    {
        const char *name;
        // The first case writes "B" beside "A.wav". The second finds "A.wav" and has nothing to
        // write, yet it must still clear the folder.
        QList<ExportItem> next;
        QStringList written;
    } cases[] = {
        {"the next run writes there", {item("tone.wav", "Song A", "B")}, {"A.wav", "B.wav"}},
        {"the next run finds its file there", {item("tone.wav", "Song A", "A")}, {"A.wav"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(songs).removeRecursively();
        ASSERT_EQ(Exporter::run({item("tone.wav", "Song A", "A")}, songs, false, true).written, 1);
        for (const QString &name : usersFiles)
            ASSERT_TRUE(fixtures::writeTextFile(folder + "/" + name));
        ASSERT_TRUE(QFile::link(kept + "/precious.txt", folder + "/" + link));
        // Listed once the user's files and the link are in place, so that whatever is new later
        // was left by the stopped run.
        QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);

        // A read-only disk refuses the write and the part's removal alike.
        WavWriter::partFileCalls() = WavWriter::PartFileCalls{
            WavWriter::systemPartFileCalls().open,
            [](int, const void *, size_t) -> ssize_t {
                // Opening is still the system's, so a part file really is made before the write
                // fails. The reason goes into errno, as with a system call, and comes out as
                // readOnly.
                errno = EROFS;
                return -1;
            },
            [](int, const char *, int) {
                // Refusing the removal as well is what leaves the part file behind.
                errno = EROFS;
                return -1;
            }};
        const ExportSummary stopped = Exporter::run({item("tone.wav", "Song A", "B")}, songs, false, true);
        // From here on the disk works again, as it must for the next run to take the part away.
        WavWriter::partFileCalls() = WavWriter::systemPartFileCalls();
        EXPECT_EQ(stopped.destinationFailure, ErrorKind::readOnly);
        QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // Takes away the names known before; a single one should remain, the part of "B".
        for (const QString &name : before)
            left.removeOne(name);
        ASSERT_EQ(left.size(), 1) << "the stopped write's part stays while the disk is read only";
        EXPECT_TRUE(left.first().startsWith(".Vellory-wav-")) << left.first().toStdString();

        const ExportSummary next = Exporter::run(c.next, songs, false, true);
        EXPECT_FALSE(next.destinationFailure);
        QStringList expected = usersFiles + QStringList{link} + c.written;
        // Both lists are sorted the same way, since entryList() has an order of its own that
        // ignores case.
        expected.sort();
        QStringList there = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        there.sort();
        EXPECT_EQ(there, expected);
        // The removal must neither take the link nor follow it to the file outside the export.
        EXPECT_TRUE(QFile::exists(kept + "/precious.txt"));
    }
}

// Under the mask the user started the app with (022 here), what an export makes is as any other
// program would make it: files 0644, "Vellory Songs" and its song folders 0755, whatever wrote
// them (WAV, M4A, a copy as it is). The app's own files in its data folder stay private.
TEST_F(ExportRunTest, WhatAnExportMakesFollowsTheUsersMaskAndTheAppsOwnFilesStayPrivate)
{
    const test::StartedUnderMask started(022);
    // One source of each kind, so that converted files and a plain copy are both made: the broken
    // one is copied as it is in both modes.
    const QList<ExportItem> items{item("tone.wav", "Song A", "A"), item("a.m4a", "Song B", "B"),
                                  item("b.qta", "Song B", "C"), item("broken.m4a", "Song C", "D")};
    // A place of its own, so the second pass makes its folders anew and finds nothing from the
    // first.
    const QString m4aSongs = fixtures::freshFolder() + "/Vellory Songs";
    for (const auto &[to, asM4A] : {std::pair{songs, false}, std::pair{m4aSongs, true}}) {
        SCOPED_TRACE(asM4A ? "M4A" : "WAV");
        const ExportSummary s = Exporter::run(items, to, asM4A, true);
        EXPECT_EQ(s.written, 4);
        // The walk below lists what is inside this folder but not the folder itself, so its mode
        // is checked here.
        EXPECT_EQ(test::modeOf(to), "0755");
        QDirIterator it(to, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        // Hides the fixture's files() in this loop. The count shows that the walk really met four
        // files, since an empty walk would check no modes.
        int files = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            const bool folder = QFileInfo(path).isDir();
            files += folder ? 0 : 1;
            EXPECT_EQ(test::modeOf(path), folder ? "0755" : "0644") << path.toStdString();
        }
        EXPECT_EQ(files, 4);
    }

    // Makes a private file of the app's own under the same mask, to be compared with the exported
    // ones. It is not in the test's folders, so it is removed by name below.
    savePeaks(QStringLiteral("mask-check"), makePeakLevels(std::vector<float>(400, 0.5f), 2.0));
    for (const QString &own : {peaksFilePath(QStringLiteral("mask-check")), stateFileLocation("exportfolders.json")})
        EXPECT_EQ(test::modeOf(own), "0600") << own.toStdString();
    QFile::remove(peaksFilePath(QStringLiteral("mask-check")));
}

// Folders of the user's that an export goes into (the place chosen, a "Vellory Songs" and a song
// folder already there) keep the user's own modes, whatever the mask; only what it makes gets the mask's.
TEST_F(ExportRunTest, FoldersOfTheUsersThatAnExportGoesIntoKeepTheirOwnModes)
{
    const test::StartedUnderMask started(022);
    for (const bool asM4A : {false, true}) {
        SCOPED_TRACE(asM4A ? "M4A" : "WAV");
        QDir(songs).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(songs + "/Song A"));
        // None of these modes is 0755, which the mask would give, so a folder whose mode the
        // export changed would show.
        const struct
        {
            QString path;
            mode_t mode;
            const char *told;
        } own[] = {{place, 0700, "0700"}, {songs, 0711, "0711"}, {songs + "/Song A", 0750, "0750"}};
        // chmod sets the mode exactly, whatever the mask, which making the folder with that mode
        // would not.
        for (const auto &folder : own)
            ASSERT_EQ(::chmod(QFile::encodeName(folder.path).constData(), folder.mode), 0);
        const ExportSummary s =
            Exporter::run({item("tone.wav", "Song A", "A"), item("a.m4a", "Song B", "B")}, songs, asM4A, true);
        EXPECT_EQ(s.written, 2);
        for (const auto &folder : own)
            EXPECT_EQ(test::modeOf(folder.path), folder.told) << folder.path.toStdString();
        // The contrast to the three above: this folder wasn't there, so it gets 0777 less 022.
        EXPECT_EQ(test::modeOf(songs + "/Song B"), "0755") << "made by the export";
    }
}

// A "Vellory Songs" that is a link is every item's error, told in a sentence, and nothing lands
// where it leads.
TEST_F(ExportRunTest, AVellorySongsFolderThatIsALinkIsEveryItemsErrorToldInASentence)
{
    const QString elsewhere = fixtures::freshFolder();
    ASSERT_TRUE(QFile::link(elsewhere, songs));
    LogCapture log;
    const ExportSummary s =
        Exporter::run({item("tone.wav", "Song A", "A"), item("tone.wav", "Song B", "B")}, songs, false, true);
    EXPECT_EQ(s.written, 0);
    // One error for each of the two items: the run goes through them all and doesn't treat the
    // link as a failing destination.
    EXPECT_EQ(s.errors, 2);
    EXPECT_EQ(s.firstError, QStringLiteral("The Vellory Songs folder there is a link, so I left it alone."));
    EXPECT_TRUE(log.contains("Export: " + songs + " is a link, left alone")) << log.lines().join("\n").toStdString();
    EXPECT_TRUE(QDir(elsewhere).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// A place that goes away mid-run, or is gone when it starts, stops the run as a folder gone;
// nothing is made again, neither the place nor its song folders.
TEST_F(ExportRunTest, APlaceThatGoesAwayStopsTheRunAndIsNeverMadeAgain)
{
    // The third item goes back to "Song A", whose folder the run has made before, so the last case
    // shows that a folder already known is not made again either.
    const QList<ExportItem> items{item("tone.wav", "Song A", "A"), item("tone.wav", "Song B", "B"),
                                  item("tone.wav", "Song A", "C")};
    for (const int goneAt : {1, 2, 3}) {
        SCOPED_TRACE(goneAt);
        // The pass before took the place away, so it has to be made anew for this one.
        ASSERT_TRUE(QDir().mkpath(place));
        const Exporter::Progress takeAway = [&](int done, int) {
            if (done == goneAt) {
                ASSERT_TRUE(QDir(place).removeRecursively());
            }
        };
        LogCapture log;
        const ExportSummary s = Exporter::run(items, songs, false, true, nullptr, takeAway);
        EXPECT_EQ(s.destinationFailure, ErrorKind::notFound);
        // Progress comes before the item it counts: with the place gone at 3, two items were
        // written.
        EXPECT_EQ(s.written, goneAt - 1);
        // The stop is told by destinationFailure and not counted among the items' errors.
        EXPECT_EQ(s.errors, 0);
        EXPECT_FALSE(QFileInfo::exists(place)) << "the place made again";
    }
}

TEST_F(ExportRunTest, ACancelledRunCountsNothingAfterwards)
{
    // Set before the run begins, so neither item is started, while the total still counts both.
    std::atomic<bool> stop{true};
    const QList<ExportItem> items{item("tone.wav", "Song", "A"), item("tone.wav", "Song", "B")};
    ExportSummary expected;
    expected.total = 2;
    expected.cancelled = true;
    EXPECT_EQ(Exporter::run(items, songs, false, true, &stop), expected);
    // A run without items gives an empty summary that is not marked as cancelled.
    EXPECT_EQ(Exporter::run({}, songs, false, true), ExportSummary{});
    EXPECT_FALSE(QFileInfo::exists(songs));
}

TEST_F(ExportRunTest, SameFileTestReadsDatesAndSizes)
{
    const QString dest = place + "/dest.m4a";
    const ExportItem i = item("a.m4a", "Song", "A");
    const qint64 sourceSize = QFileInfo(i.source).size();
    const struct
    {
        const char *name;
        bool exists;
        // Whole seconds from the item's date; the source lies at 3600. A value of 1 stands for 1.5
        // s, as worked out below.
        qint64 secondsFromItem;
        bool sameSizeAsSource;
        bool taken;
    } cases[] = {
        {"missing", false, 0, true, false},
        {"1.5 s from the item's date", true, 1, false, false},
        {"3 s from both dates", true, -3, true, true},
        {"a plain copy: source's date and size", true, 3600, true, false},
        {"source's date, other size", true, 3600, false, true},
    };
    for (const auto &c : cases) {
        QFile::remove(dest);
        if (c.exists) {
            QFile f(dest);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // Filled with a single letter, so the contents never match the recording: dates and
            // sizes alone decide. The other size differs by one byte.
            f.write(QByteArray(c.sameSizeAsSource ? sourceSize : sourceSize + 1, 'x'));
            f.close();
            // 1.5 s still counts as the same date and 3 s doesn't. At -3 s the file is 3603 s from
            // the source's date too, so it is another's even with the same size.
            const qint64 ms = c.secondsFromItem == 1 ? 1500 : c.secondsFromItem * 1000;
            // Set after closing, because writing would give the file a new date.
            ASSERT_TRUE(setFileDate(dest, recorded.addMSecs(ms)));
        }
        EXPECT_EQ(Exporter::isTakenByOther(dest, i), c.taken) << c.name;
    }
}

TEST_F(ExportRunTest, BeginRefusesReadFoldersRunsOnceAndReportsTheEnd)
{
    Exporter exporter;
    int refusals = 0, finished = 0;
    exporter.onRefused = [&] { ++refusals; };
    exporter.forbidden = [this] { return QStringList{recordings}; };
    const QList<ExportItem> items{item("tone.wav", "Song", "A")};

    for (const QString &refused : {recordings, recordings + "/inside", songs + "/.."}) {
        // A preset root answers in place of the folder question. The third round has none, so
        // chooseFolder is asked and gives nothing, as when the user cancels: that is no refusal,
        // and the count stays at 2.
        Exporter::presetRoot = refused == songs + "/.." ? std::optional<QString>() : std::optional<QString>(refused);
        exporter.chooseFolder = [&](const QString &) { return std::optional<QString>(); };
        exporter.begin(items, recordings, false, true);
        EXPECT_EQ(exporter.phase(), Exporter::Phase::idle());
    }
    EXPECT_EQ(refusals, 2);
    // A place whose "Vellory Songs" would hold a read folder is refused too.
    QDir().mkpath(songs + "/Imported");
    // The chosen place lies in no read folder, but the "Vellory Songs" inside it would contain
    // one.
    exporter.forbidden = [this] { return QStringList{songs + "/Imported"}; };
    Exporter::presetRoot = place;
    exporter.begin(items, recordings, false, true);
    EXPECT_EQ(refusals, 3);
    // A refused place is not remembered as the last one.
    EXPECT_FALSE(exporter.lastRoot());

    exporter.forbidden = [] { return QStringList(); };
    // A run may begin from the choosing phase as well as from idle.
    exporter.setPhase(Exporter::Phase::choosing(std::nullopt));
    exporter.onFinished = [&](const ExportSummary &s) {
        ++finished;
        EXPECT_EQ(s.written, 1);
    };
    exporter.begin(items, recordings, false, true);
    // begin() returns before the export is done, and the end arrives through the event loop, which
    // the waiting check below keeps turning.
    EXPECT_EQ(exporter.phase().kind, Exporter::Phase::Kind::running);
    EXPECT_EQ(exporter.lastRoot(), songs);
    exporter.begin(items, recordings, false, true); // under way: nothing happens
    QTRY_VERIFY_WITH_TIMEOUT(exporter.phase().kind == Exporter::Phase::Kind::finished, 60000);
    EXPECT_EQ(finished, 1);
    // The handler is dropped after its one call, so it can't be called again for a later run.
    EXPECT_FALSE(exporter.onFinished);
    EXPECT_EQ(exporter.phase().summary.written, 1);
    exporter.begin(items, recordings, false, true); // the result still shows: nothing happens
    EXPECT_EQ(exporter.phase().kind, Exporter::Phase::Kind::finished);
    // Just this takes a finished exporter back to idle; until then begin() does nothing.
    exporter.dismiss();
    EXPECT_EQ(exporter.phase(), Exporter::Phase::idle());
    // The preset is static and would otherwise answer for the exporters of later tests.
    Exporter::presetRoot.reset();
}

// The log's line for a run that the destination stopped counts the stop among its errors.
TEST_F(ExportRunTest, TheLogLineOfARunTheDestinationStoppedCountsTheStop)
{
    using vellory::testing::FailingDisk;
    Exporter exporter;
    Exporter::presetRoot = place;
    // Refuses from the second part file on. It has to outlive the run that begin() started, so it
    // stays until the end of the test.
    const FailingDisk readOnly(EROFS, FailingDisk::At::open, 2);
    LogCapture log;
    exporter.begin({item("tone.wav", "Song", "A"), item("tone.wav", "Song", "B"), item("tone.wav", "Song", "C")},
                   recordings, false, true);
    QTRY_VERIFY_WITH_TIMEOUT(exporter.phase().kind == Exporter::Phase::Kind::finished, 60000);
    Exporter::presetRoot.reset();
    EXPECT_EQ(exporter.phase().summary.destinationFailure, ErrorKind::readOnly);
    // "A" is written, "B" meets the refusal and "C" is never tried. No item failed on its own, so
    // the 1 after errors is the stop itself.
    EXPECT_TRUE(log.contains("Export finished (wav). written: 1 skipped: 0 converted: 1 failed conversions: 0 "
                             "errors: 1 folders: 1 cancelled: false"))
        << log.lines().join("\n").toStdString();
}

TEST_F(ExportRunTest, SelfTestExportsAsM4ACountsWhatLandedAndRemovesItsFolder)
{
    const QStringList rememberedBefore = rememberedPartFolders();
    LogCapture log;
    // "A" is copied, "B" is converted from QTA, and the broken file is copied under its .m4a name,
    // so 3 M4A files land in 2 folders. The broken one holds text and has no duration, which
    // leaves 2 above 0.
    Exporter::selfTest({item("a.m4a", "Song", "A", false), item("b.qta", "Song", "B", false),
                        item("broken.m4a", "Other", "Broken", false)},
                       true);
    EXPECT_TRUE(log.contains("Self test. sort examples hold: true memos asked: 3 files written: 3 m4a files: 3 qta "
                             "converted: 1 qta failed: 0 errors: 0 folders: 2 with duration above 0: 2"))
        << log.lines().join("\n").toStdString();
    // Looks by pattern, since the end of the folder's name is not known here.
    EXPECT_TRUE(QDir(privateTempRoot()).entryList({"VellorySelfTest-*"}, QDir::AllEntries).isEmpty());
    EXPECT_EQ(rememberedPartFolders(), rememberedBefore) << "its folders are no export's to sweep";
}
