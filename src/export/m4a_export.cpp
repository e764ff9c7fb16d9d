#include "export/m4a_export.h"

#include "export/file_placing.h"
#include "platform/audio/m4a_export.h"
#include "platform/logger.h"

#include <QFile>
#include <QFileInfo>

namespace vellory {

namespace {

bool placeM4A(const QString &source, const QString &destination, const audio::M4AItems &items, bool copyAudio,
              const QDateTime &date, const std::atomic<bool> *stop, const char *failureLine)
{
    const QString part = partPathBeside(destination, QStringLiteral("m4a-"));
    const Status made = audio::writeM4A(source, part, items, copyAudio, stop);
    if (!made) {
        appLogger().error(failureLine, made.error());
        QFile::remove(part);
        return false;
    }
    setFileDate(part, date);
    const Status placed = renameNoReplace(part, destination);
    if (!placed)
        appLogger().error(failureLine, placed.error());
    QFile::remove(part);
    return bool(placed);
}

} // namespace

bool WavWriter::exportM4A(const QString &source, const QString &destination, const ExportMetadata &metadata,
                          const std::atomic<bool> *stop)
{
    audio::M4AItems items;
    items.title = metadata.title;
    items.album = metadata.song;
    items.date = metadata.dateText();
    items.tool = QStringLiteral("Vellory");
    items.comment = metadata.commentText();
    items.bpm = metadata.bpm;
    const bool copy = QFileInfo(source).suffix().toLower() == QLatin1String("m4a");
    return placeM4A(source, destination, items, copy, metadata.date, stop, "M4A export failed: %{public}s");
}

bool convertToM4A(const QString &source, const QString &destination, const QDateTime &date, const std::atomic<bool> *stop)
{
    audio::M4AItems items;
    items.tool = QStringLiteral("Vellory");
    return placeM4A(source, destination, items, false, date, stop, "Conversion failed: %{public}s");
}

} // namespace vellory
