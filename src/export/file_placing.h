#pragma once
// Putting finished files into place without ever replacing one: every file is written to a
// hidden ".part" file beside its destination (same file system) and renamed with a rename
// that fails when the name is taken. File dates are set after each write and copy, since the
// export's same-file test reads the modification date.
#include "platform/result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cerrno>
#include <sys/types.h>
#include <type_traits>

namespace vellory {

// A failed write, make or rename at a destination, from its errno: Failure::fromErrno, with a
// refused operation (EPERM, as some network and FUSE disks answer) a refusal as EACCES is.
Failure placingFailure(int errnoValue);

// A folder held open for the files put into it, with the path it was reached by (remembered for
// the sweep of part files that a run ended mid-write leaves). Names in it are reached from the
// descriptor, so a link or a swap at the path never redirects a write. Not owned: the holder closes it.
struct OpenFolder
{
    int fd = -1;
    QString path;
};

// The folder of `destination` opened, as callers name files by path; fd -1 (errno set) when it
// can't be. The holder closes it with closeFolder.
OpenFolder openFolderOf(const QString &destination);
void closeFolder(const OpenFolder &folder);
// Calls `into(folder, name)` with the folder of `destination` open and the file's name in it,
// closing the folder after; `failed(errno)` answers instead when the folder doesn't open.
template<class Into, class Failed>
auto inFolderOf(const QString &destination, const Into &into, const Failed &failed)
    -> std::invoke_result_t<const Into &, const OpenFolder &, const QString &>
{
    const OpenFolder folder = openFolderOf(destination);
    if (folder.fd < 0)
        return failed(errno);
    auto done = into(folder, destination.mid(destination.lastIndexOf(u'/') + 1));
    closeFolder(folder);
    return done;
}

// One write's part file: a fresh hidden ".Vellory-<prefix><UUID>.part" made in the open folder,
// locked from its making until it goes. A sweep, of this process or another, takes only a part
// it can lock at once, so the part of a write under way stays whatever its date, and one whose
// write ended (killed, or its removal refused) goes at the next sweep. Move only.
class HeldPart
{
public:
    // Makes `name` in the open folder `dirfd`, as openat does.
    using OpenAt = int (*)(int dirfd, const char *name, int flags, mode_t mode);
    static int systemOpenAt(int dirfd, const char *name, int flags, mode_t mode);

    // Made through `open` with the user's file mode, never through a link; our parts no write
    // holds go from the folder first, and the folder is remembered for the next launch's sweep.
    static Result<HeldPart> makeIn(const OpenFolder &folder, const QString &prefix, OpenAt open = systemOpenAt);

    HeldPart() = default;
    ~HeldPart();
    HeldPart(HeldPart &&other) noexcept;
    HeldPart &operator=(HeldPart &&other) noexcept;
    HeldPart(const HeldPart &) = delete;
    HeldPart &operator=(const HeldPart &) = delete;

    // The descriptor to write through; -1 once closed.
    int fd() const { return m_fd; }
    const QByteArray &name() const { return m_name; }
    // Closes the descriptor written through, giving 0 or the errno its close failed with (a disk
    // that tells a failed write only then); the lock stays until the part goes.
    int closeWrite();

private:
    HeldPart(int fd, int lock, QByteArray name);
    int m_fd = -1;
    int m_lock = -1;
    QByteArray m_name;
};

// Removes from `folder` the part files of ours (our names, plain files we own, never links) that
// no write holds, and gives how many went. A folder that is a link is left alone.
int removeStaleParts(const QString &folder);
// The same in the open folder `dirfd`.
int removeStalePartsAt(int dirfd);

// Gives a file made for the user the mode of the user's own mask (userFileMode) in place of the
// app's private one; a disk that keeps no modes leaves it as it is.
void giveUserMode(int fd);

// When this process began.
QDateTime processStartTime();

// Renames `from` to `to` in the open folder `dirfd`, failing (kind failed, "File exists") when
// `to` exists. A `from` gone from a folder still there is that file's failure (kind
// writeFailed, told in a sentence), never the folder's.
Status renameNoReplaceIn(int dirfd, const QByteArray &from, const QByteArray &to);

// Sets the access and modification dates; false when the system refused.
bool setFileDate(const QString &path, const QDateTime &date);
// The same for `name` in the open folder `dirfd`, never through a link there.
bool setFileDateAt(int dirfd, const QByteArray &name, const QDateTime &date);

// Copies a regular file to `destination` through a ".part" file beside it, keeping the
// source's modification date; fails when `destination` exists. The ".part" file never stays.
Status copyNoReplace(const QString &source, const QString &destination);
// The same into `name` of the open folder, its part file and rename made there.
Status copyNoReplaceInto(const QString &source, const OpenFolder &folder, const QString &name);

} // namespace vellory
