/*
 * Turns a list of QActions into menu rows, calling itself for nested menus. Each plain row keeps
 * only a weak link to its action and triggers it when picked.
 */
#include "ui/menus/app_menu_items.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace vellory {

BrandMenuItems appMenuItems(const QList<QAction *> &actions)
{
    BrandMenuItems rows;
    for (QAction *action : actions) {
        if (!action || !action->isVisible())
            continue;
        if (action->isSeparator()) {
            // Skipped hidden actions leave no double divider: A, separator, hidden, separator, B
            // gives A, divider, B.
            if (!rows.isEmpty() && !rows.last().isDivider())
                rows.append(BrandMenuItem::divider());
            continue;
        }
        if (QMenu *menu = action->menu()) {
            rows.append(BrandMenuItem::submenu(action->text().remove(QLatin1Char('&')), BrandIcon::none(),
                                               appMenuItems(menu->actions())));
            rows.last().enabled = action->isEnabled();
            continue;
        }
        QPointer<QAction> weak(action);
        BrandMenuItem row = BrandMenuItem::action(action->text().remove(QLatin1Char('&')), BrandIcon::none(), [weak] {
            // The action may have been deleted or disabled since the rows were built.
            if (weak && weak->isEnabled())
                weak->trigger();
        });
        row.enabled = action->isEnabled();
        if (!action->shortcut().isEmpty())
            row.shortcut = action->shortcut().toString(QKeySequence::NativeText);
        rows.append(row);
    }
    // A separator followed only by hidden actions ends up last.
    while (!rows.isEmpty() && rows.last().isDivider())
        rows.removeLast();
    return rows;
}

} // namespace vellory
