#pragma once
// The response test: in the self-check build with devResponseTest, waits until the app is
// inside with its library, lets the listen run a while, then drives the window with the
// actions its buttons and keys call and times each until the change shows. Every answer
// must come within 50 ms while the heavy listen runs.
#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QString>
#include <QUuid>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vellory {

class AppModel;
class BrandMenuController;
enum class NamingScheme;

// One step towards the pages for a self check: off the greeting the way its way forward
// goes, and off a first-build screen shown for more than 20 s.
QCoro::Task<> goInsideForTests(AppModel &model);

// Right-clicks memo row `row` (modulo the rows fully in view) of the window's memo list the
// way a user does, in at most three attempts, and gives the app menu that opened, or none
// (with a harness note for each failed attempt). Only lists on the page in view count: a
// hidden page's list has no row a user can reach.
QCoro::Task<BrandMenuController *> openMemoRowMenu(int row, QWidget *window);

// The rule of that opener over rectangles in window coordinates: of the catchers (in tree
// order) those more than 20 points tall and wholly inside the list's visible rectangle, top
// first; and the click point a third of the way into a row, never more than 160 points in.
QList<int> memoRowsInView(const QList<QRectF> &catchers, const QRectF &visible);
// The right-click catchers of memo rows under `list` (widgets with the "memoRowCatcher"
// property), in tree order: a widget before the widgets inside it, siblings in order.
QList<QWidget *> catchersIn(QWidget *list);
QPointF memoRowClickPoint(const QRectF &row);

bool tidySheetShows(NamingScheme scheme);
void setNamingSchemeForTests(NamingScheme scheme, AppModel &model);
bool songPageShows(const QUuid &songID, AppModel &model);

QCoro::Task<bool> runResponseSteps(AppModel &model);
QCoro::Task<> runResponseTest(AppModel &model, QDateTime started);

// The launch starter: the stall watch, then the response test, each on its own switch.
void startResponseTests(AppModel *model);

} // namespace vellory
