/*
 * Tells whether a location falls in a set of folders, by text or by identity on disk, and clears
 * away what exports and checks leave behind. The text tests pass both sides through
 * canonicalLocation() first; folderLiesInAny() compares device and inode numbers instead. One
 * mutex, g_partFolders, guards both the scratch list and the load, change and save of the
 * remembered list. It isn't recursive, so nothing called while it is held may lock it again.
 */
#include "export/write_guard.h"

#include "export/file_placing.h"
#include "platform/temp_folder.h"
#include "store/state_file.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vellory {

// Moves missing names from the end of `head` into `rest` until something exists, resolves that
// part's links and puts the names back. If only /Volumes exists, /Volumes/Old/a.wav splits into
// /Volumes and "Old", "a.wav", so a destination not made yet can still be compared. A relative
// path starts from the current folder.
QString canonicalLocation(const QString &path)
{
    QString cleaned = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
    QString head = cleaned;
    QStringList rest;
    while (head != QLatin1String("/") && !QFileInfo(head).exists()) {
        rest.prepend(QFileInfo(head).fileName());
        head = QFileInfo(head).path();
    }
    QString canonical = QFileInfo(head).canonicalFilePath();
    // canonicalFilePath() is empty for a path that doesn't exist, as when it went away after the
    // loop; the unresolved text serves then.
    if (canonical.isEmpty())
        canonical = head;
    if (rest.isEmpty())
        return canonical;
    return QDir::cleanPath(canonical + QLatin1Char('/') + rest.join(QLatin1Char('/')));
}

namespace {
// The slash makes a prefix test end at a whole name: "/Demos" begins "/Demos 2/idea.wav", but
// "/Demos/" doesn't. The root already ends in one and must not get a second.
QString withSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}
} // namespace

bool isInsideAny(const QString &location, const QStringList &folders)
{
    if (folders.isEmpty())
        return false;
    const QString t = canonicalLocation(location);
    for (const QString &folder : folders) {
        const QString f = canonicalLocation(folder);
        if (t == f || t.startsWith(withSlash(f)))
            return true;
    }
    return false;
}

bool overlapsAny(const QString &location, const QStringList &folders)
{
    const QString t = canonicalLocation(location);
    for (const QString &folder : folders) {
        const QString f = canonicalLocation(folder);
        if (t == f || t.startsWith(withSlash(f)) || f.startsWith(withSlash(t)))
            return true;
    }
    return false;
}

bool folderLiesInAny(int dirfd, const QStringList &folders)
{
    std::vector<std::pair<dev_t, ino_t>> read;
    for (const QString &folder : folders) {
        struct stat st {};
        // stat follows links, so a linked folder counts as its target. A folder that can't be read
        // has no identity to compare and is left out.
        if (::stat(QFile::encodeName(folder).constData(), &st) == 0)
            read.emplace_back(st.st_dev, st.st_ino);
    }
    if (read.empty())
        return false;
    // The walk closes each descriptor it leaves, so it works on a duplicate and the caller's
    // `dirfd` stays open.
    int fd = ::fcntl(dirfd, F_DUPFD_CLOEXEC, 0);
    // Deeper than any real tree: the walk ends at the root long before.
    for (int depth = 0; fd >= 0 && depth < 4096; ++depth) {
        struct stat here {};
        if (::fstat(fd, &here) != 0)
            break;
        if (std::find(read.begin(), read.end(), std::pair(here.st_dev, here.st_ino)) != read.end()) {
            ::close(fd);
            return true;
        }
        const int up = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat above {};
        // The root's ".." is the root itself, so the same device and inode above and here means
        // the top has been reached.
        const bool atRoot = up < 0 || ::fstat(up, &above) != 0 || (above.st_dev == here.st_dev && above.st_ino == here.st_ino);
        ::close(fd);
        fd = up;
        if (atRoot)
            break;
    }
    if (fd >= 0)
        ::close(fd);
    return false;
}

int clearTempLeftovers(const QString &folder, const QDateTime &now)
{
    return removeOldTempItems(folder, {QStringLiteral("Vellory-drag-"), QStringLiteral("Vellory-share-")}, now, 86400);
}

namespace {
// Read from the file each time: another run of the app may have added to it.
const QString kPartFoldersFile = QStringLiteral("exportfolders.json");
std::mutex g_partFolders;
// The scratch folders of the checks running now.
QStringList g_scratchFolders;
} // namespace

ScratchFolder::ScratchFolder(const QString &prefix)
{
    const Result<QString> made = makeTempFolder(prefix);
    if (!made)
        return;
    m_path = QDir::cleanPath(*made);
    // From here until the destructor, rememberPartFolder() passes over this folder and everything
    // under it.
    std::lock_guard lock(g_partFolders);
    g_scratchFolders.append(m_path);
}

ScratchFolder::~ScratchFolder()
{
    if (m_path.isEmpty())
        return;
    {
        // The lock covers only the list; removing the tree can be slow and runs after it is
        // released.
        std::lock_guard lock(g_partFolders);
        g_scratchFolders.removeOne(m_path);
    }
    removeTreeNoFollow(m_path);
}

void rememberPartFolder(const QString &folder)
{
    const QString cleaned = QDir::cleanPath(folder);
    std::lock_guard lock(g_partFolders);
    if (isInsideAny(cleaned, g_scratchFolders))
        return;
    QStringList folders = loadStateFile<QStringList>(kPartFoldersFile).value_or(QStringList());
    // Already the newest, so repeated exports to one folder don't rewrite the file.
    if (!folders.isEmpty() && folders.first() == cleaned)
        return;
    // Moves a known folder to the front without a duplicate: A, B, C becomes C, A, B when C is
    // used again. The cut below then drops the oldest.
    folders.removeAll(cleaned);
    folders.prepend(cleaned);
    saveStateFile(folders.mid(0, kRememberedPartFolders), kPartFoldersFile);
}

QStringList rememberedPartFolders()
{
    std::lock_guard lock(g_partFolders);
    return loadStateFile<QStringList>(kPartFoldersFile).value_or(QStringList());
}

int removeLeftoverParts()
{
    // Held from load to save, so a folder remembered on another thread meanwhile isn't lost when
    // the list is written back.
    std::lock_guard lock(g_partFolders);
    const std::optional<QStringList> folders = loadStateFile<QStringList>(kPartFoldersFile);
    if (!folders)
        return 0;
    int removed = 0;
    QStringList kept;
    for (const QString &folder : *folders) {
        removed += removeStaleParts(folder);
        // A folder on a drive not here today is looked at again next time.
        if (!QFileInfo(folder).isDir())
            kept.append(folder);
    }
    if (kept != *folders)
        saveStateFile(kept, kPartFoldersFile);
    return removed;
}

// The "Demos 2" case would fail without the slash in the prefix test.
bool writeGuardExamplesHold()
{
    const QString r = QStringLiteral("/Users/someone/Library/Group Containers/group.com.apple.VoiceMemos.shared/Recordings/");
    const QString d = QStringLiteral("/Volumes/Old drive/Demos/");
    const QStringList both{r, d};
    const QString songs = QStringLiteral("/Users/someone/Music/Vellory Songs");
    return isInsideAny(r, both) && isInsideAny(r + QStringLiteral("Vellory Songs/Velvet Sky"), both)
        && isInsideAny(d + QStringLiteral("idea.wav"), both) && !isInsideAny(songs, both)
        && !isInsideAny(QStringLiteral("/Volumes/Old drive/Demos 2/idea.wav"), both)
        && !isInsideAny(QStringLiteral("/Users/someone/Desktop"), {})
        && overlapsAny(songs, {songs + QStringLiteral("/Velvet Sky")}) && overlapsAny(r + QStringLiteral("Vellory Songs"), both)
        && !overlapsAny(songs, both);
}

bool tempLeftoverExamplesHold()
{
    const ScratchFolder scratch(QStringLiteral("VelloryLeftoverTest-"));
    if (scratch.path().isEmpty())
        return false;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QDir dir(scratch.path());
    for (const char *name : {"Vellory-drag-OLD", "Vellory-drag-NEW", "Vellory-share-OLD", "Something else"})
        dir.mkdir(QString::fromLatin1(name));
    // Two days back, past the one-day limit. "Something else" is as old but must stay for its
    // name, and "Vellory-drag-NEW" for its fresh date, so two go.
    for (const char *name : {"Vellory-drag-OLD", "Vellory-share-OLD", "Something else"})
        setFileDate(dir.filePath(QString::fromLatin1(name)), now.addSecs(-172800));
    const int removed = clearTempLeftovers(scratch.path(), now);
    return removed == 2 && !dir.exists(QStringLiteral("Vellory-drag-OLD")) && !dir.exists(QStringLiteral("Vellory-share-OLD"))
        && dir.exists(QStringLiteral("Vellory-drag-NEW")) && dir.exists(QStringLiteral("Something else"));
}

} // namespace vellory
