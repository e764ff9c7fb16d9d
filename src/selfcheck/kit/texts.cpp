/*
 * Turns optional times, chapters, colours and text lists into fixed wording, measures the share of
 * set flags in a stretch, and filters text lists. Each function works from its arguments alone,
 * and a missing value gets a word of its own instead of a number.
 */
#include "selfcheck/kit/texts.h"

#include "analysis/stems/chapter.h"

#include <algorithm>
#include <cmath>

namespace vellory {

QString msText(std::optional<double> seconds)
{
    if (!seconds)
        return QStringLiteral("never");
    return QString::number(qint64(std::round(*seconds * 1000.0))) + QStringLiteral(" ms");
}

QString chaptersText(const QList<Chapter> &chapters)
{
    QStringList pieces;
    for (const Chapter &chapter : chapters)
        pieces << QString::number(qint64(chapter.start)) + QStringLiteral(" s ") + chapter.label +
                      (chapter.isSoft() ? QStringLiteral("*") : QString());
    return pieces.join(QStringLiteral(", "));
}

QString colourText(const std::optional<QColor> &colour)
{
    if (!colour)
        return QStringLiteral("none");
    const QColor rgb = colour->toRgb();
    return QString::asprintf("%.2f %.2f %.2f", rgb.redF(), rgb.greenF(), rgb.blueF());
}

QString textListLiteral(const QStringList &texts)
{
    QStringList quoted;
    // Each text is copied, so the escaping leaves the caller's list as it was.
    for (QString text : texts) {
        // Backslashes go first. In the other order, the backslash put before a quote would itself
        // be doubled and the quote would end the text early.
        text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        text.replace(QLatin1Char('"'), QStringLiteral("\\\""));
        quoted << QLatin1Char('"') + text + QLatin1Char('"');
    }
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

double flaggedShare(const std::vector<bool> &flags, double from, double to)
{
    const qint64 n = qint64(flags.size());
    // Both ends are cut to a whole flag and held to the list's size; `from` must not be negative.
    // From 1 s to 2 s covers flags 20 to 39, so 5 true ones give 0.25. A stretch past the end
    // becomes empty and gives -1, which also avoids dividing by zero.
    const qint64 low = std::min(n, qint64(from / 0.05));
    const qint64 high = std::min(n, qint64(to / 0.05));
    if (high <= low)
        return -1;
    const auto count = std::count(flags.begin() + low, flags.begin() + high, true);
    return double(count) / double(high - low);
}

QStringList withoutYourParts(const QStringList &titles)
{
    QStringList out;
    for (const QString &title : titles)
        if (title != QLatin1String("Your parts"))
            out << title;
    return out;
}

QStringList nonEmptyLines(const QStringList &lines)
{
    QStringList out;
    for (const QString &line : lines)
        if (!line.isEmpty())
            out << line;
    return out;
}

} // namespace vellory
