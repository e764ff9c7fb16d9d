#pragma once
// The finish check: a song marked Finished on its own page gets a gold card on the Songs
// page that shines once, the year in review counts it, and unmarking turns it all back.
// It puts back the progress file's finished list, the song-of-the-week keys and the
// preview set, and leaves the app on Home. Main thread.
#include "study/progress_file.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QUuid>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

namespace vellory {

class AppModel;
class Defaults;

struct FinishNote
{
    QString text;
    bool holds = false;
};

// Of the unfinished songs with a card on screen (in sidebar order, each with its card's top),
// the one highest up; the earlier on a tie. None without one.
std::optional<QUuid> finishCardChoice(const QList<std::pair<QUuid, double>> &cardTops);

struct FinishShine
{
    QString songName;
    bool waitsToShine = false;
    bool goldSeen = false;
    int shone = 0;
    bool shineSeen = false;
    bool stays = false;
};
// The first note: waits to shine, gold, one shine seen, stays gold with no second shine.
FinishNote finishShineNote(const FinishShine &shine);
// The second: the year in review counts one more, its songs line saying so.
FinishNote finishWrappedNote(const QString &songsLine, qint64 now, qint64 before);
// The third: unmarked, the card is there and not gold, the count as before.
FinishNote finishUnmarkNote(bool finished, bool cardThere, bool goldThere, qint64 count, qint64 before);

// What the check changed, put back: the two keys (removed when they had no text), the
// preview set emptied, the marked song's place in the finished list as it was (saved; the
// rest of the list is left as it now stands, so a song finished meanwhile stays), and Home.
struct FinishSaved
{
    std::optional<QString> closed;
    std::optional<QString> pick;
    QList<FinishedSong> finished;
    std::optional<QUuid> marked; // the song the check marked; none before it chose one
};
void restoreAfterFinishTest(const FinishSaved &saved, Defaults &defaults, AppModel &app);

// The check; reports "Finish test". No window, or fewer than three songs: one line and false.
QCoro::Task<bool> session24FinishTest(AppModel &app);

} // namespace vellory
