#include "export/exporter.h"

#include "export/file_placing.h"
#include "export/m4a_export.h"
#include "export/wav_writer.h"
#include "export/write_guard.h"
#include "platform/audio/audio_file.h"
#include "platform/file_mask.h"
#include "platform/logger.h"
#include "platform/temp_folder.h"
#include "platform/work_pool.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QThreadPool>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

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
    workPool().start([self, stop, items, destination, asM4A, embed, damaged, refused] {
        const Progress progress = [self](int done, int total) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, done, total] {
                    if (self)
                        self->setPhase(Phase::running(done, total));
                },
                Qt::QueuedConnection);
        };
        ExportSummary summary = run(items, destination, asM4A, embed, stop.get(), progress, refused);
        summary.damaged = damaged;
        // A run the destination stopped ended on an error, which the summary leaves out of its count.
        const int errors = summary.errors + (summary.destinationFailure ? 1 : 0);
        appLogger().log("Export finished (%{public}s). written: %{public}ld skipped: %{public}ld converted: %{public}ld "
                        "failed conversions: %{public}ld errors: %{public}ld folders: %{public}ld cancelled: %{bool,public}d",
                        asM4A ? "m4a" : "wav", summary.written, summary.skipped, summary.converted,
                        summary.failedConversions, errors, summary.folders, summary.cancelled);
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

namespace {

constexpr qint64 kSameMs = 2000;

qint64 modifiedMs(const struct stat &st) { return qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000; }

// A file stands at `name` in the open folder that is not this item's earlier copy. A link, or
// anything else that is not a plain file, never is.
bool isTakenByOtherAt(int dirfd, const QByteArray &name, const ExportItem &item)
{
    struct stat d {};
    if (::fstatat(dirfd, name.constData(), &d, AT_SYMLINK_NOFOLLOW) != 0)
        return errno != ENOENT;
    if (!S_ISREG(d.st_mode))
        return true;
    const qint64 dm = modifiedMs(d);
    if (item.date.isValid() && std::abs(item.date.toMSecsSinceEpoch() - dm) < kSameMs)
        return false;
    const QFileInfo s(item.source);
    const QDateTime sm = s.lastModified();
    if (!s.exists() || !sm.isValid())
        return true;
    if (std::abs(sm.toMSecsSinceEpoch() - dm) >= kSameMs)
        return true;
    return s.size() != qint64(d.st_size);
}

bool existsAt(int dirfd, const QString &name)
{
    struct stat st {};
    return ::fstatat(dirfd, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// An open folder, closed when it goes.
class HeldFolder
{
public:
    HeldFolder() = default;
    explicit HeldFolder(int fd) : m_fd(fd) {}
    ~HeldFolder()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    HeldFolder(HeldFolder &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    HeldFolder &operator=(HeldFolder &&other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    HeldFolder(const HeldFolder &) = delete;
    HeldFolder &operator=(const HeldFolder &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd = -1;
};

// A folder this run made, known by what it is on disk: only that very folder is ever taken back.
struct MadeFolder
{
    QByteArray name;
    dev_t device = 0;
    ino_t inode = 0;
    QString key;
};

// Takes back the folder this run made in `dirfd` when it is still that one and empty.
bool takeBackIfEmpty(int dirfd, const MadeFolder &folder)
{
    struct stat now {};
    return dirfd >= 0 && ::fstatat(dirfd, folder.name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISDIR(now.st_mode) && now.st_dev == folder.device && now.st_ino == folder.inode
        && ::unlinkat(dirfd, folder.name.constData(), AT_REMOVEDIR) == 0;
}

Failure insideReadFolder(const QString &path)
{
    return Failure::of(ErrorKind::failed, QStringLiteral("%1 lies in a folder Vellory reads recordings from").arg(path));
}

// Opens the folder `name` of the open folder `dirfd`, made first when `make`: never through a
// link at its name, never one in a read folder, and nothing made in one. What this call made is
// told in `made`, also when it fails after making it. A link at its name is the error `ifLink`,
// the sheet's words; the log keeps its path.
Status reachFolder(int dirfd, const QString &name, const QString &path, bool make, const QStringList &readFolders,
                   HeldFolder &opened, std::optional<MadeFolder> &made, const QString &ifLink)
{
    const QByteArray raw = QFile::encodeName(name);
    bool madeNow = false;
    if (make) {
        if (folderLiesInAny(dirfd, readFolders))
            return insideReadFolder(QFileInfo(path).path());
        if (::mkdirat(dirfd, raw.constData(), 0755) == 0)
            madeNow = true;
        else if (errno != EEXIST)
            return placingFailure(errno);
    }
    HeldFolder folder(openFolderNoFollow(dirfd, raw.constData()));
    if (folder.fd() < 0) {
        const int err = errno;
        struct stat there {};
        if ((err == ELOOP || err == ENOTDIR) && ::fstatat(dirfd, raw.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISLNK(there.st_mode)) {
            appLogger().error("Export: %{public}s is a link, left alone", path);
            return Failure::of(ErrorKind::failed, ifLink);
        }
        return placingFailure(err);
    }
    struct stat st {};
    if (madeNow && ::fstat(folder.fd(), &st) == 0)
        made = MadeFolder{raw, st.st_dev, st.st_ino, QString()};
    // A folder made for the user, as the user's own mask makes it rather than the app's.
    if (madeNow)
        ::fchmod(folder.fd(), userFolderMode());
    if (folderLiesInAny(folder.fd(), readFolders))
        return insideReadFolder(path);
    opened = std::move(folder);
    return std::monostate{};
}

} // namespace

bool Exporter::isTakenByOther(const QString &destination, const ExportItem &item)
{
    const QFileInfo at(destination);
    const HeldFolder folder(::open(QFile::encodeName(at.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return folder.fd() >= 0 && isTakenByOtherAt(folder.fd(), QFile::encodeName(at.fileName()), item);
}

namespace {

QString key(const QString &text) { return text.toLower().normalized(QString::NormalizationForm_C); }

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
                            const std::atomic<bool> *stop, const Progress &progress, const QStringList &readFolders)
{
    ExportSummary s;
    s.total = int(items.size());
    QSet<QString> foldersUsed, namesGiven;
    auto cancelled = [stop] { return stop && stop->load(); };
    auto itemError = [&s](const Failure &failure) {
        appLogger().error("Copy failed: %{public}s", failure.message);
        if ((s.destinationFailure = ofTheDestination(failure)))
            return;
        ++s.errors;
        if (!s.firstError)
            s.firstError = failure.message;
    };

    // The place and its "Vellory Songs" are reached at the first item and held: the run goes on
    // in those folders, whatever their paths come to name.
    const QFileInfo songsAt(destination);
    HeldFolder place, songs;
    std::optional<MadeFolder> songsMade;
    std::vector<MadeFolder> songFoldersMade;
    auto reachSongs = [&]() -> Status {
        if (songs.fd() >= 0)
            return std::monostate{};
        if (place.fd() < 0) {
            place = HeldFolder(::open(QFile::encodeName(songsAt.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (place.fd() < 0)
                return placingFailure(errno);
        }
        std::optional<MadeFolder> made;
        const Status reached = reachFolder(place.fd(), songsAt.fileName(), destination, true, readFolders, songs, made,
                                           QStringLiteral("The %1 folder there is a link, so I left it alone.")
                                               .arg(songsAt.fileName()));
        if (made)
            songsMade = made;
        return reached;
    };

    for (int i = 0; i < items.size() && !s.destinationFailure; ++i) {
        const ExportItem &item = items[i];
        if (cancelled()) {
            s.cancelled = true;
            break;
        }
        if (progress)
            progress(i + 1, s.total);

        if (const Status reached = reachSongs(); !reached) {
            itemError(reached.failure());
            continue;
        }
        // A song folder the run has had already is never made again: gone, it ends the run.
        const QString folderPath = destination + QLatin1Char('/') + item.folderName;
        const QString folderKey = item.folderName.normalized(QString::NormalizationForm_C);
        const bool firstVisit = !foldersUsed.contains(folderKey);
        HeldFolder songFolder;
        std::optional<MadeFolder> made;
        const Status reached = reachFolder(songs.fd(), item.folderName, folderPath, firstVisit, readFolders, songFolder, made,
                                           QStringLiteral("%1: its folder there is a link, so I left it alone.")
                                               .arg(item.folderName));
        if (made) {
            made->key = folderKey;
            songFoldersMade.push_back(*made);
        }
        if (!reached) {
            itemError(reached.failure());
            continue;
        }
        foldersUsed.insert(folderKey);
        const OpenFolder folder{songFolder.fd(), folderPath};
        // What a stopped write left here goes at the run's first visit, whether or not the run
        // writes here; a part another write holds stays.
        if (firstVisit)
            removeStalePartsAt(folder.fd);

        const QString extension = QFileInfo(item.source).suffix().toLower();
        const QStringList candidates = asM4A ? QStringList{QStringLiteral("m4a"), extension} : QStringList{QStringLiteral("wav")};
        auto fileIn = [](const QString &name, const QString &ext) {
            return name + (ext.isEmpty() ? QString() : QLatin1Char('.') + ext);
        };
        QString name = item.baseName;
        int next = 2;
        // Moves `name` on past every name given in this run or held by another file, and gives it.
        auto takeFreeName = [&] {
            for (;;) {
                bool taken = namesGiven.contains(key(item.folderName + QLatin1Char('/') + name));
                for (const QString &c : candidates) {
                    if (!taken && isTakenByOtherAt(folder.fd, QFile::encodeName(fileIn(name, c)), item))
                        taken = true;
                }
                if (!taken)
                    break;
                name = item.baseName + QLatin1Char(' ') + QString::number(next++);
            }
            namesGiven.insert(key(item.folderName + QLatin1Char('/') + name));
        };
        takeFreeName();

        // How a try at the chosen name ended: the name was taken meanwhile when another file came
        // to stand at it while ours was written (another app's run, say), and not this memo's copy.
        enum class Placing { done, nameTaken, cancelled };
        auto placeItem = [&]() -> Placing {
            const QString m4aName = fileIn(name, QStringLiteral("m4a")), ownName = fileIn(name, extension),
                          wavName = fileIn(name, QStringLiteral("wav"));
            // Another run (another app's, say) put this memo's own file at the name while ours was
            // written: it is there already, as it would be had it been there first.
            auto landedMeanwhile = [&](const QString &target) {
                return existsAt(folder.fd, target) && !isTakenByOtherAt(folder.fd, QFile::encodeName(target), item);
            };
            // After a failed write at `target`: this memo's own file there now, another's, or none.
            auto standingAt = [&](const QString &target) -> std::optional<Placing> {
                if (landedMeanwhile(target)) {
                    ++s.skipped;
                    return Placing::done;
                }
                if (existsAt(folder.fd, target))
                    return Placing::nameTaken;
                return std::nullopt;
            };
            auto copy = [&](const QString &target, bool failedConversion) {
                const bool wasFree = !existsAt(folder.fd, target);
                const Status copied = copyNoReplaceInto(item.source, folder, target);
                if (!copied && !ofTheDestination(copied.failure()) && landedMeanwhile(target)) {
                    ++s.skipped;
                    return Placing::done;
                }
                if (!copied && wasFree && existsAt(folder.fd, target))
                    return Placing::nameTaken;
                if (!copied) {
                    itemError(copied.failure());
                    return Placing::done;
                }
                ++s.written;
                if (failedConversion)
                    ++s.failedConversions;
                return Placing::done;
            };

            if (asM4A) {
                if (existsAt(folder.fd, m4aName) || existsAt(folder.fd, ownName)) {
                    ++s.skipped;
                    return Placing::done;
                }
                if (embed && item.metadata && WavWriter::exportM4AInto(item.source, folder, m4aName, *item.metadata, stop)) {
                    ++s.written;
                    if (extension != QLatin1String("m4a"))
                        ++s.converted;
                    return Placing::done;
                }
                if (const std::optional<Placing> standing = standingAt(m4aName))
                    return *standing;
                if (extension == QLatin1String("qta")) {
                    if (convertToM4AInto(item.source, folder, m4aName, item.date, stop)) {
                        ++s.written;
                        ++s.converted;
                        return Placing::done;
                    }
                    if (cancelled())
                        return Placing::cancelled;
                    if (const std::optional<Placing> standing = standingAt(m4aName))
                        return *standing;
                    return copy(ownName, true);
                }
                return copy(ownName, false);
            }

            if (existsAt(folder.fd, wavName)) {
                ++s.skipped;
                return Placing::done;
            }
            const Status rendered =
                WavWriter::writeInto(item.source, std::nullopt, folder, wavName, item.metadata, std::nullopt, stop);
            if (rendered) {
                ++s.written;
                ++s.converted;
                return Placing::done;
            }
            if (rendered.failure().isCancellation())
                return Placing::cancelled;
            appLogger().error("WAV failed: %{public}s", rendered.failure().message);
            if ((s.destinationFailure = ofTheDestination(rendered.failure())))
                return Placing::done;
            if (const std::optional<Placing> standing = standingAt(wavName))
                return *standing;
            // Its file taken away while it was written: that item's error, no copy as it is.
            if (rendered.failure().kind == ErrorKind::writeFailed) {
                itemError(rendered.failure());
                return Placing::done;
            }
            if (existsAt(folder.fd, ownName) && !isTakenByOtherAt(folder.fd, QFile::encodeName(ownName), item)) {
                ++s.skipped;
                return Placing::done;
            }
            return copy(ownName, true);
        };

        Placing placed = placeItem();
        for (; placed == Placing::nameTaken; placed = placeItem()) {
            name = item.baseName + QLatin1Char(' ') + QString::number(next++);
            takeFreeName();
        }
        if (placed == Placing::cancelled) {
            s.cancelled = true;
            break;
        }
    }
    // The folders this run made and left empty go again, never one that was there before.
    for (const MadeFolder &made : songFoldersMade)
        if (takeBackIfEmpty(songs.fd(), made))
            foldersUsed.remove(made.key);
    if (songsMade)
        takeBackIfEmpty(place.fd(), *songsMade);
    s.folders = int(foldersUsed.size());
    return s;
}

void Exporter::selfTest(const QList<ExportItem> &items, bool sortExamplesHold)
{
    const ScratchFolder scratch(QStringLiteral("VellorySelfTest-"));
    const QString &test = scratch.path();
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
}

} // namespace vellory
