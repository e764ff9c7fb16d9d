#include "model/model_records.h"

namespace vellory {

QString isoWeekKey(const QDateTime &moment)
{
    int year = 0;
    const int week = moment.toUTC().date().weekNumber(&year);
    return QStringLiteral("%1-W%2").arg(year, 4, 10, QLatin1Char('0')).arg(week, 2, 10, QLatin1Char('0'));
}

QString songKey(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

bool JsonCodec<SongStyle>::write(const SongStyle &value, QJsonValue &out, JsonError &)
{
    out = value.toJson();
    return true;
}

bool JsonCodec<SongStyle>::read(const QJsonValue &in, SongStyle &out, JsonError &error)
{
    const std::optional<SongStyle> style = SongStyle::fromJson(in);
    if (!style) {
        error.set(QStringLiteral("not a song style"));
        return false;
    }
    out = *style;
    return true;
}

} // namespace vellory
