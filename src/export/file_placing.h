#pragma once
// Putting finished files into place without ever replacing one: every file is written to a
// hidden ".part" file beside its destination (same file system) and renamed with a rename
// that fails when the name is taken. File dates are set after each write and copy, since the
// export's same-file test reads the modification date.
#include "platform/result.h"

#include <QDateTime>
#include <QString>
#include <cerrno>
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

// A part file older than this is left from a run that was ended while writing it.
inline constexpr qint64 kStalePartSeconds = 86400;

// A part name given to one write of this process. While it lives no sweep takes that part away;
// once it goes, a part still at that name is one the write couldn't take away (the disk went
// read only, say), and the next sweep of its folder removes it. Move only.
class PartName
{
public:
    PartName() = default;
    explicit PartName(QByteArray name);
    ~PartName();
    PartName(PartName &&other) noexcept;
    PartName &operator=(PartName &&other) noexcept;
    PartName(const PartName &) = delete;
    PartName &operator=(const PartName &) = delete;
    const QByteArray &name() const { return m_name; }

private:
    QByteArray m_name;
};

// A fresh hidden path beside `destination`: ".Vellory-<prefix><UUID>.part" in its folder, and
// the name held for the write. Part files of ours no write is under way in are removed first.
struct PartPath
{
    QString path;
    PartName held;
};
PartPath partPathBeside(const QString &destination, const QString &prefix);

// A fresh hidden name in the open folder, as partPathBeside gives one; its leftovers go first.
PartName partNameIn(const OpenFolder &folder, const QString &prefix);

// Removes from `folder` the part files of ours (our names, plain files we own, never links) that
// no write is under way in: those this process wrote and let go, and those of other runs last
// changed more than a day before `now` or before `runStart`, when this run began; gives how many
// went. A part a write of this process holds stays. A folder that is a link is left alone.
int removeStaleParts(const QString &folder, const QDateTime &now, const QDateTime &runStart);
// The same in the open folder `dirfd`.
int removeStalePartsAt(int dirfd, const QDateTime &now, const QDateTime &runStart);

// Gives a file made for the user the mode of the user's own mask (userFileMode) in place of the
// app's private one; a disk that keeps no modes leaves it as it is.
void giveUserMode(int fd);

// When this process began.
QDateTime processStartTime();

// Renames `from` to `to`, failing (kind failed, "File exists") when `to` exists. Both must be
// on one file system.
Status renameNoReplace(const QString &from, const QString &to);
// The same for two names in the open folder `dirfd`.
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
