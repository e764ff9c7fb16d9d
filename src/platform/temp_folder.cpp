#include "platform/temp_folder.h"

#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/logger.h"
#include "platform/no_replace.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vellory {

std::optional<std::vector<QByteArray>> namesInFolder(int dirfd)
{
    // Listed through a copy of the descriptor: closing the listing closes the copy only.
    const int listfd = ::fcntl(dirfd, F_DUPFD_CLOEXEC, 0);
    DIR *dir = listfd >= 0 ? ::fdopendir(listfd) : nullptr;
    if (!dir) {
        if (listfd >= 0)
            ::close(listfd);
        return std::nullopt;
    }
    // The copy shares the descriptor's place in the listing: read from the start, and put back
    // there after, so a second listing through the same descriptor sees every name again.
    ::rewinddir(dir);
    std::vector<QByteArray> names;
    while (const dirent *entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    ::rewinddir(dir);
    ::closedir(dir);
    return names;
}

int openFolderNoFollow(int dirfd, const char *name)
{
    return ::openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

namespace {

// Deeper trees than this are not ours; refusing them bounds the open descriptors.
constexpr int kMaxDepth = 128;

QString errnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// What a folder is named while makeHeldTempFolder makes and holds it: no sweep takes that name
// for the folder of a run that is still working.
const QString kMaking = QStringLiteral(".making-");

// A real folder owned by us that nobody else may enter, checked on the open folder
// itself so a swap between check and use cannot fool it.
bool isPrivateFolder(const QString &path)
{
    const int fd = openFolderNoFollow(AT_FDCWD, QFile::encodeName(path).constData());
    if (fd < 0)
        return false;
    struct stat st;
    const bool ok = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
    ::close(fd);
    return ok;
}

bool removeEntryAt(int dirfd, const char *name, int depth);

bool removeContents(int dirfd, int depth)
{
    if (depth > kMaxDepth)
        return false;
    const std::optional<std::vector<QByteArray>> names = namesInFolder(dirfd);
    if (!names)
        return false;
    bool ok = true;
    for (const QByteArray &child : *names)
        ok = removeEntryAt(dirfd, child.constData(), depth + 1) && ok;
    return ok;
}

// Removes one entry of an open folder; a link goes as a link, a folder with its contents.
bool removeEntryAt(int dirfd, const char *name, int depth)
{
    struct stat st;
    if (::fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(dirfd, name, 0) == 0 || errno == ENOENT;
    const int fd = openFolderNoFollow(dirfd, name);
    if (fd < 0)
        return false;
    const bool emptied = removeContents(fd, depth);
    ::close(fd);
    return emptied && (::unlinkat(dirfd, name, AT_REMOVEDIR) == 0 || errno == ENOENT);
}

// Removes one entry of an open folder as removeEntryAt does, but a folder only when no run
// holds it; the sweep keeps its exclusive lock until the folder is gone, so no run can take
// a hold on what is being removed.
bool removeUnheldEntryAt(int dirfd, const char *name)
{
    struct stat st;
    if (::fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(dirfd, name, 0) == 0;
    const int fd = openFolderNoFollow(dirfd, name);
    if (fd < 0)
        return false;
    struct stat opened;
    bool removed = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && opened.st_dev == st.st_dev
        && opened.st_ino == st.st_ino)
        removed = removeContents(fd, 0) && ::unlinkat(dirfd, name, AT_REMOVEDIR) == 0;
    ::close(fd);
    return removed;
}

// Removes the fallback folders ("vellory-<uid>-XXXXXX") earlier runs made in `base` when the
// usual one was taken. Only real folders owned by us go, and only those no running process
// holds: each run keeps a lock on its own fallback folder for its whole life.
void removeEarlierFallbacks(const QString &base, const QString &uidText)
{
    // Also those an earlier run left while it made one (makeHeldFallback).
    const QRegularExpression pattern(QStringLiteral("^(\\.making-)?vellory-%1-[A-Za-z0-9]{6}$").arg(uidText));
    const int basefd = ::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (basefd < 0)
        return;
    std::vector<QByteArray> names;
    for (const QByteArray &name : namesInFolder(basefd).value_or(std::vector<QByteArray>()))
        if (pattern.match(QFile::decodeName(name)).hasMatch())
            names.push_back(name);
    for (const QByteArray &name : names) {
        const int fd = openFolderNoFollow(basefd, name.constData());
        if (fd < 0)
            continue; // a link or not a folder: never ours to follow
        struct stat st;
        const bool ours = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid();
        const bool unused = ours && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (unused)
            removeEntryAt(basefd, name.constData(), 0);
        ::close(fd);
    }
    ::close(basefd);
}

// Makes this run's fallback folder in `base`, held until the process ends so that other runs
// leave it, and held from before it has its name. Empty when none could be made.
QString makeHeldFallback(const QString &base, const QString &uidText)
{
    static TempFolderHold held;
    for (int attempt = 0; attempt < 16; ++attempt) {
        QByteArray making = QFile::encodeName(QDir(base).filePath(kMaking + QStringLiteral("vellory-%1-XXXXXX").arg(uidText)));
        if (!::mkdtemp(making.data())) {
            appLogger().error("Could not make a private temporary folder: %{public}s", errnoText(errno));
            return QString();
        }
        const QString made = QFile::decodeName(making);
        const QString named = QDir(base).filePath(QFileInfo(made).fileName().mid(kMaking.size()));
        held = TempFolderHold::namingHeld(made, named);
        if (held.holds())
            return named;
        ::rmdir(making.constData()); // its name was taken, or a sweep has it
    }
    appLogger().error("Could not make a private temporary folder: %{public}s", QStringLiteral("it could not be held"));
    return QString();
}

QString baseForPrivateRoot()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && isPrivateFolder(runtime))
        return runtime;
    return QDir::tempPath();
}

} // namespace

Result<QString> ensurePrivateFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return Result<QString>::fail(errnoText(errno));
    struct stat st;
    if (::lstat(native.constData(), &st) != 0)
        return Result<QString>::fail(errnoText(errno));
    if (S_ISLNK(st.st_mode))
        return Result<QString>::fail(QStringLiteral("a symbolic link"));
    if (!S_ISDIR(st.st_mode))
        return Result<QString>::fail(QStringLiteral("not a folder"));
    // The checks that count are made on the opened folder itself.
    const int fd = openFolderNoFollow(AT_FDCWD, native.constData());
    if (fd < 0)
        return Result<QString>::fail(errnoText(errno));
    QString problem;
    if (::fstat(fd, &st) != 0)
        problem = errnoText(errno);
    else if (st.st_uid != ::geteuid())
        problem = QStringLiteral("owned by another user");
    else if ((st.st_mode & 0777) != 0700 && ::fchmod(fd, 0700) != 0)
        problem = errnoText(errno);
    ::close(fd);
    if (!problem.isEmpty())
        return Result<QString>::fail(problem);
    return path;
}

bool makePrivateFolders(const QString &path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    QStringList missing;
    QString at = clean;
    while (!QFileInfo(at).exists() && at != QFileInfo(at).path()) {
        missing.prepend(at);
        at = QFileInfo(at).path();
    }
    for (const QString &folder : std::as_const(missing))
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    return QFileInfo(clean).isDir();
}

QString privateTempRoot()
{
    // Where TMPDIR names no folder the answer is empty: never a folder relative to the working one.
    const QString tempBase = QDir::tempPath();
    const bool tempBaseFound = QDir::isAbsolutePath(tempBase);
    const QString base = baseForPrivateRoot();
    if (!QDir::isAbsolutePath(base)) {
        appLogger().error("Could not make a private temporary folder: %{public}s", errnoText(ENOENT));
        return QString();
    }
    const QString uidText = QString::number(::geteuid());
    const QString wanted = QDir(base).filePath(QStringLiteral("vellory-") + uidText);
    static std::mutex mutex;
    static QString fallback;
    static QString sweptBase;
    {
        std::lock_guard lock(mutex);
        if (tempBaseFound && sweptBase != tempBase) { // once per run (and per temporary folder, which tests move)
            sweptBase = tempBase;
            removeEarlierFallbacks(tempBase, uidText);
        }
    }
    const Result<QString> root = ensurePrivateFolder(wanted);
    if (root)
        return *root;

    // Someone else's folder or a link in its place: never use it, make one of our own.
    std::lock_guard lock(mutex);
    if (!fallback.isEmpty() && ensurePrivateFolder(fallback))
        return fallback;
    if (!tempBaseFound) {
        appLogger().error("Could not make a private temporary folder: %{public}s", errnoText(ENOENT));
        return QString();
    }
    fallback = makeHeldFallback(tempBase, uidText);
    if (fallback.isEmpty())
        return QString();
    appLogger().error("Refused temporary folder %{public}s (%{public}s); using %{public}s", wanted, root.error(),
                      fallback);
    return fallback;
}

QString tempItemPath(const QString &prefix)
{
    const QString root = privateTempRoot();
    if (root.isEmpty())
        return QString();
    return QDir(root).filePath(prefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

Result<QString> makeTempFolder(const QString &prefix)
{
    const QString path = tempItemPath(prefix);
    if (path.isEmpty())
        return Result<QString>::fail(QStringLiteral("no private temporary folder"));
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0)
        return Result<QString>::fail(errnoText(errno));
    return path;
}

namespace {

// Makes and holds a fresh folder at the paths `pathOf` gives (empty when there is no place).
Result<HeldTempFolder> makeHeldFolderAt(const std::function<QString()> &pathOf, const QString &noPlace)
{
    // A sweep may take the folder between its making and its hold; another name is tried then.
    constexpr int kTries = 16;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const QString path = pathOf();
        if (path.isEmpty())
            return Result<HeldTempFolder>::fail(noPlace);
        const QFileInfo place(path);
        const QByteArray making = QFile::encodeName(place.path() + QLatin1Char('/') + kMaking + place.fileName());
        if (::mkdir(making.constData(), 0700) != 0)
            return Result<HeldTempFolder>::fail(errnoText(errno));
        if (TempFolderHold hold = TempFolderHold::namingHeld(QFile::decodeName(making), path); hold.holds())
            return HeldTempFolder{path, std::move(hold)};
        ::rmdir(making.constData()); // a sweep has it
    }
    return Result<HeldTempFolder>::fail(QStringLiteral("the folder could not be held"));
}

QString freshName(const QString &prefix) { return prefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

} // namespace

Result<HeldTempFolder> makeHeldTempFolder(const QString &prefix)
{
    return makeHeldFolderAt([&prefix] { return tempItemPath(prefix); }, QStringLiteral("no private temporary folder"));
}

Result<HeldTempFolder> makeHeldTempFolderIn(const QString &root, const QString &prefix)
{
    return makeHeldFolderAt([&] { return QDir(root).filePath(freshName(prefix)); }, QString());
}

Result<QString> privateCacheRoot()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        return Result<QString>::fail(QStringLiteral("no cache folder"));
    const QString root = QDir(base).filePath(appFolderName());
    errno = 0;
    if (!makePrivateFolders(QFileInfo(root).path()))
        return Result<QString>::fail(errno != 0 ? errnoText(errno) : QStringLiteral("not a folder"));
    return ensurePrivateFolder(root);
}

TempFolderHold TempFolderHold::namingHeld(const QString &making, const QString &named)
{
    TempFolderHold hold;
    const QByteArray from = QFile::encodeName(making), to = QFile::encodeName(named);
    const int fd = openFolderNoFollow(AT_FDCWD, from.constData());
    struct stat held, at;
    // The rename keeps the folder and so the hold; it fails when a sweep took the folder.
    if (fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) == 0
        && renameNoReplaceAt(AT_FDCWD, from.constData(), AT_FDCWD, to.constData()) == 0
        && ::fstat(fd, &held) == 0 && ::lstat(to.constData(), &at) == 0 && held.st_dev == at.st_dev
        && held.st_ino == at.st_ino)
        hold.m_fd = fd;
    else if (fd >= 0)
        ::close(fd);
    return hold;
}

TempFolderHold::TempFolderHold(const QString &path)
    : m_fd(openFolderNoFollow(AT_FDCWD, QFile::encodeName(path).constData()))
{
    if (m_fd >= 0 && ::flock(m_fd, LOCK_SH | LOCK_NB) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

TempFolderHold::~TempFolderHold()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

TempFolderHold::TempFolderHold(TempFolderHold &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

TempFolderHold &TempFolderHold::operator=(TempFolderHold &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

bool removeTreeNoFollow(const QString &path)
{
    const QFileInfo info(path);
    const QByteArray name = QFile::encodeName(info.fileName());
    if (name.isEmpty() || name == "." || name == "..")
        return false;
    const int parent = ::open(QFile::encodeName(info.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return errno == ENOENT;
    const bool ok = removeEntryAt(parent, name.constData(), 0);
    ::close(parent);
    return ok;
}

namespace {

// Whether a sweep takes an item of this name (a held folder being made counts under the name it
// is given) and kind.
using Wanted = std::function<bool(const QString &name, bool folder)>;

Wanted withPrefixes(const QStringList &prefixes)
{
    return [prefixes](const QString &name, bool) {
        return std::any_of(prefixes.begin(), prefixes.end(), [&](const QString &prefix) { return name.startsWith(prefix); });
    };
}

// Removes the items of `folder` that are ours (by owner), `wanted` and, when `olderThanMs` is
// given, last changed more than that long before `nowMs`.
int removeTempItemsAt(const QString &folder, const Wanted &wanted, qint64 nowMs, std::optional<qint64> olderThanMs)
{
    const int dirfd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd < 0)
        return 0;
    int removed = 0;
    for (const QByteArray &name : namesInFolder(dirfd).value_or(std::vector<QByteArray>())) {
        struct stat st;
        if (::fstatat(dirfd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid != ::geteuid())
            continue;
        QString given = QFile::decodeName(name);
        if (given.startsWith(kMaking))
            given.remove(0, kMaking.size());
        if (!wanted(given, S_ISDIR(st.st_mode)))
            continue;
        const qint64 modifiedMs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
        if (olderThanMs && nowMs - modifiedMs <= *olderThanMs)
            continue;
        if (removeUnheldEntryAt(dirfd, name.constData()))
            ++removed;
    }
    ::close(dirfd);
    return removed;
}

} // namespace

int removeOldTempItems(const QString &folder, const QStringList &prefixes, const QDateTime &now, qint64 maxAgeSeconds)
{
    return removeTempItemsAt(folder, withPrefixes(prefixes), now.toMSecsSinceEpoch(), maxAgeSeconds * 1000);
}

int removeTempItems(const QStringList &prefixes)
{
    const QString root = privateTempRoot();
    return root.isEmpty() ? 0 : removeTempItemsAt(root, withPrefixes(prefixes), 0, std::nullopt);
}

int removeTempFolders(const std::function<bool(const QString &name)> &wanted)
{
    const QString root = privateTempRoot();
    const auto folders = [&wanted](const QString &name, bool folder) { return folder && wanted(name); };
    return root.isEmpty() ? 0 : removeTempItemsAt(root, folders, 0, std::nullopt);
}

int removeTempFoldersIn(const QString &root, const std::function<bool(const QString &name)> &wanted)
{
    const auto folders = [&wanted](const QString &name, bool folder) { return folder && wanted(name); };
    return removeTempItemsAt(root, folders, 0, std::nullopt);
}

int removeOldTempItems(const QStringList &prefixes, qint64 maxAgeSeconds, const Clock &clock)
{
    const QString root = privateTempRoot();
    return root.isEmpty() ? 0 : removeOldTempItems(root, prefixes, clock.now(), maxAgeSeconds);
}

int removeOldTempItems(const QStringList &prefixes, qint64 maxAgeSeconds)
{
    return removeOldTempItems(prefixes, maxAgeSeconds, Clock::shared());
}

} // namespace vellory
