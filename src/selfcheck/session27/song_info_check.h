#pragma once
// The song info check: on the page of the song with the most memos, the info button sits
// directly left of the song settings gear at the same size; a click opens the song's Info
// with facts that match its memos, a second click closes it. It changes no stored data and
// leaves the song page open with the side panel closed. Main thread.
#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QString>
#include <QUuid>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

namespace vellory {

class AppModel;
struct SongFacts;

// Of the songs in their stored order (each with its memo count), the one with the most
// memos, the earlier on a tie; none when no song has a memo.
std::optional<QUuid> songInfoSongChoice(const QList<std::pair<QUuid, qsizetype>> &memoCounts);

struct SongInfoNote
{
    QString text;
    bool holds = false;
};
// The info button against the gear (mark frames; empty when a mark is missing): same width
// and height and vertical middle within half a point, 4 to 12 points apart, the info button
// not empty.
SongInfoNote songInfoPositionNote(const QRectF &info, const QRectF &gear);
// The facts the Info should show: it opened with its facts, they count every memo, have a
// length and at least one place.
SongInfoNote songInfoFactsNote(const SongFacts &facts, qsizetype memoCount, bool opened, bool factsShown,
                               const QDateTime &now = QDateTime::currentDateTime());

// The check: reports "Song info test" and gives whether every note held. No main window:
// false, with no note.
QCoro::Task<bool> songInfoCheck(AppModel &app);

} // namespace vellory
