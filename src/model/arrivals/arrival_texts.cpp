/*
 * Words the messages about new recordings and the last folder check, and tests them against fixed
 * examples. newRecordingsText picks its sentence by where the recordings went, lastCheckedText by
 * the time elapsed. Both depend on their arguments alone, the current time included, which lets
 * newRecordingTextExamplesHold compare exact strings. settleAgeExamplesHold tests
 * stillBeingWritten in the same table-driven way.
 */
#include "model/arrivals/arrival_texts.h"

#include "library/settle_age.h"

#include <QSet>
#include <QTimeZone>

namespace vellory {

QString newRecordingsText(const QStringList &filedUnder, int loose, int setAside)
{
    const qsizetype filed = filedUnder.size();
    const qsizetype total = filed + loose + setAside;
    const QString head = total == 1 ? QStringLiteral("New recording") : QStringLiteral("%1 new recordings").arg(total);
    // The checks run from the narrowest case to the mixed one, so each later sentence can rely on
    // the earlier returns.
    if (filed + loose == 0)
        return head + QStringLiteral(" set aside in Probably nothing.");
    if (filed == 0)
        return head + QStringLiteral(" added to Loose ideas.");
    // The set folds repeated names: two memos under one song name that song, two songs become
    // "their songs". It holds at least one name, because filed == 0 has already returned.
    const QSet<QString> names(filedUnder.begin(), filedUnder.end());
    const QString where = names.size() == 1 ? *names.begin() : QStringLiteral("their songs");
    if (filed == total)
        return head + QStringLiteral(" filed under ") + where + QLatin1Char('.');
    // The last number covers loose and set-aside recordings together: one filed, one loose and one
    // set aside reads "3 new recordings: 1 filed under ..., 2 added to Loose ideas."
    return QStringLiteral("%1: %2 filed under %3, %4 added to Loose ideas.").arg(head).arg(filed).arg(where).arg(total - filed);
}

QString lastCheckedText(const std::optional<QDateTime> &lastChecked, const QDateTime &now)
{
    // An invalid time has to be caught here, since secsTo would return 0 for it and read as just
    // now.
    if (!lastChecked || !lastChecked->isValid())
        return QStringLiteral("Not checked yet.");
    const qint64 seconds = lastChecked->secsTo(now);
    // Negative values, from a check stamped after now, end here too.
    if (seconds < 90)
        return QStringLiteral("Last checked just now.");
    const qint64 minutes = seconds / 60;
    // Reached from 90 to 119 s: 95 / 60 gives 1.
    if (minutes == 1)
        return QStringLiteral("Last checked 1 minute ago.");
    if (minutes <= 59)
        return QStringLiteral("Last checked %1 minutes ago.").arg(minutes);
    if (minutes <= 119)
        return QStringLiteral("Last checked 1 hour ago.");
    // Both divisions round down: 7300 s is 121 minutes, which gives 2 hours.
    return QStringLiteral("Last checked %1 hours ago.").arg(minutes / 60);
}

bool newRecordingTextExamplesHold()
{
    const QString sky = QStringLiteral("Velvet Sky");
    const struct
    {
        QStringList filed;
        int loose, setAside;
        const char *text;
    } table[] = {
        {{sky}, 0, 0, "New recording filed under Velvet Sky."},
        {{}, 1, 0, "New recording added to Loose ideas."},
        {{}, 3, 0, "3 new recordings added to Loose ideas."},
        {{sky, sky}, 0, 0, "2 new recordings filed under Velvet Sky."},
        {{sky, QStringLiteral("Porch Light")}, 0, 0, "2 new recordings filed under their songs."},
        {{sky}, 2, 0, "3 new recordings: 1 filed under Velvet Sky, 2 added to Loose ideas."},
        {{}, 0, 1, "New recording set aside in Probably nothing."},
    };
    for (const auto &row : table)
        if (newRecordingsText(row.filed, row.loose, row.setAside) != QLatin1String(row.text))
            return false;
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    return lastCheckedText(std::nullopt, now) == QLatin1String("Not checked yet.") &&
           lastCheckedText(now.addSecs(-3), now) == QLatin1String("Last checked just now.") &&
           lastCheckedText(now.addSecs(-95), now) == QLatin1String("Last checked 1 minute ago.") &&
           lastCheckedText(now.addSecs(-200), now) == QLatin1String("Last checked 3 minutes ago.") &&
           lastCheckedText(now.addSecs(-7300), now) == QLatin1String("Last checked 2 hours ago.");
}

bool settleAgeExamplesHold()
{
    // Without mustWaitLonger the switch to written lies between 1.9 and 2.0; with it, between 2.5
    // and 3.1.
    const struct
    {
        double age;
        bool mustWaitLonger;
        bool written;
    } examples[] = {{0.4, false, false}, {1.9, false, false}, {2.0, false, true},
                    {2.1, false, true},  {2.5, true, false},  {3.1, true, true}};
    for (const auto &e : examples)
        if (stillBeingWritten(e.age, e.mustWaitLonger) == e.written)
            return false;
    return true;
}

} // namespace vellory
