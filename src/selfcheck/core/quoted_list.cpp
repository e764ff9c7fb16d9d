/*
 * Quotes each text and joins them inside brackets; quote marks within a text are not escaped.
 */
#include "selfcheck/core/quoted_list.h"

namespace vellory {

QString quotedList(const QStringList &items)
{
    QStringList quoted;
    for (const QString &item : items)
        quoted << QLatin1Char('"') + item + QLatin1Char('"');
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace vellory
