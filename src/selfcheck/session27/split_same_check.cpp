#include "selfcheck/session27/split_same_check.h"

#include "analysis/stems/stem_file.h"
#include "analysis/stems/stem_places.h"
#include "library/memo.h"
#include "model/app_model.h"
#include "platform/defaults.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/texts.h"
#include "selfcheck/session27/audio_compare.h"
#include "selfcheck/session27/split_probe.h"
#include "songs/songs_model.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

namespace vellory {
namespace {

QString oldStemFile(const QString &folder, const QString &memoID, const QString &file)
{
    return QDir(QDir(folder).filePath(stemFolderName(memoID))).filePath(file);
}

void removeStemFolderOf(const QString &id) { QDir(stemFolder(id)).removeRecursively(); }

} // namespace

QList<Memo> splitSameCandidates(const QList<Memo> &memos, const QString &oldFolder)
{
    QList<Memo> out;
    for (const Memo &memo : memos)
        if (QFileInfo::exists(oldStemFile(oldFolder, memo.id, QStringLiteral("voice.m4a"))))
            out << memo;
    sortMemosByID(out);
    return out;
}

QString splitSameID(int k, bool second)
{
    return QStringLiteral("s27-same-") + QString::number(k) + (second ? QStringLiteral("-b") : QStringLiteral("-a"));
}

QString splitSameLine(const QString &title, const QString &file, double oldRms, double oldPeak, double newRms,
                      double newPeak)
{
    return title + QLatin1Char(' ') + file +
           QString::asprintf(": from the old one %.5f (biggest %.3f), between two new ones %.5f (biggest %.3f)", oldRms,
                             oldPeak, newRms, newPeak);
}

QString splitSameLastNote(const SplitSameSums &sums)
{
    const double files = sums.files == 0 ? 1 : sums.files;
    return QString::asprintf("split again, the voice and the music are as far from what the build before made (%.5f on "
                             "average) as two splits by this build are from each other (%.5f): the same lengths ",
                             sums.oldSum / files, sums.newSum / files) +
           (sums.sameLengths ? QStringLiteral("true") : QStringLiteral("false")) +
           QStringLiteral(", and no further apart than the model's own run to run difference, doubled");
}

bool splitSameHolds(const SplitSameSums &sums)
{
    return sums.sameLengths && sums.files >= 8 && sums.oldSum <= 2 * sums.newSum + 0.00001 * sums.files;
}

QCoro::Task<bool> splitSameCheck(AppModel &app)
{
    Session24Tests::Checks checks;
    const QString oldFolder = app.defaults().stringValue(QStringLiteral("devSplitBefore"));
    if (oldFolder.isEmpty())
        co_return false;
    const QString secondFolder = app.defaults().stringValue(QStringLiteral("devSplitBefore2"));
    const QList<Memo> candidates = splitSameCandidates(app.songs().allMemos(), oldFolder);
    const QList<Memo> chosen = candidates.mid(0, 6);
    checks.note(QString::number(chosen.size()) + QStringLiteral(" recordings have stems from before to compare with"),
                candidates.size() >= 4);

    const ProbeSplit split = poolSplit();
    const QStringList stemFiles{QStringLiteral("voice.m4a"), QStringLiteral("music.m4a")};
    QStringList lines;
    SplitSameSums sums;
    for (int k = 0; k < chosen.size(); ++k) {
        const Memo memo = chosen[k];
        const QString idA = splitSameID(k, false);
        const QString idB = splitSameID(k, true);
        removeStemFolderOf(idA);
        removeStemFolderOf(idB);
        const std::optional<Failure> failedA = co_await split(memo.url, idA, std::make_shared<CancelToken>());
        if (failedA) {
            lines << memo.title + QStringLiteral(": the split failed");
            continue;
        }
        const std::optional<Failure> failedB = co_await split(memo.url, idB, std::make_shared<CancelToken>());
        if (failedB) {
            lines << memo.title + QStringLiteral(": the split failed");
            continue;
        }
        for (const QString &file : stemFiles) {
            const QString newA = stemFileURL(idA, file);
            const std::optional<AudioDifference> between = co_await compareAudio(newA, stemFileURL(idB, file));
            if (!between) {
                sums.sameLengths = false;
                continue;
            }
            std::optional<AudioDifference> fromOld = co_await compareAudio(oldStemFile(oldFolder, memo.id, file), newA);
            if (!fromOld) {
                sums.sameLengths = false;
                continue;
            }
            if (!secondFolder.isEmpty()) {
                const std::optional<AudioDifference> fromSecond =
                    co_await compareAudio(oldStemFile(secondFolder, memo.id, file), newA);
                if (fromSecond && fromSecond->rms < fromOld->rms) {
                    fromOld = fromSecond;
                    sums.nearer += 1;
                }
            }
            lines << splitSameLine(memo.title, file, fromOld->rms, fromOld->peak, between->rms, between->peak);
            sums.oldSum += fromOld->rms;
            sums.newSum += between->rms;
            sums.files += 1;
        }
        removeStemFolderOf(idA);
        removeStemFolderOf(idB);
    }
    checks.add(QStringLiteral("root mean square differences: ") + textListLiteral(lines));
    checks.add(QString::number(sums.nearer) + QStringLiteral(" of ") + QString::number(sums.files) +
               QStringLiteral(" files were nearer the second answer"));
    checks.note(splitSameLastNote(sums), splitSameHolds(sums));
    co_return checks.report(QStringLiteral("Split same test"));
}

} // namespace vellory
