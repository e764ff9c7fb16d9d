#include "model/model_records.h"

namespace vellory {

QString isoWeekKey(const QDateTime &moment)
{
    int year = 0;
    const int week = moment.toUTC().date().weekNumber(&year);
    return QStringLiteral("%1-W%2").arg(year, 4, 10, QLatin1Char('0')).arg(week, 2, 10, QLatin1Char('0'));
}

QString songKey(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

} // namespace vellory
