/*
 * Builds the paths of the stem folders and files, all from the folder that holds the sort file,
 * and judges stems by file dates and split errors by their kind.
 */
#include "analysis/stems/stem_places.h"

#include "analysis/stems/stem_file.h"
#include "store/state_file.h"

#include <QDir>
#include <QFileInfo>

namespace vellory {

QString stemsFolder()
{
    return QDir(QFileInfo(sortFileLocation()).absolutePath()).filePath(QStringLiteral("stems"));
}

QString stemFolder(const QString &memoID) { return stemsFolder() + QLatin1Char('/') + stemFolderName(memoID); }

QString stemFileURL(const QString &memoID, const QString &fileName)
{
    return stemFolder(memoID) + QLatin1Char('/') + fileName;
}

QString stemVoiceURL(const QString &memoID) { return stemFileURL(memoID, QStringLiteral("voice.m4a")); }

QString stemMusicURL(const QString &memoID) { return stemFileURL(memoID, QStringLiteral("music.m4a")); }

// Only the voice stem's date stands for the split; the music file is not looked at here.
// splitIsDoneAndCurrent() has to check that both files are present, since a missing voice stem
// answers false here.
bool stemsAreOutdated(const QString &memoID, const QString &recordingPath)
{
    const QFileInfo recording(recordingPath);
    const QDateTime recorded = recording.exists() ? recording.lastModified() : QDateTime();
    if (!recorded.isValid())
        return false;
    const QFileInfo voice(stemVoiceURL(memoID));
    const QDateTime made = voice.exists() ? voice.lastModified() : QDateTime();
    if (!made.isValid())
        return false;
    // Equal times count as current.
    return recorded > made;
}

bool isDiskTrouble(const Failure &error)
{
    return error.anyOf({ErrorKind::noSpace, ErrorKind::noPermission, ErrorKind::readOnly, ErrorKind::writeFailed});
}

} // namespace vellory
