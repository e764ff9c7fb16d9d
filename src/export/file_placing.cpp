#include "export/file_placing.h"

#include "export/write_guard.h"
#include "platform/file_mask.h"
#include "platform/no_replace.h"
#include "platform/regular_file.h"
#include "platform/temp_folder.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vellory {

namespace {
// When this process began.
const QDateTime g_processStart = QDateTime::currentDateTimeUtc();
} // namespace

void giveUserMode(int fd) { ::fchmod(fd, userFileMode()); }

QDateTime processStartTime() { return g_processStart; }

Failure placingFailure(int errnoValue)
{
    Failure failure = Failure::fromErrno(errnoValue);
    if (errnoValue == EPERM)
        failure.kind = ErrorKind::noPermission;
    return failure;
}

namespace {
// A part gone from a folder that is still there: that one file's failure, never the folder's.
Failure partTakenFailure()
{
    return Failure::of(ErrorKind::writeFailed, QStringLiteral("The file being written was taken away before it was finished."));
}
} // namespace

namespace {

QString freshPartName(const QString &prefix)
{
    return QStringLiteral(".Vellory-") + prefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
        + QStringLiteral(".part");
}

bool sameFile(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Takes the part at `name` only when no write holds it: its lock had at once, and the name still
// that very file when it goes.
bool takeIfLetGo(int dirfd, const char *name)
{
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    // An exclusive lock over NFS needs a descriptor open for writing; a part the user's mask
    // left unwritable is locked through one for reading.
    int fd = ::openat(dirfd, name, O_WRONLY | kFlags);
    if (fd < 0 && errno == EACCES)
        fd = ::openat(dirfd, name, O_RDONLY | kFlags);
    if (fd < 0)
        return false;
    struct stat held {}, named {};
    const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode)
        && held.st_uid == ::geteuid() && ::fstatat(dirfd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(held, named)
        && ::unlinkat(dirfd, name, 0) == 0;
    ::close(fd);
    return taken;
}

} // namespace

int removeStalePartsAt(int dirfd)
{
    // Only names this file gives, only plain files of ours: nothing else in the folder is touched.
    static const QRegularExpression ours(QStringLiteral(
        "^\\.Vellory-(wav|m4a|demo|copy|join)-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.part$"));
    int removed = 0;
    for (const QByteArray &raw : namesInFolder(dirfd).value_or(std::vector<QByteArray>())) {
        if (!ours.match(QFile::decodeName(raw)).hasMatch())
            continue;
        struct stat st {};
        if (::fstatat(dirfd, raw.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)
            || st.st_uid != ::geteuid())
            continue;
        if (takeIfLetGo(dirfd, raw.constData()))
            ++removed;
    }
    return removed;
}

int removeStaleParts(const QString &folder)
{
    const int dirfd = openFolderNoFollow(AT_FDCWD, QFile::encodeName(folder).constData());
    if (dirfd < 0)
        return 0;
    const int removed = removeStalePartsAt(dirfd);
    ::close(dirfd);
    return removed;
}

int HeldPart::systemOpenAt(int dirfd, const char *name, int flags, mode_t mode) { return ::openat(dirfd, name, flags, mode); }

HeldPart::HeldPart(int fd, int lock, QByteArray name) : m_fd(fd), m_lock(lock), m_name(std::move(name)) {}

HeldPart::~HeldPart()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_lock >= 0)
        ::close(m_lock);
}

HeldPart::HeldPart(HeldPart &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_lock(std::exchange(other.m_lock, -1)), m_name(std::move(other.m_name))
{
}

HeldPart &HeldPart::operator=(HeldPart &&other) noexcept
{
    std::swap(m_fd, other.m_fd);
    std::swap(m_lock, other.m_lock);
    std::swap(m_name, other.m_name);
    return *this;
}

int HeldPart::closeWrite()
{
    const int fd = std::exchange(m_fd, -1);
    return fd >= 0 && ::close(fd) != 0 ? errno : 0;
}

Result<HeldPart> HeldPart::makeIn(const OpenFolder &folder, const QString &prefix, OpenAt open)
{
    // A run killed mid-write leaves its part behind; the next write here takes it away, and the
    // next launch does, since the folder is remembered.
    removeStalePartsAt(folder.fd);
    rememberPartFolder(folder.path);
    // A sweep may open a part between its making and its lock: one it took is made again under
    // another name.
    for (int attempt = 1;; ++attempt) {
        const QByteArray name = QFile::encodeName(freshPartName(prefix));
        const int fd = open(folder.fd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0)
            return placingFailure(errno);
        struct stat made {}, named {};
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        // A disk that keeps no locks gives none to a sweep either: the part is written unlocked.
        const bool lockless = !locked && errno != EWOULDBLOCK;
        if ((locked || lockless) && ::fstat(fd, &made) == 0
            && ::fstatat(folder.fd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(made, named)) {
            // The lock belongs to the open file, so a second descriptor of it keeps it once the
            // one written through is closed. Closed on exec, as each of ours is: a program started
            // meanwhile would otherwise hold the lock, and the part, for as long as it runs.
            const int lock = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
            if (lock < 0) {
                const int err = errno;
                ::unlinkat(folder.fd, name.constData(), 0);
                ::close(fd);
                return placingFailure(err);
            }
            giveUserMode(fd);
            return HeldPart(fd, lock, name);
        }
        ::close(fd);
        if (attempt == 3)
            return partTakenFailure();
    }
}

Status renameNoReplaceIn(int dirfd, const QByteArray &from, const QByteArray &to)
{
    const int err = renameNoReplaceAt(dirfd, from.constData(), dirfd, to.constData());
    if (err == 0)
        return std::monostate{};
    // The folder is gone only when it is: no longer linked anywhere, or its disk not answering.
    struct stat folder {};
    if (err == ENOENT && ::fstat(dirfd, &folder) == 0 && folder.st_nlink > 0)
        return partTakenFailure();
    return placingFailure(err);
}

namespace {

bool setDateAt(int dirfd, const char *name, const QDateTime &date, int flags)
{
    const qint64 ms = date.toMSecsSinceEpoch();
    timespec times[2];
    times[0].tv_sec = time_t(ms / 1000);
    times[0].tv_nsec = long((ms % 1000) * 1000000);
    if (times[0].tv_nsec < 0) {
        times[0].tv_sec -= 1;
        times[0].tv_nsec += 1000000000L;
    }
    times[1] = times[0];
    return ::utimensat(dirfd, name, times, flags) == 0;
}

} // namespace

bool setFileDate(const QString &path, const QDateTime &date)
{
    return setDateAt(AT_FDCWD, QFile::encodeName(path).constData(), date, 0);
}

bool setFileDateAt(int dirfd, const QByteArray &name, const QDateTime &date)
{
    return setDateAt(dirfd, name.constData(), date, AT_SYMLINK_NOFOLLOW);
}

namespace {

// The source could not be read: the system's text for it, never taken for the destination's.
Failure sourceFailure(int errnoValue)
{
    return Failure::of(ErrorKind::readFailed, Failure::fromErrno(errnoValue).message);
}

} // namespace

Status copyNoReplaceInto(const QString &source, const OpenFolder &folder, const QString &name)
{
    const QByteArray target = QFile::encodeName(name);
    struct stat there {};
    if (::fstatat(folder.fd, target.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0)
        return Failure::fromErrno(EEXIST);
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return sourceFailure(errno);
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = errno ? errno : EINVAL;
        ::close(in);
        return sourceFailure(err);
    }
    Result<HeldPart> held = HeldPart::makeIn(folder, QStringLiteral("copy-"));
    if (!held) {
        ::close(in);
        return held.failure();
    }
    const QByteArray &part = held->name();
    const int out = held->fd();
    auto fail = [&](int err) -> Status {
        ::close(in);
        ::unlinkat(folder.fd, part.constData(), 0);
        return placingFailure(err);
    };
    if (const int err = copyAllBytes(in, out))
        return fail(err);
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out, times);
    if (const int err = held->closeWrite())
        return fail(err);
    ::close(in);
    Status placed = renameNoReplaceIn(folder.fd, part, target);
    if (!placed)
        ::unlinkat(folder.fd, part.constData(), 0);
    return placed;
}

OpenFolder openFolderOf(const QString &destination)
{
    const QString path = QFileInfo(destination).absolutePath();
    return {::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), path};
}

void closeFolder(const OpenFolder &folder)
{
    if (folder.fd >= 0)
        ::close(folder.fd);
}

Status copyNoReplace(const QString &source, const QString &destination)
{
    return inFolderOf(
        destination, [&](const OpenFolder &folder, const QString &name) { return copyNoReplaceInto(source, folder, name); },
        placingFailure);
}

} // namespace vellory
