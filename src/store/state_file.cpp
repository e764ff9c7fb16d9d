#include "store/state_file.h"

#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/logger.h"
#include "platform/no_replace.h"
#include "platform/regular_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <mutex>
#include <cstring>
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

// The file at `location` is a regular file of ours, as a save makes it (mode 0600), that holds
// `bytes`, and nothing else. Any trouble reading it says no.
bool holdsAlready(const QString &location, const QByteArray &bytes)
{
    struct stat st;
    if (::lstat(QFile::encodeName(location).constData(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 07777) != 0600
        || st.st_uid != ::geteuid() || st.st_size != bytes.size())
        return false;
    const int fd = ::open(QFile::encodeName(location).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return false;
    QByteArray held(bytes.size() + 1, Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        const ssize_t n = ::read(fd, held.data() + got, size_t(held.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
        if (got == held.size())
            break;
    }
    ::close(fd);
    return got == bytes.size() && std::memcmp(held.constData(), bytes.constData(), size_t(got)) == 0;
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
    if (!writeAllBytes(fd, bytes) || ::fsync(fd) != 0)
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

// Names tried past the dated one: far more than fail in one second, and an end where something
// answers "taken" to every name.
constexpr int kAsideNames = 1000;

struct Aside
{
    QString name; // the name it went under, or the last one tried
    int error;    // 0, or why it stays (EEXIST: every name tried was taken)
};

// Puts the item at `location` aside in its folder by `put` (0 or an errno; EEXIST for a name
// taken) under the first free name of setAsideName's name for `moment`, then that name with "-2",
// "-3"…
Aside atFreeName(const QString &location, const QDateTime &moment, const std::function<int(const QString &name)> &put)
{
    const QString dated = setAsideName(QFileInfo(location).fileName(), moment);
    Aside aside{dated, EEXIST};
    for (int n = 1; n <= kAsideNames && aside.error == EEXIST; ++n) {
        aside.name = n == 1 ? dated : dated + QLatin1Char('-') + QString::number(n);
        aside.error = put(aside.name);
    }
    return aside;
}

// Renames the item at `location` aside at the first free name, never over anything there.
Aside moveAsideAtFreeName(const QString &location)
{
    return atFreeName(location, Clock::shared().now(), [&](const QString &name) { return moveAside(location, name); });
}

// A file that could not be read nor set aside, as it stood then: no save is written over it
// while it stands there. Said once.
struct Unread
{
    dev_t device;
    ino_t inode;
    QString why; // why it could not be read
    bool told = false;
    // Its read failed for a passing cause (no descriptor free, no memory, the disk's error), not
    // for anything in the file: it stays where it is, no save sets it aside, and the hold ends
    // with the first read of it that goes through.
    bool untilItReads = false;
};

struct UnreadFiles
{
    std::mutex mutex;
    QHash<QString, Unread> at; // by location, cleaned: every owner's name for it meets one entry
};

UnreadFiles &unreadFiles()
{
    static UnreadFiles *files = new UnreadFiles;
    return *files;
}

std::optional<std::pair<dev_t, ino_t>> identityAt(const QString &location)
{
    struct stat st;
    if (::lstat(QFile::encodeName(location).constData(), &st) != 0)
        return std::nullopt;
    return std::pair(st.st_dev, st.st_ino);
}

// The file held at `location` when it is still the one that could not be read.
std::optional<Unread> unreadAt(const QString &location)
{
    UnreadFiles &files = unreadFiles();
    std::lock_guard lock(files.mutex);
    const auto held = files.at.constFind(QDir::cleanPath(location));
    if (held == files.at.cend())
        return std::nullopt;
    if (identityAt(location) != std::pair(held->device, held->inode)) {
        files.at.erase(held);
        return std::nullopt;
    }
    return *held;
}

// Holds the file at `location`; false when it was held already.
bool holdUnread(const QString &location, const QString &why, bool untilItReads = false)
{
    const std::optional<std::pair<dev_t, ino_t>> identity = identityAt(location);
    if (!identity)
        return true;
    UnreadFiles &files = unreadFiles();
    std::lock_guard lock(files.mutex);
    const auto held = files.at.constFind(QDir::cleanPath(location));
    if (held != files.at.cend() && std::pair(held->device, held->inode) == *identity)
        return false;
    files.at.insert(QDir::cleanPath(location), Unread{identity->first, identity->second, why, false, untilItReads});
    return true;
}

// The file at `location` read after all: a hold that waited for that ends.
void forgetUnreadOnceItReads(const QString &location)
{
    UnreadFiles &files = unreadFiles();
    std::lock_guard lock(files.mutex);
    const auto held = files.at.find(QDir::cleanPath(location));
    if (held != files.at.end() && held->untilItReads)
        files.at.erase(held);
}

void forgetUnread(const QString &location)
{
    UnreadFiles &files = unreadFiles();
    std::lock_guard lock(files.mutex);
    files.at.remove(QDir::cleanPath(location));
}

// The first time a save is held back from the file at `location`: the one time it is said.
bool firstHeldBack(const QString &location)
{
    UnreadFiles &files = unreadFiles();
    std::lock_guard lock(files.mutex);
    const auto held = files.at.find(QDir::cleanPath(location));
    if (held == files.at.end() || held->told)
        return false;
    held->told = true;
    return true;
}

// A save over a file that could not be read sets it aside first, as its load could not; where
// it still can't be, the save is held back and the file stays as it is.
Status setAsideBeforeSaving(const QString &name, const QString &location)
{
    const std::optional<Unread> unread = unreadAt(location);
    if (!unread)
        return std::monostate{};
    const QString fileName = QFileInfo(location).fileName();
    QString why;
    if (unread->untilItReads) {
        // Nothing is wrong with the file itself: it is kept as it stands for the read that goes through.
        why = QStringLiteral("%1 could not be read (%2), so nothing is saved over it until it reads").arg(fileName, unread->why);
    } else {
        const Aside aside = moveAsideAtFreeName(location);
        if (aside.error == 0) {
            forgetUnread(location);
            appLogger().error("Could not read %{public}s, set aside as %{public}s: %{public}s", fileName, aside.name, unread->why);
            return std::monostate{};
        }
        why = QStringLiteral("%1 could not be read and can't be set aside (%2), so nothing is saved over it")
                  .arg(fileName, Failure::fromErrno(aside.error).message);
    }
    if (firstHeldBack(location))
        appLogger().error("Could not save %{public}s: %{public}s", name, why);
    return noteTrouble(name, Failure::of(ErrorKind::heldBack, why));
}

} // namespace

namespace {
// The file at `location` went aside or was removed: the app holds nothing of it.
void forgetKept(const QString &location);
} // namespace

std::optional<QString> setAsideItem(const QString &location)
{
    const Aside aside = moveAsideAtFreeName(location);
    if (aside.error != 0)
        return std::nullopt;
    forgetKept(location);
    return aside.name;
}

namespace {

// The save of writeStateBytes at `location`; `name` is how its failures are told.
Status writeStateBytesNamed(const QString &name, const QString &location, const Result<QByteArray> &encoded)
{
    // A data folder (or a folder of ours) that is a link into the recordings is never written through.
    if (leadsIntoFolderRead(QFileInfo(location).path()))
        return noteTrouble(name, Failure::of(ErrorKind::noPermission, QStringLiteral("it leads into a folder the app reads")));
    if (Status made = makeFolderFor(location); !made)
        return noteTrouble(name, made);
    if (!encoded)
        return encoded.failure();
    if (Status aside = setAsideBeforeSaving(name, location); !aside)
        return aside;
    // A folder at the file's place (made by hand, say) would fail every save for good: it is
    // set aside as an unreadable file is, whole, and the save goes on.
    struct stat st;
    if (::lstat(QFile::encodeName(location).constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
        if (const std::optional<QString> aside = setAsideItem(location))
            appLogger().error("Could not read %{public}s, set aside as %{public}s: %{public}s",
                              QFileInfo(location).fileName(), *aside, QStringLiteral("a folder stands in its place"));
    }
    // A save of what the file already holds writes nothing: a start that only saves back what
    // it read leaves the data folder as it was.
    if (holdsAlready(location, *encoded))
        return std::monostate{};
    return noteTrouble(name, writeAtomically(location, *encoded));
}

// writeStateBytesNamed, and the state files kept whole put back around it.
Status keptSave(const QString &name, const QString &location, const Result<QByteArray> &encoded);

} // namespace

Status writeStateBytes(const QString &name, const Result<QByteArray> &encoded)
{
    return keptSave(name, stateFileLocation(name), encoded);
}

Status writeStateBytesAt(const QString &location, const Result<QByteArray> &encoded)
{
    return keptSave(QFileInfo(location).fileName(), location, encoded);
}

namespace {

// A state file's read: its bytes, or why not, with the errno behind it (0 where what stands
// there is no regular file).
struct StateRead
{
    std::optional<QByteArray> bytes;
    int error = 0;
    QString why;
};

StateRead failedRead(const char *what, const QString &fileName, int error)
{
    return StateRead{std::nullopt, error, QStringLiteral("%1 %2: %3").arg(QLatin1String(what), fileName, Failure::fromErrno(error).message)};
}

// The whole regular file at `location`; its failures name it by its file name, as every line
// of the load does. A pipe there is never waited on.
StateRead readWhole(const QString &location)
{
    const QString fileName = QFileInfo(location).fileName();
    const int fd = ::open(QFile::encodeName(location).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return failedRead("cannot open", fileName, errno);
    StateRead read;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        read = failedRead("cannot open", fileName, errno);
    } else if (!S_ISREG(st.st_mode)) {
        read.why = QStringLiteral("%1 is not a regular file").arg(fileName);
    } else {
        QByteArray bytes;
        bytes.reserve(qsizetype(st.st_size));
        char chunk[1 << 16];
        for (;;) {
            const ssize_t got = ::read(fd, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                read = failedRead("cannot read", fileName, errno);
                break;
            }
            if (got == 0) {
                read.bytes = std::move(bytes);
                break;
            }
            bytes.append(chunk, qsizetype(got));
        }
    }
    ::close(fd);
    return read;
}

bool regularFileAt(const QString &location)
{
    struct stat st;
    return ::stat(QFile::encodeName(location).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// Only the file's own rights refusing it say anything about the file.
bool refusedByItsRights(int error) { return error == EACCES || error == EPERM; }

// The state files the app holds, as it last read or saved them, once keepStateFilesWhole is
// on: what each file's bytes are and the file they were seen in.
struct KeptFile
{
    QByteArray bytes;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};
};

struct KeptFiles
{
    std::mutex mutex; // the map and every write-back; a save marks its file busy under it
    bool on = false;
    QHash<QString, KeptFile> at;  // by location, cleaned
    QHash<QString, int> saving;   // locations an owner's save is writing now
};

KeptFiles &keptFiles()
{
    static KeptFiles *files = new KeptFiles;
    return *files;
}

bool seenAs(const KeptFile &kept, const struct stat &st)
{
    return kept.device == st.st_dev && kept.inode == st.st_ino && kept.size == st.st_size
           && kept.modified.tv_sec == st.st_mtim.tv_sec && kept.modified.tv_nsec == st.st_mtim.tv_nsec;
}

// A state file of the data folder: only those are kept whole (a file of ours saved elsewhere,
// a self-check's in the temporary folder, is its owner's to remove).
bool inDataFolder(const QString &location)
{
    return QFileInfo(QDir::cleanPath(location)).path() == QDir::cleanPath(QFileInfo(sortFileLocation()).path());
}

// With the lock held: `bytes` are what the app holds of the file at `location`, as seen now.
void noteKept(KeptFiles &files, const QString &location, const QByteArray &bytes)
{
    KeptFile kept{bytes};
    struct stat st;
    if (::lstat(QFile::encodeName(location).constData(), &st) == 0) {
        kept.device = st.st_dev;
        kept.inode = st.st_ino;
        kept.size = st.st_size;
        kept.modified = st.st_mtim;
    }
    files.at.insert(QDir::cleanPath(location), kept);
}

// What the file at `location` holds, as the app read it.
void keepRead(const QString &location, const QByteArray &bytes)
{
    KeptFiles &files = keptFiles();
    std::lock_guard lock(files.mutex);
    if (files.on && inDataFolder(location) && !files.saving.contains(QDir::cleanPath(location)))
        noteKept(files, location, bytes);
}

void forgetKept(const QString &location)
{
    KeptFiles &files = keptFiles();
    std::lock_guard lock(files.mutex);
    files.at.remove(QDir::cleanPath(location));
}

// With the lock held: writes again each kept file but `except` that is missing or holds other
// bytes, where no save of its owner is under way and none is held back from it.
int writeBackKept(KeptFiles &files, const QString &except)
{
    int written = 0;
    for (auto it = files.at.begin(); it != files.at.end(); ++it) {
        const QString &location = it.key();
        if (location == except || files.saving.contains(location) || !inDataFolder(location) || unreadAt(location))
            continue;
        struct stat st;
        const bool there = ::lstat(QFile::encodeName(location).constData(), &st) == 0;
        if (there && seenAs(*it, st))
            continue;
        if (there && S_ISREG(st.st_mode) && st.st_size == it->bytes.size()) {
            if (const std::optional<QByteArray> now = readWhole(location).bytes; now && *now == it->bytes) {
                noteKept(files, location, it->bytes);
                continue;
            }
        }
        // A folder or a link standing there is no file of ours to write over.
        if (there && !S_ISREG(st.st_mode))
            continue;
        Status made = makeFolderFor(location);
        if (made)
            made = writeAtomically(location, it->bytes);
        const QString fileName = QFileInfo(location).fileName();
        if (!made) {
            appLogger().error("Could not write %{public}s back: %{public}s", fileName, made.error());
            continue;
        }
        appLogger().log("Wrote %{public}s back as the app holds it: it was %{public}s", fileName,
                        there ? QStringLiteral("changed by another program") : QStringLiteral("missing"));
        noteKept(files, location, it->bytes);
        ++written;
    }
    return written;
}

Status keptSave(const QString &name, const QString &location, const Result<QByteArray> &encoded)
{
    KeptFiles &files = keptFiles();
    const QString cleaned = QDir::cleanPath(location);
    bool on = false;
    {
        std::lock_guard lock(files.mutex);
        on = files.on;
        if (on)
            ++files.saving[cleaned];
    }
    // Never under the lock: the save may set something aside, which forgets what was kept.
    if (!on)
        return writeStateBytesNamed(name, location, encoded);
    const Status saved = writeStateBytesNamed(name, location, encoded);
    std::lock_guard lock(files.mutex);
    if (--files.saving[cleaned] == 0)
        files.saving.remove(cleaned);
    if (saved && encoded && inDataFolder(location) && !files.saving.contains(cleaned))
        noteKept(files, location, *encoded);
    writeBackKept(files, cleaned);
    return saved;
}

} // namespace

void keepStateFilesWhole()
{
    KeptFiles &files = keptFiles();
    std::lock_guard lock(files.mutex);
    files.on = true;
}

bool removeStateFile(const QString &location)
{
    forgetKept(location);
    return QFile::remove(location);
}

void forgetStateFilesKept()
{
    KeptFiles &files = keptFiles();
    std::lock_guard lock(files.mutex);
    files.at.clear();
}

int keepStateFilesWritten()
{
    KeptFiles &files = keptFiles();
    std::lock_guard lock(files.mutex);
    return writeBackKept(files, QString());
}

std::optional<QByteArray> readStateBytes(const QString &location)
{
    StateRead read = readWhole(location);
    // Nothing there, or a pipe or a folder there, is only a failed read.
    if (!read.bytes && regularFileAt(location)) {
        // A save of ours may have put the file in place between the open and the look: read it
        // once more before taking it for one that can't be read, or a good file would go aside.
        read = readWhole(location);
    }
    if (read.bytes) {
        forgetUnreadOnceItReads(location);
        keepRead(location, *read.bytes);
        return std::move(read.bytes);
    }
    // Gone meanwhile, or no file after all: nothing to keep.
    if (read.error == 0 || read.error == ENOENT || read.error == ENOTDIR || !regularFileAt(location))
        return std::nullopt;
    if (refusedByItsRights(read.error)) {
        // A file there that its rights refuse (another user's, mode 000) holds the user's bytes:
        // it is kept as an undecodable one is, never taken for a missing one.
        setAsideUndecodable(location, read.why);
    } else if (holdUnread(location, read.why, true)) {
        // No descriptor free, no memory, the disk's error: nothing says the file is bad. It stays
        // where it is, and no save writes over it until it reads.
        appLogger().error("Could not read %{public}s, left in place: %{public}s", QFileInfo(location).fileName(), read.why);
    }
    return std::nullopt;
}

void setAsideUndecodable(const QString &location, const QString &error)
{
    const QString fileName = QFileInfo(location).fileName();
    const Aside aside = moveAsideAtFreeName(location);
    if (aside.error == 0) {
        forgetUnread(location);
        forgetKept(location);
        appLogger().error("Could not read %{public}s, set aside as %{public}s: %{public}s", fileName, aside.name, error);
        return;
    }
    // A folder we can't write refuses it, or every name was taken: the file stays in place, no
    // save is written over it, and the log says so once.
    if (holdUnread(location, error))
        appLogger().error("Could not read %{public}s, and could not set it aside as %{public}s (%{public}s): %{public}s",
                          fileName, aside.name, Failure::fromErrno(aside.error).message, error);
}

bool copyAsideUndecodable(const QString &location, const QString &error, const QDateTime &moment)
{
    const QString fileName = QFileInfo(location).fileName();
    const int in = ::open(QFile::encodeName(location).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    const int folder = ::open(QFile::encodeName(QFileInfo(location).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const Aside aside = in < 0 || folder < 0 ? Aside{setAsideName(fileName, moment), errno}
                                             : atFreeName(location, moment, [&](const QString &name) {
                                                   if (::lseek(in, 0, SEEK_SET) != 0)
                                                       return errno;
                                                   return copyToNewFileAt(in, folder, QFile::encodeName(name).constData(), 0600, true);
                                               });
    for (const int fd : {in, folder})
        if (fd >= 0)
            ::close(fd);
    if (aside.error == 0) {
        appLogger().error("Could not read %{public}s, set aside as %{public}s: %{public}s", fileName, aside.name, error);
        return true;
    }
    if (holdUnread(location, error))
        appLogger().error("Could not read %{public}s, and could not set it aside as %{public}s (%{public}s): %{public}s",
                          fileName, aside.name, Failure::fromErrno(aside.error).message, error);
    return false;
}

namespace detail {

Status writeStateFile(const Result<QByteArray> &encoded, const QString &name)
{
    Status written = writeStateBytes(name, encoded);
    if (!written && written.kind() != ErrorKind::heldBack)
        appLogger().error("Could not save %{public}s: %{public}s", name, written.error());
    return written;
}

} // namespace detail

} // namespace vellory
