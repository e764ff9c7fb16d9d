#include "app/not_available.h"

namespace vellory {

QString notAvailableHere(const QString &behaviour)
{
    return behaviour + QStringLiteral(": not available here (the window manager decides click-through and window order)");
}

} // namespace vellory
