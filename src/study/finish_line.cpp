/*
 * Scores how complete a song is and ranks the unfinished songs by that score. progressOf boils a
 * song's facts down to a Progress, from which the score, the missing items and the needs line are
 * worked out anew at each call. The part names and the wording come from CouldBe, so both stay the
 * same as there.
 */
#include "study/finish_line.h"

#include "analysis/goodbits/could_be.h"

#include <algorithm>

namespace vellory::FinishLine {

const QStringList &mainParts() { return CouldBe::mainParts(); }

namespace {

CouldBe::Progress asNeedsProgress(const Progress &p) { return {p.partsFound, p.hasLyrics, p.hasBestTake}; }

} // namespace

int Progress::score() const
{
    int found = 0;
    // Counting over the main parts, not over the set's size, keeps the score within 6 even if the
    // set holds other names.
    for (const QString &part : mainParts())
        found += partsFound.contains(part) ? 1 : 0;
    return found + (hasLyrics ? 1 : 0) + (hasBestTake ? 1 : 0);
}

QStringList Progress::missing() const
{
    QStringList items;
    // Pieces are picked out by the part flag or by exact text, so a change to the wording of these
    // two in CouldBe must be made here too.
    for (const CouldBe::Piece &piece : CouldBe::needsLine(asNeedsProgress(*this)))
        if (piece.part || piece.text == QLatin1String("lyrics") || piece.text == QLatin1String("a best take"))
            items.append(piece.text);
    return items;
}

QString Progress::needsText() const { return CouldBe::needsText(asNeedsProgress(*this)); }

Progress progressOf(const SongFacts &facts)
{
    Progress progress;
    const auto take = [&](const QString &part) {
        if (mainParts().contains(part))
            progress.partsFound.insert(part);
    };
    for (const QStringList &parts : facts.memoParts)
        for (const QString &part : parts)
            take(part);
    for (const QString &part : facts.snippetParts)
        take(part);
    const bool written = !facts.writtenLyrics.trimmed().isEmpty();
    if (facts.stemsAvailable) {
        progress.hasLyrics = written || facts.heardWords;
        progress.hasBestTake = facts.hasBestTakePick;
    } else {
        progress.hasLyrics = written;
        // The best take's point is granted when it is not asked for, so a verse and a chorus alone
        // score 2 + 0 + 1 = 3 and reach the bar in closestToDone.
        progress.hasBestTake = true;
    }
    return progress;
}

QList<std::pair<QUuid, Progress>> closestToDone(const QList<QUuid> &songs,
                                                const std::function<bool(const QUuid &)> &isFinished,
                                                const std::function<Progress(const QUuid &)> &progress,
                                                const std::function<QString(const QUuid &)> &name)
{
    struct Row
    {
        QUuid id;
        Progress progress;
        int score;
        QString name;
    };
    QList<Row> rows;
    for (const QUuid &id : songs) {
        if (isFinished(id))
            continue;
        const Progress p = progress(id);
        if (p.score() >= 3)
            rows.append({id, p, p.score(), name(id)});
    }
    // The sort is stable, so songs equal in both score and name keep the order in which they were
    // passed in.
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        if (a.score != b.score)
            return a.score > b.score;
        return a.name < b.name;
    });
    QList<std::pair<QUuid, Progress>> out;
    for (qsizetype i = 0; i < std::min<qsizetype>(3, rows.size()); ++i)
        out.append({rows[i].id, rows[i].progress});
    return out;
}

} // namespace vellory::FinishLine
