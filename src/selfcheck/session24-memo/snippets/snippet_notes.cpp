/*
 * Holds the decisions of the snippet check apart from the app: plain functions that take frames,
 * counts, lengths and marks and answer with a verdict, a point or a text. The steps gather what
 * they see on screen and on disk and pass it in here. Only SnippetPlayAllWatch keeps anything
 * between calls, being fed one look at a time and judged at the end. The two functions on marks
 * files work out what the cleanup has to restore.
 */
#include "selfcheck/session24-memo/snippets/snippet_notes.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace vellory {
namespace {

// A memo of unknown length is passed over, and one of exactly the least length is taken.
std::optional<qsizetype> firstLongEnough(const QList<SnippetPickMemo> &memos, double least)
{
    for (qsizetype i = 0; i < memos.size(); ++i)
        if (memos[i].duration && *memos[i].duration >= least)
            return i;
    return std::nullopt;
}

} // namespace

// Needs two songs with a memo of 5 s or more, as the selections reach 4.6 s, and a loose memo of 3
// s, as its snippet ends at 2.0. If one is lacking there is no pick at all.
std::optional<SnippetPick> pickSnippetSongs(const QList<SnippetPickSong> &songs,
                                            const QList<SnippetPickMemo> &looseMemos)
{
    QList<qsizetype> kept;
    for (qsizetype i = 0; i < songs.size() && kept.size() < 2; ++i)
        if (firstLongEnough(songs[i].memos, 5.0))
            kept << i;
    const std::optional<qsizetype> loose = firstLongEnough(looseMemos, 3.0);
    if (kept.size() < 2 || !loose)
        return std::nullopt;
    SnippetPick pick;
    pick.firstSong = kept[0];
    pick.secondSong = kept[1];
    pick.memo = *firstLongEnough(songs[kept[0]].memos, 5.0);
    pick.looseMemo = *loose;
    return pick;
}

bool snippetNameHolds(const QString &name, const QString &memoTitle, bool renamingIt, bool onSnippetsTab)
{
    // The stretch starts at 1 s, hence 0:01, and the whole is cut to 60 characters. A title of 55
    // just fits; at 56 the time loses its last digit and the second test fails.
    const QString wanted = (memoTitle + QStringLiteral(" 0:01")).left(60);
    return name == wanted && name.endsWith(QStringLiteral("0:01")) && renamingIt && onSnippetsTab;
}

// For a waveform from 100 to 200 at scale 1, the band must start below 118 and may end at 200
// exactly.
bool snippetBandUnderWaveform(const QRectF &band, const QRectF &waveform, double scale)
{
    return band.top() > waveform.top() + 18 * scale && band.bottom() <= waveform.bottom();
}

QString snippetSpanText(const std::optional<QRectF> &rect)
{
    if (!rect)
        return QStringLiteral("missing");
    return QString::number(qint64(std::trunc(rect->top()))) + QStringLiteral(" to ") +
           QString::number(qint64(std::trunc(rect->bottom())));
}

bool snippetShelfHolds(const SnippetShelfSeen &seen)
{
    if (!seen.shelf || seen.count != seen.before + 2 || seen.cardsSeen != 2 || !seen.playAll || !seen.exportButton)
        return false;
    // Without a frame for the list rows there is nothing to compare with, and the position is not
    // held against the shelf.
    return !seen.listRows || seen.shelf->top() > seen.listRows->top();
}

// A point 5 to the right of the rightmost card, level with the first card's middle.
QPointF snippetBesidePoint(const QList<QRectF> &cards, const QRectF &firstCard)
{
    double right = firstCard.right();
    if (!cards.isEmpty()) {
        right = cards.first().right();
        for (const QRectF &card : cards)
            right = std::max(right, card.right());
    }
    return {right + 5, firstCard.center().y()};
}

QPointF snippetAbovePoint(const std::optional<QRectF> &listRows, const QRectF &firstCard, const QRectF &pageArea)
{
    const double x = listRows ? listRows->center().x() : firstCard.center().x();
    const double top = listRows ? listRows->top() : firstCard.top() - 200;
    // Keeps the point 30 below the tops of list and page, but at least 60 above the card, which
    // wins. Card top 500, list 300 and page 320 give 350.
    const double y = std::min(firstCard.top() - 60, std::max(top + 30, pageArea.top() + 30));
    return {x, y};
}

QPointF snippetCandidatePoint(const QRectF &card, int i)
{
    const double across = double((7 * i) % 11) / 10.0;
    const double down = double((3 * i) % 7) / 6.0;
    return {card.left() + 2 + (card.width() - 4) * across, card.top() + 2 + (card.height() - 4) * down};
}

bool snippetDragInHolds(bool cardForSong, bool cardAccepted, bool besideForSong, bool aboveForSong, int tried,
                        int forSong)
{
    return cardForSong && cardAccepted && besideForSong && aboveForSong && tried >= kSnippetLeastTried &&
           forSong == tried;
}

// Moves the last to the front: A, B, C becomes C, A, B.
QList<QUuid> snippetWantedOrder(const QList<QUuid> &before)
{
    if (before.isEmpty())
        return before;
    QList<QUuid> wanted{before.last()};
    wanted += before.mid(0, before.size() - 1);
    return wanted;
}

// Returns false once playback is over. Repeated looks at one snippet are stored once, so A, A, B
// is heard as A, B.
bool SnippetPlayAllWatch::sample(const std::optional<QUuid> &playingSnippet, bool playerPlaying, bool demoPlaying,
                                 qsizetype shelfCount)
{
    if (playingSnippet && (heard.isEmpty() || heard.last() != *playingSnippet))
        heard << *playingSnippet;
    if (playerPlaying) {
        ++looks;
        return true;
    }
    // After the last snippet has been heard a silent player is expected, so it is not counted as a
    // stop.
    if (heard.size() == shelfCount) {
        if (!demoPlaying)
            return false;
        ++looks;
        return true;
    }
    ++looks;
    if (!demoPlaying)
        ++stopped;
    return true;
}

bool SnippetPlayAllWatch::holds(const QList<QUuid> &shelf, double elapsed, double total) const
{
    return stopped < 3 && heard == shelf && elapsed < total + 1.2;
}

std::optional<double> snippetWavLength(qint64 bytes, int rate, int channels, int bits)
{
    if (rate < 1 || channels < 1 || bits < 1)
        return std::nullopt;
    // 48000 Hz, 2 channels and 24 bits make 288000 bytes a second, so 576044 bytes less the 44 of
    // header are 2 s. Tiny values can round down to 0, which the next test keeps out of the
    // division.
    const qint64 perSecond = qint64(rate) * channels * bits / 8;
    if (perSecond < 1)
        return std::nullopt;
    return double(bytes - 44) / double(perSecond);
}

bool snippetExportHolds(qsizetype wavs, qsizetype shelfCount, bool joined, const QList<double> &otherLengths,
                        double joinedLength, double total)
{
    double sum = 0;
    for (const double length : otherLengths)
        sum += length;
    // One file for each snippet plus the joined one; both sums may be off by 0.1 s.
    return wavs == shelfCount + 1 && joined && otherLengths.size() == shelfCount && std::abs(sum - total) <= 0.1 &&
           std::abs(joinedLength - total) <= 0.1;
}

bool snippetTrimHolds(const QList<Snippet> &trimmed, const QUuid &firstSnippet, double length)
{
    bool firstThere = false;
    for (const Snippet &snippet : trimmed) {
        if (snippet.end > length || snippet.start >= length)
            return false;
        if (snippet.id == firstSnippet && snippet.end == length)
            firstThere = true;
    }
    // The first snippet must end exactly at the new length, so losing it fails as well.
    return firstThere;
}

MarksFile snippetCheckPutBack(const MarksFile &now, const MarksFile &kept, const QSet<QUuid> &touched,
                              const QStringList &songKeys)
{
    QHash<QUuid, Snippet> before;
    for (const Snippet &snippet : kept.snippets)
        if (touched.contains(snippet.id))
            before.insert(snippet.id, snippet);
    MarksFile out = now;
    out.snippets.clear();
    for (const Snippet &snippet : now.snippets) {
        // A touched snippet takes its old form in its present place; one the check made has no old
        // form and is dropped.
        if (!touched.contains(snippet.id))
            out.snippets << snippet;
        else if (before.contains(snippet.id))
            out.snippets << before.take(snippet.id);
    }
    // Taking entries out above leaves only snippets that have since been deleted, and these go
    // back at the end.
    for (const Snippet &snippet : kept.snippets)
        if (before.contains(snippet.id))
            out.snippets << snippet;
    // Touched ids that were not there at the start are taken out of every song's order, or the
    // orders would name snippets that no longer exist.
    QSet<QUuid> made = touched;
    for (const Snippet &snippet : kept.snippets)
        made.remove(snippet.id);
    for (auto it = out.order.begin(); it != out.order.end(); ++it)
        it->removeIf([&made](const QUuid &id) { return made.contains(id); });
    for (const QString &key : songKeys) {
        // A song with no order of its own before loses the entry altogether and does not keep an
        // empty one.
        if (kept.order.contains(key))
            out.order.insert(key, kept.order.value(key));
        else
            out.order.remove(key);
    }
    return out;
}

// Limited to the given memos, so a new snippet on another memo is not taken for one of the
// check's.
QSet<QUuid> snippetsMadeSince(const MarksFile &now, const MarksFile &kept, const QSet<QString> &memoIDs)
{
    QSet<QUuid> known;
    for (const Snippet &snippet : kept.snippets)
        known.insert(snippet.id);
    QSet<QUuid> made;
    for (const Snippet &snippet : now.snippets)
        if (memoIDs.contains(snippet.memoID) && !known.contains(snippet.id))
            made.insert(snippet.id);
    return made;
}

QString snippetTwoPlaces(double value) { return QString::asprintf("%.2f", value); }

} // namespace vellory
