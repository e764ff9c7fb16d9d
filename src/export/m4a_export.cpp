/*
 * Writes a recording as an M4A, either with the details of an export or with the tool name alone.
 * The functions taking a destination path open its folder and pass it to those taking an open
 * folder; these fill the container items and share one placing routine. There the muxer fills a
 * locked part file, which is then dated and renamed without replacing anything. Each caller hands
 * its own log line down, so a shared step reports under that caller's wording.
 */
#include "export/m4a_export.h"

#include "export/file_placing.h"
#include "platform/audio/m4a_export.h"
#include "platform/logger.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vellory {

namespace {

// The part file is made in the open folder and handed to the muxer by its descriptor, so no
// name is looked up again until the rename there; it stays held until then.
bool placeM4A(const QString &source, const OpenFolder &folder, const QString &name, const audio::M4AItems &items,
              bool copyAudio, const QDateTime &date, const std::atomic<bool> *stop, const char *failureLine)
{
    Result<HeldPart> held = HeldPart::makeIn(folder, QStringLiteral("m4a-"));
    if (!held) {
        appLogger().error(failureLine, held.failure().message);
        return false;
    }
    const QByteArray &part = held->name();
    // The path leads through Linux's /proc to the very file held open, so the descriptor must stay
    // open until the muxer returns.
    const Status made = audio::writeM4A(source, QStringLiteral("/proc/self/fd/%1").arg(held->fd()), items, copyAudio, stop);
    held->closeWrite();
    if (!made) {
        appLogger().error(failureLine, made.error());
        ::unlinkat(folder.fd, part.constData(), 0);
        return false;
    }
    // Dated after the muxer is done, as a later write would move the modification date, and before
    // the rename, so the date is set before the file shows under its final name.
    setFileDateAt(folder.fd, part, date);
    const Status placed = renameNoReplaceIn(folder.fd, part, QFile::encodeName(name));
    if (!placed) {
        appLogger().error(failureLine, placed.error());
        ::unlinkat(folder.fd, part.constData(), 0);
    }
    return bool(placed);
}

// A destination folder that doesn't open: logged on `failureLine`, and no file placed.
auto folderFailure(const char *failureLine)
{
    // The bool matches what the placing lambdas return, from which inFolderOf takes its result
    // type.
    return [failureLine](int err) {
        appLogger().error(failureLine, placingFailure(err).message);
        return false;
    };
}

constexpr const char *kExportFailed = "M4A export failed: %{public}s";
constexpr const char *kConversionFailed = "Conversion failed: %{public}s";

} // namespace

bool WavWriter::exportM4AInto(const QString &source, const OpenFolder &folder, const QString &name,
                              const ExportMetadata &metadata, const std::atomic<bool> *stop)
{
    audio::M4AItems items;
    items.title = metadata.title;
    items.album = metadata.song;
    items.date = metadata.dateText();
    items.tool = QStringLiteral("Vellory");
    items.comment = metadata.commentText();
    items.bpm = metadata.bpm;
    // Judged by the suffix alone, in any case: "Take.M4A" has its audio copied, "take.wav" is
    // encoded.
    const bool copy = QFileInfo(source).suffix().toLower() == QLatin1String("m4a");
    return placeM4A(source, folder, name, items, copy, metadata.date, stop, kExportFailed);
}

bool WavWriter::exportM4A(const QString &source, const QString &destination, const ExportMetadata &metadata,
                          const std::atomic<bool> *stop)
{
    return inFolderOf(destination, [&](const OpenFolder &folder, const QString &name) {
        return exportM4AInto(source, folder, name, metadata, stop);
    }, folderFailure(kExportFailed));
}

bool convertToM4AInto(const QString &source, const OpenFolder &folder, const QString &name, const QDateTime &date,
                      const std::atomic<bool> *stop)
{
    // Only the tool is set, and the false below asks for encoding even when the source is already
    // an M4A.
    audio::M4AItems items;
    items.tool = QStringLiteral("Vellory");
    return placeM4A(source, folder, name, items, false, date, stop, kConversionFailed);
}

bool convertToM4A(const QString &source, const QString &destination, const QDateTime &date, const std::atomic<bool> *stop)
{
    return inFolderOf(destination, [&](const OpenFolder &folder, const QString &name) {
        return convertToM4AInto(source, folder, name, date, stop);
    }, folderFailure(kConversionFailed));
}

} // namespace vellory
