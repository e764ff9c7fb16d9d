#pragma once
// The snippet check's pure pieces: which songs and memos it works on, where it points on the
// song's shelf, the verdicts of its claims on what it read, the Play all watch and the
// length of a written WAV. No model, no window.
#include "study/marks_file.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace vellory {

// One memo as the pick sees it: its id and its length, when known.
struct SnippetPickMemo
{
    QString id;
    std::optional<double> duration;
};
struct SnippetPickSong
{
    QUuid id;
    QList<SnippetPickMemo> memos; // oldest first
};
struct SnippetPick
{
    qsizetype firstSong = 0;
    qsizetype secondSong = 0;
    qsizetype memo = 0;      // in the first song's memos
    qsizetype looseMemo = 0; // in the loose memos
};
// The first two songs with a memo of 5 s or more, the first song's first such memo and the
// first loose memo of 3 s or more; none when any of them is missing. A memo of no known
// length never counts.
std::optional<SnippetPick> pickSnippetSongs(const QList<SnippetPickSong> &songs,
                                            const QList<SnippetPickMemo> &looseMemos);
inline const QString kSnippetNeedsLine =
    QStringLiteral("Snippet test: needs two songs with a memo of 5 seconds and a loose memo. Holds: false");

// The new snippet's name: the first 60 characters of the title, a blank and "0:01"; it must
// end with "0:01", be the one being renamed, on the Snippets tab.
bool snippetNameHolds(const QString &name, const QString &memoTitle, bool renamingIt, bool onSnippetsTab);
// The band lies more than 18 × scale below the waveform's top and not below its bottom.
bool snippetBandUnderWaveform(const QRectF &band, const QRectF &waveform, double scale);
// "missing", or the rectangle's top and bottom cut toward zero: "120 to 140".
QString snippetSpanText(const std::optional<QRectF> &rect);

// The shelf claim: a shelf, two more snippets than before, two cards seen, Play all and
// Export snippets, and the shelf below the first memo row (strictly) when there are rows.
struct SnippetShelfSeen
{
    std::optional<QRectF> shelf;
    qsizetype count = 0;
    qsizetype before = 0;
    int cardsSeen = 0;
    bool playAll = false;
    bool exportButton = false;
    std::optional<QRectF> listRows;
};
bool snippetShelfHolds(const SnippetShelfSeen &seen);

// Where the drag-in hovers, in content points: 5 right of the right-most card at the height
// of the first card's centre; over the memos above (at least 60 above the first card); the
// i-th of the candidates over the cards, 2 points in from their edges.
QPointF snippetBesidePoint(const QList<QRectF> &cards, const QRectF &firstCard);
QPointF snippetAbovePoint(const std::optional<QRectF> &listRows, const QRectF &firstCard, const QRectF &pageArea);
QPointF snippetCandidatePoint(const QRectF &card, int i);
inline constexpr int kSnippetCandidates = 50;
inline constexpr int kSnippetLeastTried = 40;
// Over the card: for the song and accepted; beside and above: for the song; at least 40
// tried and all of them for the song.
bool snippetDragInHolds(bool cardForSong, bool cardAccepted, bool besideForSong, bool aboveForSong, int tried,
                        int forSong);

// The order a drop of the last card on the first should give: the last id, then the rest.
QList<QUuid> snippetWantedOrder(const QList<QUuid> &before);

// The Play all watch, one sample at a time.
struct SnippetPlayAllWatch
{
    QList<QUuid> heard;
    int looks = 0;
    int stopped = 0;
    // One sample: gives whether sampling goes on (the time limit is the caller's).
    bool sample(const std::optional<QUuid> &playingSnippet, bool playerPlaying, bool demoPlaying,
                qsizetype shelfCount);
    // Fewer than 3 stopped looks, heard in shelf order, in less than total + 1.2 s.
    bool holds(const QList<QUuid> &shelf, double elapsed, double total) const;
};

// The playing length of a WAV of `bytes` with a 44-byte header; none for a rate, channel
// count or sample size below 1.
std::optional<double> snippetWavLength(qint64 bytes, int rate, int channels, int bits);
// The export: one file more than snippets, the joined one there, one length a snippet,
// their sum and the joined one within 0.1 s of the total.
bool snippetExportHolds(qsizetype wavs, qsizetype shelfCount, bool joined, const QList<double> &otherLengths,
                        double joinedLength, double total);
// Trimmed to 2.5 s: every snippet ends by 2.5 s and starts before it, and the first
// snippet is there ending at exactly 2.5 s.
bool snippetTrimHolds(const QList<Snippet> &trimmed, const QUuid &firstSnippet, double length);

// The marks as they are now with only the check's own changes taken back: the snippets in
// `touched` it made go (from every order too), those that were there before are as they were
// (back when it took them away), and the orders under `songKeys` are as they were. Whatever
// else arrived meanwhile stays.
MarksFile snippetCheckPutBack(const MarksFile &now, const MarksFile &kept, const QSet<QUuid> &touched,
                              const QStringList &songKeys);
// The snippets of `memoIDs` in `now` that `kept` did not have: the ones made during the run.
QSet<QUuid> snippetsMadeSince(const MarksFile &now, const MarksFile &kept, const QSet<QString> &memoIDs);

// "%.2f".
QString snippetTwoPlaces(double value);

} // namespace vellory
