#include "selfcheck/examples/group1_examples.h"

#include "ui/menus/brand_menu_item.h"

#include <QSet>
#include <QString>
#include <QUuid>

namespace vellory {

bool menuDividersHaveOwnIDs()
{
    const QSet<QUuid> ids{BrandMenuItem::divider().id, BrandMenuItem::divider().id, BrandMenuItem::divider().id};
    return ids.size() == 3;
}

bool snippetsSectionWordsExample() { return QStringLiteral("Demo ") + QString::number(2) == QLatin1String("Demo 2"); }

} // namespace vellory
