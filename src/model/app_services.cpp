#include "model/app_services.h"

#include "analysis/stems/stem_model.h"
#include "analysis/stems/stem_places.h"
#include "platform/audio/aac_writer.h"
#include "platform/audio/audio_file.h"
#include "platform/logger.h"
#include "platform/stem_availability.h"
#include "songs/song_sorter.h"
#include "study/pick_to_finish.h"

#include <QDir>
#include <QLocale>
#include <QFile>
#include <QFileInfo>

namespace vellory {

namespace {

// Every track mixed to one channel and written as AAC; the file then carries the memo's date.
bool convertRecording(const QString &from, const QString &to, const QDateTime &date)
{
    audio::DecodeRequest request;
    request.sampleRate = 44100;
    const Result<std::vector<float>> samples = audio::readMono(from, request);
    if (!samples) {
        appLogger().error("Conversion failed: %{public}s", samples.error());
        return false;
    }
    audio::AudioWriteError error;
    std::unique_ptr<audio::AACWriter> writer = audio::AACWriter::create(to, request.sampleRate, &error);
    std::optional<audio::AudioWriteError> failed;
    if (!writer)
        failed = error;
    else if ((failed = writer->write(*samples)) || (failed = writer->finish()))
        writer.reset();
    if (failed) {
        appLogger().error("Conversion failed: %{public}s", failed->description);
        QFile::remove(to);
        return false;
    }
    QFile file(to);
    if (date.isValid() && file.open(QIODevice::ReadWrite)) {
        file.setFileTime(date, QFileDevice::FileModificationTime);
        file.setFileTime(date, QFileDevice::FileBirthTime);
    }
    return true;
}

} // namespace

AppServices AppServices::standard()
{
    AppServices s;
    s.readLibrary = [](const QString &folder, const QSet<QString> &known) { return MemoLibrary::load(folder, known); };
    s.scanFolder = [](const QString &folder) { return scanRecordingsFolder(folder); };
    s.countRecentlyDeleted = [](const QString &folder) { return MemoLibrary::recentlyDeletedCount(folder); };
    s.groupFirstSort = [](const QList<Memo> &memos) {
        QList<SongSorter::Input> inputs;
        inputs.reserve(memos.size());
        for (const Memo &m : memos)
            inputs.append({m.id, m.originalTitle});
        return SongSorter::group(inputs);
    };
    // countImported stays unset: the app model counts its own import sources.
    // readImportSources stays unset: the app model's own import run reads the sources.
    s.userChapters = [](const QString &) { return std::optional<QList<Chapter>>{}; };
    s.stemsAreOutdated = [](const QString &id, const QString &path) { return vellory::stemsAreOutdated(id, path); };
    s.stemFilesExist = [](const QString &id) {
        return QFileInfo::exists(stemVoiceURL(id)) && QFileInfo::exists(stemMusicURL(id));
    };
    s.stemsAvailable = [] { return StemAvailability::isAvailable(); };
    s.warmStemModel = [] { (void)stemModel(); };
    s.closeMemoStudy = [] {};
    // touchSong stays unset: the model's own pick-up store records the song.
    // demoSongID stays unset: the saved demos are looked up.
    // styleResults and matchesSearch stay unset: the good-bits component's own search.
    // sources stays unset: the app model's own import sources are watched.
    s.folderSignature = vellory::folderSignature;
    s.convertToM4A = convertRecording;
    // nameWaitingMemos, settleArrivals, fillStyles and remakeChapters stay unset: the model's
    // own steps run. firstListenFinished, checkMilestones and logLibrarySummary stay unset:
    // the finishing component's own steps run then.
    return s;
}

QString folderSignature(const QStringList &folders)
{
    // The platform's earliest date, 1 January of the year 1, in seconds since 1 January 2001.
    constexpr double kDistantPast = -63114076800.0;
    constexpr double kFrom1970To2001 = 978307200.0;
    QStringList parts;
    for (const QString &folder : folders) {
        const QFileInfoList entries =
            QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        qint64 total = 0;
        std::optional<double> latest;
        for (const QFileInfo &entry : entries) {
            // A folder has no file size of its own.
            total += entry.isFile() ? entry.size() : 0;
            const QDateTime modified = entry.lastModified();
            if (!modified.isValid())
                continue;
            const double seconds = double(modified.toMSecsSinceEpoch()) / 1000.0 - kFrom1970To2001;
            if (!latest || seconds > *latest)
                latest = seconds;
        }
        parts << QString::number(entries.size()) + QLatin1Char('/') + QString::number(total) + QLatin1Char('/') +
                     QString::number(latest.value_or(kDistantPast), 'g', QLocale::FloatingPointShortest);
    }
    return parts.join(QLatin1Char('|'));
}

} // namespace vellory
