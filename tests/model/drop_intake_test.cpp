// Files let go over the window: copied into the Imported folder (never changed where they
// came from), taken in by a refresh, filed into the song they were aimed at, and told.
#include "fixtures/audio_fixtures.h"
#include "model/cornercards/corner_cards_model.h"
#include "fixtures/zip_maker.h"
#include "model/import/drop_files.h"
#include "model/takes/goodbits_model.h"
#include "model/import/import_model.h"
#include "model/import/import_scan.h"
#include "model/import/import_source.h"
#include "model_fixture.h"
#include "platform/logger.h"
#include "platform/temp_folder.h"
#include "songs/import_id.h"
#include "support/exec_kept_descriptors.h"
#include "support/one_pool_thread.h"

#include <QDataStream>
#include <QDirIterator>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <csignal>
#include <fcntl.h>
#include <qcoro/qcorotask.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellory::testing {
namespace {

// The examples themselves live with DropFiles and come back as one bool, so a failure here says
// that some example broke but not which one.
TEST(DropFilesTest, BuiltInExamplesHold)
{
    EXPECT_TRUE(DropFiles::examplesHold());
}

// A 16-bit mono WAV of `bytes` bytes of silence.
QByteArray silentWav(quint32 bytes)
{
    // The header is written through the stream and the samples are appended afterwards in one go.
    // Sizes must agree for a decoder to take the file, so all of them derive from `bytes`. The sum
    // 36 + bytes has to fit in 32 bits, and no pad byte is written, so `bytes` should be even; 64
    // MB and 1 MB, the sizes used below, meet both.
    QByteArray out;
    QDataStream w(&out, QIODevice::WriteOnly);
    // QDataStream writes big-endian unless told otherwise, while RIFF numbers are little-endian.
    // Without this line the sizes and the sample rate would be read wrongly.
    w.setByteOrder(QDataStream::LittleEndian);
    // writeRawData puts down just these four characters. Streaming a C string with << would put a
    // length in front of it and a zero after it, and shift the whole header.
    w.writeRawData("RIFF", 4);
    // The RIFF size counts what follows it: 4 bytes for WAVE, 8 + 16 for the fmt chunk and 8 for
    // the data chunk's own header make 36, then the samples. For 1 MB of silence that is 36 +
    // 1048576 = 1048612.
    w << quint32(36 + bytes);
    w.writeRawData("WAVEfmt ", 8);
    // In order: the fmt chunk's length, PCM, one channel, samples per second, bytes per second
    // (44100 * 2 = 88200), bytes per frame and bits per sample. The width of each cast matters, as
    // the stream writes exactly that many bytes.
    w << quint32(16) << quint16(1) << quint16(1) << quint32(44100) << quint32(88200) << quint16(2) << quint16(16);
    w.writeRawData("data", 4);
    w << bytes;
    out.append(QByteArray(qsizetype(bytes), '\0'));
    return out;
}

// The second argument is a ceiling on the answer: a small request comes back whole as long as the
// disk has that much beyond the margin. With the largest possible number as the ceiling, free
// space alone decides the result.
TEST(DropFilesTest, UnpackingRoomKeepsAMarginFreeOnEveryDisk)
{
    const QString folder = fixtures::freshFolder();
    EXPECT_EQ(DropFiles::unpackingRoom({folder}, 1000), 1000);
    // With two folders the tighter disk counts, so the answer may be lower than what `folder`
    // alone would allow. That is why the checks below are an upper bound and zero, not an
    // equality.
    const qint64 room = DropFiles::unpackingRoom({folder, privateTempRoot()}, std::numeric_limits<qint64>::max());
    // Others share the disk: its free space may move a little between the two looks.
    const qint64 spare = std::max<qint64>(QStorageInfo(folder).bytesAvailable() - DropFiles::kUnpackingMargin, 0);
    // The 64 MB is slack for other programs writing or deleting between the two measurements. On a
    // disk with less free than the margin, `spare` is clamped to 0 and the room must still not be
    // negative.
    EXPECT_LE(room, spare + 64 * 1024 * 1024);
    EXPECT_GE(room, 0);
}

// All drops in this test go into one Imported folder, and later rows build on what earlier ones
// left there. Reordering the rows, or giving each a folder of its own, would change the expected
// names.
TEST(DropFilesTest, CopiesNameClashesAndArchives)
{
    const QString from = fixtures::freshFolder();
    const QString imported = fixtures::freshFolder() + "/Imported";
    ASSERT_TRUE(fixtures::writeTone(from + "/song.wav", 440, 1));
    // The tone is tried first without its folder and, if that fails, again after making it, so the
    // line holds whether or not the fixture makes missing folders. The pitch differs from the
    // first song.wav, so the two share a name but not their bytes.
    ASSERT_TRUE(fixtures::writeTone(from + "/other/song.wav", 550, 1) || (QDir().mkpath(from + "/other") &&
                                                                           fixtures::writeTone(from + "/other/song.wav", 550, 1)));
    ASSERT_TRUE(fixtures::writeTextFile(from + "/fake.m4a"));
    // One good entry and one whose name climbs out of the folder. The good one must still come in,
    // and the other is reported by its bare name, evil.wav, without the path in front.
    ASSERT_TRUE(fixtures::writeZip(from + "/Demos.zip",
                                   {fixtures::zipFileEntry("a.wav", from + "/song.wav"), {"../evil.wav", "x"}}));
    ASSERT_TRUE(fixtures::writeZip(from + "/Broken.zip", {{"a.wav", "x"}}, 20));
    // A playable WAV of 64 MB of silence packed into some 64 KB.
    fixtures::ZipEntry bomb{"silence.wav", silentWav(64 * 1024 * 1024)};
    bomb.deflate = true;
    ASSERT_TRUE(fixtures::writeZip(from + "/Bomb.zip", {bomb}));
    // Taken once the last source is written, as anything added to `from` later would show up as a
    // change in the comparison at the end.
    const QStringList before = fixtures::folderSnapshot(from);

    // The first drop fills the empty Imported folder for the rows that follow. Both files count as
    // found, but fake.m4a holds only text, so its extension is not enough to get it in.
    DropFiles::CopyResult first = DropFiles::copyIntoImported({from + "/song.wav", from + "/fake.m4a"}, imported);
    EXPECT_EQ(first.found, 2);
    EXPECT_EQ(first.added, QStringList{"/song.wav"});
    EXPECT_EQ(first.passedOver, QStringList{"fake.m4a"});

    // `added` and `alreadyHere` hold paths inside Imported with a leading slash, while
    // `passedOver` holds bare names. A path that no longer exists appears in none of the three
    // lists.
    const struct
    {
        const char *name;
        QStringList drop;
        QStringList added;
        QStringList alreadyHere;
        QStringList passedOver;
    } cases[] = {
        {"the same file again", {from + "/song.wav"}, {}, {"/song.wav"}, {}},
        {"another file of that name", {from + "/other/song.wav"}, {"/song 2.wav"}, {}, {}},
        // Each numbered copy is compared before a new number is taken.
        {"the numbered one again", {from + "/other/song.wav"}, {}, {"/song 2.wav"}, {}},
        {"an archive, a bad entry named", {from + "/Demos.zip"}, {"/Demos/a.wav"}, {}, {"evil.wav"}},
        {"a broken archive", {from + "/Broken.zip"}, {}, {}, {"Broken.zip"}},
        {"an archive bomb, the entry that stopped it named", {from + "/Bomb.zip"}, {}, {}, {"Bomb.zip", "silence.wav"}},
        {"vanished", {from + "/nothing.wav"}, {}, {}, {}},
    };
    LogCapture log;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DropFiles::CopyResult r = DropFiles::copyIntoImported(c.drop, imported);
        EXPECT_EQ(r.added, c.added);
        EXPECT_EQ(r.alreadyHerePaths, c.alreadyHere);
        // alreadyHere is a count and alreadyHerePaths the list behind it, so the two are checked
        // against each other here.
        EXPECT_EQ(r.alreadyHere, c.alreadyHere.size());
        EXPECT_EQ(r.passedOver, c.passedOver);
    }
    EXPECT_TRUE(log.contains("Drop: could not unpack Bomb.zip: unpacks to more than 200 times its packed size"))
        << log.lines().join('\n').toStdString();
    // Compared after the refused archives as well as the good ones: neither a copy nor an
    // unpacking that stops halfway may alter the dropped files.
    EXPECT_EQ(fixtures::folderSnapshot(from), before);
    // Archives are unpacked into folders of this name under the private temporary folder. They
    // must be gone after the broken archive and the bomb too, not just after one that came in.
    QStringList leftovers = QDir(privateTempRoot()).entryList({"Vellory-unzip-*"}, QDir::Dirs);
    EXPECT_TRUE(leftovers.isEmpty());
}

// Whatever mode the source has, a copy of ours is the user's alone (0600), as the moved-in
// entries of an archive are.
TEST(DropFilesTest, ImportedCopiesAreTheUsersAlone)
{
    const QString from = fixtures::freshFolder();
    const QString imported = fixtures::freshFolder() + "/Imported";
    ASSERT_TRUE(fixtures::writeTone(from + "/song.wav", 440, 1));
    ASSERT_TRUE(fixtures::writeZip(from + "/Demos.zip", {fixtures::zipFileEntry("a.wav", from + "/song.wav")}));
    // The four rows for song.wav share one Imported folder and differ in content, so the names
    // count upwards: song.wav, song 2.wav, song 3.wav, song 4.wav.
    const struct
    {
        const char *name;
        mode_t source; // of the dropped file
        QString drop;
        QString added;
    } cases[] = {
        {"a file others may read (the report's case)", 0644, "/song.wav", "/song.wav"},
        {"a file others may write to", 0666, "/song.wav", "/song 2.wav"},
        {"a file marked runnable", 0755, "/song.wav", "/song 3.wav"},
        {"a file only its owner may read", 0400, "/song.wav", "/song 4.wav"},
        {"an archive's entry", 0644, "/Demos.zip", "/Demos/a.wav"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(::chmod(QFile::encodeName(from + c.drop).constData(), c.source), 0);
        // Each case drops a new file, so it is a copy rather than one already here.
        if (c.drop == "/song.wav")
            ASSERT_TRUE(fixtures::writeTone(from + c.drop, 440 + 10 * int(&c - cases), 1));
        const DropFiles::CopyResult r = DropFiles::copyIntoImported({from + c.drop}, imported);
        ASSERT_EQ(r.added, QStringList{c.added});
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(imported + c.added).constData(), &st), 0);
        // The mask drops the file type bits that st_mode also carries but keeps the set-id and
        // sticky bits, so a stray one of those fails the check as well.
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
}

// A program started while a drop is copied in or a copy taken back out (the app starts some, to
// show a folder or write a mail) keeps none of their descriptors: it would hold the Imported
// folder open for as long as it runs.
TEST(DropFilesTest, AProgramStartedDuringACopyOrItsTakingOutKeepsNoneOfItsDescriptors)
{
    const QString from = fixtures::freshFolder();
    const QString imported = fixtures::freshFolder() + "/Imported";
    ASSERT_TRUE(fixtures::writeTone(from + "/song.wav", 440, 0.2));
    QDir().mkpath(from + "/Session/Old");
    ASSERT_TRUE(fixtures::writeTone(from + "/Session/Old/a.wav", 330, 0.2));
    // Made only after the fixtures are written, so that what it sees comes from the copying and
    // the removal and not from writing the test's own files.
    const ExecKeptDescriptors watch;
    // A file at the top and one in folders of its own, each reached from the Imported folder down.
    const DropFiles::CopyResult r = DropFiles::copyIntoImported({from + "/song.wav", from + "/Session"}, imported);
    EXPECT_EQ(r.added, (QStringList{"/song.wav", "/Session/Old/a.wav"}));
    EXPECT_TRUE(DropFiles::removeCopy(imported, "/Session/Old/a.wav"));
    // An empty set of kept descriptors would prove nothing if no look had been taken, so this
    // check has to stand beside the next one.
    EXPECT_GT(watch.looks(), 0) << "the copy was looked at";
    EXPECT_EQ(watch.kept(), std::set<int>()) << "a program started then would keep these descriptors";
}

// The folders a drop makes in the Imported folder (the folder itself, an archive's folders, a
// dropped folder's) are the user's alone (0700) from the moment they are made.
TEST(DropFilesTest, FoldersMadeInImportedAreTheUsersAlone)
{
    const QString from = fixtures::freshFolder();
    ASSERT_TRUE(fixtures::writeTone(from + "/song.wav", 440, 0.2));
    ASSERT_TRUE(fixtures::writeZip(from + "/Demos.zip", {fixtures::zipFileEntry("Old/Take/a.wav", from + "/song.wav")}));
    ASSERT_TRUE(QDir().mkpath(from + "/Session/Verse"));
    ASSERT_TRUE(fixtures::writeTone(from + "/Session/Verse/b.wav", 330, 0.2));
    const struct
    {
        const char *name;
        QString drop;
        QString added;
    } cases[] = {
        {"an archive's folders (the report's case)", "/Demos.zip", "/Demos/Old/Take/a.wav"},
        {"a dropped folder's folders", "/Session", "/Session/Verse/b.wav"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new, not yet existing Imported folder for each row, so every folder looked at below
        // was made by this very drop, Imported included.
        const QString imported = fixtures::freshFolder() + "/Imported";
        const DropFiles::CopyResult r = DropFiles::copyIntoImported({from + c.drop}, imported);
        ASSERT_EQ(r.added, QStringList{c.added});
        // Walks from the copy's folder upwards: for /Demos/Old/Take/a.wav it looks at Take, Old,
        // Demos and then Imported itself. The parent of Imported no longer starts with its path,
        // which ends the loop.
        for (QString folder = QFileInfo(imported + c.added).path(); folder.startsWith(imported); folder = QFileInfo(folder).path()) {
            struct stat st;
            ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0700u) << folder.toStdString();
        }
    }
}

// The file's modification time, to the second.
qint64 modifiedAt(const QString &path)
{
    struct stat st;
    // Whole seconds, as the dates compared with it are whole seconds too. A file that cannot be
    // looked at gives -1, which matches none of the dates used here.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_mtim.tv_sec) : -1;
}

// Sets the access time and the modification time alike, with no fraction of a second. Returns
// false if the system refuses, so the caller can stop before testing with a wrong date.
bool setModified(const QString &path, const QDateTime &when)
{
    const timespec times[2] = {{when.toSecsSinceEpoch(), 0}, {when.toSecsSinceEpoch(), 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// A recording dropped keeps the time it was last written, as a file manager's copy does, and an
// archive's entry the date stored with it: the library dates the memo by it, not by the drop.
TEST(DropFilesTest, ADroppedRecordingKeepsItsDate)
{
    const QString from = fixtures::freshFolder();
    const QDateTime taken(QDate(2023, 3, 4), QTime(10, 11));
    // The second is even on purpose: a ZIP's basic date field counts in steps of two seconds, so
    // an odd one might not come back as it was stored.
    const QDateTime stored(QDate(2024, 5, 6), QTime(9, 30, 12));
    ASSERT_TRUE(fixtures::writeTone(from + "/old_take.wav", 440, 0.3));
    ASSERT_TRUE(QDir().mkpath(from + "/Session"));
    ASSERT_TRUE(fixtures::writeTone(from + "/Session/verse.wav", 330, 0.3));
    ASSERT_TRUE(fixtures::writeTone(from + "/tone.wav", 550, 0.3));
    fixtures::ZipEntry dated = fixtures::zipFileEntry("dated.wav", from + "/tone.wav");
    dated.modified = stored;
    ASSERT_TRUE(fixtures::writeZip(from + "/Dated.zip", {dated}));
    ASSERT_TRUE(fixtures::writeZip(from + "/Undated.zip", {fixtures::zipFileEntry("undated.wav", from + "/tone.wav")}));
    // Done after the files are written, since writing sets the modification time to now. The
    // folder Session is left alone, as only the recording's date is tested.
    for (const char *file : {"/old_take.wav", "/Session/verse.wav"})
        ASSERT_TRUE(setModified(from + file, taken));
    const struct
    {
        const char *name;
        QString drop;
        QString added;
        QDateTime date; // none: the time of the drop
    } cases[] = {
        {"a WAV with no date tag (the report's case)", "/old_take.wav", "/old_take.wav", taken},
        {"a WAV in a dropped folder", "/Session", "/Session/verse.wav", taken},
        {"an archive's entry stored with a date", "/Dated.zip", "/Dated/dated.wav", stored},
        {"an archive's entry the archive gives no date", "/Undated.zip", "/Undated/undated.wav", {}},
    };
    const QString imported = fixtures::freshFolder() + "/Imported";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // With no date to keep, the copy's time must fall between these two readings. Both bounds
        // are inclusive, because a quick copy may start and end within the same second.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        const DropFiles::CopyResult r = DropFiles::copyIntoImported({from + c.drop}, imported);
        const qint64 after = QDateTime::currentSecsSinceEpoch();
        ASSERT_EQ(r.added, QStringList{c.added});
        const qint64 modified = modifiedAt(imported + c.added);
        if (c.date.isValid()) {
            EXPECT_EQ(modified, c.date.toSecsSinceEpoch());
        } else {
            EXPECT_GE(modified, before);
            EXPECT_LE(modified, after);
        }
        // The library's date of the memo, as the import run reads the Imported folder.
        ImportSource source;
        // The scan takes a source along with the folder; a fresh id is enough here, as only the
        // url and the date of the memos found are read.
        source.id = QUuid::createUuid();
        const std::optional<QList<Memo>> memos = scanImportFolder(imported, source);
        ASSERT_TRUE(memos);
        const auto memo = std::find_if(memos->begin(), memos->end(),
                                       [&](const Memo &m) { return m.url == imported + c.added; });
        ASSERT_NE(memo, memos->end());
        // Compared with the time on disk rather than with `c.date`, so the undated entry is
        // covered by the same line: the memo takes whatever time the copy ended up with.
        EXPECT_EQ(memo->date.toSecsSinceEpoch(), modified);
    }
}

// A file whose copy fails (here: a file size limit, as a full disk refuses the write) takes the
// folders made for it back out, and only those.
TEST(DropFilesTest, FoldersMadeForAFileNotPlacedAreTakenBackOut)
{
    const QString from = fixtures::freshFolder();
    ASSERT_TRUE(QDir().mkpath(from + "/Session/Verse/Take"));
    ASSERT_TRUE(fixtures::writeTone(from + "/Session/Verse/Take/b.wav", 330, 0.5));
    ASSERT_TRUE(QDir().mkpath(from + "/Earlier/Session"));
    ASSERT_TRUE(fixtures::writeTone(from + "/Earlier/Session/a.wav", 440, 0.2));
    // In the second row Session already holds a.wav from an earlier drop. The failing drop adds
    // Verse and Verse/Take below it, and those two must go while Session and its file stay.
    const struct
    {
        const char *name;
        bool earlier;       // an earlier drop left Imported/Session/a.wav
        QStringList left;   // what Imported holds afterwards
    } cases[] = {
        {"every folder made for it (the report's case)", false, {}},
        {"below a folder an earlier drop made", true, {"Session", "Session/a.wav"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString imported = fixtures::freshFolder() + "/Imported";
        if (c.earlier) {
            // This copy has to happen before the size limit is set below, or it would fail as well
            // and leave nothing for the row to protect.
            ASSERT_EQ(DropFiles::copyIntoImported({from + "/Earlier/Session"}, imported).added, QStringList{"/Session/a.wav"});
        }
        // Makes sure Imported exists before the failing drop, also in the first row, so that only
        // the folders below it are in question.
        ASSERT_TRUE(QDir().mkpath(imported));
        struct rlimit was;
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
        // Going over the file size limit raises SIGXFSZ, which by default ends the process. With
        // the signal ignored the write fails with an error instead, and the copy code gets to
        // clean up.
        const auto signalWas = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit drops to 4096 bytes, which the half-second tone must exceed for the
        // copy to fail. The hard limit stays as it was, because an unprivileged process may not
        // raise it again.
        const struct rlimit small{4096, was.rlim_max};
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const DropFiles::CopyResult r = DropFiles::copyIntoImported({from + "/Session"}, imported);
        ::setrlimit(RLIMIT_FSIZE, &was);
        // The limit and the signal handling belong to the whole process, so both are put back
        // before the first check and before the next row writes files of its own.
        std::signal(SIGXFSZ, signalWas);
        EXPECT_TRUE(r.added.isEmpty());
        EXPECT_EQ(r.passedOver, QStringList{"b.wav"});
        QStringList left;
        // Hidden entries are listed too, so a half-written file under a dotted name would be
        // noticed just like a folder left behind.
        QDirIterator it(imported, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            left.append(it.next().mid(imported.size() + 1));
        left.sort();
        EXPECT_EQ(left, c.left);
    }
}

// A copy taken back out of the Imported folder goes with the folders it leaves empty; what a link
// there leads to is never touched.
TEST(DropFilesTest, ACopyTakenBackOutIsNeverReachedThroughALink)
{
    const QString elsewhere = fixtures::freshFolder();
    ASSERT_TRUE(fixtures::writeTextFile(elsewhere + "/a.wav", "the user's"));
    enum class Put { copy, linkedFolder, linkedFile };
    // In the two link rows the last step leads to the user's a.wav elsewhere, once through a
    // linked folder and once through a linked file. removeCopy must answer false in both and leave
    // even the link in place.
    const struct
    {
        const char *name;
        Put put;
        bool removed;
        QStringList left; // in Imported afterwards
    } cases[] = {
        {"our copy, deep in folders of its own", Put::copy, true, {"Other.wav"}},
        {"a link in place of its folder", Put::linkedFolder, false, {"Demos", "Other.wav"}},
        {"a link in place of the copy", Put::linkedFile, false, {"Demos", "Demos/Old", "Demos/Old/a.wav", "Other.wav"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString imported = fixtures::freshFolder() + "/Imported";
        ASSERT_TRUE(QDir().mkpath(imported));
        ASSERT_TRUE(fixtures::writeTextFile(imported + "/Other.wav", "another drop"));
        if (c.put == Put::linkedFolder) {
            ASSERT_TRUE(QFile::link(elsewhere, imported + "/Demos"));
        } else {
            ASSERT_TRUE(QDir().mkpath(imported + "/Demos/Old"));
            const bool made = c.put == Put::copy ? fixtures::writeTextFile(imported + "/Demos/Old/a.wav", "copy")
                                                 : QFile::link(elsewhere + "/a.wav", imported + "/Demos/Old/a.wav");
            ASSERT_TRUE(made);
        }
        // With the linked folder the path is /Demos/a.wav, which a plain delete would resolve to
        // the user's own file. The other two rows use the path two folders down.
        EXPECT_EQ(DropFiles::removeCopy(imported, c.put == Put::linkedFolder ? "/Demos/a.wav" : "/Demos/Old/a.wav"),
                  c.removed);
        QStringList left;
        // Links are listed but not entered, as the iterator is not told to follow them: a linked
        // Demos gives the one line "Demos" and not the file behind it. QDir::System makes broken
        // links show up as well.
        QDirIterator it(imported, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            left.append(it.next().mid(imported.size() + 1));
        left.sort();
        EXPECT_EQ(left, c.left);
        QFile mine(elsewhere + "/a.wav");
        ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
        // The content is compared and not just the file's existence, so a file emptied or
        // rewritten through the link would be caught too.
        EXPECT_EQ(mine.readAll(), QByteArray("the user's"));
    }
}

// Whether a file is already here is decided by comparing contents. A copy that cannot be read
// cannot be shown to be the same, so the dropped file has to come in under a new name and not be
// counted as a duplicate.
TEST(DropFilesTest, UnreadableFileIsNeverAlreadyHere)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "file modes do not stop root from reading";
    const QString from = fixtures::freshFolder();
    const QString imported = fixtures::freshFolder() + "/Imported";
    ASSERT_TRUE(fixtures::writeTone(from + "/song.wav", 440, 1));
    ASSERT_TRUE(fixtures::writeTone(from + "/b/song.wav", 441, 1) ||
                (QDir().mkpath(from + "/b") && fixtures::writeTone(from + "/b/song.wav", 441, 1)));
    ASSERT_EQ(DropFiles::copyIntoImported({from + "/song.wav"}, imported).added.size(), 1);
    // Takes all permissions from the copy, so its name is still taken but its bytes can no longer
    // be read for the comparison.
    QFile::setPermissions(imported + "/song.wav", {});
    const DropFiles::CopyResult r = DropFiles::copyIntoImported({from + "/b/song.wav"}, imported);
    EXPECT_EQ(r.added, QStringList{"/song 2.wav"});
}

// A desktop's runtime folder, where archives are unpacked, is in memory, on another file system
// than the data folder: the unpacked files are copied in from there, the user's alone, and the
// folders made in Imported are only those of files added.
TEST(DropFilesTest, AnArchiveUnpackedOnAnotherFileSystemComesInWhole)
{
    const QString from = fixtures::freshFolder();
    struct stat temp, data;
    ASSERT_EQ(::stat(QFile::encodeName(privateTempRoot()).constData(), &temp), 0);
    ASSERT_EQ(::stat(QFile::encodeName(from).constData(), &data), 0);
    // Files on different devices cannot be moved by a rename, which is the situation this test
    // needs. On a shared device it would pass without exercising that, so it is skipped there.
    if (temp.st_dev == data.st_dev)
        GTEST_SKIP() << "our temporary folder shares the data folder's file system here";
    ASSERT_TRUE(fixtures::writeTone(from + "/b.wav", 330, 0.5));
    ASSERT_TRUE(fixtures::convertAudio(from + "/b.wav", from + "/a.m4a"));
    struct Entry
    {
        QByteArray name; // in the archive
        QString file;    // the file it holds
        QString added;   // where it lands inside Imported
    };
    // The expected paths of a row must be in sorted order, because `r.added` is sorted before the
    // comparison and the list built from the row is not.
    const struct
    {
        const char *name;
        QList<Entry> entries;
    } cases[] = {
        {"an m4a and a wav (the report's case)", {{"a.m4a", "/a.m4a", "/Demos/a.m4a"}, {"b.wav", "/b.wav", "/Demos/b.wav"}}},
        {"in the archive's own folders", {{"Old/Take/b.wav", "/b.wav", "/Demos/Old/Take/b.wav"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<fixtures::ZipEntry> entries;
        QStringList added;
        for (const Entry &entry : c.entries) {
            entries.append(fixtures::zipFileEntry(entry.name, from + entry.file));
            added.append(entry.added);
        }
        ASSERT_TRUE(fixtures::writeZip(from + "/Demos.zip", entries));
        const QString imported = fixtures::freshFolder() + "/Imported";
        DropFiles::CopyResult r = DropFiles::copyIntoImported({from + "/Demos.zip"}, imported);
        r.added.sort();
        EXPECT_EQ(r.added, added);
        EXPECT_TRUE(r.passedOver.isEmpty()) << r.passedOver.join(", ").toStdString();
        for (const Entry &entry : c.entries) {
            // A missing file has already failed the comparison above; going on would only add a
            // confusing error about a file that cannot be opened.
            if (!r.added.contains(entry.added))
                continue;
            QFile copy(imported + entry.added), source(from + entry.file);
            ASSERT_TRUE(copy.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
            EXPECT_EQ(copy.readAll(), source.readAll());
            struct stat st;
            ASSERT_EQ(::stat(QFile::encodeName(copy.fileName()).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0600u) << "the user's alone";
        }
        QDirIterator made(imported, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (made.hasNext()) {
            // The slash at the end keeps whole names apart: "/Demos/Old/" is not matched by a file
            // in "/Demos/Older". The leading slash is kept by mid(), as the paths in `added` have
            // one too.
            const QString folder = made.next().mid(imported.size()) + "/";
            EXPECT_TRUE(std::any_of(r.added.begin(), r.added.end(), [&](const QString &file) { return file.startsWith(folder); }))
                << "an empty folder left: " << folder.toStdString();
        }
        EXPECT_TRUE(QDir(privateTempRoot()).entryList({"Vellory-unzip-*"}, QDir::Dirs).isEmpty());
        // The next row writes its own Demos.zip under the same name, so this one is cleared away
        // first.
        QFile::remove(from + "/Demos.zip");
    }
}

TEST(DropFilesTest, OddArchiveNamesNeverLeadOutOfImported)
{
    const QString from = fixtures::freshFolder();
    ASSERT_TRUE(fixtures::writeTone(from + "/tone.wav", 440, 1));
    // Another run's share copy in the private temporary folder: never walked, never moved.
    const QString share = privateTempRoot() + "/Vellory-share-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    ASSERT_TRUE(QDir().mkpath(share));
    ASSERT_TRUE(QFile::copy(from + "/tone.wav", share + "/shared.wav"));
    // The folder is named after the archive without its extension. "...zip" leaves "..", "..zip"
    // leaves "." and ".zip" leaves nothing; none of these can name a new folder, so they become
    // Untitled. "....zip" leaves "...", which is an ordinary name and is kept, as is the inner dot
    // of "a b.c".
    const struct
    {
        const char *archive;
        const char *added; // where the archive's a.wav lands inside Imported
    } cases[] = {
        {"...zip", "/Untitled/a.wav"}, {"...ZIP", "/Untitled/a.wav"}, {".zip", "/Untitled/a.wav"},
        {"..zip", "/Untitled/a.wav"},  {"....zip", "/.../a.wav"},     {"a b.c.zip", "/a b.c/a.wav"},
        {"Demos.zip", "/Demos/a.wav"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.archive);
        const QString data = fixtures::freshFolder();
        // A file beside Imported, at the place where a folder named ".." would lead. It must be
        // the only thing outside Imported afterwards, with its content unchanged.
        ASSERT_TRUE(fixtures::writeTextFile(data + "/sort.json", "{}"));
        const QString archive = from + "/" + QString::fromUtf8(c.archive);
        ASSERT_TRUE(fixtures::writeZip(archive, {fixtures::zipFileEntry("a.wav", from + "/tone.wav")}));
        const DropFiles::CopyResult r = DropFiles::copyIntoImported({archive}, data + "/Imported");
        EXPECT_EQ(r.added, QStringList{QString::fromUtf8(c.added)});
        EXPECT_EQ(r.found, 1);
        QStringList outside = fixtures::folderSnapshot(data);
        // Each line of the snapshot starts with the entry's path, so this drops Imported and all
        // it holds. What remains should be the one line for sort.json.
        outside.removeIf([&](const QString &line) { return line.startsWith(data + "/Imported"); });
        EXPECT_EQ(outside.size(), 1) << outside.join('\n').toStdString();
        QFile sort(data + "/sort.json");
        ASSERT_TRUE(sort.open(QIODevice::ReadOnly));
        EXPECT_EQ(sort.readAll(), QByteArray("{}"));
        EXPECT_TRUE(QFileInfo::exists(share + "/shared.wav"));
        QFile::remove(archive);
    }
    // The share lies in the temporary folder that other tests look at and not in a folder of this
    // test's own, so it is taken out by hand.
    removeTreeNoFollow(share);
}

// Both drops want to land in a folder called Demos, once as the archive's folder and once as the
// dropped folder's own name. That name is already a link leading out, so each drop must refuse its
// one file and follow nothing.
TEST(DropFilesTest, ALinkInsideImportedIsNeverWrittenThrough)
{
    const QString from = fixtures::freshFolder();
    const QString elsewhere = fixtures::freshFolder();
    const QString imported = fixtures::freshFolder() + "/Imported";
    ASSERT_TRUE(QDir().mkpath(imported));
    ASSERT_TRUE(QFile::link(elsewhere, imported + "/Demos"));
    ASSERT_TRUE(fixtures::writeTone(from + "/a.wav", 440, 1));
    ASSERT_TRUE(fixtures::writeZip(from + "/Demos.zip", {fixtures::zipFileEntry("a.wav", from + "/a.wav")}));
    ASSERT_TRUE(QDir().mkpath(from + "/Demos"));
    ASSERT_TRUE(QFile::copy(from + "/a.wav", from + "/Demos/b.wav"));
    LogCapture log;
    for (const QString &drop : {from + "/Demos.zip", from + "/Demos"}) {
        SCOPED_TRACE(drop.toStdString());
        const DropFiles::CopyResult r = DropFiles::copyIntoImported({drop}, imported);
        EXPECT_TRUE(r.added.isEmpty());
        EXPECT_EQ(r.passedOver.size(), 1);
        EXPECT_TRUE(QDir(elsewhere).isEmpty());
    }
    // The capture spans both drops, so this shows that the reason was logged at least once, not
    // once for each.
    EXPECT_TRUE(log.lines().join('\n').contains("it would land outside the Imported folder"));
}

// A drop copies only into our own real Imported folder: one that is a link, wherever it leads,
// gets nothing, and the folder it leads to is left as it was.
TEST(DropFilesTest, AnImportedFolderThatIsALinkIsNeverWrittenThrough)
{
    const QString from = fixtures::freshFolder();
    ASSERT_TRUE(QDir().mkpath(from + "/Session/Verse/Take"));
    ASSERT_TRUE(fixtures::writeTone(from + "/Session/a.wav", 440, 0.2));
    ASSERT_TRUE(fixtures::writeTone(from + "/Session/Verse/b.wav", 330, 0.2));
    ASSERT_TRUE(fixtures::writeTone(from + "/Session/Verse/Take/c.wav", 550, 0.2));
    ASSERT_TRUE(fixtures::writeZip(from + "/Demos.zip", {fixtures::zipFileEntry("d.wav", from + "/Session/a.wav")}));
    const QStringList drop{from + "/Session", from + "/Demos.zip"};
    enum class Put { linkToFolder, brokenLink, folder };
    const struct
    {
        const char *name;
        Put put;
        QStringList added;
    } cases[] = {
        {"a link to a folder the app does not read (the report's case)", Put::linkToFolder, {}},
        {"a link to nothing", Put::brokenLink, {}},
        {"a real folder", Put::folder, {"/Session/a.wav", "/Session/Verse/b.wav", "/Session/Verse/Take/c.wav", "/Demos/d.wav"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString data = fixtures::freshFolder();
        const QString imported = data + "/Imported";
        const QString elsewhere = fixtures::freshFolder() + "/Elsewhere";
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        ASSERT_TRUE(fixtures::writeTextFile(elsewhere + "/mine.txt", "the user's"));
        // The snapshot is of the parent of Elsewhere, so it also shows a new folder next to it, or
        // Elsewhere itself being replaced.
        const QStringList before = fixtures::folderSnapshot(QFileInfo(elsewhere).path());
        switch (c.put) {
        case Put::linkToFolder: ASSERT_TRUE(QFile::link(elsewhere, imported)); break;
        // The target is missing on purpose: making the Imported folder through this link would
        // create "gone" inside the user's folder, and the snapshot would show it.
        case Put::brokenLink: ASSERT_TRUE(QFile::link(elsewhere + "/gone", imported)); break;
        case Put::folder: break;
        }
        LogCapture log;
        const DropFiles::CopyResult r = DropFiles::copyIntoImported(drop, imported);
        QStringList added = r.added;
        // Both lists are sorted, so the test does not depend on the order in which a dropped
        // folder is walked.
        added.sort();
        QStringList expected = c.added;
        expected.sort();
        EXPECT_EQ(added, expected);
        EXPECT_EQ(fixtures::folderSnapshot(QFileInfo(elsewhere).path()), before) << "nothing written where the link leads";
        if (c.put != Put::folder) {
            // Three recordings in Session and one more from Demos.zip. A refused drop has to
            // account for each of them and not just report the folder once.
            EXPECT_EQ(r.passedOver.size(), 4) << "each dropped file is told";
            EXPECT_TRUE(log.lines().join('\n').contains("the Imported folder is no folder of ours"));
        }
    }
}

TEST(DropFilesTest, ManySilentEntriesAddingUpToABombAreRefusedAndTold)
{
    const QString from = fixtures::freshFolder();
    const QString imported = fixtures::freshFolder() + "/Imported";
    // Each entry passes on its own (a MB of silence packs into about a KB, within the slack);
    // together they unpack to far more than 200 times the archive.
    QList<fixtures::ZipEntry> entries;
    // 80 entries of 1 MB unpack to about 84 million bytes. An archive under 300 KB allows at most
    // 200 * 307200, about 61 million, so the sum must go over the limit although no single entry
    // does.
    for (int i = 0; i < 80; ++i) {
        fixtures::ZipEntry silent{QByteArray("silent ") + QByteArray::number(i) + ".wav", silentWav(1024 * 1024)};
        silent.deflate = true;
        entries.append(silent);
    }
    ASSERT_TRUE(fixtures::writeZip(from + "/Silence.zip", entries));
    // Guards the arithmetic of this test: if the entries packed less tightly, the archive would be
    // within the ratio and the refusal below would no longer be expected.
    ASSERT_LT(QFileInfo(from + "/Silence.zip").size(), 300 * 1024);
    const DropFiles::CopyResult r = DropFiles::copyIntoImported({from + "/Silence.zip"}, imported);
    // Nothing may remain of the entries that had passed before the total went over: the archive
    // comes in whole or not at all in this case.
    EXPECT_TRUE(r.added.isEmpty());
    EXPECT_EQ(r.tooLarge, QStringList{"Silence.zip"});
    EXPECT_TRUE(r.passedOver.contains("Silence.zip"));
    EXPECT_TRUE(QDir(imported).isEmpty());
    // The line begins with a space so that it can follow another sentence directly. The verb
    // follows the number of archives, and an empty list gives an empty text, so it can be appended
    // without a check.
    EXPECT_EQ(DropFiles::tooLargeLine(r.tooLarge), " Silence.zip was too large to unpack.");
    EXPECT_EQ(DropFiles::tooLargeLine({"a.zip", "b.zip"}), " a.zip and b.zip were too large to unpack.");
    EXPECT_EQ(DropFiles::tooLargeLine({}), "");
}

class DropIntakeTest : public ModelTest
{
protected:
    // Every import and drop here ends on one processor too.
    const test::OnePoolThread onePoolThread;
    // Sets up two songs with one memo each and runs the load to its end before returning. The
    // library and the sort are given first, because the load reads them. A drop made before
    // loading would have no songs to file into.
    AppModel &loaded()
    {
        library.memos = {memo("a", "Old idea"), memo("b", "Other idea")};
        AppModel &m = make({}, sortOf({song("Song", {"a"}), song("Other", {"b"})}));
        m.setFolder(recordings.path());
        QCoro::waitFor(m.loadLibraryAndSongs());
        m.setScreen(Screen::songs);
        return m;
    }
    // Builds the id that a dropped file's memo gets: the prefix of the drop's import source, then
    // the path inside Imported with its leading slash. The source is read without a check, so call
    // this only after a first drop has made it.
    QString droppedID(AppModel &m, const QString &path)
    {
        return importIDPrefix(m.importModel().droppedSource()->id) + path;
    }
    QTemporaryDir recordings;
};

TEST_F(DropIntakeTest, NewFilesComeInAndTheLateLinesWaitForListening)
{
    AppModel &m = loaded();
    const QString from = fixtures::freshFolder();
    ASSERT_TRUE(fixtures::writeTone(from + "/riff.wav", 440, 2));
    ASSERT_TRUE(fixtures::writeTones(from + "/chorus.wav", {330, 550}, 3));
    ASSERT_TRUE(fixtures::writeTextFile(from + "/lyrics.txt"));
    const QStringList before = fixtures::folderSnapshot(from);

    // Waiting on the task covers the copying, the refresh and the filing, but not the listening.
    // The checks that follow therefore see the new memos while the closing lines are still to
    // come.
    QCoro::waitFor(m.importModel().takeDrop({from + "/riff.wav", from + "/chorus.wav", from + "/lyrics.txt"}, std::nullopt));
    ASSERT_TRUE(m.importModel().droppedSource().has_value());
    EXPECT_TRUE(m.songs().memos().contains(droppedID(m, "/riff.wav")));
    EXPECT_TRUE(m.songs().memos().contains(droppedID(m, "/chorus.wav")));
    // The text file counts among the 3 files and as the 1 skipped. "Copied" counts files placed in
    // Imported and "new" the memos that came of them.
    EXPECT_TRUE(log.contains("Drop: 3 files, 2 copied, 2 new, 0 already here, 1 skipped"));
    EXPECT_FALSE(m.importModel().dropRunning()); // the next drop need not wait for listening
    // The intake keeps the copies it made, for a clean-up that trashes only those.
    EXPECT_EQ(m.importModel().lastDropAdded(), QStringList({"/riff.wav", "/chorus.wav"}));
    EXPECT_EQ(fixtures::folderSnapshot(from), before);
    // Checked before and after the test clock moves: the line must be absent as long as the clock
    // stands still, or it was written without waiting for the listening.
    EXPECT_FALSE(log.contains("Drop: listened to, connections checked"));
    clock.advance(250 * 7'200);
    EXPECT_TRUE(log.contains("Drop: listened to, connections checked"));
    EXPECT_TRUE(log.contains("Drop done: 2 added, 0 already here, 1 skipped, 0 connections"));

    // Again: nothing copied, everything already here.
    log.clear();
    QCoro::waitFor(m.importModel().takeDrop({from + "/riff.wav", from + "/chorus.wav"}, std::nullopt));
    EXPECT_EQ(m.cornerCards().toast(), QStringLiteral("Nothing added. 2 skipped, already here."));
    EXPECT_TRUE(log.contains("Drop toast: Nothing added. 2 skipped, already here."));
    // The list describes the last drop alone. Had it kept the two files of the first drop, a
    // clean-up after this one would trash copies it did not make.
    EXPECT_TRUE(m.importModel().lastDropAdded().isEmpty());
}

TEST_F(DropIntakeTest, DropOnASongFilesThereAndOutOfOtherSongs)
{
    AppModel &m = loaded();
    const QString from = fixtures::freshFolder();
    ASSERT_TRUE(fixtures::writeTone(from + "/bridge.wav", 440, 2));
    const QUuid target = songID("Song");
    QCoro::waitFor(m.importModel().takeDrop({from + "/bridge.wav"}, target));
    const QString id = droppedID(m, "/bridge.wav");
    // Looks the song up by name at the moment of the call, as each drop or move changes the state.
    // An unknown name gives an empty list, so a wrong name fails the comparison and does not
    // crash.
    auto songMemos = [&](const QString &name) {
        for (const Song &s : m.songs().state().songs)
            if (s.name == name)
                return s.memoIDs;
        return QStringList{};
    };
    // The dropped memo goes after the one already there. The order is part of the check, and so is
    // its absence from the loose memos below: it must be in one place only.
    EXPECT_EQ(songMemos("Song"), (QStringList{"a", id}));
    EXPECT_FALSE(m.songs().state().looseIDs.contains(id));
    EXPECT_EQ(m.cornerCards().toast(), QStringLiteral("Added to Song."));
    EXPECT_TRUE(log.contains("Drop on a song: 1 memos filed in a song"));

    // Put by hand into another song, then dropped again onto the first: it moves, it does
    // not stay in both.
    m.songs().moveMemos({id}, songID("Other"));
    ASSERT_TRUE(songMemos("Other").contains(id));
    // The same file again, so no second copy is made and the memo keeps its id. What is tested is
    // only where it is filed: the aimed-at song wins over the one chosen by hand.
    QCoro::waitFor(m.importModel().takeDrop({from + "/bridge.wav"}, target));
    EXPECT_EQ(songMemos("Song"), (QStringList{"a", id}));
    EXPECT_FALSE(songMemos("Other").contains(id));
    EXPECT_TRUE(log.contains("Drop on a song: 1 already here filed, 0 brought back"));

    // Removed, then dropped again with no target: brought back quietly, no toast and no
    // line of the drop's, as one step that undo takes back out.
    m.goodBitsModel().removeMemos({id});
    ASSERT_TRUE(m.songs().removedIDs().contains(id));
    // The earlier drops left a toast standing. It is cleared here so that an empty toast after the
    // next drop means that none was shown.
    m.cornerCards().setToast(std::nullopt);
    log.clear();
    // Taken after the removal, which may be a step of its own, so that the one step counted below
    // belongs to the bringing back.
    const qsizetype stepsBefore = m.songs().undoStack().size();
    QCoro::waitFor(m.importModel().takeDrop({from + "/bridge.wav"}, std::nullopt));
    EXPECT_FALSE(m.songs().removedIDs().contains(id));
    EXPECT_EQ(m.cornerCards().toast(), std::nullopt);
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.startsWith(QStringLiteral("Drop"))) << line.toStdString();
    // One step exactly: with none the user could not take it back, and with two a single undo
    // would leave the memo half returned.
    ASSERT_EQ(m.songs().undoStack().size(), stepsBefore + 1);
    m.songs().undo();
    EXPECT_TRUE(m.songs().removedIDs().contains(id)) << "undo takes it out again";
    finishDropClosingLines();
}

} // namespace
} // namespace vellory::testing
