/*
 * Drives the temporary-folder code against the real file system, checking names, permission bits,
 * owners and what remains after each sweep. Tests that need a root of their own point the
 * environment at scratch folders through a scoped guard; the others work in the run's own private
 * root, so they clean up what they make there or count on a sweep to take it. Link checks share
 * one pattern: a folder outside is linked to, the removal runs, and the outside files must still
 * be there. Hold checks sweep while a hold is alive and again, in some, after it is dropped.
 */
#include "platform/clock.h"
#include "platform/logger.h"
#include "platform/no_replace.h"
#include "support/refused_rename_flag.h"
#include "platform/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>
#include <atomic>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <vector>
#include <unistd.h>

using namespace vellory;

namespace {

// Points XDG_RUNTIME_DIR and TMPDIR at folders of the test for the scope's life.
class ScopedEnv
{
public:
    // The old value and whether there was one are read in the initialisers, before the body
    // changes the variable; reading them later would save the test's own value.
    ScopedEnv(const char *name, const QString &value) : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        // A null string removes the variable, while an empty but non-null one sets it to empty.
        // RuntimeFolderIsUsedOnlyWhenPrivate relies on this to run with no runtime folder.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(value));
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the scope; the callers pass string
    // literals.
    const char *m_name;
    QByteArray m_old;
    // qgetenv gives an empty array both for an unset variable and for one set to nothing, so the
    // difference is remembered apart and the destructor can restore either state.
    bool m_had;
};

// Describes the entry itself, so a link shows as a link and not as its target. When the path is
// missing the zeroed struct comes back: its mode is 0, so S_ISDIR and S_ISLNK are both false and
// the caller's check fails.
struct stat lstatOf(const QString &path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

// True for a dangling link too, where QFile::exists, which looks at the target, says false.
// Without this, a link left behind by a sweep could pass for a removed one.
bool existsNoFollow(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Returns void because ASSERT_TRUE needs that. A failed open ends this helper only, and the
// calling test goes on with its failure recorded. The file is closed, and so flushed, as f goes
// out of scope.
void writeFile(const QString &path, const QByteArray &bytes = "x")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// Sets both access and modification time to ageSeconds before now; a negative age lies in the
// future. AT_SYMLINK_NOFOLLOW dates a link itself and leaves its target's time alone.
void setAge(const QString &path, const QDateTime &now, qint64 ageSeconds)
{
    const qint64 whenMs = now.toMSecsSinceEpoch() - ageSeconds * 1000;
    // Milliseconds split into whole seconds and nanoseconds: 2500 ms becomes 2 s and 500 * 1000000
    // = 500000000 ns. Keeping the fraction lets an item be exactly one day old.
    const struct timespec when = {time_t(whenMs / 1000), long(whenMs % 1000) * 1000000};
    struct timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// A folder outside the temporary folder that links point into; it must survive.
QStringList makeOutside(const QString &root)
{
    QDir().mkpath(root + "/inner");
    writeFile(root + "/keep1.txt");
    writeFile(root + "/inner/keep2.txt");
    // Two files are returned, and the root also holds two entries, keep1.txt and inner. The tests
    // that count entries there compare with that 2, so a file added at this level changes them.
    return {root + "/keep1.txt", root + "/inner/keep2.txt"};
}

} // namespace

// Uses the XDG_RUNTIME_DIR the test program was started with, so that variable must name a private
// folder before this test runs.
TEST(TempFolder, RootIsPrivateAndInTheRuntimeFolder)
{
    const QString root = privateTempRoot();
    EXPECT_EQ(root, qEnvironmentVariable("XDG_RUNTIME_DIR") + "/vellory-" + QString::number(::geteuid()));
    const struct stat st = lstatOf(root);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask keeps the nine permission bits and drops the file type, which st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(privateTempRoot(), root) << "the same folder every time";
}

// Each case puts something at the usual path first, then asks for the root. Only a real folder of
// our own may be used there; for the rest the root moves to TMPDIR, and either way the result must
// be a folder of mode 0700 owned by us.
TEST(TempFolder, ExistingRootIsCheckedBeforeUse)
{
    enum class Setup { Nothing, OpenMode, LinkToOutside, OtherOwner, PlainFile };
    struct Case
    {
        const char *name;
        Setup setup;
        bool used;
    };
    const Case cases[] = {
        {"made fresh", Setup::Nothing, true},
        {"our folder with open mode is closed and used", Setup::OpenMode, true},
        {"a symbolic link is refused", Setup::LinkToOutside, false},
        {"someone else's folder is refused", Setup::OtherOwner, false},
        {"a file in its place is refused", Setup::PlainFile, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.setup == Setup::OtherOwner && ::geteuid() != 0)
            continue; // only root can make a folder owned by another user
        // Declared before the ScopedEnv guards, so the variables are restored before the scratch
        // folder they name is deleted.
        QTemporaryDir scratch;
        const QString runtime = scratch.filePath("run");
        const QString systemTemp = scratch.filePath("tmp");
        QDir().mkpath(runtime);
        QDir().mkpath(systemTemp);
        ::chmod(QFile::encodeName(runtime).constData(), 0700);
        ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", runtime);
        ScopedEnv tmpEnv("TMPDIR", systemTemp);

        const QString wanted = runtime + "/vellory-" + QString::number(::geteuid());
        // The target for the link case, filled in every case so that the same checks can run after
        // each.
        const QString outside = scratch.filePath("outside");
        const QStringList outsideFiles = makeOutside(outside);
        switch (c.setup) {
        case Setup::Nothing: break;
        case Setup::OpenMode:
            // Opened to 0777 after it is made, since the umask would trim a mode given at
            // creation. The check for 0700 below then shows that the folder was closed and not
            // merely accepted.
            QDir().mkpath(wanted);
            ::chmod(QFile::encodeName(wanted).constData(), 0777);
            break;
        case Setup::LinkToOutside: QFile::link(outside, wanted); break;
        case Setup::OtherOwner:
            QDir().mkpath(wanted);
            ASSERT_EQ(::chown(QFile::encodeName(wanted).constData(), 65534, 65534), 0);
            break;
        case Setup::PlainFile: writeFile(wanted); break;
        }

        // Starts after the setup, so what it records comes from asking for the root.
        LogCapture log;
        const QString root = privateTempRoot();
        // One comparison covers both outcomes: the usual path must be returned when the case
        // allows it and must not be when it does not.
        EXPECT_EQ(root == wanted, c.used) << root.toStdString();
        const struct stat st = lstatOf(root);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(st.st_uid, ::geteuid());
        if (!c.used) {
            // Only the start of the name is compared, because a fallback made when the usual name
            // is taken has more after the user id.
            EXPECT_TRUE(root.startsWith(systemTemp + "/vellory-")) << root.toStdString();
            // Counted before the root is asked for a second time, so this is one entry for the one
            // refusal.
            EXPECT_EQ(log.entries().size(), 1);
            EXPECT_EQ(privateTempRoot(), root) << "the fallback is kept for the run";
        }
        // Nothing was made through the link.
        EXPECT_EQ(QDir(outside).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 2);
        for (const QString &f : outsideFiles)
            EXPECT_TRUE(QFile::exists(f));
    }
}

// Here nothing stands in the way of our folder; what varies is whether its parent may be trusted
// with it. Mode 0755 lets others in, so that runtime folder is passed over for TMPDIR.
TEST(TempFolder, RuntimeFolderIsUsedOnlyWhenPrivate)
{
    struct Case
    {
        const char *name;
        bool setRuntime;
        mode_t mode;
        bool usesRuntime;
        // Defaults to true, so only the rows about a missing TMPDIR folder spell it out.
        bool tempThere = true; // TMPDIR names a folder that is there
    };
    const Case cases[] = {
        {"private runtime folder", true, 0700, true},
        {"runtime folder others can enter", true, 0755, false},
        {"no runtime folder", false, 0700, false},
        {"private runtime folder, TMPDIR naming no folder", true, 0700, true, false},
        {"no runtime folder, TMPDIR naming no folder: none at all", false, 0700, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir scratch;
        const QString runtime = scratch.filePath("run");
        const QString systemTemp = scratch.filePath("tmp");
        QDir().mkpath(runtime);
        if (c.tempThere)
            QDir().mkpath(systemTemp);
        ::chmod(QFile::encodeName(runtime).constData(), c.mode);
        ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", c.setRuntime ? runtime : QString());
        ScopedEnv tmpEnv("TMPDIR", systemTemp);

        const QString name = "/vellory-" + QString::number(::geteuid());
        // The runtime folder comes first, then TMPDIR if it exists, then an empty path. The TMPDIR
        // name has no suffix here, unlike the fallback taken when the usual name is occupied.
        const QString expected = c.usesRuntime ? runtime + name : c.tempThere ? systemTemp + name : QString();
        EXPECT_EQ(privateTempRoot(), expected);
        // mid(1) drops the leading slash. Had an empty root been used as a relative path, the
        // folder would have appeared here, in the working folder.
        EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(name.mid(1)))) << "nothing made in the working folder";
    }
}

TEST(TempFolder, MakesFreshPrivateFoldersNamedWithAnUpperCaseUuid)
{
    const Result<QString> a = makeTempFolder("Vellory-drag-");
    const Result<QString> b = makeTempFolder("Vellory-drag-");
    ASSERT_TRUE(a.ok()) << a.error().toStdString();
    ASSERT_TRUE(b.ok());
    EXPECT_NE(*a, *b);
    // The classes hold only A to F, so a UUID in lower case, as QUuid::toString writes it, does
    // not match.
    const QRegularExpression name("^Vellory-drag-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
    EXPECT_TRUE(name.match(QFileInfo(*a).fileName()).hasMatch()) << a->toStdString();
    EXPECT_EQ(QFileInfo(*a).path(), privateTempRoot());
    EXPECT_EQ(lstatOf(*a).st_mode & 0777, 0700u);

    // This call only picks a name in the private root; the check two lines on shows that nothing
    // is made there.
    const QString later = tempItemPath("Vellory-");
    EXPECT_TRUE(later.startsWith(privateTempRoot() + "/Vellory-"));
    EXPECT_FALSE(QFileInfo::exists(later));
    // Removed by hand because the private root is shared: RemovalInThePrivateFolderUsesTheClock
    // counts Vellory-drag- items there, and one left here would add to its number.
    EXPECT_TRUE(removeTreeNoFollow(*a));
    EXPECT_TRUE(removeTreeNoFollow(*b));
}

// Making a held folder passes through a .making- name, so the test checks that only the final name
// remains. It then sweeps the same prefix twice, first with the hold alive and then without it.
TEST(TempFolder, AHeldFolderIsHeldPrivateAndNamedAsAnyOtherFromTheStart)
{
    Result<HeldTempFolder> made = makeHeldTempFolder("Vellory-unzip-");
    ASSERT_TRUE(made.ok()) << made.error().toStdString();
    EXPECT_TRUE(made->hold.holds());
    const QRegularExpression name("^Vellory-unzip-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
    EXPECT_TRUE(name.match(QFileInfo(made->path).fileName()).hasMatch()) << made->path.toStdString();
    EXPECT_EQ(QFileInfo(made->path).path(), privateTempRoot());
    EXPECT_EQ(lstatOf(made->path).st_mode & 0777, 0700u);
    // QDir::Hidden is needed, as names starting with a dot are otherwise left out and the list
    // would be empty whatever was there.
    EXPECT_EQ(QDir(privateTempRoot()).entryList({".making-*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    EXPECT_EQ(removeTempItems({"Vellory-unzip-"}), 0);
    EXPECT_TRUE(QFileInfo(made->path).isDir());
    // Assigning an empty hold releases the lock while the folder stays on disk, which is the state
    // of a run that has ended.
    made->hold = TempFolderHold();
    EXPECT_EQ(removeTempItems({"Vellory-unzip-"}), 1) << "once the run lets go, the sweep takes it";
}

// A file system that refuses renames with the no-replace flag (a temporary folder on one) still
// gives held folders, under their own names, with nothing left under a making name; the way
// round it is said once in the log.
TEST(TempFolder, AHeldFolderIsMadeWhereTheFileSystemRefusesTheNoReplaceFlag)
{
    const struct
    {
        const char *name;
        int refusal; // 0: the flag is taken
    } cases[] = {
        {"the flag taken", 0},
        {"the flag refused (the report's case)", EINVAL},
        {"no such call", ENOSYS},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The notice is given once per process, so it is reset before each case; otherwise the
        // ENOSYS case would stay silent after the EINVAL one and told would be 0 where 1 is
        // expected.
        detail::forgetNoReplaceFallbackTold();
        LogCapture log;
        // Empty when the flag is taken, so that case runs with the real call. Otherwise the
        // refusal lasts until the end of the iteration and does not reach the next case.
        std::optional<vellory::testing::RefusedRenameFlag> refused;
        if (c.refusal)
            refused.emplace(c.refusal);
        std::vector<HeldTempFolder> held;
        // Two folders, so that the second making shows the notice is not repeated.
        for (int i = 0; i < 2; ++i) {
            Result<HeldTempFolder> made = makeHeldTempFolder("Vellory-norep-");
            ASSERT_TRUE(made.ok()) << made.error().toStdString();
            EXPECT_TRUE(made->hold.holds());
            EXPECT_TRUE(S_ISDIR(lstatOf(made->path).st_mode));
            EXPECT_EQ(lstatOf(made->path).st_mode & 0777, 0700u);
            // The hold moves into the vector with the path and so outlives made; the sweep that
            // must return 0 depends on this.
            held.push_back(std::move(*made));
        }
        EXPECT_NE(held[0].path, held[1].path);
        EXPECT_EQ(QDir(privateTempRoot()).entryList({".making-*"}, QDir::AllEntries | QDir::Hidden), QStringList());
        EXPECT_EQ(removeTempItems({"Vellory-norep-"}), 0) << "a sweep leaves what a run holds";
        int told = 0;
        for (const QString &line : log.lines())
            told += line.startsWith("Rename: the file system refuses to rename without replacing") ? 1 : 0;
        EXPECT_EQ(told, c.refusal ? 1 : 0) << "said the first time only";
        // Destroying the elements drops both holds, and the next sweep can then take both folders.
        held.clear();
        EXPECT_EQ(removeTempItems({"Vellory-norep-"}), 2);
    }
}

// One thread makes, holds and uses unpacking folders while other windows' launches sweep the
// private folder over and over: a held folder is never taken from its run.
TEST(TempFolder, ASweepNeverTakesAFolderARunHolds)
{
    std::atomic<bool> done{false};
    std::vector<std::thread> sweepers; // two windows launching at once
    for (int i = 0; i < 2; ++i)
        sweepers.emplace_back([&] {
            while (!done.load())
                removeTempItems({"Vellory-unzip-"});
        });
    int lost = 0, failed = 0;
    for (int round = 0; round < 3000; ++round) {
        Result<HeldTempFolder> made = makeHeldTempFolder("Vellory-unzip-");
        // Failures are counted and not asserted: leaving the test here would destroy threads that
        // can still be joined, and that ends the whole program.
        if (!made) {
            ++failed;
            continue;
        }
        QFile file(made->path + "/a.wav");
        const bool used = file.open(QIODevice::WriteOnly) && file.write("RIFF", 4) == 4 && file.flush();
        file.close();
        // A round counts as lost unless all four bytes were written and the path still shows a
        // file of size 4. A file whose folder was swept can still be written through its open
        // handle, so the size is asked for by name.
        lost += used && QFileInfo(file.fileName()).size() == 4 ? 0 : 1;
        // The owner may delete its folder while holding it; the hold only keeps sweeps away.
        removeTreeNoFollow(made->path);
    }
    // Must come before the joins, as the sweepers loop until they see it.
    done = true;
    for (std::thread &sweeper : sweepers)
        sweeper.join();
    EXPECT_EQ(lost, 0) << "held folders the sweep took";
    EXPECT_EQ(failed, 0) << "folders that could not be held";
}

// Sweeps list one open folder again and again (at each file put there): every listing through
// the same descriptor gives every name.
TEST(TempFolder, EveryListingThroughOneDescriptorGivesEveryName)
{
    QTemporaryDir scratch;
    // Each temporary QFile closes at the end of its statement, leaving an empty file of that name.
    for (const char *name : {"a", "b", ".hidden"})
        ASSERT_TRUE(QFile(scratch.filePath(name)).open(QIODevice::WriteOnly));
    const int fd = ::open(QFile::encodeName(scratch.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    for (int listing = 1; listing <= 3; ++listing) {
        SCOPED_TRACE(listing);
        QStringList names;
        // A listing that fails counts as an empty one, so it shows up as a mismatch in the
        // comparison below.
        for (const QByteArray &name : namesInFolder(fd).value_or(std::vector<QByteArray>()))
            names << QString::fromUtf8(name);
        // A folder gives its names in no set order. After sorting, the dot comes before the
        // letters, so .hidden is first.
        names.sort();
        EXPECT_EQ(names, (QStringList{".hidden", "a", "b"}));
    }
    ::close(fd);
}

// The table crosses three rules: the prefix must be one of the two given, the age must be over a
// day, and links go without their targets. At 86401 seconds an item goes, at exactly 86400 it
// stays, and one dated in the future stays too.
TEST(TempFolder, OldItemsGoWithoutFollowingLinks)
{
    enum class Kind { Folder, File, LinkToOutsideFolder, LinkToOutsideFile, DanglingLink };
    struct Item
    {
        const char *name;
        Kind kind;
        qint64 ageSeconds;
        bool removed;
    };
    const Item items[] = {
        {"Vellory-drag-OLD", Kind::Folder, 2 * 86400, true},
        {"Vellory-share-OLD", Kind::Folder, 86401, true},
        {"Vellory-share-file", Kind::File, 90000, true},
        {"Vellory-drag-link", Kind::LinkToOutsideFolder, 90000, true},
        {"Vellory-drag-filelink", Kind::LinkToOutsideFile, 90000, true},
        {"Vellory-drag-dangling", Kind::DanglingLink, 90000, true},
        {"Vellory-drag-EXACTLYADAY", Kind::Folder, 86400, false},
        {"Vellory-drag-NEW", Kind::Folder, 60, false},
        {"Vellory-share-future", Kind::Folder, -3600, false},
        {"Vellory-wav-OLD", Kind::Folder, 5 * 86400, false},
        {"other-OLD", Kind::File, 5 * 86400, false},
    };
    QTemporaryDir scratch;
    const QString folder = scratch.filePath("temp");
    const QString outside = scratch.filePath("outside");
    QDir().mkpath(folder);
    const QStringList outsideFiles = makeOutside(outside);
    // One instant serves both for dating the items and for the sweep; with two readings of the
    // clock the item of exactly a day would already be older.
    const QDateTime now = QDateTime::currentDateTimeUtc();

    for (const Item &item : items) {
        const QString path = folder + "/" + item.name;
        switch (item.kind) {
        case Kind::Folder:
            // Inside: files, a nested folder, and links out that must not be followed.
            QDir().mkpath(path + "/nested/deeper");
            writeFile(path + "/a.wav");
            writeFile(path + "/nested/deeper/b.wav");
            QFile::link(outside, path + "/nested/outsideLink");
            QFile::link(outside + "/keep1.txt", path + "/fileLink");
            // Comes last because making entries in a folder renews its modification time; dated
            // earlier, the old folders would look new to the sweep.
            setAge(path, now, item.ageSeconds);
            break;
        case Kind::File: writeFile(path); setAge(path, now, item.ageSeconds); break;
        case Kind::LinkToOutsideFolder: QFile::link(outside, path); setAge(path, now, item.ageSeconds); break;
        case Kind::LinkToOutsideFile: QFile::link(outside + "/keep1.txt", path); setAge(path, now, item.ageSeconds); break;
        // Its target is not made at any point, so the sweep must judge the link by its own date
        // and not by what it leads to.
        case Kind::DanglingLink: QFile::link(scratch.filePath("nowhere"), path); setAge(path, now, item.ageSeconds); break;
        }
    }
    // The outside folder is old too: only its links may go, never it.
    setAge(outside, now, 10 * 86400);

    int expected = 0;
    // Derived from the table, so a new row needs no change here. With the present rows it comes to
    // 6.
    for (const Item &item : items)
        expected += item.removed ? 1 : 0;
    EXPECT_EQ(removeOldTempItems(folder, {"Vellory-drag-", "Vellory-share-"}, now), expected);

    for (const Item &item : items) {
        SCOPED_TRACE(item.name);
        const QString path = folder + "/" + item.name;
        EXPECT_EQ(existsNoFollow(path), !item.removed);
    }
    for (const QString &f : outsideFiles)
        EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
    EXPECT_EQ(QDir(outside).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 2);
}

// Unlike removeOldTempItems, this sweep asks for no age: everything here was made moments ago. A
// lock tells a dead run's folder from a live one's.
TEST(TempFolder, LeftoversOfAKilledRunGoWhateverTheirAgeAndLinksAreNotFollowed)
{
    QTemporaryDir scratch;
    const QString outside = scratch.filePath("outside");
    const QStringList outsideFiles = makeOutside(outside);
    const Result<QString> unpacked = makeTempFolder("Vellory-unzip-");
    ASSERT_TRUE(unpacked.ok());
    QDir().mkpath(*unpacked + "/Demos");
    writeFile(*unpacked + "/Demos/a.wav");
    QFile::link(outside, *unpacked + "/Demos/outsideLink");
    const QString link = privateTempRoot() + "/Vellory-unzip-link";
    ASSERT_TRUE(QFile::link(outside, link));
    const Result<QString> other = makeTempFolder("Vellory-drag-");
    ASSERT_TRUE(other.ok());
    // A run ended while it made a held folder leaves it under its making name.
    const QString making = privateTempRoot() + "/.making-Vellory-unzip-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    ASSERT_TRUE(QDir().mkpath(making));
    // Held by this test itself, which stands in for a running window; its hold must last past the
    // sweep.
    Result<HeldTempFolder> held = makeHeldTempFolder("Vellory-unzip-");
    ASSERT_TRUE(held.ok()) << held.error().toStdString();

    // The three are the unpacked folder, the link and the folder under its making name. The held
    // folder and the Vellory-drag- one are not counted.
    EXPECT_EQ(removeTempItems({"Vellory-unzip-"}), 3);
    EXPECT_FALSE(existsNoFollow(*unpacked));
    EXPECT_FALSE(existsNoFollow(link));
    EXPECT_FALSE(existsNoFollow(making));
    EXPECT_TRUE(QFileInfo(held->path).isDir()) << "a running window's folder stays";
    EXPECT_TRUE(QFileInfo::exists(*other)) << "other prefixes stay";
    // Removed by path, since a test that counts this prefix in the same private root would
    // otherwise find it once the hold ends.
    removeTreeNoFollow(held->path);
    for (const QString &f : outsideFiles)
        EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
    removeTreeNoFollow(*other);
}

// A folder that cannot be listed is treated as holding nothing to remove.
TEST(TempFolder, UnlistableFolderGivesZero)
{
    EXPECT_EQ(removeOldTempItems("/nonexistent/vellory", {"Vellory-drag-"}, QDateTime::currentDateTimeUtc()), 0);
}

// Only the clock moves and the folder's date is left alone: its age is about 0 at the first sweep
// and just over 86401 seconds at the second, past the limit of 86400.
TEST(TempFolder, RemovalInThePrivateFolderUsesTheClock)
{
    const Result<QString> made = makeTempFolder("Vellory-drag-");
    ASSERT_TRUE(made.ok());
    ManualClock clock(QDateTime::currentDateTimeUtc());
    EXPECT_EQ(removeOldTempItems({"Vellory-drag-"}, 86400, clock), 0);
    EXPECT_TRUE(QFileInfo::exists(*made));
    clock.advance(86401 * 1000LL);
    EXPECT_EQ(removeOldTempItems({"Vellory-drag-"}, 86400, clock), 1);
    EXPECT_FALSE(QFileInfo::exists(*made));
}

// Covers both places a link can be, as the path given and deep within a tree. In either, the link
// is removed and the outside files stay.
TEST(TempFolder, RemovingATreeRemovesLinksNotTargets)
{
    QTemporaryDir scratch;
    const QString outside = scratch.filePath("outside");
    const QStringList outsideFiles = makeOutside(outside);
    const QString tree = scratch.filePath("tree");
    QDir().mkpath(tree + "/sub");
    QFile::link(outside, tree + "/sub/link");
    writeFile(tree + "/sub/file");
    const QString topLink = scratch.filePath("topLink");
    QFile::link(outside, topLink);

    EXPECT_TRUE(removeTreeNoFollow(topLink));
    EXPECT_FALSE(existsNoFollow(topLink));
    EXPECT_TRUE(removeTreeNoFollow(tree));
    EXPECT_FALSE(QFileInfo::exists(tree));
    for (const QString &f : outsideFiles)
        EXPECT_TRUE(QFile::exists(f));
    EXPECT_TRUE(removeTreeNoFollow(scratch.filePath("missing"))) << "already gone counts as removed";
    // A path ending in two dots names the parent of the scratch folder, so removing it would take
    // unrelated items too; it has to be refused.
    EXPECT_FALSE(removeTreeNoFollow(scratch.filePath("..")));
}

// A launch whose usual folder is taken makes a fallback folder; the next launch clears the
// earlier ones, but never through a link, never another user's, never one a running copy holds.
TEST(TempFolder, EarlierFallbackFoldersAreClearedSafely)
{
    QTemporaryDir scratch;
    const QString runtime = scratch.filePath("run");
    const QString systemTemp = scratch.filePath("tmp");
    QDir().mkpath(runtime);
    QDir().mkpath(systemTemp);
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", runtime);
    ScopedEnv tmpEnv("TMPDIR", systemTemp);
    const QString uid = QString::number(::geteuid());
    writeFile(runtime + "/vellory-" + uid); // the usual folder is taken

    const QString outside = scratch.filePath("outside");
    const QStringList outsideFiles = makeOutside(outside);
    // Six characters after the user id are the form a fallback name takes. The folder is filled,
    // so clearing it means removing a tree and not just an empty folder.
    const QString earlier = systemTemp + "/vellory-" + uid + "-Ab12Cd";
    QDir().mkpath(earlier + "/Vellory-drag-X");
    writeFile(earlier + "/Vellory-drag-X/take.wav");
    const QString link = systemTemp + "/vellory-" + uid + "-Lnk9zz";
    ASSERT_TRUE(QFile::link(outside, link));
    const QString making = systemTemp + "/.making-vellory-" + uid + "-Mk12Ab"; // a run ended while making one
    QDir().mkpath(making);
    const QString held = systemTemp + "/vellory-" + uid + "-Held01";
    QDir().mkpath(held);
    const int heldFd = ::open(QFile::encodeName(held).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(heldFd, 0);
    // A flock lock belongs to the open file, not the process, so this one stands against a sweep
    // in the same program that opens the folder again.
    ASSERT_EQ(::flock(heldFd, LOCK_SH), 0); // as a running copy of the app holds its own
    // Eight characters follow the user id, not six, so this is not a fallback name and must stay.
    const QString otherName = systemTemp + "/vellory-" + uid + "-longer77";
    const QString otherUser = systemTemp + "/vellory-" + QString::number(::geteuid() + 1) + "-Ab12Cd";
    QDir().mkpath(otherName);
    QDir().mkpath(otherUser);
    // The name fits in every way and only the owner differs, which shows that the name alone is
    // not enough. Changing the owner takes root, so other users run without this case.
    const QString otherOwner = systemTemp + "/vellory-" + uid + "-Owned1";
    if (::geteuid() == 0) {
        QDir().mkpath(otherOwner);
        ASSERT_EQ(::chown(QFile::encodeName(otherOwner).constData(), 65534, 65534), 0);
    }

    LogCapture log;
    // This one call does all the work under test: it finds the usual name taken, makes a fallback
    // and clears the earlier ones.
    const QString root = privateTempRoot();
    EXPECT_TRUE(root.startsWith(systemTemp + "/vellory-" + uid + "-")) << root.toStdString();
    EXPECT_FALSE(existsNoFollow(earlier)) << "an unused earlier fallback is cleared";
    EXPECT_FALSE(existsNoFollow(making));
    EXPECT_EQ(QDir(systemTemp).entryList({".making-*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    // A second open gives a lock of its own, so the attempt below competes with the run's hold.
    const int probe = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(probe, 0);
    // LOCK_NB makes the attempt fail at once; without it the test would wait for a lock its own
    // process keeps.
    EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0) << "this run holds its own fallback";
    ::close(probe);
    EXPECT_TRUE(S_ISLNK(lstatOf(link).st_mode)) << "a link is not followed";
    for (const QString &f : outsideFiles)
        EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
    EXPECT_TRUE(existsNoFollow(held)) << "a folder a running copy holds stays";
    EXPECT_TRUE(existsNoFollow(otherName));
    EXPECT_TRUE(existsNoFollow(otherUser));
    if (::geteuid() == 0) {
        EXPECT_TRUE(existsNoFollow(otherOwner)) << "another user's folder stays";
    }
    ::close(heldFd);
}
