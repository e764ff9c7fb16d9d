#include "export/file_placing.h"

#include "export/write_guard.h"
#include "platform/no_replace.h"
#include "platform/regular_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellory {

namespace {
// When this process began: a part file of ours last changed before it is no write of this run.
const QDateTime g_processStart = QDateTime::currentDateTimeUtc();
} // namespace

QDateTime processStartTime() { return g_processStart; }

Failure placingFailure(int errnoValue)
{
    Failure failure = Failure::fromErrno(errnoValue);
    if (errnoValue == EPERM)
        failure.kind = ErrorKind::noPermission;
    return failure;
}

int removeStaleParts(const QString &folder, const QDateTime &now, const QDateTime &runStart)
{
    // Only names this file gives, only plain files of ours: nothing else in the folder is touched.
    static const QRegularExpression ours(QStringLiteral(
        "^\\.Vellory-(wav|m4a|demo|copy|join)-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.part$"));
    const int dirfd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirfd < 0)
        return 0;
    int removed = 0;
    const QStringList names = QDir(folder).entryList({QStringLiteral(".Vellory-*.part")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!ours.match(name).hasMatch())
            continue;
        const QByteArray raw = QFile::encodeName(name);
        struct stat st {};
        if (::fstatat(dirfd, raw.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)
            || st.st_uid != ::geteuid())
            continue;
        const qint64 changedMs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
        const bool stale = now.toMSecsSinceEpoch() - changedMs > kStalePartSeconds * 1000 ||
                           changedMs < runStart.toMSecsSinceEpoch();
        if (stale && ::unlinkat(dirfd, raw.constData(), 0) == 0)
            ++removed;
    }
    ::close(dirfd);
    return removed;
}

QString partPathBeside(const QString &destination, const QString &prefix)
{
    const QString folder = QFileInfo(destination).absolutePath();
    // A run killed mid-write leaves its part behind; the next write here takes it away, and the
    // next launch does, since the folder is remembered.
    removeStaleParts(folder, QDateTime::currentDateTimeUtc(), g_processStart);
    rememberPartFolder(folder);
    return folder + QStringLiteral("/.Vellory-") + prefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
        + QStringLiteral(".part");
}

Status renameNoReplace(const QString &from, const QString &to)
{
    const QByteArray a = QFile::encodeName(from), b = QFile::encodeName(to);
    if (const int err = renameNoReplaceAt(AT_FDCWD, a.constData(), AT_FDCWD, b.constData()); err != 0)
        return placingFailure(err);
    return std::monostate{};
}

bool setFileDate(const QString &path, const QDateTime &date)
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
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

namespace {

// The source could not be read: the system's text for it, never taken for the destination's.
Failure sourceFailure(int errnoValue)
{
    return Failure::of(ErrorKind::readFailed, Failure::fromErrno(errnoValue).message);
}

} // namespace

Status copyNoReplace(const QString &source, const QString &destination)
{
    if (QFileInfo::exists(destination) || QFileInfo(destination).isSymLink())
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
    const QString part = partPathBeside(destination, QStringLiteral("copy-"));
    const QByteArray partName = QFile::encodeName(part);
    const int out = ::open(partName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        const int err = errno;
        ::close(in);
        return placingFailure(err);
    }
    auto fail = [&](int err) -> Status {
        ::close(in);
        ::close(out);
        ::unlink(partName.constData());
        return placingFailure(err);
    };
    if (const int err = copyAllBytes(in, out))
        return fail(err);
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out, times);
    ::close(in);
    if (::close(out) != 0) {
        const int err = errno;
        ::unlink(partName.constData());
        return placingFailure(err);
    }
    Status placed = renameNoReplace(part, destination);
    if (!placed)
        ::unlink(partName.constData());
    return placed;
}

} // namespace vellory
