/*
 * Gathers, memo by memo, the classifier's windows and their levels for the voice and music stems,
 * and writes the lot as one JSON file. The memo list and the stem records are read once at the
 * start, so changes made during the waits are not seen. For each stem two pool jobs run one after
 * the other, as the level measure needs the windows the classifier found. The file is written
 * once, after the last memo, so a run given up midway leaves an earlier dump as it was.
 */
#include "selfcheck/session25-part1/stem_dump.h"

#include "analysis/listening/sound_labeler.h"
#include "analysis/stems/stem_file.h"
#include "analysis/stems/stem_model.h"
#include "analysis/stems/stem_places.h"
#include "analysis/takes/stem_heard.h"
#include "library/memo.h"
#include "model/app_model.h"
#include "model/pool_job.h"
#include "platform/harness_note.h"
#include "songs/songs_model.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSaveFile>

namespace vellory {
namespace {

// Fills the level's place in a row with no measured level, so each row keeps its four elements.
constexpr double kNoLevel = -120;

// An empty window list is still an answer; none comes back when both ways of reading have failed.
std::optional<QList<SoundLabeler::Window>> classifyStem(const QString &path)
{
    Result<SoundLabeler::Classification> heard = SoundLabeler::classifyFile(path);
    if (!heard)
        heard = SoundLabeler::classifyByReading(path);
    if (!heard)
        return std::nullopt;
    return heard->windows;
}

// Each part is filled on its own, so a caller may replace one reader and keep the real other one.
StemDumpReaders withRealReaders(StemDumpReaders readers)
{
    if (!readers.classify)
        readers.classify = classifyStem;
    if (!readers.levels)
        readers.levels = [](const QString &path, const QList<SoundLabeler::Window> &windows) {
            return StemHeard::windowLevels(path, windows);
        };
    return readers;
}

// The eval folder is looked for beside the sort file and is not created: without it there is no
// dump.
void writeStemDump(const QByteArray &json)
{
    const QString eval = QDir(QFileInfo(SongsModel::sortFileURL()).absolutePath()).filePath(QStringLiteral("eval"));
    if (!QFileInfo(eval).isDir())
        return;
    // QSaveFile writes to a temporary file and replaces the old one at commit; when opening fails
    // or the write is short, commit is skipped and the old dump stays.
    QSaveFile file(QDir(eval).filePath(QStringLiteral("stemdump.json")));
    if (file.open(QIODevice::WriteOnly) && file.write(json) == json.size())
        file.commit();
}

} // namespace

// A record whose failed flag is unset counts as not failed.
bool stemRecordDumped(const StemRecord &record)
{
    return record.model == currentStemModelID() && !record.failed.value_or(false);
}

// Keeps the count and order of the windows, which the rows rely on to match levels by index. A
// window at 3 s with length 0 becomes 3 s with length 1; the scores are dropped from these copies.
QList<SoundLabeler::Window> stemDumpMeasuringWindows(const QList<SoundLabeler::Window> &windows)
{
    QList<SoundLabeler::Window> out;
    out.reserve(windows.size());
    for (SoundLabeler::Window window : windows) {
        if (!(window.length > 0))
            window.length = 1;
        window.scores.clear();
        out << window;
    }
    return out;
}

QJsonArray stemDumpRows(const QList<SoundLabeler::Window> &windows, const std::optional<std::vector<double>> &levels)
{
    QJsonArray rows;
    for (qsizetype i = 0; i < windows.size(); ++i) {
        const SoundLabeler::Window &window = windows.at(i);
        QJsonObject scores;
        for (auto it = window.scores.cbegin(); it != window.scores.cend(); ++it)
            scores.insert(it.key(), it.value());
        // A missing level list, or one shorter than the windows, is allowed: with three windows
        // and two levels the third row gets -120.
        const bool measured = levels && size_t(i) < levels->size();
        rows.append(QJsonArray{window.start, window.length > 0 ? window.length : 1.0,
                               measured ? QJsonValue((*levels)[size_t(i)]) : QJsonValue(int(kNoLevel)), scores});
    }
    return rows;
}

QCoro::Task<bool> session25StemDump(AppModel &model, StemDumpReaders readers)
{
    readers = withRealReaders(std::move(readers));
    // The app may go away during a wait, so it is watched here and asked after each one; the model
    // reference is not used past the next two reads.
    QPointer<AppModel> app(&model);
    const QList<Memo> memos = model.songs().allMemos();
    const QMap<QString, StemRecord> records = model.listener().keptStems();
    QJsonArray entries;
    for (const Memo &memo : memos) {
        const auto record = records.constFind(memo.id);
        if (record == records.constEnd() || !stemRecordDumped(*record))
            continue;
        // Both stem files must exist, or the memo is left out whole.
        const QString voice = stemVoiceURL(memo.id);
        const QString music = stemMusicURL(memo.id);
        if (!QFileInfo::exists(voice) || !QFileInfo::exists(music))
            continue;
        QJsonObject entry{{QStringLiteral("id"), memo.id}, {QStringLiteral("duration"), memo.duration.value_or(0)}};
        const QList<std::pair<QString, QString>> stems{{QStringLiteral("voice"), voice}, {QStringLiteral("music"), music}};
        for (const std::pair<QString, QString> &stem : stems) {
            const QString key = stem.first;
            const QString path = stem.second;
            // The job owns copies of the reader and the path, so it depends on nothing in this
            // coroutine while it runs on another thread.
            QFuture<std::optional<QList<SoundLabeler::Window>>> classifying =
                poolJob([classify = readers.classify, path] { return classify(path); });
            const std::optional<QList<SoundLabeler::Window>> windows = co_await classifying;
            if (!app)
                co_return false;
            // A stem that could not be classified leaves its key out; the memo's entry is written
            // all the same.
            if (!windows)
                continue;
            QFuture<std::optional<std::vector<double>>> measuring =
                poolJob([levels = readers.levels, path, measured = stemDumpMeasuringWindows(*windows)] {
                    return levels(path, measured);
                });
            const std::optional<std::vector<double>> levels = co_await measuring;
            if (!app)
                co_return false;
            entry.insert(key, stemDumpRows(*windows, levels));
        }
        entries.append(entry);
    }
    writeStemDump(QJsonDocument(QJsonObject{{QStringLiteral("memos"), entries}}).toJson(QJsonDocument::Compact));
    const bool holds = !entries.isEmpty();
    harnessNote(QStringLiteral("Stem dump: %1 memos written. Holds: %2")
                    .arg(entries.size())
                    .arg(holds ? QStringLiteral("true") : QStringLiteral("false")));
    co_return holds;
}

} // namespace vellory
