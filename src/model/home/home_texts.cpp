/*
 * Turns counts and sets of parts into Home's sentences, keeping no state. songStatusLine strings
 * together the memo count, the sentence from partsHereSentence when there is one, and the needs
 * text that the progress supplies. stillBuildingTitle works out how many memos are done and leaves
 * the cap and the wording to stillBuildingLine. newSinceSummaryHolds compares newSinceSummary with
 * sentences written out in full.
 */
#include "model/home/home_texts.h"

#include <algorithm>

namespace vellory {
namespace {
// Just 1 takes the singular, so zero reads "0 memos".
QString countedNoun(qint64 count, const QString &one, const QString &many)
{
    return QString::number(count) + QLatin1Char(' ') + (count == 1 ? one : many);
}
} // namespace

// Walks the table rather than the set, because a QSet has no fixed order. Names the table lacks
// are dropped, and a set holding nothing else gives nullopt.
std::optional<QString> partsHereSentence(const QSet<QString> &parts)
{
    QStringList kept;
    // The needs sentence's table, in its order.
    for (const QString &part : FinishLine::mainParts())
        if (parts.contains(part))
            kept.append(part.toLower());
    if (kept.isEmpty())
        return std::nullopt;
    // The parts were lower-cased on the way in, so raising the first letter of the first one is
    // enough for the sentence. The empty check above must come first, since this line needs an
    // entry.
    kept[0][0] = kept[0][0].toUpper();
    if (kept.size() == 1)
        return kept[0] + QStringLiteral(" is here.");
    // The last part leaves the list before the join: Verse, chorus, bridge, outro becomes "Verse,
    // chorus, bridge" and then " and outro".
    const QString last = kept.takeLast();
    return kept.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last + QStringLiteral(" are here.");
}

QString songStatusLine(int memoCount, const FinishLine::Progress &progress)
{
    QStringList sentences{countedNoun(memoCount, QStringLiteral("memo"), QStringLiteral("memos")) + QLatin1Char('.')};
    if (const auto parts = partsHereSentence(progress.partsFound))
        sentences.append(*parts);
    sentences.append(progress.needsText());
    return sentences.join(QLatin1Char(' '));
}

QString homeStatusLine(qint64 memos, qint64 songs, qint64 connections)
{
    QStringList parts{countedNoun(memos, QStringLiteral("memo"), QStringLiteral("memos"))};
    if (songs > 0)
        parts.append(countedNoun(songs, QStringLiteral("song"), QStringLiteral("songs")));
    if (connections > 0)
        parts.append(countedNoun(connections, QStringLiteral("connection"), QStringLiteral("connections")));
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString seeAllSongsText(qint64 count)
{
    return count == 1 ? QStringLiteral("See your song") : QStringLiteral("See all %1 songs").arg(count);
}

double homeColumnWidth(double s) { return (1100 + 28 + 380) * s; }

// Expects k between 0 and n. The order of the tests matters: n of 1 is settled before k of 1, and
// "Both" comes before the k == n case, which would otherwise say "All 2".
QString newSinceSummary(qint64 n, qint64 k)
{
    if (n <= 0)
        return QStringLiteral("Nothing new since last time.");
    if (n == 1)
        return k <= 0 ? QStringLiteral("1 new memo.") : QStringLiteral("1 new memo. It already went into its song.");
    const QString head = QString::number(n) + QStringLiteral(" new memos.");
    if (k <= 0)
        return head;
    if (k == 1)
        return head + QStringLiteral(" 1 already went into its song.");
    const QString tail = QStringLiteral(" already went into their songs.");
    if (n == 2 && k == 2)
        return head + QStringLiteral(" Both") + tail;
    if (k == n)
        return head + QStringLiteral(" All ") + QString::number(n) + tail;
    return head + QLatin1Char(' ') + QString::number(k) + tail;
}

bool newSinceSummaryHolds()
{
    const struct
    {
        qint64 n, k;
        const char *sentence;
    } samples[] = {
        {1, 1, "1 new memo. It already went into its song."},
        {3, 1, "3 new memos. 1 already went into its song."},
        {2, 2, "2 new memos. Both already went into their songs."},
        {4, 4, "4 new memos. All 4 already went into their songs."},
        {3, 2, "3 new memos. 2 already went into their songs."},
    };
    for (const auto &sample : samples)
        if (newSinceSummary(sample.n, sample.k) != QString::fromUtf8(sample.sentence))
            return false;
    return QString::number(5) + QStringLiteral(" new memos.") == QStringLiteral("5 new memos.");
}

QString stillBuildingLine(qint64 done, qint64 total)
{
    return QStringLiteral("Still building: %1 of %2").arg(std::min(done, total)).arg(total);
}

// Counts the memos with no heavy work left. With a library of 120, heavyTotal 80 and heavyDone 20,
// 60 remain and the title says "60 of 120". If the library has meanwhile grown to 125 memos, the
// total follows and it says "60 of 125".
QString stillBuildingTitle(const ListenProgress &progress, qint64 memosInLibrary)
{
    qint64 done = progress.done;
    if (progress.library > 0) {
        // The inner min keeps the remainder from going negative when heavyDone runs past
        // heavyTotal.
        const qint64 remaining = progress.heavyTotal - std::min(progress.heavyDone, progress.heavyTotal);
        done = std::clamp<qint64>(progress.library - remaining, 0, progress.library);
    }
    return stillBuildingLine(done, std::max<qint64>(progress.library, memosInLibrary));
}

} // namespace vellory
