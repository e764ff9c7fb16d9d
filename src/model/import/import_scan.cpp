/*
 * Walks a folder tree, turns the recordings in it into memos, and pairs memos whose file has
 * vanished with newly listed ones. A scan has two passes: the walk collects paths and keeps the
 * running count, then each file is probed for its length and date. The memo id depends on the
 * path, so a moved file comes back under a new id, and the matching at the end links the two by
 * date and duration. The pause and sleep settings are shared by the whole process and slow down
 * counted scans.
 */
#include "model/import/import_scan.h"

#include "library/memo.h"
#include "model/import/import_texts.h"
#include "platform/app_identity.h"
#include "platform/audio/audio_file.h"
#include "platform/clock.h"
#include "songs/import_id.h"
#include "store/state_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <sys/stat.h>

namespace vellory {
namespace {

// Atomic because it may be set on one thread while a scan reads it on another. -1 means no pause,
// which leaves 0 as a real setting.
std::atomic<int> &scanPauseMs()
{
    static std::atomic<int> ms{-1};
    return ms;
}

// This one has no lock and is not atomic, so it must not be replaced while a scan is running.
std::function<void(int)> &scanSleep()
{
    static std::function<void(int)> sleep;
    return sleep;
}

void pauseAfterFound()
{
    const int ms = scanPauseMs().load();
    if (ms < 0)
        return;
    if (scanSleep())
        scanSleep()(ms);
    else
        QThread::msleep(ulong(ms));
}

using FolderIdentity = std::pair<dev_t, ino_t>;

// Our own data folder, where it leads, as the walk meets it on disk.
std::optional<FolderIdentity> ownFolder()
{
    // stat follows links, so the identity is that of the real folder. Without a location, or when
    // it cannot be read, there is no identity and the walk leaves nothing out on that account.
    const QString own = ownDataFolderLocation();
    struct stat st;
    if (own.isEmpty() || ::stat(QFile::encodeName(own).constData(), &st) != 0)
        return std::nullopt;
    return FolderIdentity(st.st_dev, st.st_ino);
}

// Goes depth first, entering a subfolder as soon as it is met. False means the visitor asked to
// stop, and it is passed up through every level so that the whole walk ends.
bool walkFolder(const QString &folder, const std::optional<FolderIdentity> &own,
                const std::function<bool(const QString &, const QFileInfo &)> &visit)
{
    QDirIterator it(folder, QDir::Files | QDir::AllDirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (!info.isDir()) {
            if (info.isFile() && !visit(path, info))
                return false;
            continue;
        }
        struct stat st;
        // Passing by links to folders also keeps a link to a parent from sending the walk round in
        // circles. Our own folder is known by device and inode, so another spelling of its path is
        // still recognised. A folder that cannot be examined is skipped and the walk goes on.
        if (info.isSymLink() || ::lstat(QFile::encodeName(path).constData(), &st) != 0 ||
            (own && FolderIdentity(st.st_dev, st.st_ino) == *own))
            continue;
        if (!walkFolder(path, own, visit))
            return false;
    }
    return true;
}

} // namespace

// A negative pause is raised to 0, since storing -1 would switch the pause off: -5 becomes 0, and
// none becomes -1.
void setImportScanPause(std::optional<int> milliseconds) { scanPauseMs().store(milliseconds ? std::max(0, *milliseconds) : -1); }

std::optional<int> importScanPause()
{
    const int ms = scanPauseMs().load();
    return ms < 0 ? std::nullopt : std::optional<int>(ms);
}

void setImportScanSleep(std::function<void(int milliseconds)> sleep) { scanSleep() = std::move(sleep); }

void walkImportFolder(const QString &folder, const std::function<bool(const QString &path, const QFileInfo &info)> &visit)
{
    // Our data folder (or a link to it) as the folder itself is passed by as any folder of ours is.
    struct stat root, own;
    // Both calls follow links, so a link to the data folder compares equal to it. If either call
    // fails there is no match and the walk goes ahead.
    if (::stat(QFile::encodeName(folder).constData(), &root) == 0 &&
        ::stat(QFile::encodeName(dataFolder()).constData(), &own) == 0 && root.st_dev == own.st_dev &&
        root.st_ino == own.st_ino)
        return;
    walkFolder(folder, ownFolder(), visit);
}

// A raised `stop` ends either pass, and the memos made so far are still returned. A caller that
// passes `stop` must therefore look at it again before taking the list as complete.
std::optional<QList<Memo>> scanImportFolder(const QString &folder, const ImportSource &source, ScanCount *count,
                                            const std::atomic<bool> *stop, std::optional<QDateTime> now)
{
    const QDateTime readAt = (now ? *now : Clock::shared().now()).toUTC();
    // Later than this, a container's creation time is a date read back wrong, never when the
    // recording was made.
    const QDateTime latestMade = readAt.addDays(1);
    const QFileInfo root(folder);
    if (!root.isDir() || !root.isReadable() || !QDir(folder).isReadable())
        return std::nullopt;
    QStringList files;
    walkImportFolder(folder, [&](const QString &path, const QFileInfo &) {
        if (stop && stop->load())
            return false;
        if (!hasImportableExtension(path))
            return true;
        files.append(path);
        if (count) {
            {
                // The lock covers just the assignment and is released before the pause, so a
                // reader of the count never waits for the sleep.
                const QMutexLocker locked(&count->lock);
                count->value = int(files.size());
            }
            pauseAfterFound();
        }
        return true;
    });
    QList<Memo> memos;
    memos.reserve(files.size());
    const QString rootPath = root.absoluteFilePath();
    for (const QString &path : std::as_const(files)) {
        if (stop && stop->load())
            break;
        const QFileInfo info(path);
        Memo memo;
        memo.id = importedMemoID(source.id, rootPath, path);
        memo.url = path;
        // Only the last extension is dropped: "Take.2.m4a" gets the title "Take.2".
        memo.title = memo.originalTitle = info.completeBaseName();
        memo.sourceName = source.name;
        // A copy is born when it is copied but keeps the time its sound was last written: the
        // recording was made no later than that.
        QDateTime date = info.birthTime().isValid() ? info.birthTime() : info.lastModified();
        // A file written on 3 May and copied here on 10 May is dated 3 May.
        if (info.birthTime().isValid() && info.lastModified().isValid())
            date = std::min(date, info.lastModified());
        // A file that cannot be probed is still listed, with its file date and no duration. A
        // length of zero or one not trusted also leaves the duration unset.
        if (const Result<audio::AudioInfo> probed = audio::probe(path)) {
            if (isTrustedLength(probed->duration) && probed->duration > 0)
                memo.duration = probed->duration;
            // Read at noon on 10 May, the limit is noon on 11 May: a creation time in a later year
            // is ignored and the file date stands.
            if (probed->creationTime && probed->creationTime->isValid() && *probed->creationTime <= latestMade)
                date = *probed->creationTime;
        }
        memo.date = (date.isValid() ? date : readAt).toUTC();
        memos.append(memo);
    }
    return memos;
}

QHash<QString, QString> matchMovedFiles(const QList<Memo> &old, const QList<Memo> &listed)
{
    QSet<QString> listedIDs, oldIDs;
    for (const Memo &memo : listed)
        listedIDs.insert(memo.id);
    for (const Memo &memo : old)
        oldIDs.insert(memo.id);
    QList<Memo> fresh;
    for (const Memo &memo : listed)
        if (!oldIDs.contains(memo.id))
            fresh.append(memo);
    QHash<QString, QString> moves;
    QSet<QString> taken;
    for (const Memo &gone : old) {
        // A memo still listed has not moved, and one without a duration cannot be told apart by
        // it.
        if (listedIDs.contains(gone.id) || !gone.duration)
            continue;
        const Memo *only = nullptr;
        int candidates = 0;
        // Date and duration must be exactly equal. The pointer stays valid because `fresh` is not
        // changed after it is filled.
        for (const Memo &memo : std::as_const(fresh))
            if (memo.date == gone.date && memo.duration && *memo.duration == *gone.duration) {
                only = &memo;
                ++candidates;
            }
        // Two candidates leave the move undecided, so none is recorded. When two vanished memos
        // fit the same fresh file, the first in `old` gets it and the second goes unmatched.
        if (candidates == 1 && !taken.contains(only->id)) {
            moves.insert(gone.id, only->id);
            taken.insert(only->id);
        }
    }
    return moves;
}

// Three cases: one match, two equal candidates, and a different length. Memo "b" is in both lists,
// so it counts neither as gone nor as fresh.
bool movedMemoExamplesHold()
{
    const QDateTime date = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    const auto memo = [&](const char *id, double seconds) {
        Memo m;
        m.id = QString::fromLatin1(id);
        m.date = date;
        m.duration = seconds;
        return m;
    };
    const QHash<QString, QString> one{{QStringLiteral("a"), QStringLiteral("sub/a")}};
    return matchMovedFiles({memo("a", 9), memo("b", 7)}, {memo("sub/a", 9), memo("b", 7)}) == one &&
           matchMovedFiles({memo("a", 9)}, {memo("x", 9), memo("y", 9)}).isEmpty() &&
           matchMovedFiles({memo("a", 9)}, {memo("z", 12)}).isEmpty();
}

} // namespace vellory
