/*
 * Reads both switches from the shared defaults at each call and keeps no copy, so a change counts
 * next time.
 */
#include "ui/design/environment/dev_switches.h"

#include "platform/defaults.h"

namespace vellory {

bool devShotsAreOn()
{
    Defaults &defaults = Defaults::shared();
    if (!defaults.boolValue(QStringLiteral("devTools")))
        return false;
    const QVariant shots = defaults.value(QStringLiteral("devShots"));
    return shots.isValid() && shots.canConvert<QString>();
}

} // namespace vellory
