/*
 * Makes three dividers and counts their ids in a set, which shrinks if two are equal.
 */
#include "selfcheck/examples/menu_divider_example.h"

#include "ui/menus/brand_menu_item.h"

#include <QSet>
#include <QUuid>

namespace vellory {

bool menuDividersHaveOwnIDs()
{
    const QSet<QUuid> ids{BrandMenuItem::divider().id, BrandMenuItem::divider().id, BrandMenuItem::divider().id};
    return ids.size() == 3;
}

} // namespace vellory
