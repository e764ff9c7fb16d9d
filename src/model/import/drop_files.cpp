#include "model/import/drop_files.h"

#include "export/write_guard.h"
#include "model/arrivals/auto_sorted.h"
#include "model/import/import_source.h"
#include "model/import/import_texts.h"
#include "platform/audio/audio_file.h"
#include "platform/logger.h"
#include "platform/no_replace.h"
#include "platform/regular_file.h"
#include "platform/temp_folder.h"
#include "songs/safe_file_name.h"

#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <numbers>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vellory {

namespace DropFiles {

QList<Item> items(const QStringList &paths)
{
    QList<Item> found;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (!info.exists())
            continue;
        if (!info.isDir()) {
            found.append({path, info.fileName()});
            continue;
        }
        const QString name = info.fileName();
        const QString base = QDir::cleanPath(info.absoluteFilePath()) + QLatin1Char('/');
        QDirIterator it(base, QDir::Files | QDir::AllDirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString entry = it.next();
            const QFileInfo file = it.fileInfo();
            if (!file.isFile() || file.isSymLink())
                continue;
            found.append({entry, name + QLatin1Char('/') + QDir::cleanPath(entry).mid(base.size())});
        }
    }
    return found;
}

int count(const QStringList &paths)
{
    int audio = 0;
    for (const Item &item : items(paths)) {
        const QString suffix = QFileInfo(item.path).suffix().toLower();
        if (hasImportableExtension(item.path) || extensionLooksLikeAudio(item.path) || suffix == QLatin1String("zip"))
            ++audio;
    }
    return audio;
}

bool isPlayableAudio(const QString &path)
{
    const Result<audio::AudioInfo> info = audio::probe(path);
    return info && info->audioTracks > 0;
}

namespace {
std::optional<qint64> sizeOf(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() ? std::optional<qint64>(info.size()) : std::nullopt;
}

// Equal sizes and equal digests; a file that cannot be read is never the same as another.
bool sameFile(const QString &a, const QString &b)
{
    const std::optional<qint64> sa = sizeOf(a), sb = sizeOf(b);
    if (!sa || sa != sb)
        return false;
    const std::optional<QString> da = fileDigest(a);
    return da && da == fileDigest(b);
}

QString insideImported(const QString &target, const QString &importedPath)
{
    return QDir::cleanPath(target).mid(importedPath.size());
}

// The target, links resolved, lies below the Imported folder (itself resolved).
bool liesUnder(const QString &target, const QString &canonicalImported)
{
    return canonicalLocation(target).startsWith(canonicalImported + QLatin1Char('/'));
}

// A folder opened without following a link at its name, kept only when it is ours.
int openOwnFolderAt(int dirfd, const QByteArray &name)
{
    const int fd = ::openat(dirfd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (fd >= 0 && (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid())) {
        ::close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}

// The folder `parts` below the open Imported folder, made as needed (0700), each step opened
// without following a link: a link or anything else on the way gives -1. `firstMade` is the
// index of the first folder this made (the count of `parts` when it made none).
int openFolderBelow(int importedFd, const QStringList &parts, qsizetype &firstMade)
{
    firstMade = parts.size();
    int fd = ::fcntl(importedFd, F_DUPFD_CLOEXEC, 0);
    for (qsizetype i = 0; i < parts.size() && fd >= 0; ++i) {
        const QByteArray name = QFile::encodeName(parts[i]);
        if (::mkdirat(fd, name.constData(), 0700) == 0 && firstMade == parts.size())
            firstMade = i;
        const int below = openOwnFolderAt(fd, name);
        ::close(fd);
        fd = below;
    }
    return fd;
}

// The folder of the first `count` of `parts` below the open Imported folder, each step opened
// without following a link; -1 when one is not a folder of ours.
int openExistingBelow(int importedFd, const QStringList &parts, qsizetype count)
{
    int fd = ::fcntl(importedFd, F_DUPFD_CLOEXEC, 0);
    for (qsizetype i = 0; i < count && fd >= 0; ++i) {
        const int below = openOwnFolderAt(fd, QFile::encodeName(parts[i]));
        ::close(fd);
        fd = below;
    }
    return fd;
}

// Takes the folders made for a file back out when the file was not placed (or was taken back
// out): from the deepest up to `parts[firstMade]`, each only while empty, each reached from the
// Imported folder without following a link.
void removeFoldersMade(int importedFd, const QStringList &parts, qsizetype firstMade)
{
    for (qsizetype last = parts.size() - 1; last >= firstMade; --last) {
        const int fd = openExistingBelow(importedFd, parts, last);
        const bool removed = fd >= 0 && ::unlinkat(fd, QFile::encodeName(parts[last]).constData(), AT_REMOVEDIR) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!removed)
            return;
    }
}

// Copies the regular file `source` as the new file `name` of the open folder, mode 0600, its
// dates kept: the library dates a recording by them. Never through a link and never over
// anything there. False, with nothing left, when it fails.
bool copyInto(int folderFd, const QByteArray &name, const QString &source)
{
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const bool ok = copyToNewFileAt(in, folderFd, name.constData(), 0600, true) == 0;
    ::close(in);
    return ok;
}

// Moves the file we unpacked at `source` in as `name` of the open folder, made the user's alone.
// Our temporary folder is often on another file system (in memory): the file is copied then.
bool moveInto(int folderFd, const QByteArray &name, const QString &source)
{
    if (moveFileNoReplaceAt(AT_FDCWD, QFile::encodeName(source).constData(), folderFd, name.constData(), 0600) != 0)
        return false;
    const int fd = ::openat(folderFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const bool ok = fd >= 0 && ::fchmod(fd, 0600) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        ::unlinkat(folderFd, name.constData(), 0);
    return ok;
}
} // namespace

int openImportedFolder(const QString &imported)
{
    return openOwnFolderAt(AT_FDCWD, QFile::encodeName(imported));
}

bool removeCopy(const QString &importedFolder, const QString &inside)
{
    const int importedFd = openImportedFolder(QDir::cleanPath(importedFolder));
    if (importedFd < 0)
        return false;
    QStringList parts = inside.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QByteArray name = parts.isEmpty() ? QByteArray() : QFile::encodeName(parts.takeLast());
    const int fd = name.isEmpty() ? -1 : openExistingBelow(importedFd, parts, parts.size());
    struct stat st;
    const bool removed = fd >= 0 && ::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                         S_ISREG(st.st_mode) && ::unlinkat(fd, name.constData(), 0) == 0;
    if (fd >= 0)
        ::close(fd);
    if (removed)
        removeFoldersMade(importedFd, parts, 0);
    ::close(importedFd);
    return removed;
}

namespace {
// Why the Imported folder at `imported` can take no copy, as openImportedFolder gave `fd` for
// it (and `opening`, its errno, on failure); logged.
ImportedTrouble importedFolderTrouble(const QString &imported, int fd, int opening)
{
    struct stat at;
    if (fd < 0 && ::lstat(QFile::encodeName(imported).constData(), &at) == 0 && S_ISLNK(at.st_mode)) {
        appLogger().error("Drop: copied nothing: the Imported folder is no folder of ours: it is a link");
        return ImportedTrouble::link;
    }
    if (fd < 0 && opening != ENOENT) {
        appLogger().error("Drop: copied nothing: the Imported folder is no folder of ours");
        return ImportedTrouble::notOurs;
    }
    if (fd < 0 || ::faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) != 0) {
        appLogger().error("Drop: copied nothing: the Imported folder can't be written into: %{public}s",
                          QString::fromLocal8Bit(std::strerror(fd < 0 ? opening : errno)));
        return ImportedTrouble::notWritable;
    }
    return ImportedTrouble::none;
}
} // namespace

QString importedTroubleLine(ImportedTrouble trouble)
{
    switch (trouble) {
    case ImportedTrouble::none: break;
    case ImportedTrouble::link:
        return QStringLiteral("Nothing added. The Imported folder is a link: take the link away, or add its folder as an "
                              "import folder.");
    case ImportedTrouble::notOurs: return QStringLiteral("Nothing added. The Imported folder isn't a folder of yours.");
    case ImportedTrouble::notWritable: return QStringLiteral("Nothing added. The Imported folder can't be written to.");
    }
    return QString();
}

QString unpackFolderName(const QString &archivePath)
{
    const QString name = QFileInfo(archivePath).completeBaseName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return safeFileName(name);
    return name;
}

QString tooLargeLine(const QStringList &archives)
{
    if (archives.isEmpty())
        return QString();
    return QLatin1Char(' ') + dropNameList(archives) +
           (archives.size() == 1 ? QStringLiteral(" was too large to unpack.") : QStringLiteral(" were too large to unpack."));
}

qint64 unpackingRoom(const QStringList &folders, qint64 cap)
{
    qint64 room = cap;
    for (const QString &folder : folders) {
        const QStorageInfo disk(folder);
        if (disk.isValid() && disk.isReady())
            room = std::min(room, std::max<qint64>(disk.bytesAvailable() - kUnpackingMargin, 0));
    }
    return room;
}

CopyResult copyIntoImported(const QStringList &paths, const QString &importedFolder, const ZipLimits &limits,
                            const std::atomic<bool> *stop)
{
    CopyResult result;
    makePrivateFolders(importedFolder);
    const QString importedPath = QDir::cleanPath(QFileInfo(importedFolder).absoluteFilePath());
    // Copies go only into our own real folder, never through a link at its place: what that
    // leads to is not ours, and what we copied there could never be taken back.
    const int importedFd = openImportedFolder(importedPath);
    result.imported = importedFolderTrouble(importedPath, importedFd, errno);
    if (result.imported != ImportedTrouble::none) {
        if (importedFd >= 0)
            ::close(importedFd);
        for (const QString &path : paths) {
            const bool archive = QFileInfo(path).suffix().toLower() == QLatin1String("zip");
            for (const Item &item : archive ? QList<Item>{{path, QFileInfo(path).fileName()}} : items({path})) {
                ++result.found;
                result.passedOver.append(QFileInfo(item.path).fileName());
            }
        }
        return result;
    }
    QStringList toWalk, temporary;
    // Held until they are removed, so another window's launch leaves them while they are read.
    std::vector<HeldTempFolder> holds;
    for (const QString &path : paths) {
        if (QFileInfo(path).suffix().toLower() != QLatin1String("zip")) {
            toWalk.append(path);
            continue;
        }
        Result<HeldTempFolder> made = makeHeldTempFolder(QStringLiteral("Vellory-unzip-"));
        if (!made) {
            result.passedOver.append(QFileInfo(path).fileName());
            continue;
        }
        const QString temp = made->path;
        holds.push_back(std::move(*made));
        const QString dest = temp + QLatin1Char('/') + unpackFolderName(path);
        makePrivateFolders(dest);
        ZipLimits bounded = limits;
        // The temporary folder is often in memory: it is bounded as the data disk is.
        bounded.maxTotalBytes = unpackingRoom({importedPath, temp}, limits.maxTotalBytes);
        const ZipResult unpacked = unpackZip(path, dest, bounded, stop);
        if (!unpacked.ok) {
            result.passedOver.append(QFileInfo(path).fileName());
            appLogger().log("Drop: could not unpack %{public}s: %{public}s", QFileInfo(path).fileName(), unpacked.error);
            if (unpacked.tooLarge)
                result.tooLarge.append(QFileInfo(path).fileName());
        }
        result.passedOver += unpacked.passedOver;
        result.links += unpacked.links;
        temporary.append(temp);
        toWalk.append(dest);
    }
    // Every copy must land below the Imported folder, whatever the names or links on the way.
    const QString importedCanonical = canonicalLocation(importedPath);
    const QList<Item> found = items(toWalk);
    result.found = int(found.size());
    for (const Item &item : found) {
        if (stop && stop->load())
            break;
        const QString name = QFileInfo(item.path).fileName();
        if (!isPlayableAudio(item.path)) {
            result.passedOver.append(name);
            continue;
        }
        QString target = importedPath + QLatin1Char('/') + item.relative;
        if (!liesUnder(target, importedCanonical)) {
            appLogger().error("Drop: refused %{public}s: it would land outside the Imported folder", item.relative);
            result.passedOver.append(name);
            continue;
        }
        bool already = false;
        if (QFileInfo::exists(target)) {
            // Each numbered copy is compared too: dropping "song 2" again is not a third copy.
            const QFileInfo first(target);
            const QString folder = first.absolutePath(), stem = first.completeBaseName(), ext = first.suffix();
            for (int n = 2;; ++n) {
                if (sameFile(item.path, target)) {
                    already = true;
                    break;
                }
                target = folder + QLatin1Char('/') + stem + QLatin1Char(' ') + QString::number(n) +
                         (ext.isEmpty() ? QString() : QLatin1Char('.') + ext);
                if (!QFileInfo::exists(target))
                    break;
            }
        }
        if (already) {
            ++result.alreadyHere;
            result.alreadyHerePaths.append(insideImported(target, importedPath));
            continue;
        }
        // Its folders made and opened from the Imported folder down, none through a link, so the
        // copy lands in a folder of ours whatever was swapped in since the check above.
        const QString inside = insideImported(target, importedPath);
        QStringList parts = inside.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        const QByteArray fileName = QFile::encodeName(parts.takeLast());
        qsizetype firstMade = 0;
        const int folderFd = openFolderBelow(importedFd, parts, firstMade);
        if (folderFd < 0) {
            removeFoldersMade(importedFd, parts, firstMade);
            appLogger().error("Drop: refused %{public}s: it would land outside the Imported folder", item.relative);
            result.passedOver.append(name);
            continue;
        }
        // A file we unpacked ourselves is moved rather than written a second time. A copy takes
        // the source's mode and an unpacked file the archive's: ours are the user's alone.
        const bool unpacked = std::any_of(temporary.begin(), temporary.end(), [&](const QString &temp) {
            return item.path.startsWith(temp + QLatin1Char('/'));
        });
        const bool placed = unpacked ? moveInto(folderFd, fileName, item.path) : copyInto(folderFd, fileName, item.path);
        ::close(folderFd);
        if (!placed) {
            removeFoldersMade(importedFd, parts, firstMade);
            result.passedOver.append(name);
            continue;
        }
        result.added.append(inside);
    }
    for (const QString &temp : std::as_const(temporary))
        removeTreeNoFollow(temp);
    ::close(importedFd);
    return result;
}

namespace {
bool writeTone(const QString &path)
{
    constexpr int rate = 22050;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + rate * 2);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(rate * 2);
    for (int i = 0; i < rate; ++i)
        out << qint16(std::lround(0.3 * std::sin(2 * std::numbers::pi * 440 * i / rate) * 32767));
    return out.status() == QDataStream::Ok;
}
} // namespace

bool examplesHold()
{
    const Result<QString> folder = makeTempFolder(QStringLiteral("drop-selftest-"));
    if (!folder)
        return false;
    const QString root = *folder;
    QDir(root).mkpath(QStringLiteral("Demos/Old"));
    for (const char *name : {"Demos/a.m4a", "Demos/Old/b.wav", "Demos/notes.txt", "Demos/.hidden.m4a", "c.flac", "d.caf"}) {
        QFile file(root + QLatin1Char('/') + QString::fromLatin1(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(1, '\0'));
    }
    const QStringList drop{root + QStringLiteral("/Demos"), root + QStringLiteral("/c.flac"),
                           root + QStringLiteral("/d.caf")};
    QSet<QString> relatives;
    for (const Item &item : items(drop))
        relatives.insert(item.relative);
    const QString tone = root + QStringLiteral("/tone.wav");
    const bool written = writeTone(tone);
    const PassedOverSplit notes = splitPassedOver({QStringLiteral("notes.txt")});
    const bool holds =
        relatives == QSet<QString>{QStringLiteral("Demos/a.m4a"), QStringLiteral("Demos/Old/b.wav"),
                                   QStringLiteral("Demos/notes.txt"), QStringLiteral("c.flac"), QStringLiteral("d.caf")} &&
        count(drop) == 4 && written && isPlayableAudio(tone) && !isPlayableAudio(root + QStringLiteral("/Demos/a.m4a")) &&
        importSummaryLine(3, 0, 0, 0) == QLatin1String("3 added.") &&
        importSummaryLine(3, 2, 0, 0) == QLatin1String("3 added. 2 skipped, already here.") &&
        importSummaryLine(1, 0, notes.notAudio, notes.unreadable) == QLatin1String("1 added. 1 skipped, not audio.") &&
        importSummaryLine(0, 2, 0, 0) == QLatin1String("Nothing added. 2 skipped, already here.") &&
        dropNameList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) == QLatin1String("a and 2 others");
    removeTreeNoFollow(root);
    return holds;
}

} // namespace DropFiles

QString realHomeFolder()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    passwd entry{};
    passwd *found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir)
        return QFile::decodeName(found->pw_dir);
    return QDir::homePath();
}

} // namespace vellory
