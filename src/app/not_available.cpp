/*
 * Joins a behaviour and a reason into one line: "x" and "y" give "x: not available here (y)".
 */
#include "app/not_available.h"

namespace vellory {

QString notAvailableHere(const QString &behaviour)
{
    return notAvailableHere(behaviour, QStringLiteral("the window manager decides click-through and window order"));
}

QString notAvailableHere(const QString &behaviour, const QString &reason)
{
    return behaviour + QStringLiteral(": not available here (") + reason + QLatin1Char(')');
}

} // namespace vellory
