#pragma once
// Reading the app's menus for the checks: the places in a window that open a menu by right
// click, the rows of a menu, rows made to record their picks instead of acting, and the
// comparison of the rows drawn lit with the row under the simulated pointer. Main thread.
#include "ui/menus/brand_menu_item.h"

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vellory {

class BrandMenuController;

// One place that opens a menu: its region, the rows it offered while searched, and where
// to right-click it (a window point, origin bottom left).
struct CatcherEntry
{
    QPointer<QWidget> view;
    BrandMenuItems items;
    QPointF point;
};

// The band of `within` that catchers count in: the window less its top 96 and bottom 110
// points (window points, origin bottom left).
QRectF catcherBand(QSizeF within);
// Where a catcher's visible part is right-clicked: 160 points or 0.3 of its width in from
// its left edge (the smaller) when wider than 60 points, else its middle; half way up.
QPointF catcherPoint(QRectF visible);
// A catcher's visible part within the band, when it is wider and taller than `minimum`.
std::optional<QRectF> countedCatcherRect(QRectF regionInWindow, QSizeF within, QSizeF minimum);
// Appends the catchers under `view` (shown, holding rows) in depth-first order, a region
// before those inside it, with their rows read at their right-click points.
void collectMenuCatchers(QWidget *view, QWidget *within, QList<CatcherEntry> &into, QSizeF minimum);

// ---- rows -------------------------------------------------------------------------------
// Some row is titled exactly "Song settings…" / exactly "Info".
bool isSongMenu(const BrandMenuItems &items);
bool isMemoMenu(const BrandMenuItems &items);
// The indices of the enabled rows that are not dividers, ascending.
QList<int> usableRowIndices(const BrandMenuItems &items);
// The enabled action rows, in order.
BrandMenuItems actionRows(const BrandMenuItems &items);
QStringList brandMenuItemTitles(const BrandMenuItems &items);
// The titles at those indices, in the order of the indices (each must lie in the items).
QStringList brandMenuItemTitles(const QList<int> &indices, const BrandMenuItems &items);
// The open side menu's row is enabled and not a divider.
bool sideRowIsUsable(const BrandMenuController &menu, int index);
// A side menu is open and its panel exists.
bool sideMenuIsOpen(const BrandMenuController &menu);

// ---- picks ------------------------------------------------------------------------------
struct Pick
{
    QString title;
    double at = 0; // systemUptime() seconds
};
using PickList = std::shared_ptr<QList<Pick>>;
// The items with every action row, at any depth, made to append (title, uptime) to the
// picks and do nothing else. Everything else is kept, trailing icons with their own runs.
BrandMenuItems itemsRecordingPicks(const BrandMenuItems &items, const PickList &picks);
QStringList stepNames(const QList<Pick> &picks);

// ---- lit rows under the pointer -----------------------------------------------------------
// The rows that should be lit: the root row under the simulated pointer, else the open side
// menu's parent row, else none.
QList<int> rowsThatShouldBeLit(const BrandMenuController &menu);
// None when the rows drawn lit in the root panel are those; else what differs.
std::optional<QString> rowsLitMismatch(const BrandMenuController &menu, const BrandMenuItems &items);

struct StepTally
{
    int steps = 0;
    int misses = 0;
    QStringList lines;
};
// The step operation of a glide toward `row`: counts the step and, when the rows drawn lit
// disagree twice 17 ms apart, a miss with its line. `menu` is read through the cell each
// time (a reopen replaces it).
std::function<QCoro::Task<>()> checkLitRowAfterStep(std::shared_ptr<QPointer<BrandMenuController>> menu,
                                                     BrandMenuItems items, int row, double speed, QString label,
                                                     std::shared_ptr<StepTally> tally);

} // namespace vellory
