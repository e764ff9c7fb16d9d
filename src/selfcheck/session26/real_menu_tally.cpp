/*
 * Judges each menu click against two limits, 50 ms to act and 100 ms to leave the screen, and
 * words the results as labels, list entries and report notes. Of the functions here only
 * judgeClick changes the tallies; realMenuReportNotes reads them when the run is over. Verdicts
 * rest on the unrounded times, the counts and the miss lists, not on the printed numbers.
 */
#include "selfcheck/session26/real_menu_tally.h"

#include "selfcheck/core/quoted_list.h"
#include "selfcheck/session26/menu_readers.h"

#include <algorithm>
#include <cmath>

namespace vellory {

QList<QSizeF> realMenuSizes(QSizeF usable)
{
    // Only the third size follows the screen: a usable area of 1440 by 860 gives 1440 by 860, and
    // one of 2560 by 1400 gives 1500 by 900.
    return {QSizeF(980, 620), QSizeF(1240, 780),
            QSizeF(std::min(usable.width(), 1500.0), std::min(usable.height(), 900.0))};
}

QString sizeName(QSizeF size)
{
    return QString::number(qint64(size.width())) + QLatin1Char('x') + QString::number(qint64(size.height()));
}

QString menuLabel(const QString &sizeName, const QString &page, const QString &kind)
{
    return sizeName + QLatin1Char(' ') + page + QLatin1Char(' ') + kind;
}

QString nearestMs(double ms) { return QString::number(qint64(std::round(ms))); }
// A time of 50.7 ms is over the limit and is listed as 50 here, while nearestMs writes 51 for it
// in the note.
QString cutMs(double ms) { return QString::number(qint64(std::trunc(ms))); }

double arrivalOffset(int rowIndex, double rowWidth)
{
    // The lower bound of 1 keeps the remainder defined for narrow rows. A width of 240 gives a
    // span of 200, so row 6 lands at 18 + 222 mod 200 = 40; a width of 30 gives a span of 1, and
    // every row lands at 18.
    const qint64 span = std::max<qint64>(qint64(rowWidth) - 40, 1);
    return 18 + double((37 * qint64(rowIndex)) % span);
}

QString judgeClick(RealMenuTallies &t, const QString &label, const QString &subject, const QString &title, bool side,
                   const ClickSeen &seen)
{
    // The bracket opened here is closed by whichever branch of the last test runs, as in "
    // [Rename: act 12 ms, gone 40 ms]".
    QString note = side ? QStringLiteral(" [") + title + QLatin1Char(':') : QString();
    // Only the first recorded pick decides. A click that ran nothing or another row first goes to
    // notRun and leaves slowestAct alone, so the slowest time speaks for right picks only.
    if (!seen.ran.isEmpty() && seen.ran.first() == title) {
        t.slowestAct = std::max(t.slowestAct, seen.actMs);
        if (seen.actMs > 50)
            t.over50 << label + QLatin1Char(' ') + subject + QLatin1Char(' ') + cutMs(seen.actMs) + QStringLiteral(" ms");
        note += QStringLiteral(" act ") + nearestMs(seen.actMs) + QStringLiteral(" ms");
    } else {
        QString entry = label + QLatin1Char(' ') + subject + QStringLiteral(" (ran: ") + quotedList(seen.ran);
        if (!side)
            entry += QStringLiteral(", pointer on ") + seen.pointerPlace + QStringLiteral(", closed ") +
                     (seen.closed ? QStringLiteral("true") : QStringLiteral("false"));
        t.notRun << entry + QLatin1Char(')');
        note += QStringLiteral(" NOT CLICKED");
    }
    // Judged apart from the pick: a row may act in time and its menu still linger. Such a click
    // has no time to compare, so it fails through over100 and does not raise slowestGone.
    if (seen.stillUp) {
        t.over100 << label + QLatin1Char(' ') + subject + QStringLiteral(" still up after 600 ms");
        note += side ? QStringLiteral(", STILL UP]") : QStringLiteral(", STILL UP");
    } else {
        t.slowestGone = std::max(t.slowestGone, seen.goneMs);
        if (seen.goneMs > 100)
            t.over100 << label + QLatin1Char(' ') + subject + QLatin1Char(' ') + cutMs(seen.goneMs) + QStringLiteral(" ms");
        note += QStringLiteral(", gone ") + nearestMs(seen.goneMs) + (side ? QStringLiteral(" ms]") : QStringLiteral(" ms"));
    }
    return note;
}

QList<std::pair<QString, bool>> realMenuReportNotes(const RealMenuTallies &t)
{
    QStringList opened;
    for (auto it = t.menusOpened.cbegin(); it != t.menusOpened.cend(); ++it) // QMap: ascending by kind
        opened << it.key() + QLatin1Char(' ') + QString::number(it.value());
    // A kind that was never opened has no key, and value() gives 0 for it, so it fails here.
    const bool enoughOpens =
        t.menusOpened.value(QStringLiteral("song menu")) >= 6 && t.menusOpened.value(QStringLiteral("memo menu")) >= 6;

    QString arrivals = QString::number(t.arrivals) +
                       QStringLiteral(" arrivals (slow and quick): the row drawn lit wasn't the row under the pointer on "
                                      "arrival at ") +
                       QString::number(t.arrivalMisses) + QStringLiteral(", after the timers at ") +
                       QString::number(t.settleMisses);
    if (!t.firstArrivalMisses.isEmpty())
        arrivals += QStringLiteral(", first: ") + quotedList(t.firstArrivalMisses);

    QString steps = QString::number(t.steps) +
                    QStringLiteral(" steps on the way: the row drawn lit wasn't the row under the pointer a frame later at ") +
                    QString::number(t.stepMisses);
    if (!t.firstStepMisses.isEmpty())
        steps += QStringLiteral(", first: ") + quotedList(t.firstStepMisses.mid(0, 6));

    const QString clicks = QString::number(t.clicks) + QStringLiteral(" real clicks (") + QString::number(t.sideClicks) +
                           QStringLiteral(" on side menu rows): every one ran its row (not run: ") + quotedList(t.notRun) +
                           QStringLiteral("); slowest ") + nearestMs(t.slowestAct) +
                           QStringLiteral(" ms after the button came up (over 50: ") + quotedList(t.over50) +
                           QStringLiteral(")");
    const QString gone = QStringLiteral("the menu was off the screen within 100 ms of every click: slowest ") +
                         nearestMs(t.slowestGone) + QStringLiteral(" ms (over 100: ") + quotedList(t.over100) +
                         QStringLiteral(")");
    // The minimum counts, over 100 arrivals and over 30 clicks, keep a run that reached hardly any
    // rows from holding just because its miss lists are empty.
    return {
        {QStringLiteral("menus opened by a real right click: ") + quotedList(opened) +
             QStringLiteral(" (6 of each: two pages at three sizes)"),
         enoughOpens},
        {arrivals, t.arrivals > 100 && t.arrivalMisses == 0 && t.settleMisses == 0},
        {steps, t.stepMisses == 0},
        {clicks, t.notRun.isEmpty() && t.over50.isEmpty() && t.clicks > 30},
        {gone, t.over100.isEmpty()},
    };
}

} // namespace vellory
