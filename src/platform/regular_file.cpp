/*
 * Reads, copies and writes files through raw descriptors, with loops that carry on after signals
 * and short transfers. Reading checks the file's type and size on the open descriptor, so the
 * answers concern the very file that is read. Copying to a new file creates it privately, fills it
 * through copyAllBytes, then sets dates and mode, and removes it if a step fails.
 */
#include "platform/regular_file.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellory {

namespace {

QString errnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Owns the descriptor and closes it on every return path; a negative one, from a failed open, is
// left alone. It is not copyable, since two owners would close the same number twice.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

Result<QByteArray> readRegularFile(const QString &path, qint64 limit)
{
    using R = Result<QByteArray>;
    // Non-blocking open: a pipe without a writer would otherwise hold the open forever.
    const Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0)
        return R::fail(QStringLiteral("cannot open %1: %2").arg(path, errnoText(errno)));
    struct stat st;
    if (::fstat(fd.get(), &st) != 0)
        return R::fail(QStringLiteral("cannot open %1: %2").arg(path, errnoText(errno)));
    if (!S_ISREG(st.st_mode))
        return R::fail(QStringLiteral("%1 is not a regular file").arg(path));
    const auto tooLarge = [&] { return R::fail(QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(limit)); };
    if (st.st_size > limit)
        return tooLarge();

    QByteArray bytes;
    // Only a starting size: the loop below reads to the end of the file whatever was measured.
    bytes.reserve(qsizetype(st.st_size));
    char chunk[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return R::fail(QStringLiteral("cannot read %1: %2").arg(path, errnoText(errno)));
        }
        if (got == 0)
            break;
        // The file may have grown since it was measured.
        if (qint64(got) > limit - qint64(bytes.size()))
            return tooLarge();
        bytes.append(chunk, qsizetype(got));
    }
    return bytes;
}

int copyAllBytes(int in, int out)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;
        // A write may take only part of the chunk: if 40 of 100 bytes go out, the next try starts
        // at offset 40 with 60 left.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer + done, size_t(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            // A write of zero bytes sets no errno, so it is reported as EIO rather than retried
            // forever.
            if (put <= 0)
                return put < 0 ? errno : EIO;
            done += put;
        }
    }
}

int copyToNewFileAt(int in, int toDir, const char *to, mode_t mode, bool keepDates)
{
    // O_EXCL makes a taken name fail here, before the cleanup below could remove a file that was
    // not ours.
    const int out = ::openat(toDir, to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0)
        return errno;
    struct stat st;
    // The dates are taken before the copy, as reading can change the access time of the source.
    int err = keepDates && ::fstat(in, &st) != 0 ? errno : 0;
    if (err == 0)
        err = copyAllBytes(in, out);
    if (err == 0 && keepDates) {
        // Set after the last write, which would otherwise move the modification time again.
        const timespec times[2] = {st.st_atim, st.st_mtim};
        if (::futimens(out, times) != 0)
            err = errno;
    }
    if (err == 0 && ::fchmod(out, mode) != 0)
        err = errno;
    // Some file systems report a failed write only at close, so its error counts too, unless an
    // earlier one is already kept.
    if (::close(out) != 0 && err == 0)
        err = errno;
    if (err != 0)
        ::unlinkat(toDir, to, 0);
    return err;
}

bool writeAllBytes(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += wrote;
    }
    return true;
}

} // namespace vellory
