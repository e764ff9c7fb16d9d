#include "export/file_placing.h"

#include "export/write_guard.h"
#include "platform/file_mask.h"
#include "platform/no_replace.h"
#include "platform/regular_file.h"
#include "platform/temp_folder.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vellory {

namespace {
// When this process began: a part file of ours last changed before it is no write of this run.
const QDateTime g_processStart = QDateTime::currentDateTimeUtc();

// The part names this process has given out, and those of them a write still holds. The names
// are fresh UUIDs, so a name alone tells the part wherever it lies.
struct PartsOfThisProcess
{
    std::mutex lock;
    QSet<QByteArray> given, held;
};

PartsOfThisProcess &partsHere()
{
    static PartsOfThisProcess parts;
    return parts;
}

enum class PartState { notOurs, held, letGo };

PartState partState(const QByteArray &name)
{
    PartsOfThisProcess &parts = partsHere();
    std::lock_guard hold(parts.lock);
    if (parts.held.contains(name))
        return PartState::held;
    return parts.given.contains(name) ? PartState::letGo : PartState::notOurs;
}
} // namespace

PartName::PartName(QByteArray name) : m_name(std::move(name))
{
    PartsOfThisProcess &parts = partsHere();
    std::lock_guard hold(parts.lock);
    parts.given.insert(m_name);
    parts.held.insert(m_name);
}

PartName::~PartName()
{
    if (m_name.isEmpty())
        return;
    PartsOfThisProcess &parts = partsHere();
    std::lock_guard hold(parts.lock);
    parts.held.remove(m_name);
}

PartName::PartName(PartName &&other) noexcept : m_name(std::exchange(other.m_name, QByteArray())) {}

PartName &PartName::operator=(PartName &&other) noexcept
{
    std::swap(m_name, other.m_name);
    return *this;
}

void giveUserMode(int fd) { ::fchmod(fd, userFileMode()); }

QDateTime processStartTime() { return g_processStart; }

Failure placingFailure(int errnoValue)
{
    Failure failure = Failure::fromErrno(errnoValue);
    if (errnoValue == EPERM)
        failure.kind = ErrorKind::noPermission;
    return failure;
}

int removeStalePartsAt(int dirfd, const QDateTime &now, const QDateTime &runStart)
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
        const PartState state = partState(raw);
        if (state == PartState::held)
            continue;
        const qint64 changedMs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
        const bool stale = state == PartState::letGo || now.toMSecsSinceEpoch() - changedMs > kStalePartSeconds * 1000 ||
                           changedMs < runStart.toMSecsSinceEpoch();
        if (stale && ::unlinkat(dirfd, raw.constData(), 0) == 0)
            ++removed;
    }
    return removed;
}

int removeStaleParts(const QString &folder, const QDateTime &now, const QDateTime &runStart)
{
    const int dirfd = openFolderNoFollow(AT_FDCWD, QFile::encodeName(folder).constData());
    if (dirfd < 0)
        return 0;
    const int removed = removeStalePartsAt(dirfd, now, runStart);
    ::close(dirfd);
    return removed;
}

namespace {
QString freshPartName(const QString &prefix)
{
    return QStringLiteral(".Vellory-") + prefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
        + QStringLiteral(".part");
}
} // namespace

PartName partNameIn(const OpenFolder &folder, const QString &prefix)
{
    removeStalePartsAt(folder.fd, QDateTime::currentDateTimeUtc(), g_processStart);
    rememberPartFolder(folder.path);
    return PartName(QFile::encodeName(freshPartName(prefix)));
}

PartPath partPathBeside(const QString &destination, const QString &prefix)
{
    const QString folder = QFileInfo(destination).absolutePath();
    // A run killed mid-write leaves its part behind; the next write here takes it away, and the
    // next launch does, since the folder is remembered.
    removeStaleParts(folder, QDateTime::currentDateTimeUtc(), g_processStart);
    rememberPartFolder(folder);
    const QString name = freshPartName(prefix);
    return PartPath{folder + QLatin1Char('/') + name, PartName(QFile::encodeName(name))};
}

Status renameNoReplace(const QString &from, const QString &to)
{
    const QByteArray a = QFile::encodeName(from), b = QFile::encodeName(to);
    if (const int err = renameNoReplaceAt(AT_FDCWD, a.constData(), AT_FDCWD, b.constData()); err != 0)
        return placingFailure(err);
    return std::monostate{};
}

Status renameNoReplaceIn(int dirfd, const QByteArray &from, const QByteArray &to)
{
    if (const int err = renameNoReplaceAt(dirfd, from.constData(), dirfd, to.constData()); err != 0)
        return placingFailure(err);
    return std::monostate{};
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
    const PartName held = partNameIn(folder, QStringLiteral("copy-"));
    const QByteArray &part = held.name();
    const int out = ::openat(folder.fd, part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (out < 0) {
        const int err = errno;
        ::close(in);
        return placingFailure(err);
    }
    giveUserMode(out);
    auto fail = [&](int err) -> Status {
        ::close(in);
        ::close(out);
        ::unlinkat(folder.fd, part.constData(), 0);
        return placingFailure(err);
    };
    if (const int err = copyAllBytes(in, out))
        return fail(err);
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out, times);
    ::close(in);
    if (::close(out) != 0) {
        const int err = errno;
        ::unlinkat(folder.fd, part.constData(), 0);
        return placingFailure(err);
    }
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
