/*
 * Loads and saves the marking mode's two answer keys through shared templates, so pairs and lyrics
 * follow the same rules and differ only in the type decoded and the list searched for marks.
 * Loading decodes both copies and compares their newest marks. Saving encodes once, then writes
 * the same bytes to the data folder and, if `labelOut` is set, to the folder it names. Nothing is
 * cached between calls: the folder and the files are read again each time.
 */
#include "devtools/eval/label_key_files.h"

#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vellory {

namespace {

std::optional<QByteArray> readKeyBytes(const QString &path)
{
    QFile file(path);
    // The isFile test turns away a folder that happens to have this name. An empty file still
    // gives bytes, just zero of them, so it goes on to the decoder.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// Gives none both for missing bytes and for bytes that don't decode, so the loader can treat the
// two alike.
template <class File>
std::optional<File> decodeKeyFile(const std::optional<QByteArray> &bytes)
{
    if (!bytes)
        return std::nullopt;
    Result<File> decoded = decodeStateJson<File>(*bytes);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

template <class File>
std::optional<File> loadLabelKeyFile(const QString &name)
{
    std::optional<File> repo;
    if (const std::optional<QString> out = labelOutFolder())
        repo = decodeKeyFile<File>(readKeyBytes(QDir(*out).filePath(name)));
    std::optional<File> data = decodeKeyFile<File>(readKeyBytes(labelDataCopy(name)));
    if (!repo)
        return data;
    if (!data)
        return repo;
    // A repo copy left behind by a failed write must not win over newer marks.
    const std::optional<QDateTime> repoMark = latestMark(*repo), dataMark = latestMark(*data);
    // A data copy without marks leaves the repo copy in place, even when that has none either.
    // With the repo copy last marked at 10:00 and the data copy at 10:05, the data copy is
    // returned.
    if (dataMark && (!repoMark || *dataMark > *repoMark))
        return data;
    return repo;
}

// Keeps the bytes of a copy that no longer decodes before it is written over.
template <class File>
void keepUnreadableCopy(const QString &path)
{
    const std::optional<QByteArray> bytes = readKeyBytes(path);
    // A missing copy and one that decodes both stop here, so ordinary saves leave no extra files.
    // This has to run before the new bytes are committed to the same path.
    if (!bytes || decodeKeyFile<File>(bytes))
        return;
    const QString stamp = EvalReport::reportStamp(Clock::shared().now());
    QSaveFile kept(path + QStringLiteral(".unreadable-") + stamp);
    if (kept.open(QIODevice::WriteOnly) && kept.write(*bytes) == bytes->size())
        kept.commit();
}

bool writeLabelKeyCopy(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    // The chain stops at the first failure. A QSaveFile destroyed without a commit drops its
    // temporary file, so the old copy at the path stays whole.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

template <class File>
KeySaveOutcome saveLabelKeyFile(const File &file, const QString &name)
{
    KeySaveOutcome outcome;
    // Encoding comes before any file is touched, so a failure here leaves both copies as they were
    // and every flag false.
    const Result<QByteArray> bytes = encodeStateJson(file);
    if (!bytes)
        return outcome;
    outcome.encoded = true;
    const QString data = labelDataCopy(name);
    // QSaveFile doesn't create folders, so "eval" must exist before the first write.
    QDir().mkpath(QFileInfo(data).path());
    keepUnreadableCopy<File>(data);
    writeLabelKeyCopy(data, *bytes, nullptr); // silent, as the repo copy is the one reported
    const std::optional<QString> out = labelOutFolder();
    if (!out)
        return outcome;
    outcome.repoTried = true;
    const QString repo = QDir(*out).filePath(name);
    if (QFileInfo(*out).isDir())
        keepUnreadableCopy<File>(repo);
    // Unlike "eval", the repo folder is not created. If it is missing, the write is skipped and
    // repoError stays empty, which is how the message below is chosen.
    outcome.repoSaved = QFileInfo(*out).isDir() && writeLabelKeyCopy(repo, *bytes, &outcome.repoError);
    if (!outcome.repoSaved) {
        if (outcome.repoError.isEmpty())
            outcome.repoError = QStringLiteral("no folder at %1").arg(*out);
        appLogger().error("Label pairs: couldn't save %{public}s to the repo: %{public}s", name, outcome.repoError);
    }
    return outcome;
}

template <class Items>
std::optional<QDateTime> latestMarkOf(const Items &items)
{
    std::optional<QDateTime> latest;
    // Scans the whole list because items can be marked in any order; unmarked ones are skipped.
    for (const auto &item : items)
        if (item.markedAt && (!latest || item.markedAt->at > *latest))
            latest = item.markedAt->at;
    return latest;
}

} // namespace

std::optional<QString> labelOutFolder()
{
    const QString path = Defaults::shared().switchValue(QStringLiteral("labelOut")).toString();
    // An empty path must count as none, since QDir would take it for the current folder.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

QString labelDataCopy(const QString &name) { return QDir(dataFolder()).filePath(QStringLiteral("eval/") + name); }

std::optional<QDateTime> latestMark(const PairsKeyFile &file) { return latestMarkOf(file.pairs); }
std::optional<QDateTime> latestMark(const LyricsKeyFile &file) { return latestMarkOf(file.memos); }

std::optional<PairsKeyFile> loadPairsKeyFile(const QString &name) { return loadLabelKeyFile<PairsKeyFile>(name); }
std::optional<LyricsKeyFile> loadLyricsKeyFile(const QString &name) { return loadLabelKeyFile<LyricsKeyFile>(name); }

KeySaveOutcome savePairsKeyFile(const PairsKeyFile &file, const QString &name) { return saveLabelKeyFile(file, name); }
KeySaveOutcome saveLyricsKeyFile(const LyricsKeyFile &file, const QString &name) { return saveLabelKeyFile(file, name); }

} // namespace vellory
