#pragma once
// Session 25's sort button check: All's sort button and Songs' order button each clicked,
// their app menu's rows, tick and place under the button judged, a row picked and the order
// read back; both orders put back after the report. Main thread.
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vellory {

class AppModel;
class BrandMenuController;

// The rows each menu must show, in order.
const QStringList &sortButtonAllTitles();
const QStringList &songOrderTitles();

// The card sits under the button: its top within 4 points of 6 points below the button's
// bottom, its left edge within 6 points of the button's (both in screen points, y down).
bool menuSitsUnder(const QRectF &card, const QRectF &button);
// The same for an open menu and a frame mark of the window; false when either is missing.
bool menuSitsUnderMark(const BrandMenuController *menu, const QString &markID, const QWidget *window);

// Clicks the mark's centre with posted input (down, 25 ms, up, 140 ms); false without it.
QCoro::Task<bool> clickMarkCentre(QString markID, QWidget *window);
// Closes any open app menu, clicks the mark and gives the menu that opened within 1 s.
QCoro::Task<QPointer<BrandMenuController>> openMenuAtMark(QString markID, QWidget *window);

QCoro::Task<bool> session25SortButtonTest(AppModel &app);

} // namespace vellory
