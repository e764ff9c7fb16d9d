/*
 * Asks the build first; outside the self-check build the defaults are not read.
 */
#include "selfcheck/core/switch_on.h"

#include "platform/app_identity.h"
#include "platform/defaults.h"

namespace vellory {

bool selfCheckSwitchOn(const QString &key) { return isSelfCheckBuild() && Defaults::shared().switchOn(key); }

} // namespace vellory
