#include "store/stray_saves.h"

#include "platform/app_identity.h"
#include "platform/logger.h"
#include "store/state_file.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vellory {

namespace {

// A save writes "<name>.json.XXXXXX" beside the file and renames it into place.
bool isSaveCopyName(const QByteArray &name)
{
    static const QRegularExpression pattern(QStringLiteral("^.+\\.json\\.[A-Za-z0-9]{6}$"));
    return pattern.match(QFile::decodeName(name)).hasMatch();
}

struct Entry
{
    QByteArray name;
    bool folder;
};

// The entries of an open folder, "." and ".." left out.
std::vector<Entry> entriesOf(int dirfd)
{
    std::vector<Entry> entries;
    const int listfd = ::fcntl(dirfd, F_DUPFD_CLOEXEC, 0);
    if (listfd < 0)
        return entries;
    DIR *dir = ::fdopendir(listfd);
    if (!dir) {
        ::close(listfd);
        return entries;
    }
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat st;
        if (::fstatat(dirfd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            entries.push_back({name, true});
        else if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && isSaveCopyName(name))
            entries.push_back({name, false});
    }
    ::closedir(dir);
    return entries;
}

int sweepOpenFolder(int dirfd, bool intoSubfolders)
{
    int removed = 0;
    for (const Entry &entry : entriesOf(dirfd)) {
        if (!entry.folder) {
            // unlinkat removes the name itself: were it swapped for a link meanwhile, the link goes, never its target.
            if (::unlinkat(dirfd, entry.name.constData(), 0) == 0)
                ++removed;
            continue;
        }
        if (!intoSubfolders)
            continue;
        const int sub = ::openat(dirfd, entry.name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub < 0)
            continue;
        removed += sweepOpenFolder(sub, false);
        ::close(sub);
    }
    return removed;
}

// Our own folders inside the data folder.
const char *const kOwnFolders[] = {"stems", "waveforms", "peaks", "eval"};
// Where dropped files are copied in; read itself, as the dropped files' source.
const char *const kImported = "Imported";

// `path` is a link that leads into one of `folders` (links resolved) or to one of them.
bool linkLeadsInto(const QString &path, const QStringList &folders)
{
    const QFileInfo at(path);
    const QString target = at.canonicalFilePath();
    if (!at.isSymLink() || target.isEmpty())
        return false;
    return std::any_of(folders.begin(), folders.end(), [&](const QString &folder) {
        const QString resolved = QFileInfo(folder).canonicalFilePath();
        return !resolved.isEmpty() && (target == resolved || target.startsWith(resolved + QLatin1Char('/')));
    });
}

} // namespace

bool setAsideUnlessFolder(const QString &path, const QString &why)
{
    struct stat at;
    const QByteArray encoded = QFile::encodeName(path);
    if (::lstat(encoded.constData(), &at) != 0)
        return false;
    if (S_ISDIR(at.st_mode))
        return true;
    struct stat target;
    if (S_ISLNK(at.st_mode) && ::stat(encoded.constData(), &target) == 0 && S_ISDIR(target.st_mode))
        return true;
    if (const std::optional<QString> aside = setAsideItem(path))
        appLogger().error("Could not read %{public}s, set aside as %{public}s: %{public}s", QFileInfo(path).fileName(), *aside,
                          why);
    return false;
}

int removeStraySaveCopies(const QString &folder)
{
    const int dirfd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirfd < 0)
        return 0;
    const int removed = sweepOpenFolder(dirfd, true);
    ::close(dirfd);
    return removed;
}

void prepareDataFolder()
{
    const QString folder = dataFolder();
    // A file, a pipe or a link to no folder where the data folder or a folder of ours in it
    // should be would fail every save there for good: it is set aside as an unreadable state
    // file is, and saves make the folder.
    if (!setAsideUnlessFolder(folder, QStringLiteral("a file stands in the data folder's place")))
        return;
    // A data folder that is a link is left as it is: where it leads is not known to be ours.
    const int dirfd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirfd < 0)
        return;
    for (const char *own : kOwnFolders)
        setAsideUnlessFolder(QDir(folder).filePath(QString::fromLatin1(own)), QStringLiteral("a file stands in a folder's place"));
    // A link to a folder at Imported (the user moved it) stays: the dropped memos are read
    // through it. Drops refuse to copy through it, and nothing is taken back out of it.
    setAsideUnlessFolder(QDir(folder).filePath(QString::fromLatin1(kImported)), QStringLiteral("a file stands in a folder's place"));
    struct stat st;
    if (::fstat(dirfd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
        ::fchmod(dirfd, st.st_mode & 0700);
    sweepOpenFolder(dirfd, true);
    ::close(dirfd);
}

std::optional<DataFolderSetAside> noteFoldersRead(const QStringList &recordings, const QStringList &imported)
{
    setFoldersRead(recordings, imported);
    const QString folder = dataFolder();
    QStringList leading;
    if (leadsIntoFolderRead(folder)) {
        leading.append(folder);
    } else {
        for (const char *own : kOwnFolders) {
            const QString path = QDir(folder).filePath(QString::fromLatin1(own));
            if (leadsIntoFolderRead(path))
                leading.append(path);
        }
        // The Imported folder is read itself: a link there that leads into another folder the
        // app reads would put the drops' copies in the user's folder.
        const QString ours = QDir::cleanPath(QDir(folder).filePath(QString::fromLatin1(kImported)));
        QStringList others;
        for (const QString &read : recordings + imported)
            if (QDir::cleanPath(read) != ours)
                others.append(read);
        if (linkLeadsInto(ours, others))
            leading.append(ours);
    }
    const QString why = QStringLiteral("it leads into a folder the app reads");
    QStringList staying;
    std::optional<DataFolderSetAside> dataFolderAside;
    for (const QString &path : std::as_const(leading)) {
        // Only a link is set aside, and only where it stands in a folder of ours: a folder the
        // app reads is never changed. Whatever stays, the writers refuse.
        struct stat at;
        const bool link = ::lstat(QFile::encodeName(path).constData(), &at) == 0 && S_ISLNK(at.st_mode);
        const QString ledTo = QFileInfo(path).canonicalFilePath();
        const bool intoRecordings = linkLeadsInto(path, recordings);
        const std::optional<QString> aside =
            link && !leadsIntoFolderRead(QFileInfo(path).path()) ? setAsideItem(path) : std::nullopt;
        if (aside) {
            // Nothing was read from it: it is only moved out of the way.
            appLogger().error("Set aside %{public}s as %{public}s: %{public}s", QFileInfo(path).fileName(), *aside, why);
            if (path == folder)
                dataFolderAside = DataFolderSetAside{*aside, QFileInfo(path).path(), ledTo, intoRecordings};
        } else {
            appLogger().error("Not writing into %{public}s: %{public}s", QFileInfo(path).fileName(), why);
            staying.append(path);
        }
    }
    // A link set aside is mended: the saves go on into a folder of ours, with no save trouble to
    // tell. Only the data folder's own link leaves a library behind, and the caller says where.
    if (!staying.isEmpty())
        tellSaveTrouble(SaveTrouble{QFileInfo(staying.first()).fileName(), Failure::of(ErrorKind::noPermission, why)});
    return dataFolderAside;
}

} // namespace vellory
