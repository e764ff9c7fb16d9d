#include "study/progress_file.h"

#include "platform/logger.h"
#include "store/state_file.h"

namespace vellory {

QString songIDText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

ProgressFile loadProgressFile()
{
    const QString name = QString::fromLatin1(ProgressFile::kFileName);
    const std::optional<ProgressFile> read = loadStateFile<ProgressFile>(name);
    if (!read)
        return {};
    // A file of another version is set aside, not left for the next save to overwrite: it may
    // be a later build's, and the user's finished songs in it would be lost.
    if (read->version != ProgressFile::kVersion) {
        setAsideUndecodable(stateFileLocation(name),
                            QStringLiteral("version %1 is not %2").arg(read->version).arg(ProgressFile::kVersion));
        return {};
    }
    return *read;
}

namespace {

// A record kept by name for a song that is gone; `emptyMatches` lets the empty name match too.
bool recordMatchesByName(const FinishedSong &record, const QString &lowerName, const FinishedLookup &lookup,
                         bool emptyMatches = false)
{
    return (emptyMatches || !lowerName.isEmpty()) && record.name.toLower() == lowerName &&
           !lookup.songIDTexts.contains(record.id);
}

} // namespace

bool isFinishedIn(const ProgressFile &progress, const QUuid &songID, const FinishedLookup &lookup)
{
    const QString key = songIDText(songID);
    const QString lowerName = lookup.songName.toLower();
    for (const FinishedSong &record : progress.finished)
        if (record.id == key || recordMatchesByName(record, lowerName, lookup))
            return true;
    return false;
}

QList<FinishedSong> finishedWithout(const QList<FinishedSong> &finished, const QUuid &songID,
                                    const FinishedLookup &lookup)
{
    const QString key = songIDText(songID);
    const QString lowerName = lookup.songName.toLower();
    QList<FinishedSong> kept;
    for (const FinishedSong &record : finished)
        if (!(record.id == key || recordMatchesByName(record, lowerName, lookup, true)))
            kept.append(record);
    return kept;
}

std::optional<QString> nextMilestone(const QStringList &shown, int memosInSongs, int finishedSongs)
{
    const std::pair<bool, const char *> table[] = {
        {memosInSongs >= 100, kMilestoneHundredSorted},
        {finishedSongs >= 1, kMilestoneFirst},
        {finishedSongs >= 5, kMilestoneFive},
        {finishedSongs >= 10, kMilestoneTen},
    };
    for (const auto &[holds, message] : table)
        if (holds && !shown.contains(QString::fromUtf8(message)))
            return QString::fromUtf8(message);
    return std::nullopt;
}

} // namespace vellory
