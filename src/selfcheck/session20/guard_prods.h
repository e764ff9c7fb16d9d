#pragma once
// What the guard check pokes the main window with: the page put back to a known state, a
// wheel shown to the page guard and an open app menu before the window gets it, pointer
// moves, a right click that opens a row's menu, the long series of prods behind whatever is
// open, the twelve surfaces it opens and the nine prods behind the right click menu.
#include <QList>
#include <QPointF>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vellory {

class AppModel;

struct GuardPlaces
{
    QPointF row, otherRow, tick, songsTab, home, importButton, cog;
};

// While on, a pointer move also moves the real pointer, where the display is the harness's.
bool &guardWarpsRealPointer();

QCoro::Task<> resetGuardPage(AppModel &model, QWidget *window);
// `lines` wheel lines at a window point: shown to the page guard (which may drop it), then
// to an open app menu (which may take it), then given to the list under the point. Gives
// whether the window got it.
bool sendScrollWheel(AppModel &model, int lines, QWidget *window, QPointF point);
void movePointer(QPointF point, QWidget *window);
// A right click at the row; gives whether an app menu is open afterwards.
QCoro::Task<bool> openRowMenu(const GuardPlaces &places, QWidget *window);
// Five moves, seven clicks, a right click, two drags, three wheels and, with keys, the nine
// shortcuts (Ctrl for the Command of the table).
QCoro::Task<> prodBehind(AppModel &model, const GuardPlaces &places, QWidget *window, bool withKeys);

struct GuardSurface
{
    QString name;
    std::function<void(AppModel &, const QStringList &onScreen)> open;
    std::function<bool(AppModel &)> isUp;
    std::function<void(AppModel &)> close;
};
// The twelve, in the order the check opens them.
QList<GuardSurface> guardSurfaces();

struct GuardProd
{
    QString name;
    std::function<QCoro::Task<>(AppModel &, const GuardPlaces &, QWidget *)> run;
};
// The nine behind the right click menu, in order.
QList<GuardProd> guardMenuProds();

// A key down and up to the active window (the given one when none), Ctrl for Command.
void pressGuardKey(quint16 code, const QString &text, bool command, QWidget *window);

} // namespace vellory
