#pragma once
#include "ui/menus/brand_menu_item.h"

#include <QList>

class QAction;

namespace vellory {

// The rows of the app menu: one per command, with its shortcut and its enabled state as
// they are now; separators become dividers (never two together, none at either end). An
// action with a menu becomes a row that opens that menu's rows beside.
BrandMenuItems appMenuItems(const QList<QAction *> &actions);

} // namespace vellory
