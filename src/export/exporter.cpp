#include "export/exporter.h"

#include "export/file_placing.h"
#include "export/m4a_export.h"
#include "export/wav_writer.h"
#include "export/write_guard.h"
#include "platform/audio/audio_file.h"
#include "platform/logger.h"
#include "platform/temp_folder.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QThreadPool>
#include <utility>
#include <cmath>
#include <filesystem>

namespace vellory {

std::optional<QString> Exporter::presetRoot;

Exporter::Exporter(QObject *parent) : QObject(parent) {}

Exporter::~Exporter()
{
    // A run under way goes on to its end; it holds the exporter only weakly.
}

void Exporter::setPhase(const Phase &phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    emit phaseChanged();
}

void Exporter::dismiss()
{
    if (m_phase.kind == Phase::Kind::choosing || m_phase.kind == Phase::Kind::finished)
        setPhase(Phase::idle());
}

void Exporter::cancel()
{
    if (m_stop)
        m_stop->store(true);
}

QString Exporter::panelStart(const std::optional<QString> &lastRoot)
{
    // A panel opened in a folder that is not there greys its button out.
    for (const QString &folder : {lastRoot ? QFileInfo(*lastRoot).path() : QString(),
                                  QStandardPaths::writableLocation(QStandardPaths::MusicLocation)})
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    return QDir::homePath();
}

void Exporter::begin(const QList<ExportItem> &items, const std::optional<QString> &recordingsFolder, bool asM4A, bool embed,
                     Asking asking)
{
    if (m_phase.kind == Phase::Kind::choosing)
        setPhase(Phase::idle());
    if (m_phase.kind != Phase::Kind::idle || items.isEmpty())
        return;
    m_asking = asking;

    std::optional<QString> place = presetRoot;
    if (!place) {
        if (!chooseFolder)
            return;
        place = chooseFolder(panelStart(m_lastRoot));
        if (!place || place->isEmpty())
            return;
    }
    const QString destination = QDir::cleanPath(*place + QStringLiteral("/Vellory Songs"));
    QStringList refused = forbidden ? forbidden() : QStringList();
    if (recordingsFolder)
        refused << *recordingsFolder;
    if (isInsideAny(*place, refused) || overlapsAny(destination, refused)) {
        if (onRefused)
            onRefused();
        return;
    }
    m_lastRoot = destination;
    setPhase(Phase::running(0, int(items.size())));

    auto stop = std::make_shared<std::atomic<bool>>(false);
    m_stop = stop;
    QPointer<Exporter> self(this);
    const int damaged = std::exchange(leftOutDamaged, 0);
    QThreadPool::globalInstance()->start([self, stop, items, destination, asM4A, embed, damaged] {
        const Progress progress = [self](int done, int total) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, done, total] {
                    if (self)
                        self->setPhase(Phase::running(done, total));
                },
                Qt::QueuedConnection);
        };
        ExportSummary summary = run(items, destination, asM4A, embed, stop.get(), progress);
        summary.damaged = damaged;
        appLogger().log("Export finished (%{public}s). written: %{public}ld skipped: %{public}ld converted: %{public}ld "
                        "failed conversions: %{public}ld errors: %{public}ld folders: %{public}ld cancelled: %{bool,public}d",
                        asM4A ? "m4a" : "wav", summary.written, summary.skipped, summary.converted,
                        summary.failedConversions, summary.errors, summary.folders, summary.cancelled);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, summary, asM4A] {
                if (self)
                    self->finish(summary, asM4A);
            },
            Qt::QueuedConnection);
    });
}

void Exporter::finish(const ExportSummary &summary, bool)
{
    m_stop.reset();
    setPhase(Phase::finished(summary));
    auto callback = std::move(onFinished);
    onFinished = nullptr;
    if (callback)
        callback(summary);
}

bool Exporter::isTakenByOther(const QString &destination, const ExportItem &item)
{
    const QFileInfo d(destination);
    if (!d.exists() && !d.isSymLink())
        return false;
    const QDateTime dm = d.lastModified();
    if (!dm.isValid())
        return true;
    constexpr qint64 kSameMs = 2000;
    if (item.date.isValid() && std::abs(item.date.msecsTo(dm)) < kSameMs)
        return false;
    const QFileInfo s(item.source);
    const QDateTime sm = s.lastModified();
    if (!s.exists() || !sm.isValid())
        return true;
    if (std::abs(sm.msecsTo(dm)) >= kSameMs)
        return true;
    return s.size() != d.size();
}

namespace {

QString key(const QString &text) { return text.toLower().normalized(QString::NormalizationForm_C); }

Status makeFolder(const QString &path)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(path).toStdString()), error);
    if (error && error.category() == std::generic_category())
        return placingFailure(error.value());
    if (error)
        return Failure::of(ErrorKind::writeFailed, QString::fromStdString(error.message()));
    return std::monostate{};
}

// A failure that no other item could get past: the disk is full, read only or refuses us, or
// the folder went away. Failures of one recording (unreadable, undecodable) are not of these.
std::optional<ErrorKind> ofTheDestination(const Failure &failure)
{
    switch (failure.kind) {
    case ErrorKind::noSpace:
    case ErrorKind::readOnly:
    case ErrorKind::noPermission:
    case ErrorKind::notFound: return failure.kind;
    default: return std::nullopt;
    }
}

} // namespace

ExportSummary Exporter::run(const QList<ExportItem> &items, const QString &destination, bool asM4A, bool embed,
                            const std::atomic<bool> *stop, const Progress &progress)
{
    ExportSummary s;
    s.total = int(items.size());
    QSet<QString> foldersMade, namesGiven;
    auto cancelled = [stop] { return stop && stop->load(); };
    auto itemError = [&s](const Failure &failure) {
        appLogger().error("Copy failed: %{public}s", failure.message);
        if ((s.destinationFailure = ofTheDestination(failure)))
            return;
        ++s.errors;
        if (!s.firstError)
            s.firstError = failure.message;
    };
    auto copy = [&](const QString &source, const QString &target, bool failedConversion) {
        const Status copied = copyNoReplace(source, target);
        if (!copied) {
            itemError(copied.failure());
            return;
        }
        ++s.written;
        if (failedConversion)
            ++s.failedConversions;
    };

    for (int i = 0; i < items.size() && !s.destinationFailure; ++i) {
        const ExportItem &item = items[i];
        if (cancelled()) {
            s.cancelled = true;
            break;
        }
        if (progress)
            progress(i + 1, s.total);

        const QString folder = destination + QLatin1Char('/') + item.folderName;
        const QString folderKey = item.folderName.normalized(QString::NormalizationForm_C);
        if (!foldersMade.contains(folderKey)) {
            if (const Status made = makeFolder(folder); !made) {
                itemError(made.failure());
                continue;
            }
            foldersMade.insert(folderKey);
        }

        const QString extension = QFileInfo(item.source).suffix().toLower();
        const QStringList candidates = asM4A ? QStringList{QStringLiteral("m4a"), extension} : QStringList{QStringLiteral("wav")};
        auto fileIn = [&folder](const QString &name, const QString &ext) {
            return folder + QLatin1Char('/') + name + (ext.isEmpty() ? QString() : QLatin1Char('.') + ext);
        };
        QString name = item.baseName;
        for (int k = 2;; ++k) {
            bool taken = namesGiven.contains(key(item.folderName + QLatin1Char('/') + name));
            for (const QString &c : candidates) {
                if (!taken && isTakenByOther(fileIn(name, c), item))
                    taken = true;
            }
            if (!taken)
                break;
            name = item.baseName + QLatin1Char(' ') + QString::number(k);
        }
        namesGiven.insert(key(item.folderName + QLatin1Char('/') + name));
        const QString m4aName = fileIn(name, QStringLiteral("m4a")), ownName = fileIn(name, extension),
                      wavName = fileIn(name, QStringLiteral("wav"));

        if (asM4A) {
            if (QFileInfo::exists(m4aName) || QFileInfo::exists(ownName)) {
                ++s.skipped;
                continue;
            }
            if (embed && item.metadata && WavWriter::exportM4A(item.source, m4aName, *item.metadata, stop)) {
                ++s.written;
                if (extension != QLatin1String("m4a"))
                    ++s.converted;
                continue;
            }
            if (extension == QLatin1String("qta")) {
                if (convertToM4A(item.source, m4aName, item.date, stop)) {
                    ++s.written;
                    ++s.converted;
                } else if (cancelled()) {
                    s.cancelled = true;
                    break;
                } else {
                    copy(item.source, ownName, true);
                }
                continue;
            }
            copy(item.source, ownName, false);
            continue;
        }

        if (QFileInfo::exists(wavName)) {
            ++s.skipped;
            continue;
        }
        const Status rendered = WavWriter::write(item.source, std::nullopt, wavName, item.metadata, std::nullopt, stop);
        if (rendered) {
            ++s.written;
            ++s.converted;
            continue;
        }
        if (rendered.failure().isCancellation()) {
            s.cancelled = true;
            break;
        }
        appLogger().error("WAV failed: %{public}s", rendered.failure().message);
        if ((s.destinationFailure = ofTheDestination(rendered.failure())))
            break;
        if (QFileInfo::exists(ownName) && !isTakenByOther(ownName, item)) {
            ++s.skipped;
            continue;
        }
        copy(item.source, ownName, true);
    }
    s.folders = int(foldersMade.size());
    return s;
}

void Exporter::selfTest(const QList<ExportItem> &items, bool sortExamplesHold)
{
    const QString test = tempItemPath(QStringLiteral("VellorySelfTest-"));
    const QString songs = test + QStringLiteral("/Vellory Songs");
    // Without a private temporary folder nothing is exported.
    const ExportSummary summary = test.isEmpty() ? ExportSummary{int(items.size())} : run(items, songs, true, false);
    QStringList files;
    if (!test.isEmpty()) {
        QDirIterator it(songs, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    int m4a = 0, playable = 0;
    for (const QString &file : files) {
        if (QFileInfo(file).suffix().toLower() == QLatin1String("m4a"))
            ++m4a;
        const auto info = audio::probe(file);
        if (info && std::isfinite(info->duration) && info->duration > 0)
            ++playable;
    }
    appLogger().log("Self test. sort examples hold: %{bool,public}d memos asked: %{public}ld files written: %{public}ld "
                    "m4a files: %{public}ld qta converted: %{public}ld qta failed: %{public}ld errors: %{public}ld "
                    "folders: %{public}ld with duration above 0: %{public}ld",
                    sortExamplesHold, summary.total, int(files.size()), m4a, summary.converted, summary.failedConversions,
                    summary.errors, summary.folders, playable);
    if (!test.isEmpty())
        removeTreeNoFollow(test);
}

} // namespace vellory
