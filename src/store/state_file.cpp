#include "store/state_file.h"

#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/logger.h"
#include "platform/no_replace.h"
#include "platform/regular_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellory {

QString sortFileLocation() { return QDir(dataFolder()).filePath(QStringLiteral("sort.json")); }

QString stateFileLocation(const QString &name)
{
    return QDir(QFileInfo(sortFileLocation()).path()).filePath(name);
}

QString resolvedLocation(const QString &path)
{
    QString head = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
    QStringList rest;
    while (head != QLatin1String("/") && !QFileInfo::exists(head)) {
        rest.prepend(QFileInfo(head).fileName());
        head = QFileInfo(head).path();
    }
    QString resolved = QFileInfo(head).canonicalFilePath();
    if (resolved.isEmpty())
        resolved = head;
    return rest.isEmpty() ? resolved : QDir::cleanPath(resolved + QLatin1Char('/') + rest.join(QLatin1Char('/')));
}

namespace {

struct FoldersRead
{
    std::mutex mutex;
    QStringList recordings;
    QStringList imported;
};

FoldersRead &foldersRead()
{
    static FoldersRead *read = new FoldersRead;
    return *read;
}

QStringList resolvedLocations(const QStringList &folders)
{
    QStringList resolved;
    for (const QString &folder : folders) {
        if (!folder.isEmpty())
            resolved.append(resolvedLocation(folder));
    }
    return resolved;
}

// `at` is `folder` or lies inside it; both resolved.
bool isAtOrInside(const QString &at, const QString &folder)
{
    const QString inside = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return at == folder || at.startsWith(inside);
}

} // namespace

void setFoldersRead(const QStringList &recordings, const QStringList &imported)
{
    QStringList resolvedRecordings = resolvedLocations(recordings), resolvedImported = resolvedLocations(imported);
    FoldersRead &read = foldersRead();
    std::lock_guard lock(read.mutex);
    read.recordings = std::move(resolvedRecordings);
    read.imported = std::move(resolvedImported);
}

QString ownDataFolderLocation()
{
    // A data folder that is a link is ours where it leads: the user moved it there.
    return resolvedLocation(dataFolder());
}

bool liesInOwnDataFolder(const QString &path)
{
    return isAtOrInside(resolvedLocation(path), resolvedLocation(dataFolder()));
}

bool leadsIntoFolderRead(const QString &path)
{
    FoldersRead &read = foldersRead();
    QStringList recordings, imported;
    {
        std::lock_guard lock(read.mutex);
        recordings = read.recordings;
        imported = read.imported;
    }
    if (recordings.isEmpty() && imported.isEmpty())
        return false;
    const QString at = resolvedLocation(path);
    for (const QString &folder : std::as_const(recordings)) {
        if (isAtOrInside(at, folder))
            return true;
    }
    std::optional<QString> own;
    for (const QString &folder : std::as_const(imported)) {
        if (!isAtOrInside(at, folder))
            continue;
        // Our own folder at or below an imported one is ours: the import passes it by. A folder
        // imported from inside ours (the dropped files') stays the import's.
        if (!own)
            own = ownDataFolderLocation();
        if (!isAtOrInside(*own, folder) || !isAtOrInside(at, *own))
            return true;
    }
    return false;
}

QString setAsideName(const QString &fileName, const QDateTime &moment)
{
    return fileName + QStringLiteral(".unreadable-") + moment.toUTC().toString(QStringLiteral("yyyy-MM-ddTHHmmssZ"));
}

namespace {

// The folder that holds `location`, with its parents. Folders
// made here are private to the user (0700): state files hold notes, lyrics and names.
Status makeFolderFor(const QString &location)
{
    const QString folder = QFileInfo(location).path();
    QStringList missing;
    QString at = folder;
    struct stat st;
    while (::stat(QFile::encodeName(at).constData(), &st) != 0) {
        if (errno != ENOENT)
            return Failure::fromErrno(errno);
        missing.prepend(at);
        const QString parent = QFileInfo(at).path();
        if (parent == at)
            break;
        at = parent;
    }
    for (const QString &path : missing)
        if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
            return Failure::fromErrno(errno);
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return Failure::fromErrno(errno);
    if (!S_ISDIR(st.st_mode))
        return Failure::fromErrno(ENOTDIR);
    return std::monostate{};
}

bool writeAll(int fd, const QByteArray &bytes)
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

// Writes a new file beside `location` ("<name>.XXXXXX", mode 0600), syncs it, renames it over
// `location` and syncs the folder, so after a kill or a power cut the file is either the old
// one or the new one, whole. A copy left by a kill is removed by removeStraySaveCopies.
// On failure `location` is untouched.
Status writeAtomically(const QString &location, const QByteArray &bytes)
{
    QByteArray temporary = QFile::encodeName(location) + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return Failure::fromErrno(errno);
    int failure = 0;
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0)
        failure = errno ? errno : EIO;
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure == 0 && ::rename(temporary.constData(), QFile::encodeName(location).constData()) != 0)
        failure = errno;
    if (failure != 0) {
        ::unlink(temporary.constData());
        return Failure::fromErrno(failure);
    }
    // The rename is only durable once the folder's entry is on disk.
    const int folder = ::open(QFile::encodeName(QFileInfo(location).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return std::monostate{};
}

struct TroubleTeller
{
    std::mutex mutex;
    std::function<void(const SaveTrouble &)> handler;
    bool told = false;
};

TroubleTeller &troubleTeller()
{
    static TroubleTeller *teller = new TroubleTeller;
    return *teller;
}

Status noteTrouble(const QString &name, Status status)
{
    if (!status)
        tellSaveTrouble(SaveTrouble{name, status.failure()});
    return status;
}

} // namespace

void tellSaveTrouble(const SaveTrouble &trouble)
{
    TroubleTeller &teller = troubleTeller();
    std::function<void(const SaveTrouble &)> tell;
    {
        std::lock_guard lock(teller.mutex);
        if (teller.told || !teller.handler)
            return;
        teller.told = true;
        tell = teller.handler;
    }
    tell(trouble);
}

void onFirstSaveTrouble(std::function<void(const SaveTrouble &)> handler)
{
    TroubleTeller &teller = troubleTeller();
    std::lock_guard lock(teller.mutex);
    teller.handler = std::move(handler);
    teller.told = false;
}

namespace {

// Renames the item at `location` to `asideName` in its folder, never over anything there: 0, or
// the errno it failed with.
int moveAside(const QString &location, const QString &asideName)
{
    const QByteArray from = QFile::encodeName(location),
                     to = QFile::encodeName(QFileInfo(location).dir().filePath(asideName));
    return renameNoReplaceAt(AT_FDCWD, from.constData(), AT_FDCWD, to.constData());
}

} // namespace

std::optional<QString> setAsideItem(const QString &location)
{
    const QString asideName = setAsideName(QFileInfo(location).fileName(), Clock::shared().now());
    if (moveAside(location, asideName) != 0)
        return std::nullopt;
    return asideName;
}

Status writeStateBytes(const QString &name, const Result<QByteArray> &encoded)
{
    const QString location = stateFileLocation(name);
    // A data folder (or a folder of ours) that is a link into the recordings is never written through.
    if (leadsIntoFolderRead(QFileInfo(location).path()))
        return noteTrouble(name, Failure::of(ErrorKind::noPermission, QStringLiteral("it leads into a folder the app reads")));
    if (Status made = makeFolderFor(location); !made)
        return noteTrouble(name, made);
    if (!encoded)
        return encoded.failure();
    // A folder at the file's place (made by hand, say) would fail every save for good: it is
    // set aside as an unreadable file is, whole, and the save goes on.
    struct stat st;
    if (::lstat(QFile::encodeName(location).constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
        if (const std::optional<QString> aside = setAsideItem(location))
            appLogger().error("Could not read %{public}s, set aside as %{public}s: %{public}s",
                              QFileInfo(location).fileName(), *aside, QStringLiteral("a folder stands in its place"));
    }
    return noteTrouble(name, writeAtomically(location, *encoded));
}

void setAsideUndecodable(const QString &location, const QString &error)
{
    const QString fileName = QFileInfo(location).fileName();
    const QString asideName = setAsideName(fileName, Clock::shared().now());
    // Refuses to replace an earlier set-aside file, and a folder we can't write refuses it too:
    // then the file simply stays in place, and the log says so.
    if (const int failed = moveAside(location, asideName)) {
        appLogger().error("Could not read %{public}s, and could not set it aside as %{public}s (%{public}s): %{public}s",
                          fileName, asideName, Failure::fromErrno(failed).message, error);
        return;
    }
    appLogger().error("Could not read %{public}s, set aside as %{public}s: %{public}s", fileName, asideName, error);
}

namespace detail {

Status writeStateFile(const Result<QByteArray> &encoded, const QString &name)
{
    Status written = writeStateBytes(name, encoded);
    if (!written)
        appLogger().error("Could not save %{public}s: %{public}s", name, written.error());
    return written;
}

// Regular files only: a pipe or device under a state file's name is never waited on.
std::optional<QByteArray> readWholeFile(const QString &location)
{
    Result<QByteArray> bytes = readRegularFile(location);
    if (!bytes)
        return std::nullopt;
    return std::move(bytes).value();
}

} // namespace detail

} // namespace vellory
