/*
 * Tells finished recordings from those still being written by comparing repeated looks at the
 * folders. listArrivalFiles takes the snapshot, update compares it with what earlier looks left in
 * m_seen, and passOver silences files in m_passedOver until they change. Both maps are keyed by
 * bare file name and live only as long as the tracker. The caller supplies the time, so the
 * examples can run without waiting.
 */
#include "model/arrivals/arrival_tracker.h"

#include "library/folder_scan.h"
#include "platform/bookmark.h"
#include "platform/logger.h"

#include <QDir>
#include <QFileInfo>
#include <QTimeZone>

namespace vellory {

namespace {
// An invalid time counts as the earliest; two invalid ones give an invalid result.
QDateTime laterOf(const QDateTime &a, const QDateTime &b)
{
    if (!a.isValid())
        return b;
    if (!b.isValid())
        return a;
    return a < b ? b : a;
}
} // namespace

ArrivalTracker::Update ArrivalTracker::update(const QList<ArrivalFile> &files, const QDateTime &now)
{
    // Files absent from this look are forgotten in both maps, so one that disappears and returns
    // starts again as first seen. An empty list clears everything.
    QSet<QString> names;
    for (const ArrivalFile &file : files)
        names.insert(file.name);
    for (auto it = m_seen.begin(); it != m_seen.end();)
        it = names.contains(it.key()) ? std::next(it) : m_seen.erase(it);
    for (auto it = m_passedOver.begin(); it != m_passedOver.end();)
        it = names.contains(it.key()) ? std::next(it) : m_passedOver.erase(it);

    Update result;
    for (const ArrivalFile &file : files) {
        if (const auto passed = m_passedOver.constFind(file.name); passed != m_passedOver.constEnd()) {
            // Name, size and modification time must all be equal to stay silent. On a difference
            // the entry goes and the file is followed normally again.
            if (*passed == file)
                continue;
            m_passedOver.erase(passed);
        }
        auto seen = m_seen.find(file.name);
        // The assumed change is at most 1500 ms old, short of the 2000 ms needed, so a first look
        // never settles a file. A second look 500 ms later can.
        if (seen == m_seen.end())
            seen = m_seen.insert(file.name, {file.size, laterOf(file.modified, now.addMSecs(-kFirstLookMs))});
        else if (seen->size != file.size)
            *seen = {file.size, now};
        // The modification time also catches writes that leave the size as it was.
        const QDateTime quietSince = laterOf(file.modified, seen->changed);
        (quietSince.msecsTo(now) >= kSettleMs ? result.settled : result.unsettled).append(file.name);
    }
    return result;
}

void ArrivalTracker::passOver(const QList<ArrivalFile> &files)
{
    for (const ArrivalFile &file : files)
        m_passedOver.insert(file.name, file);
}

QList<ArrivalFile> listArrivalFiles(const QStringList &folders, const QSet<QString> &skipping)
{
    QList<ArrivalFile> files;
    for (const QString &folder : folders) {
        // Access must stay open until the entries' sizes and times are read, and is given back
        // only if it was granted. The listing is tried either way.
        const bool access = startFolderAccess(folder);
        appLogger().log("Listing an arrivals folder, access granted: %{bool,public}d", access);
        const QFileInfoList entries =
            QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
        for (const QFileInfo &entry : entries) {
            const QString name = entry.fileName();
            if (skipping.contains(name))
                continue;
            const QString suffix = entry.suffix().toLower();
            if (!isAudioExtension(suffix))
                continue;
            if (entry.isDir())
                continue;
            files.append({name, entry.size(), entry.lastModified().toUTC()});
        }
        if (access)
            stopFolderAccess(folder);
    }
    return files;
}

// Gives bare names, the same form listArrivalFiles compares with its skipping set.
QSet<QString> memoFileNames(const QHash<QString, Memo> &memos)
{
    QSet<QString> names;
    for (const Memo &memo : memos)
        names.insert(QFileInfo(memo.url).fileName());
    return names;
}

bool arrivalTrackerExamplesHold()
{
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    const auto at = [&](double seconds) { return start.addMSecs(qint64(seconds * 1000)); };
    // A file written for 4 s, looked at every half second.
    ArrivalTracker slow;
    for (int look = 0; look <= 16; ++look) {
        const double t = look * 0.5;
        // Growth ends at 4.0 s, so the looks up to 5.5 s must report unsettled and those from 6.0
        // s settled.
        const double grown = std::min(t, 4.0);
        const ArrivalFile file{QStringLiteral("slow.m4a"), 1 + qint64(grown / 0.5) * 1000, at(grown)};
        const ArrivalTracker::Update u = slow.update({file}, at(t));
        const bool settled = u.settled == QStringList{file.name};
        if (settled != (t >= 6.0))
            return false;
    }
    // An old file moved in: a second look settles it.
    ArrivalTracker moved;
    const ArrivalFile old{QStringLiteral("moved.m4a"), 500, at(-600)};
    if (moved.update({old}, at(0)).unsettled != QStringList{old.name} ||
        moved.update({old}, at(0.5)).settled != QStringList{old.name})
        return false;
    // Passed over: silent until it changes.
    moved.passOver({old});
    const ArrivalTracker::Update quiet = moved.update({old}, at(5));
    if (!quiet.settled.isEmpty() || !quiet.unsettled.isEmpty())
        return false;
    const ArrivalFile changed{old.name, 900, at(6)};
    return moved.update({changed}, at(6)).unsettled == QStringList{old.name};
}

} // namespace vellory
