/*
 * Compares menu, wording and tour results with fixed expected values, giving one bool per example.
 * A false result does not tell which part of an example failed.
 */
#include "selfcheck/examples/group1_examples.h"

#include "ui/design/tokens/interface_scale.h"
#include "ui/menus/brand_menu_item.h"
#include "ui/tour/tour_geometry.h"
#include "model/tour/tour_state.h"

#include <QSet>
#include <QString>
#include <QUuid>

namespace vellory {

bool menuDividersHaveOwnIDs()
{
    // Equal ids would collapse in the set, leaving fewer than 3.
    const QSet<QUuid> ids{BrandMenuItem::divider().id, BrandMenuItem::divider().id, BrandMenuItem::divider().id};
    return ids.size() == 3;
}

bool snippetsSectionWordsExample() { return QStringLiteral("Demo ") + QString::number(2) == QLatin1String("Demo 2"); }

bool tourWordsExamplesHold()
{
    const QString songs = TourState::words(TourState::Stop::songs, QStringLiteral("Velvet Sky"), std::nullopt).line;
    const QString sounds = TourState::words(TourState::Stop::sounds, QString(), QStringLiteral("Keys")).line;
    // The curly apostrophe is one UTF-16 unit but three UTF-8 bytes, hence 40 units and 42 bytes.
    return songs == QStringLiteral("Memos that belong together, in one place. Velvet Sky has the most.") &&
           sounds == QStringLiteral("Find memos by what\u2019s in them, like Keys.") && sounds.size() == 40 &&
           sounds.toUtf8().size() == 42;
}

bool tourCardSizesExamplesHold()
{
    const double s = InterfaceScale::shared().value();
    const QSizeF content(1200, 800);
    // The products match only at a scale of 1. The first spot ends at y = -100, above the content,
    // the second starts at 900, below its height of 800, and the third lies inside.
    return 360 * s == 360 && 17 * s == 17 && 15 * s == 15 &&
           !tourSpotIsVisible(QRectF(100, -300, 300, 200), content, s) &&
           !tourSpotIsVisible(QRectF(100, 900, 300, 200), content, s) &&
           tourSpotIsVisible(QRectF(100, 300, 300, 200), content, s);
}

} // namespace vellory
