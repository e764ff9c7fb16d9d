#pragma once
// The pick-to-finish check: the one-time card is not owed before the first build ends, is
// owed after it (not while the year in review is up) and offers the three unfinished songs
// closest to finished; picking the second opens it with its strip and makes it Home's song,
// the strip's Help me finish opens the panel, finishing moves Home on and undo brings it
// back, a pick from Home's card changes it; once shown the card is never owed again, and
// shown once more Not now closes it for good. The card's two keys, Home's pick and touched
// dates are put back. Main thread.
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vellory {

class AppModel;
namespace Session24Tests {
class Checks;
}

// The songs the card offers: the first three of the closeness order.
QList<QUuid> pickOpenSongs(const QList<QUuid> &byCloseness);

struct PickNote
{
    QString text;
    bool holds = false;
};
// "the card: \"Which one do you want to finish first?\" with the 3 closest songs ([…]) and Not now".
PickNote pickCardNote(const QStringList &names, bool showing, bool heading, bool everyRow, bool notNow);
// "the card never shows again (done …, owed …, showing …, busy …)"; busy is only reported.
PickNote pickOnceNote(bool done, bool owed, bool showing, bool busy);

// The card's name of an open song: "Loose ideas" for Loose ideas, else the song's name.
QString pickSongName(AppModel &app, const QUuid &songID);

// The check: reports "Pick test" and gives whether every note held.
QCoro::Task<bool> pickToFinishCheck(AppModel &app);
// The picking steps on the card's three songs: five notes; they end on Home.
QCoro::Task<> pickAndFinishSteps(AppModel &app, Session24Tests::Checks &checks, QList<QUuid> openSongs,
                                 QWidget *cardWindow);

} // namespace vellory
