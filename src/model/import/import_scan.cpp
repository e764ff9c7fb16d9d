#include "model/import/import_scan.h"

#include "library/memo.h"
#include "model/import/import_texts.h"
#include "platform/audio/audio_file.h"
#include "songs/import_id.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace vellory {
namespace {

std::atomic<int> g_scanPauseMs{-1};
std::function<void(int)> &scanSleeper()
{
    static std::function<void(int)> sleeper;
    return sleeper;
}

void pauseAtCountedFile()
{
    const int ms = g_scanPauseMs.load();
    if (ms < 0)
        return;
    if (const std::function<void(int)> &sleep = scanSleeper())
        sleep(ms);
    else
        QThread::msleep(ulong(ms));
}

} // namespace

std::optional<int> importScanPause()
{
    const int ms = g_scanPauseMs.load();
    return ms < 0 ? std::nullopt : std::optional<int>(ms);
}

void setImportScanPause(std::optional<int> ms) { g_scanPauseMs.store(ms ? std::max(0, *ms) : -1); }

void setImportScanSleepForTests(std::function<void(int ms)> sleep) { scanSleeper() = std::move(sleep); }

std::optional<QList<Memo>> scanImportFolder(const QString &folder, const ImportSource &source, ScanCount *count,
                                            const std::atomic<bool> *stop)
{
    const QFileInfo root(folder);
    if (!root.isDir() || !root.isReadable() || !QDir(folder).isReadable())
        return std::nullopt;
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::AllDirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (stop && stop->load())
            break;
        if (!it.fileInfo().isFile() || !hasImportableExtension(path))
            continue;
        files.append(path);
        if (count) {
            const QMutexLocker locked(&count->lock);
            count->value = int(files.size());
        }
        pauseAtCountedFile();
    }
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
        memo.title = memo.originalTitle = info.completeBaseName();
        memo.sourceName = source.name;
        QDateTime date = info.birthTime().isValid() ? info.birthTime() : info.lastModified();
        if (const Result<audio::AudioInfo> probed = audio::probe(path)) {
            if (isTrustedLength(probed->duration) && probed->duration > 0)
                memo.duration = probed->duration;
            if (probed->creationTime && probed->creationTime->isValid())
                date = *probed->creationTime;
        }
        memo.date = (date.isValid() ? date : QDateTime::currentDateTimeUtc()).toUTC();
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
        if (listedIDs.contains(gone.id) || !gone.duration)
            continue;
        const Memo *only = nullptr;
        int candidates = 0;
        for (const Memo &memo : std::as_const(fresh))
            if (memo.date == gone.date && memo.duration && *memo.duration == *gone.duration) {
                only = &memo;
                ++candidates;
            }
        if (candidates == 1 && !taken.contains(only->id)) {
            moves.insert(gone.id, only->id);
            taken.insert(only->id);
        }
    }
    return moves;
}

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
