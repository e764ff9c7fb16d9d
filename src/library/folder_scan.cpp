#include "library/folder_scan.h"

#include "library/recordings_folder.h"

#include <QFile>
#include <QMimeDatabase>
#include <QMimeType>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace vellory {

namespace {

QString errnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QDateTime fromTimestamp(const struct statx_timestamp &t)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000, Qt::UTC);
}

// Closes the listing on every way out.
struct DirCloser
{
    DIR *dir;
    ~DirCloser()
    {
        if (dir)
            closedir(dir);
    }
};

// Code point order of two texts (QString compares UTF-16 units).
bool codePointLess(const QString &a, const QString &b)
{
    const QList<uint> ua = a.toUcs4(), ub = b.toUcs4();
    return std::lexicographical_compare(ua.begin(), ua.end(), ub.begin(), ub.end());
}

} // namespace

QDateTime distantPast() { return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC); }

QString pathExtension(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == fileName.size() - 1)
        return QString();
    return fileName.mid(dot + 1);
}

QString deletingPathExtension(const QString &fileName)
{
    const QString extension = pathExtension(fileName);
    return extension.isEmpty() ? fileName : fileName.left(fileName.size() - extension.size() - 1);
}

const QSet<QString> &knownAudioExtensions()
{
    static const QSet<QString> set = {"m4a", "qta", "wav", "caf", "aac", "mp3", "aif", "aiff", "aifc", "flac", "m4b", "m4r"};
    return set;
}

bool isAudioExtension(const QString &extension)
{
    if (knownAudioExtensions().contains(extension))
        return true;
    if (extension.isEmpty())
        return false;
    static std::mutex mutex;
    static QHash<QString, bool> answers;
    {
        std::lock_guard lock(mutex);
        const auto it = answers.constFind(extension);
        if (it != answers.constEnd())
            return *it;
    }
    // The MIME database stands in for the type registry: the type that the extension's
    // glob names, when it is an audio type or inherits from one.
    const QMimeDatabase db;
    const QList<QMimeType> types = db.mimeTypesForFileName(QStringLiteral("x.") + extension);
    const bool audio = std::any_of(types.begin(), types.end(), [](const QMimeType &t) {
        if (t.name().startsWith(QLatin1String("audio/")))
            return true;
        const QStringList parents = t.allAncestors();
        return std::any_of(parents.begin(), parents.end(),
                           [](const QString &p) { return p.startsWith(QLatin1String("audio/")); });
    });
    std::lock_guard lock(mutex);
    answers.insert(extension, audio);
    return audio;
}

QString describeTally(const QMap<QString, int> &tally)
{
    std::vector<std::pair<QString, int>> entries(tally.keyValueBegin(), tally.keyValueEnd());
    std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
        if (a.second != b.second)
            return a.second > b.second;
        return codePointLess(a.first, b.first);
    });
    QStringList parts;
    for (const auto &[name, count] : entries)
        parts << QString::number(count) + QLatin1Char(' ') + name;
    return parts.join(QStringLiteral(", "));
}

Result<FolderScan> FolderScan::read(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    DirCloser listing{opendir(path.constData())};
    if (!listing.dir)
        return Result<FolderScan>::fail(errnoText(errno));

    struct Entry
    {
        QByteArray name;
        bool link = false;
        bool known = false; // the properties of the entry (of its target, for a link) were read
        bool loop = false;  // a link that can never be followed to an end
        struct statx st{};
        struct statx own{}; // of the entry itself; a link's own dates
    };
    std::vector<Entry> entries;
    for (;;) {
        errno = 0;
        const struct dirent *entry = readdir(listing.dir);
        if (!entry) {
            if (errno != 0)
                return Result<FolderScan>::fail(errnoText(errno));
            break;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        Entry found{QByteArray(entry->d_name)};
        constexpr unsigned kWanted = STATX_TYPE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_BTIME;
        // Properties only, never an open: a pipe named like a recording must not hold the scan.
        found.link = statx(dirfd(listing.dir), entry->d_name, AT_STATX_SYNC_AS_STAT | AT_SYMLINK_NOFOLLOW, kWanted,
                           &found.own) == 0
                     && (found.own.stx_mask & STATX_TYPE) && S_ISLNK(found.own.stx_mode);
        // Follows links, so a linked recording shows its own dates and size.
        found.known = statx(dirfd(listing.dir), entry->d_name, AT_STATX_SYNC_AS_STAT, kWanted, &found.st) == 0;
        found.loop = found.link && !found.known && errno == ELOOP;
        entries.push_back(std::move(found));
    }
    // The files the folder holds itself: a link to one of them is that recording again.
    std::set<std::pair<dev_t, ino_t>> held;
    for (const Entry &entry : entries)
        if (!entry.link && entry.known)
            held.emplace(makedev(entry.st.stx_dev_major, entry.st.stx_dev_minor), entry.st.stx_ino);

    FolderScan scan;
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    for (const Entry &entry : entries) {
        // A link that leads nowhere (its recording away for now: a drive not mounted, a sync
        // not finished) is a recording that can't be played, dated by the link itself. One
        // that loops (to itself, or round a chain) leads to no recording at all.
        const bool away = entry.link && !entry.known && !entry.loop;
        const struct statx &st = away ? entry.own : entry.st;
        const bool known = entry.known;
        const bool isFolder = known && (st.stx_mask & STATX_TYPE) && S_ISDIR(st.stx_mode);
        // A pipe, a device or a socket (or a link to one) holds no recording of its own.
        const bool special = known && (st.stx_mask & STATX_TYPE) && !S_ISDIR(st.stx_mode) && !S_ISREG(st.stx_mode);

        const QString name = QFile::decodeName(entry.name);
        const QString extension = pathExtension(name).toLower();
        QString key = extension.isEmpty() ? QStringLiteral("(no extension)") : extension;
        if (isFolder)
            key += QStringLiteral(" (folder)");
        scan.allExtensions[key] += 1;
        if (isFolder || special || entry.loop)
            continue;
        // A link to a file listed here is that file again, no recording of its own.
        if (entry.link && known && !held.emplace(makedev(st.stx_dev_major, st.stx_dev_minor), st.stx_ino).second)
            continue;

        if (!away && (extension == QLatin1String("db") || extension == QLatin1String("sqlite")))
            scan.databaseNames << name;

        if (isAudioExtension(extension)) {
            scan.audioExtensions[extension] += 1;
            AudioFile file;
            file.url = prefix + name;
            const bool dated = known || away;
            const bool hasBirth = dated && (st.stx_mask & STATX_BTIME);
            const bool hasModified = dated && (st.stx_mask & STATX_MTIME);
            file.fileDate = hasBirth ? fromTimestamp(st.stx_btime) : hasModified ? fromTimestamp(st.stx_mtime) : distantPast();
            // A copy is born when it is copied but keeps the time its sound was last written:
            // the recording was made no later than that.
            if (hasBirth && hasModified)
                file.fileDate = std::min(file.fileDate, fromTimestamp(st.stx_mtime));
            file.modified = hasModified ? fromTimestamp(st.stx_mtime) : file.fileDate;
            file.size = known && (st.stx_mask & STATX_SIZE) ? qint64(st.stx_size) : 0;
            scan.audioFiles.push_back(std::move(file));
        }
    }

    // A folder removed while it was listed reads as empty: that is no listing.
    struct stat after;
    if (::stat(path.constData(), &after) != 0)
        return Result<FolderScan>::fail(errnoText(errno));
    if (::fstat(dirfd(listing.dir), &after) != 0 || after.st_nlink == 0)
        return Result<FolderScan>::fail(errnoText(ENOENT));
    return scan;
}

Result<FolderScan> scanRecordingsFolder(const QString &folder)
{
    FolderAccessScope scope(folder);
    return FolderScan::read(folder);
}

} // namespace vellory
