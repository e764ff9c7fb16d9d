/*
 * Builds memo ids by joining a source's prefix to the file path with the source folder cut off.
 */
#include "songs/import_id.h"

namespace vellory {

QString importIDPrefix(const QUuid &sourceID)
{
    return QStringLiteral("import:") + sourceID.toString(QUuid::WithoutBraces).toUpper() + QLatin1Char(':');
}

QString importedMemoID(const QUuid &sourceID, const QString &sourceFolder, const QString &filePath)
{
    QString folder = sourceFolder;
    // A trailing slash would spoil the match below; the size test keeps "/" itself.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    QString inside = filePath;
    // The added slash stops "/a/b" from matching "/a/bc/x.wav"; "/a/b/c.wav" gives "/c.wav".
    if (folder == QLatin1String("/"))
        inside = filePath;
    else if (filePath.startsWith(folder + QLatin1Char('/')))
        inside = filePath.mid(folder.size());
    return importIDPrefix(sourceID) + inside;
}

} // namespace vellory
