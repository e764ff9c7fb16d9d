/*
 * Turns numbers and dates into short English texts. Lengths pass through one rounding step and are
 * then split as whole seconds; dates are moved to local time and written through the C locale, so
 * neither the machine's language nor its date format changes them. Nothing here keeps state
 * between calls.
 */
#include "app/wording.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

namespace vellory {
namespace {

// Rounded whole seconds; lengths beyond the whole-number range are held at its edge.
qint64 wholeSeconds(double seconds)
{
    if (!std::isfinite(seconds))
        return 0;
    // Rounding comes before the callers choose a form, so 59.6 is already 60 and reads "1:00" or
    // "1 min", not "0:60" or "60 sec".
    const double rounded = std::round(seconds);
    // Held to 32 bits so that the int casts in clockText can't overflow.
    constexpr double limit = double(std::numeric_limits<qint32>::max());
    return qint64(std::clamp(rounded, -limit, limit));
}

// The fixed-locale date text with lower-case "am"/"pm".
QString formatted(const QDateTime &date, const QString &pattern)
{
    return QLocale::c().toString(date, pattern);
}

bool sameYear(const QDateTime &date, const QDateTime &now)
{
    // Both are moved to local time first: a UTC time late on 31 December can already lie in the
    // next year here.
    return date.toLocalTime().date().year() == now.toLocalTime().date().year();
}

} // namespace

QString clockText(std::optional<double> seconds)
{
    if (!seconds)
        return QString(QChar(0x2013));
    const qint64 n = wholeSeconds(*seconds);
    if (n < 3600)
        return QString::asprintf("%d:%02d", int((n % 3600) / 60), int(n % 60));
    return QString::asprintf("%d:%02d:%02d", int(n / 3600), int((n % 3600) / 60), int(n % 60));
}

QString durationWords(double seconds)
{
    const qint64 n = wholeSeconds(seconds);
    if (n <= 59)
        return QString::number(n) + QStringLiteral(" sec");
    if (n < 3600)
        return QString::number((n % 3600) / 60) + QStringLiteral(" min");
    // 3725 seconds give 3725 / 3600 = 1 and 125 / 60 = 2, so "1 hr 2 min"; the 5 seconds left are
    // dropped.
    return QString::number(n / 3600) + QStringLiteral(" hr ") + QString::number((n % 3600) / 60)
           + QStringLiteral(" min");
}

QString foundMemosText(qint64 count, bool plain)
{
    const QString noun = plain ? QStringLiteral("memo") : QStringLiteral("voice memo");
    if (count == 1)
        return QStringLiteral("Found 1 ") + noun + QLatin1Char('.');
    return QStringLiteral("Found ") + QString::number(count) + QLatin1Char(' ') + noun + QStringLiteral("s.");
}

QString waitingMemosText(qint64 count)
{
    if (count == 1)
        return QStringLiteral("1 memo is waiting.");
    return QString::number(count) + QStringLiteral(" memos are waiting.");
}

QString dateTimeText(const QDateTime &date, const QDateTime &now)
{
    return formatted(date.toLocalTime(), sameYear(date, now) ? QStringLiteral("d MMM, h:mm ap")
                                                             : QStringLiteral("d MMM yyyy, h:mm ap"));
}

QString dayText(const QDateTime &date, const QDateTime &now)
{
    return formatted(date.toLocalTime(), sameYear(date, now) ? QStringLiteral("d MMM") : QStringLiteral("d MMM yyyy"));
}

QString dayRangeText(const QDateTime &from, const QDateTime &to, const QDateTime &now)
{
    const QString first = dayText(from, now);
    const QString second = dayText(to, now);
    // The shown texts are compared, not the times, so two moments of one local day give a single
    // date.
    return first == second ? first : first + QStringLiteral(" to ") + second;
}

bool memoWordingExamplesHold()
{
    return foundMemosText(32, false) == QStringLiteral("Found 32 voice memos.")
           && foundMemosText(12, true) == QStringLiteral("Found 12 memos.")
           && waitingMemosText(171) == QStringLiteral("171 memos are waiting.");
}

} // namespace vellory
