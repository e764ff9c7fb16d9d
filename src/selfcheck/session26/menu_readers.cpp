/*
 * Finds the places in a window that open a menu, filters and renames their rows for the checks,
 * and compares the rows drawn lit with the simulated pointer. Regions are turned into window
 * points with a bottom left origin once, in `collectMenuCatchers`, and the band, the clipping and
 * the click point all work in those. Picks and step tallies go into shared objects that the caller
 * reads later. The step check reaches its menu through a shared cell and tests it again after
 * waiting.
 */
#include "selfcheck/session26/menu_readers.h"

#include "platform/uptime.h"
#include "selfcheck/core/quoted_list.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/session26/lit_rows.h"
#include "selfcheck/session26/simulated_pointer.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/menus/menu_entry.h"

#include <QWidget>
#include <algorithm>

namespace vellory {
namespace {

bool hasTitle(const BrandMenuItems &items, const QString &title)
{
    return std::any_of(items.cbegin(), items.cend(), [&](const BrandMenuItem &item) { return item.title == title; });
}

// An index outside the items gives an empty title, so the result has as many entries as there are
// indices.
QStringList titlesAt(const QList<int> &indices, const BrandMenuItems &items)
{
    QStringList out;
    for (int i : indices)
        out << (i >= 0 && i < items.size() ? items[i].title : QString());
    return out;
}

} // namespace

// 206 is the 96 and 110 points together: in a window 800 high the band runs from 110 to 704. A
// window lower than 206 gets a band of no height, and nothing counts in it.
QRectF catcherBand(QSizeF within)
{
    return QRectF(0, 110, within.width(), std::max(0.0, within.height() - 206));
}

// A part 400 wide is clicked 120 in from the left, one 1000 wide 160 in, and one 60 wide at its
// middle, 30.
QPointF catcherPoint(QRectF visible)
{
    const double x = visible.width() > 60 ? visible.left() + std::min(160.0, 0.3 * visible.width()) : visible.center().x();
    return {x, visible.center().y()};
}

// The size test is on the clipped part, and a part exactly as large as the minimum is refused. A
// region from 50 to 200 in height keeps 110 to 200, so 90 points are compared, not 150.
std::optional<QRectF> countedCatcherRect(QRectF regionInWindow, QSizeF within, QSizeF minimum)
{
    const QRectF visible = regionInWindow.intersected(catcherBand(within));
    if (visible.isEmpty() || visible.width() <= minimum.width() || visible.height() <= minimum.height())
        return std::nullopt;
    return visible;
}

void collectMenuCatchers(QWidget *view, QWidget *within, QList<CatcherEntry> &into, QSizeF minimum)
{
    if (!view || !within || !view->isVisible())
        return;
    // A catcher's parent is the region it opens its menu over; the search is depth first,
    // a region before the regions inside it.
    for (BrandMenuCatcher *catcher : view->findChildren<BrandMenuCatcher *>()) {
        auto *region = qobject_cast<QWidget *>(catcher->parent());
        if (!region || !region->isVisible() || (region != view && !view->isAncestorOf(region)))
            continue;
        // `mapTo` needs `within` to be an ancestor of the region. The flip below turns a region
        // 200 high, 100 below the top of an 800 high window, into one whose bottom edge is at 500.
        const QPointF topLeft = region->mapTo(within, QPointF(0, 0));
        // In window points: the origin at the bottom left.
        const QRectF inWindow(topLeft.x(), within->height() - topLeft.y() - region->height(), region->width(),
                              region->height());
        const std::optional<QRectF> visible = countedCatcherRect(inWindow, QSizeF(within->size()), minimum);
        if (!visible)
            continue;
        const QPointF point = catcherPoint(*visible);
        // The rows are asked for at the very point stored in the entry, so a later right click
        // there matches what was read.
        const std::optional<BrandMenuItems> items = catcher->itemsAt(screenPointOf(within, point));
        if (!items)
            continue;
        into.append({region, *items, point});
    }
}

bool isSongMenu(const BrandMenuItems &items) { return hasTitle(items, QStringLiteral("Song settings\u2026")); }
bool isMemoMenu(const BrandMenuItems &items) { return hasTitle(items, QStringLiteral("Info")); }

// The indices count every row, dividers and disabled ones included, so they can be used directly
// on the full list.
QList<int> usableRowIndices(const BrandMenuItems &items)
{
    QList<int> out;
    for (int i = 0; i < items.size(); ++i)
        if (items[i].selectable())
            out << i;
    return out;
}

BrandMenuItems actionRows(const BrandMenuItems &items)
{
    BrandMenuItems out;
    for (const BrandMenuItem &item : items)
        if (item.enabled && item.isAction())
            out << item;
    return out;
}

QStringList brandMenuItemTitles(const BrandMenuItems &items)
{
    QStringList out;
    for (const BrandMenuItem &item : items)
        out << item.title;
    return out;
}

QStringList brandMenuItemTitles(const QList<int> &indices, const BrandMenuItems &items)
{
    return titlesAt(indices, items);
}

bool sideRowIsUsable(const BrandMenuController &menu, int index)
{
    // The bounds are tested before the row is read, so a negative index or one past the end is
    // simply not usable.
    const BrandMenuItems side = menu.subItems();
    return index >= 0 && index < side.size() && side[index].selectable();
}

bool sideMenuIsOpen(const BrandMenuController &menu) { return menu.subParent().has_value() && menu.subPanel(); }

BrandMenuItems itemsRecordingPicks(const BrandMenuItems &items, const PickList &picks)
{
    // Works on a copy; the caller's items keep their real actions.
    BrandMenuItems out = items;
    for (BrandMenuItem &item : out) {
        if (item.isAction()) {
            // The new action holds its own title and a share of the pick list, so the list lives
            // as long as any of these rows does.
            const QString title = item.title;
            item.kind = BrandMenuItem::Action{[picks, title] { picks->append({title, systemUptime()}); }};
        } else if (item.isSubmenu()) {
            item.kind = BrandMenuItem::Submenu{itemsRecordingPicks(item.submenuItems(), picks)};
        }
    }
    return out;
}

QStringList stepNames(const QList<Pick> &picks)
{
    QStringList out;
    for (const Pick &pick : picks)
        out << pick.title;
    return out;
}

QList<int> rowsThatShouldBeLit(const BrandMenuController &menu)
{
    // A hit in the side menu is not a root hit and falls through to the parent row, which should
    // stay lit while its side menu is open.
    if (const std::optional<BrandMenuController::Hit> hit = menu.row(simulatedPointerPosition());
        hit && hit->level == BrandMenuController::Level::root)
        return {hit->index};
    if (sideMenuIsOpen(menu))
        return {*menu.subParent()};
    return {};
}

std::optional<QString> rowsLitMismatch(const BrandMenuController &menu, const BrandMenuItems &items)
{
    // When no lit rows can be read, that counts as none lit, which agrees only if none is
    // expected.
    const std::optional<LitRows> drawn = rowsDrawnLit(menu, false);
    const QList<int> lit = drawn ? drawn->lit : QList<int>();
    const QList<int> expected = rowsThatShouldBeLit(menu);
    if (lit == expected)
        return std::nullopt;
    // The model's highlight is only worded into the message; it has no part in deciding whether
    // there is a mismatch.
    const std::optional<int> model = menu.rootHighlight();
    const QString modelTitle =
        model && *model >= 0 && *model < items.size() ? items[*model].title : QStringLiteral("none");
    return QStringLiteral("drawn lit ") + quotedList(titlesAt(lit, items)) + QStringLiteral(", under the pointer ") +
           quotedList(titlesAt(expected, items)) + QStringLiteral(", model ") + modelTitle;
}

// Parameters by value: they live in the coroutine's own frame while it waits.
QCoro::Task<> litStepCheck(std::shared_ptr<QPointer<BrandMenuController>> menu, BrandMenuItems items, int row,
                           double speed, QString label, std::shared_ptr<StepTally> tally)
{
    // Counted before the early returns, so a step whose menu is already gone is still a step. The
    // cell itself must not be null.
    ++tally->steps;
    if (!*menu || !rowsLitMismatch(**menu, items))
        co_return;
    // A highlight that catches up within this wait is not a miss. The menu can close or be
    // replaced meanwhile, so the cell is read afresh, and the line reports the second reading.
    co_await pause(17);
    if (!*menu)
        co_return;
    const std::optional<QString> again = rowsLitMismatch(**menu, items);
    if (!again)
        co_return;
    ++tally->misses;
    const QString title = row >= 0 && row < items.size() ? items[row].title : QString();
    tally->lines << label + QStringLiteral(" to \"") + title + QStringLiteral("\" at ") + QString::number(qint64(speed)) +
                        QStringLiteral(" pt/s: ") + *again;
}

std::function<QCoro::Task<>()> checkLitRowAfterStep(std::shared_ptr<QPointer<BrandMenuController>> menu,
                                                     BrandMenuItems items, int row, double speed, QString label,
                                                     std::shared_ptr<StepTally> tally)
{
    // Captured by value, and copied again into the coroutine at each call, so the function can
    // serve many steps and a waiting step does not depend on it.
    return [=] { return litStepCheck(menu, items, row, speed, label, tally); };
}

} // namespace vellory
