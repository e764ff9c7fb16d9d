// The rename that never replaces, on file systems that take the no-replace flag and on those that
// refuse it: what stands at the new name is never lost, whatever is moved.
#include "platform/logger.h"
#include "platform/no_replace.h"
#include "support/refused_rename_flag.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace vellory::testing {
namespace {

enum class Kind { file, folder, link, pipe };
enum class Taken { nothing, file, emptyFolder };

// Makes one entry whose mark can be looked for after a move: the content of a file, the content of
// "inside" in a folder, the target of a link. A pipe has nowhere to keep it, so the mark is
// ignored there. A failed ASSERT returns from this helper alone; the calling test goes on with the
// failure recorded.
void make(const QString &path, Kind kind, const QByteArray &mark)
{
    const QByteArray native = QFile::encodeName(path);
    switch (kind) {
    case Kind::file: {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(mark);
        break;
    }
    case Kind::folder: {
        ASSERT_TRUE(QDir().mkpath(path));
        QFile inside(path + "/inside");
        ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
        inside.write(mark);
        break;
    }
    // A relative mark such as "moved" is resolved against the folder the link lies in, so the link
    // may well dangle; symlink does not mind.
    case Kind::link: ASSERT_EQ(::symlink(mark.constData(), native.constData()), 0); break;
    case Kind::pipe: ASSERT_EQ(::mkfifo(native.constData(), 0600), 0); break;
    }
}

// Tells what stands at a name by its inode, which a rename keeps and a replacement changes. lstat
// answers for a link itself, even a dangling one. Any failure, not just a missing name, gives
// nullopt.
std::optional<ino_t> inodeAt(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return st.st_ino;
}

TEST(NoReplaceRename, NeverReplacesWhetherOrNotTheFileSystemTakesTheFlag)
{
    const struct
    {
        const char *name;
        // Otherwise the errno RefusedRenameFlag refuses with: EINVAL as from a file system without
        // the flag, ENOSYS as from a kernel without the call.
        int refusal; // 0: the flag is taken
        Kind kind;
        Taken taken;
        int answer;
    } cases[] = {
        {"a file, the flag taken", 0, Kind::file, Taken::nothing, 0},
        {"a file, the flag refused", EINVAL, Kind::file, Taken::nothing, 0},
        {"a file onto a file, the flag refused", EINVAL, Kind::file, Taken::file, EEXIST},
        {"a folder, the flag refused", EINVAL, Kind::folder, Taken::nothing, 0},
        {"a folder, no such call", ENOSYS, Kind::folder, Taken::nothing, 0},
        // A plain rename would put the folder in the empty one's place.
        {"a folder onto an empty folder, the flag refused", EINVAL, Kind::folder, Taken::emptyFolder, EEXIST},
        {"a folder onto an empty folder, the flag taken", 0, Kind::folder, Taken::emptyFolder, EEXIST},
        {"a link, moved as a link", EINVAL, Kind::link, Taken::nothing, 0},
        {"a pipe onto a file", EINVAL, Kind::pipe, Taken::file, EEXIST},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir scratch;
        const QString from = scratch.filePath("from"), to = scratch.filePath("to");
        make(from, c.kind, "moved");
        if (c.taken == Taken::file) {
            make(to, Kind::file, "there before");
        } else if (c.taken == Taken::emptyFolder) {
            ASSERT_TRUE(QDir().mkpath(to));
        }
        const std::optional<ino_t> moving = inodeAt(from), before = inodeAt(to);
        // Put in place only after the setup and only when a case has a refusal; it goes at the end
        // of the turn, so the next case starts without it.
        std::optional<RefusedRenameFlag> refused;
        if (c.refusal)
            refused.emplace(c.refusal);
        EXPECT_EQ(renameNoReplaceAt(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD, QFile::encodeName(to).constData()),
                  c.answer);
        // Without this count, a refusal that never came into play would let the case pass by the
        // ordinary flagged rename, with the fallback untested.
        if (c.refusal) {
            EXPECT_GE(refused->refused(), 1) << "the flag was asked for";
        }
        if (c.answer == 0) {
            // The same inode at the new name shows the entry itself was moved, not a copy of it.
            EXPECT_EQ(inodeAt(to), moving);
            EXPECT_FALSE(inodeAt(from)) << "the old name is gone";
        } else {
            EXPECT_EQ(inodeAt(to), before) << "what was there stays";
            EXPECT_EQ(inodeAt(from), moving) << "what was to move stays where it was";
        }
        if (c.answer == 0 && c.kind == Kind::link) {
            // symLinkTarget gives an absolute path: the relative "moved" is read against the
            // scratch folder, where both names lie.
            EXPECT_EQ(QFile::symLinkTarget(to), scratch.filePath("moved"));
        }
    }
}

// Reads back what make wrote. An entry that cannot be opened gives an empty array, so a missing
// one fails the comparison with "moved" just as a wrong one does.
QByteArray markOf(const QString &path, Kind kind)
{
    QFile file(kind == Kind::folder ? path + "/inside" : path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Another process makes the name in the window between a fallback finding it free and the move:
// what it made stays, and what was to move is either moved whole or left where it was.
TEST(NoReplaceRename, WhatAnotherProcessMakesAtTheNameMeanwhileIsNeverReplaced)
{
    enum class Racer { makesEmptyFolder, makesFile, putsEmptyFolderInsteadOfWhatIsThere };
    const struct
    {
        const char *name;
        Kind kind;
        // A mask of the rename flags refused: ~0u covers every flag, RENAME_NOREPLACE leaves the
        // others to the file system.
        unsigned refusedFlags;
        bool linksRefused;
        Racer racer;
    } cases[] = {
        {"a folder, an empty folder made meanwhile (the report's case)", Kind::folder, ~0u, false, Racer::makesEmptyFolder},
        {"a folder, a file made meanwhile", Kind::folder, ~0u, false, Racer::makesFile},
        {"a file without links, an empty folder made meanwhile", Kind::file, ~0u, true, Racer::makesEmptyFolder},
        {"a file without links, a file made meanwhile", Kind::file, ~0u, true, Racer::makesFile},
        {"a file, a file made meanwhile", Kind::file, ~0u, false, Racer::makesFile},
        {"a link without links, a file made meanwhile", Kind::link, ~0u, true, Racer::makesFile},
        {"a folder where only the no-replace flag is refused, an empty folder put in place of what is there",
         Kind::folder, RENAME_NOREPLACE, false, Racer::putsEmptyFolderInsteadOfWhatIsThere},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir scratch;
        const QString from = scratch.filePath("from"), to = scratch.filePath("to");
        const QByteArray target = QFile::encodeName(to);
        make(from, c.kind, "moved");
        const std::optional<ino_t> moving = inodeAt(from);
        // Set by the hook, so a case in which the window never opened fails instead of passing
        // unraced.
        bool reached = false;
        std::optional<ino_t> racers; // what the other process made, when it could
        // Runs during the renameNoReplaceAt call below and works on this turn's locals by
        // reference, so it must not outlive them.
        detail::setFallbackWindowHook([&] {
            reached = true;
            if (c.racer == Racer::putsEmptyFolderInsteadOfWhatIsThere)
                ::rmdir(target.constData());
            bool made = false;
            if (c.racer == Racer::makesFile) {
                // O_EXCL makes the open fail when the name is taken, even by a link, so made is
                // true just for a file this racer created.
                const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
                made = fd >= 0;
                if (made)
                    ::close(fd);
            } else {
                made = ::mkdir(target.constData(), 0700) == 0;
            }
            if (made)
                racers = inodeAt(to);
        });
        const RefusedRenameFlag refused(EINVAL, c.refusedFlags);
        std::optional<RefusedLinks> noLinks;
        if (c.linksRefused)
            noLinks.emplace();
        const int answer = renameNoReplaceAt(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD, target.constData());
        // Links and the hook go back to normal before any check, since the hook refers to locals
        // that end with this turn.
        noLinks.reset();
        detail::setFallbackWindowHook({});
        EXPECT_TRUE(reached);
        // Two outcomes are right. If the racer got the name, the move must answer EEXIST and
        // disturb neither entry; if the racer's own open or mkdir failed, racers is empty and the
        // move must succeed.
        if (racers) {
            EXPECT_EQ(answer, EEXIST);
            EXPECT_EQ(inodeAt(to), racers) << "what the other process made stays";
            EXPECT_EQ(inodeAt(from), moving) << "what was to move stays where it was";
            // Hidden and System entries are listed too, so a helper name left behind by the
            // fallback would show, and so does the dangling link, which QDir leaves out otherwise.
            EXPECT_EQ(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                      (QStringList{"from", "to"}));
        } else {
            EXPECT_EQ(answer, 0);
            EXPECT_FALSE(inodeAt(from));
            EXPECT_EQ(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                      QStringList{"to"});
        }
        if (answer == 0) {
            if (c.kind == Kind::link) {
                EXPECT_EQ(QFile::symLinkTarget(to), scratch.filePath("moved"));
            } else {
                EXPECT_EQ(markOf(to, c.kind), "moved");
            }
        }
    }
}

// Our temporary folder may lie on another file system than where its files go (a desktop's
// runtime folder is in memory): a file is copied across then, never over anything, never
// through a link, its dates kept, and its old name goes.
TEST(NoReplaceRename, AFileMovedToAnotherFileSystemIsCopiedAndNeverReplaces)
{
    QTemporaryDir disk;
    QTemporaryDir memory(qEnvironmentVariable("XDG_RUNTIME_DIR") + "/move-XXXXXX");
    ASSERT_TRUE(disk.isValid() && memory.isValid());
    struct stat a, b;
    ASSERT_EQ(::stat(QFile::encodeName(disk.path()).constData(), &a), 0);
    ASSERT_EQ(::stat(QFile::encodeName(memory.path()).constData(), &b), 0);
    // Equal device numbers mean one file system, where nothing has to be copied across.
    if (a.st_dev == b.st_dev)
        GTEST_SKIP() << "the runtime folder shares the temporary folder's file system here";
    const struct
    {
        const char *name;
        Kind kind;
        Taken taken;
        int answer;
    } cases[] = {
        {"a file onto a free name (the report's case)", Kind::file, Taken::nothing, 0},
        {"a file onto a file", Kind::file, Taken::file, EEXIST},
        {"a file onto an empty folder", Kind::file, Taken::emptyFolder, EEXIST},
        {"a link, never followed", Kind::link, Taken::nothing, ELOOP},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString from = memory.filePath("from"), to = disk.filePath("to");
        // The link leads to a file in the disk folder that holds "the user's"; that text is read
        // again at the end to show the move left the link's target alone.
        make(from, c.kind, c.kind == Kind::link ? QFile::encodeName(disk.filePath("elsewhere")) : QByteArray("moved"));
        if (c.kind == Kind::link)
            make(disk.filePath("elsewhere"), Kind::file, "the user's");
        if (c.taken == Taken::file) {
            make(to, Kind::file, "there before");
        } else if (c.taken == Taken::emptyFolder) {
            ASSERT_TRUE(QDir().mkpath(to));
        }
        // Dated long ago, so a copy dated now is told from one that kept the date.
        const timespec old[2] = {{1'678'000'000, 0}, {1'678'000'000, 0}};
        // Without AT_SYMLINK_NOFOLLOW utimensat follows links, so for a link it would date the
        // file it leads to.
        if (c.kind == Kind::file) {
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(from).constData(), old, 0), 0);
        }
        struct stat source;
        ASSERT_EQ(::lstat(QFile::encodeName(from).constData(), &source), 0);
        const std::optional<ino_t> before = inodeAt(to);
        EXPECT_EQ(moveFileNoReplaceAt(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD,
                                      QFile::encodeName(to).constData(), 0600),
                  c.answer);
        if (c.answer == 0) {
            EXPECT_FALSE(inodeAt(from)) << "the old name is gone";
            EXPECT_EQ(markOf(to, c.kind), "moved");
            struct stat moved;
            ASSERT_EQ(::lstat(QFile::encodeName(to).constData(), &moved), 0);
            // 07777 keeps the permission bits and drops the file type; 0600 is the mode handed to
            // the call.
            EXPECT_EQ(moved.st_mode & 07777, 0600u);
            EXPECT_EQ(moved.st_mtim.tv_sec, 1'678'000'000) << "the source's date kept";
            EXPECT_EQ(moved.st_mtim.tv_nsec, 0);
        } else {
            EXPECT_EQ(inodeAt(from), source.st_ino) << "what was to move stays where it was";
            EXPECT_EQ(inodeAt(to), before) << "what was there stays";
        }
        if (c.kind == Kind::link) {
            EXPECT_EQ(markOf(disk.filePath("elsewhere"), Kind::file), "the user's");
        }
        // Both folders serve all the cases, so each turn clears its names. QFile::remove takes a
        // file or the link itself, removeRecursively the folder of the emptyFolder case; a call
        // with nothing to remove changes nothing.
        QFile::remove(from);
        QDir(to).removeRecursively();
        QFile::remove(to);
        QFile::remove(disk.filePath("elsewhere"));
    }
}

TEST(NoReplaceRename, TheFirstFallbackOfARunIsLoggedOnce)
{
    // Whether the line was told is remembered beyond a single test; an earlier test's fallback
    // would otherwise have used it up.
    detail::forgetNoReplaceFallbackTold();
    QTemporaryDir scratch;
    LogCapture log;
    {
        const RefusedRenameFlag refused;
        // "a" goes to "a2" and "b" to "b2": two renames are refused the flag, so a line per
        // fallback would count 2 instead of 1.
        for (const char *name : {"a", "b"}) {
            make(scratch.filePath(name), Kind::file, "x");
            ASSERT_EQ(renameNoReplaceAt(AT_FDCWD, QFile::encodeName(scratch.filePath(name)).constData(), AT_FDCWD,
                                        QFile::encodeName(scratch.filePath(QString(name) + "2")).constData()),
                      0);
        }
    }
    int told = 0;
    for (const QString &line : log.lines())
        told += line.startsWith("Rename: the file system refuses to rename without replacing") ? 1 : 0;
    EXPECT_EQ(told, 1);
}

} // namespace
} // namespace vellory::testing
