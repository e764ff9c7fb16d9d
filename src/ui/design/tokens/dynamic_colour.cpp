/*
 * Picks the light or dark value of a colour for the widget it is drawn on.
 */
#include "ui/design/tokens/dynamic_colour.h"

#include "ui/design/environment/environment.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/readable_colour.h"

namespace vellory {

const QColor &DynamicColour::in(const QWidget *widget) const { return resolve(isDarkAppearance(widget)); }

DynamicColour dynamicColour(unsigned light, unsigned dark) { return DynamicColour(srgb(light), srgb(dark)); }

bool isDarkAppearance(const QWidget *widget)
{
    const QVariant local = environmentValue(widget, env::darkAppearance);
    // A valid local value wins even when it is false, so a widget can stay light in a dark
    // application.
    if (local.isValid())
        return local.toBool();
    return AppAppearance::shared().isDark();
}

} // namespace vellory
