#include "platform/zip_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <archive.h>
#include <archive_entry.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace vellory {

namespace {

// The archive is read in blocks of this size: the slack of the packed-size measure.
constexpr int kReadBlock = 64 * 1024;

// A zip stores no date before 1980, and the least one, 1 Jan 1980 at midnight in the zone it
// was made in, is what tools write when they have none: an entry dated before the day after
// (UTC, so in any zone) brings no date of its own.
constexpr time_t kFirstZipDate = 315'619'200; // 1980-01-02 00:00 UTC

struct ArchiveCloser
{
    void operator()(archive *a) const { archive_read_free(a); }
};

// The entry's name as folders below the destination; empty when it may not be written.
QStringList safeParts(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) ||
        (name.size() > 1 && name[1] == QLatin1Char(':')))
        return {};
    QStringList parts;
    for (const QString &part : name.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return {};
        if (part == QLatin1String("."))
            continue;
        if (part.contains(QChar(0)))
            return {};
        parts.append(part);
    }
    return parts;
}

QString lastPart(const QString &name)
{
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? name : parts.last();
}

// Makes each folder of `parts` below `root` without following a link anywhere; false
// when something other than a real folder stands in the way.
bool makeFolders(const QString &root, const QStringList &parts)
{
    QString at = root;
    for (const QString &part : parts) {
        at += QLatin1Char('/') + part;
        const QByteArray path = QFile::encodeName(at);
        struct stat st{};
        if (::lstat(path.constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return false;
            continue;
        }
        if (::mkdir(path.constData(), 0700) != 0)
            return false;
    }
    return true;
}

// The file unpacked from `entry` takes the date stored with it; one the archive can't give leaves
// the time of unpacking.
void keepEntryDate(int fd, archive_entry *entry)
{
    if (!archive_entry_mtime_is_set(entry) || archive_entry_mtime(entry) < kFirstZipDate)
        return;
    const timespec times[2] = {{0, UTIME_OMIT}, {archive_entry_mtime(entry), archive_entry_mtime_nsec(entry)}};
    ::futimens(fd, times);
}

// The reader's own words, or a plain reason when it gives none: a failure always says why.
QString zipErrorText(archive *reader)
{
    const char *text = archive_error_string(reader);
    return text && *text ? QString::fromUtf8(text) : QStringLiteral("the archive is damaged");
}

} // namespace

ZipResult unpackZip(const QString &archivePath, const QString &destination, const ZipLimits &limits,
                    const std::atomic<bool> *stop)
{
    ZipResult result;
    const QString root = QFileInfo(destination).absoluteFilePath();
    std::unique_ptr<archive, ArchiveCloser> reader(archive_read_new());
    archive_read_support_format_zip(reader.get());
    // Names of archives made without the UTF-8 flag are in the old DOS code page.
    archive_read_set_options(reader.get(), "zip:hdrcharset=CP437");
    if (archive_read_open_filename(reader.get(), QFile::encodeName(archivePath).constData(), kReadBlock) != ARCHIVE_OK) {
        result.error = zipErrorText(reader.get());
        return result;
    }
    // The bound of the whole archive: its size on disk, times the ratio, with one block of slack.
    const qint64 ratio = std::max<qint64>(limits.maxRatio, 1);
    const qint64 archiveBytes = std::max<qint64>(QFileInfo(archivePath).size(), 0);
    const qint64 archiveBound = archiveBytes > (std::numeric_limits<qint64>::max() / ratio) - kReadBlock
                                    ? std::numeric_limits<qint64>::max()
                                    : (archiveBytes + kReadBlock) * ratio;
    qint64 total = 0;
    int entries = 0;
    bool overLimit = false;
    QStringList madeFiles;
    std::vector<char> buffer(256 * 1024);
    for (;;) {
        archive_entry *entry = nullptr;
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF) {
            result.ok = true;
            break;
        }
        if (status < ARCHIVE_WARN) {
            result.error = zipErrorText(reader.get());
            break;
        }
        if (stop && stop->load()) {
            result.error = QStringLiteral("cancelled");
            overLimit = true;
            break;
        }
        if (++entries > limits.maxEntries) {
            result.error = QStringLiteral("too many entries");
            overLimit = result.tooLarge = true;
            break;
        }
        const char *utf8 = archive_entry_pathname_utf8(entry);
        const QString name = utf8 ? QString::fromUtf8(utf8) : QString::fromLocal8Bit(archive_entry_pathname(entry));
        const QStringList parts = safeParts(name);
        if (!parts.isEmpty() && parts.first() == QLatin1String("__MACOSX"))
            continue;
        const mode_t type = archive_entry_filetype(entry);
        if (type == AE_IFDIR) {
            if (parts.isEmpty() || !makeFolders(root, parts))
                result.passedOver.append(lastPart(name));
            continue;
        }
        // Links (hard or symbolic), devices, pipes: never made.
        if (type == AE_IFLNK || archive_entry_hardlink(entry) || archive_entry_symlink(entry)) {
            result.links.append(lastPart(name));
            continue;
        }
        if (type != AE_IFREG || parts.isEmpty() || !makeFolders(root, parts.mid(0, parts.size() - 1))) {
            result.passedOver.append(lastPart(name));
            continue;
        }
        const QString relative = parts.join(QLatin1Char('/'));
        const QByteArray target = QFile::encodeName(root + QLatin1Char('/') + relative);
        const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            result.passedOver.append(lastPart(name)); // a second entry of the same name
            continue;
        }
        madeFiles.append(relative);
        bool failed = false;
        const qint64 packedAtStart = archive_filter_bytes(reader.get(), -1);
        qint64 unpackedHere = 0;
        for (;;) {
            const la_ssize_t got = archive_read_data(reader.get(), buffer.data(), buffer.size());
            if (got == 0)
                break;
            if (got < 0) {
                result.error = zipErrorText(reader.get());
                failed = true;
                break;
            }
            total += got;
            unpackedHere += got;
            const qint64 packedHere = archive_filter_bytes(reader.get(), -1) - packedAtStart + kReadBlock;
            if (stop && stop->load())
                result.error = QStringLiteral("cancelled");
            else if (total > limits.maxTotalBytes)
                result.error = QStringLiteral("too large");
            else if (unpackedHere / ratio > packedHere)
                result.error = QStringLiteral("unpacks to more than %1 times its packed size").arg(limits.maxRatio);
            else if (total > archiveBound)
                result.error = QStringLiteral("its entries unpack to more than %1 times the archive's size").arg(limits.maxRatio);
            if (!result.error.isEmpty()) {
                result.tooLarge = result.error != QLatin1String("cancelled");
                overLimit = failed = true;
                break;
            }
            for (la_ssize_t done = 0; done < got;) {
                const ssize_t wrote = ::write(fd, buffer.data() + done, size_t(got - done));
                if (wrote < 0 && errno == EINTR)
                    continue;
                if (wrote <= 0) {
                    result.error = QString::fromLocal8Bit(strerror(errno));
                    failed = true;
                    break;
                }
                done += wrote;
            }
            if (failed)
                break;
        }
        if (!failed)
            keepEntryDate(fd, entry);
        ::close(fd);
        if (failed) {
            ::unlink(target.constData());
            madeFiles.removeLast();
            result.passedOver.append(lastPart(name));
            break;
        }
        result.written.append(relative);
    }
    if (overLimit) {
        // A bomb or a cancelled unpacking leaves nothing behind.
        for (const QString &made : std::as_const(madeFiles))
            QFile::remove(root + QLatin1Char('/') + made);
        result.written.clear();
        result.ok = false;
    }
    return result;
}

} // namespace vellory
