#include "library/memo_library.h"

#include "library/arrival_trace.h"
#include "library/canonical_text.h"

#include "library/memo_library_internal.h"
#include "library/recordings_database.h"
#include "library/recordings_folder.h"
#include "library/settle_age.h"
#include "platform/audio/audio_file.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "store/state_file.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTextBoundaryFinder>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace vellory::MemoLibrary {

namespace {

constexpr char kLengthsFile[] = "lengths.json";
constexpr char kPreviewKey[] = "previewRecentlyDeleted";
constexpr int kMeasuringWidth = 8;

struct LengthsCache
{
    std::mutex lock;
    QHash<QString, double> lengths;
    bool fileRead = false; // set before the file is read, never cleared
};

LengthsCache &cache()
{
    static LengthsCache c;
    return c;
}

QString fileNameOf(const QString &path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

// The folder's database rows, for the audio files the scan found.
DatabaseRecords recordsOf(const QString &folder, const FolderScan &scan)
{
    QStringList fileNames;
    fileNames.reserve(qsizetype(scan.audioFiles.size()));
    for (const FolderScan::AudioFile &file : scan.audioFiles)
        fileNames.append(fileNameOf(file.url));
    return readDatabaseRecords(folder, scan.databaseNames, fileNames);
}

double secondsBetween(const QDateTime &earlier, const QDateTime &later)
{
    return double(later.toMSecsSinceEpoch() - earlier.toMSecsSinceEpoch()) / 1000.0;
}

qint64 previewCount() { return Defaults::shared().integerValue(QLatin1String(kPreviewKey)); }

// A list that gave no row, over a sort that knows memos by the list's own ids (ids that are no
// recording's file name, nor shaped as one whose file went, imported memos aside) while
// recordings the sort doesn't know by name stand in the folder: those are most likely the same
// memos, whose ids only the list can give.
bool sortLostItsListIDs(const QSet<QString> &knownIds, const FolderScan &scan)
{
    QSet<QString> names;
    bool unknownRecording = false;
    for (const FolderScan::AudioFile &file : scan.audioFiles) {
        const QString name = canonicalText(fileNameOf(file.url));
        names.insert(name);
        unknownRecording = unknownRecording || !knownIds.contains(name);
    }
    return unknownRecording && std::any_of(knownIds.cbegin(), knownIds.cend(), [&](const QString &id) {
               return !names.contains(id) && !id.startsWith(QLatin1String("import:"))
                      && !knownAudioExtensions().contains(pathExtension(id).toLower());
           });
}

// A length in seconds a memo may carry.
bool isUsableLength(double seconds) { return isTrustedLength(seconds); }

} // namespace

QString lengthKey(const FolderScan::AudioFile &file)
{
    // The shortest plain decimal that reads back as the same double; whole seconds get ".0".
    char text[64];
    const double seconds = toReferenceSeconds(file.modified);
    const auto end = std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed).ptr;
    QString modified = QString::fromLatin1(text, end - text);
    if (!modified.contains(QLatin1Char('.')))
        modified += QStringLiteral(".0");
    return file.url + QLatin1Char('|') + QString::number(file.size) + QLatin1Char('|') + modified;
}

namespace {

// With the cache lock held: fills `found` (path -> seconds) from the cache, lists the rest
// in `missing`. The first call of the process reads "lengths.json" first.
void lookUpLengths(const std::vector<FolderScan::AudioFile> &files, QHash<QString, double> &found,
                   std::vector<FolderScan::AudioFile> &missing)
{
    LengthsCache &c = cache();
    if (!c.fileRead) {
        c.fileRead = true;
        if (const auto stored = loadStateFile<QHash<QString, double>>(QLatin1String(kLengthsFile))) {
            // The file is ours but can be edited or damaged: a stored length must pass the
            // same check as a measured one, else the file is measured again.
            for (auto it = stored->cbegin(); it != stored->cend(); ++it)
                if (isUsableLength(*it))
                    c.lengths.insert(it.key(), *it);
        }
    }
    for (const FolderScan::AudioFile &file : files) {
        const auto it = c.lengths.constFind(lengthKey(file));
        if (it != c.lengths.constEnd())
            found.insert(file.url, *it);
        else
            missing.push_back(file);
    }
}

// The length of one audio file in seconds, when it is one a recording can have.
std::optional<double> fileLength(const QString &path)
{
    // Only regular files are opened: a pipe named like a recording would never answer.
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    const Result<audio::AudioInfo> info = audio::probe(path);
    if (!info)
        return std::nullopt;
    const double seconds = info->duration;
    if (!isUsableLength(seconds))
        return std::nullopt;
    return seconds;
}

// Measures the files, at most 8 at a time, inside the folder's access scope: path -> seconds
// for each file that has a length.
QHash<QString, double> measureLengths(const std::vector<FolderScan::AudioFile> &files, const QString &folder)
{
    FolderAccessScope scope(folder);
    std::vector<std::optional<double>> lengths(files.size());
    if (!files.empty()) {
        std::vector<size_t> indices(files.size());
        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = i;
        QThreadPool pool;
        pool.setMaxThreadCount(kMeasuringWidth);
        QtConcurrent::blockingMap(&pool, indices, [&](size_t i) {
            recordFirstRead(fileNameOf(files[i].url), QDateTime::currentDateTime());
            lengths[i] = fileLength(files[i].url);
        });
    }
    QHash<QString, double> measured;
    for (size_t i = 0; i < files.size(); ++i)
        if (lengths[i])
            measured.insert(files[i].url, *lengths[i]);
    return measured;
}

} // namespace

QString boundedTitle(const QString &title)
{
    constexpr qsizetype kMostUnits = 4 * kLongestTitle;
    if (title.size() <= kLongestTitle)
        return title;
    // Only the characters kept are walked, however long the title.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, title);
    qsizetype end = 0, count = 0;
    while (count < kLongestTitle) {
        const qsizetype next = characters.toNextBoundary();
        if (next < 0 || next > kMostUnits)
            break;
        end = next;
        ++count;
    }
    if (end == title.size())
        return title;
    if (end == 0) {
        // One character longer than the whole allowance: cut between its code points.
        end = kMostUnits;
        if (title[end - 1].isHighSurrogate())
            --end;
    }
    return title.left(end);
}

Result<LoadResult> load(const QString &folder, const std::optional<QSet<QString>> &known)
{
    Result<FolderScan> scanned = scanRecordingsFolder(folder);
    if (!scanned)
        return Result<LoadResult>::fail(scanned.error());
    const FolderScan &scan = *scanned;
    const DatabaseRecords records = recordsOf(folder, scan);

    QSet<QString> knownIds;
    if (known)
        for (const QString &id : *known)
            knownIds.insert(canonicalText(id));

    LoadResult result;
    // With no row from the list, the ids of the sort's memos can't be told: the list is unread.
    result.listUnreadBecause = records.unreadBecause;
    if (!result.listUnreadBecause && known && records.noRowBecause && !records.listedNone && records.byFileName.isEmpty()
        && sortLostItsListIDs(knownIds, scan))
        result.listUnreadBecause = records.noRowBecause;
    // Unknown to the list only because it couldn't be read, or gave no row and its last good
    // read stands in: the recording waits for a read that gives its own id.
    const bool unknownWaits = result.listUnreadBecause || (records.noRowBecause && !records.byFileName.isEmpty());

    // Files that may still be being written wait for a later look.
    std::vector<FolderScan::AudioFile> goOn;
    std::vector<bool> isNew;
    const QDateTime now = Clock::shared().now();
    for (const FolderScan::AudioFile &file : scan.audioFiles) {
        if (unknownWaits && !records.find(fileNameOf(file.url)) && !knownIds.contains(canonicalText(fileNameOf(file.url))))
            continue;
        if (!known) {
            goOn.push_back(file);
            isNew.push_back(false);
            continue;
        }
        const QString name = fileNameOf(file.url);
        const DatabaseRecord *row = records.find(name);
        if (knownIds.contains(canonicalText(name)) || (row && row->uniqueID && knownIds.contains(canonicalText(*row->uniqueID)))) {
            goOn.push_back(file);
            isNew.push_back(false);
            continue;
        }
        const double age = secondsBetween(file.modified, now);
        if (stillBeingWritten(age, !records.byFileName.isEmpty() && !row)) {
            result.unsettled << name;
            continue;
        }
        goOn.push_back(file);
        isNew.push_back(true);
    }

    QHash<QString, double> lengths;
    std::vector<FolderScan::AudioFile> missing;
    {
        std::lock_guard lock(cache().lock);
        lookUpLengths(goOn, lengths, missing);
    }
    const QHash<QString, double> measured = measureLengths(missing, folder);
    {
        std::unique_lock lock(cache().lock);
        QHash<QString, double> &cached = cache().lengths;
        for (const FolderScan::AudioFile &file : missing)
            if (const auto it = measured.constFind(file.url); it != measured.constEnd())
                cached.insert(lengthKey(file), *it);
        if (!measured.isEmpty()) {
            if (cached.size() > kLengthsCacheLimit) {
                QHash<QString, double> current;
                for (const FolderScan::AudioFile &file : goOn)
                    if (const auto it = cached.constFind(lengthKey(file)); it != cached.constEnd())
                        current.insert(it.key(), *it);
                cached = std::move(current);
            }
            const QHash<QString, double> snapshot = cached;
            lock.unlock();
            saveStateFile(snapshot, QLatin1String(kLengthsFile));
        }
    }
    lengths.insert(measured);

    // A new file that has no length yet and changed moments ago is probably still growing.
    if (known) {
        const QDateTime later = Clock::shared().now();
        std::vector<FolderScan::AudioFile> settled;
        for (size_t i = 0; i < goOn.size(); ++i) {
            if (isNew[i] && !lengths.contains(goOn[i].url) && secondsBetween(goOn[i].modified, later) < 30) {
                result.unsettled << fileNameOf(goOn[i].url);
                continue;
            }
            settled.push_back(goOn[i]);
        }
        goOn = std::move(settled);
    }

    QSet<QString> taken;
    for (const FolderScan::AudioFile &file : goOn) {
        const QString name = fileNameOf(file.url);
        const DatabaseRecord *row = records.find(name);

        QString title = deletingPathExtension(name);
        if (row && row->title && !row->title->isEmpty()) {
            title = boundedTitle(*row->title);
            ++result.titlesFromDatabase;
        }
        QString id = name;
        if (row && row->uniqueID && !row->uniqueID->isEmpty() && !taken.contains(canonicalText(*row->uniqueID)))
            id = *row->uniqueID;
        // A memo first known by its file name keeps that id.
        if (known && id != name && !knownIds.contains(canonicalText(id)) && knownIds.contains(canonicalText(name)))
            id = name;
        taken.insert(canonicalText(id));

        Memo memo;
        memo.id = id;
        memo.url = file.url;
        memo.title = title;
        memo.originalTitle = title;
        memo.date = row && row->date ? *row->date : file.fileDate;
        if (const auto it = lengths.constFind(file.url); it != lengths.constEnd())
            memo.duration = *it;
        else if (row)
            memo.duration = trustedLength(row->duration);
        memo.recentlyDeleted = row && row->recentlyDeleted;
        if (memo.recentlyDeleted)
            memo.deletedAt = row->deletedAt;
        result.memos.append(std::move(memo));
    }

    std::stable_sort(result.memos.begin(), result.memos.end(),
                     [](const Memo &a, const Memo &b) { return a.date > b.date; });

    const qint64 preview = previewCount();
    if (preview > 0) {
        const qsizetype marked = std::min<qsizetype>(preview, result.memos.size());
        for (qsizetype i = result.memos.size() - marked; i < result.memos.size(); ++i)
            result.memos[i].recentlyDeleted = true;
    }

    QSet<const DatabaseRecord *> withFile;
    for (const FolderScan::AudioFile &file : scan.audioFiles)
        if (const DatabaseRecord *row = records.find(fileNameOf(file.url)))
            withFile.insert(row);
    QList<std::pair<QDateTime, QString>> gone;
    for (auto it = records.byFileName.constBegin(); it != records.byFileName.constEnd(); ++it)
        if (!it->recentlyDeleted && !withFile.contains(&*it))
            gone.append({it->date.value_or(QDateTime()),
                         boundedTitle(it->title && !it->title->isEmpty() ? *it->title : QFileInfo(it.key()).completeBaseName())});
    std::stable_sort(gone.begin(), gone.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &[date, title] : gone)
        result.withoutRecording.append(title);

    result.databaseUsed = records.databaseName;
    result.knowsRecentlyDeleted = preview > 0 || records.knowsRecentlyDeleted;
    return result;
}

int recentlyDeletedCount(const QString &folder)
{
    const Result<FolderScan> scan = scanRecordingsFolder(folder);
    if (!scan)
        return 0;
    const DatabaseRecords records = recordsOf(folder, *scan);
    const qint64 preview = previewCount();
    if (preview >= 1)
        return int(std::min<qint64>(preview, qint64(scan->audioFiles.size())));
    return int(std::count_if(scan->audioFiles.begin(), scan->audioFiles.end(), [&](const FolderScan::AudioFile &f) {
        const DatabaseRecord *row = records.find(fileNameOf(f.url));
        return row && row->recentlyDeleted;
    }));
}

void resetLengthsCacheForTesting()
{
    std::lock_guard lock(cache().lock);
    cache().lengths.clear();
    cache().fileRead = false;
}

} // namespace vellory::MemoLibrary
