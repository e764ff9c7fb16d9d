#pragma once
// The Home check: which song the big card offers (closest, then touched lately, then
// picked), the closest-songs row under it, its menu and line, the "New since last time"
// column with three memos made new, where that column sits at 1400 and 1000 points wide,
// and "Open song". The pick-up state, the check's own new-memo marks and the window's frame
// are put back. Main thread.
#include "library/memo.h"
#include "model/arrivals/new_memos.h"
#include "selfcheck/session27/help_finish_check.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vellory {

class AppModel;

// Note of the big card's song: A with nothing picked or touched, B after the third open song
// was touched, C after the fourth was picked.
LaterNote bigCardSongNote(const std::optional<QUuid> &a, const std::optional<QUuid> &b, const std::optional<QUuid> &c,
                          const QList<QUuid> &openSongs, const QString &nameOfA);

// The row under the big card: the closest songs, the frames of their cards that are marked,
// the big card's frame, whether "home:seeall" is marked, and the frame of the card mark of
// the big card's song. The big card itself publishes that id, so only a frame outside the big
// card is a card of its own.
struct HomeCardsRow
{
    QList<QUuid> closest;
    QList<QRectF> cardFrames;
    QRectF big;
    bool seeAllShown = false;
    std::optional<QRectF> bigSongCard;
    QString seeAllTitle;
};
LaterNote homeCardsRowNote(const HomeCardsRow &row, const QList<QUuid> &openSongs);
// The big card's menu against the closest songs' names.
LaterNote homeMenuNote(const QStringList &titles, const QStringList &expectedNames, bool menuShown);
// The big card's line and its three buttons.
LaterNote homeLineNote(const QString &line, bool hearShown, bool helpShown, bool openShown);

// The new memos column: its frame before and after three memos were made new, whether their
// rows showed, the loose memos offered a song and those of them with an Add button.
struct NewMemosColumn
{
    QRectF before;
    QRectF after;
    bool rowsShown = false;
    int offered = 0;
    int adds = 0;
};
LaterNote newMemosColumnNote(const NewMemosColumn &column);

// One reading of the page at one window width.
struct HomeLayoutReading
{
    bool beside = false;
    bool under = false;
    bool room = false;
};
// From the marks "home:new", "home:closest" and "home:pickup" (zero when missing), the
// window's width and the interface scale.
HomeLayoutReading homeLayoutReading(const QRectF &column, const QRectF &closest, const QRectF &big, double windowWidth,
                                    double scale);
LaterNote homeLayoutNote(const HomeLayoutReading &at1400, const HomeLayoutReading &at1000, int width);

// "Open song": the song page and selection read now, the button's frame now (none when it is
// not marked), the wait's answer, D and whether D was touched.
struct HomeOpenSong
{
    bool showing = false;
    bool selectedIsD = false;
    std::optional<QRectF> button;
    bool opened = false;
    std::optional<QUuid> d;
    bool touched = false;
};
LaterNote homeOpenSongNote(const HomeOpenSong &open);

// The new-memo marks to store back: the file as it is now with the marks of the check's own
// memos as they were at the start, so a memo that arrived meanwhile keeps its mark.
NewMemosFile newMemosPutBack(const NewMemosFile &saved, const NewMemosFile &now, const QSet<QString> &checkIDs);

// The check: reports "Home 27 test" and gives whether every note held. No main window:
// false, with no note.
QCoro::Task<bool> home27Check(AppModel &app);

} // namespace vellory
