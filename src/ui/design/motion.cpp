/*
 * Asks the shared desktop settings at each call and keeps no copy.
 */
#include "ui/design/motion.h"

#include "platform/desktop_settings.h"

namespace vellory {

bool reduceMotion() { return DesktopSettings::shared().reduceMotion(); }

} // namespace vellory
