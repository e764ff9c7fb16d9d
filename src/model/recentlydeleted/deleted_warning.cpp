/*
 * Builds the texts of the Recently Deleted warning and decides when the warning is due, keeping no
 * state between calls. The model's tick fills a DeletedWarningDue from the stored defaults and its
 * counted time, with the two lengths read here, and passes it to deletedWarningIsDue. What the
 * sheet then shows comes from deletedWarningLook, which takes the exporter's phase first and the
 * memo listing second, and puts the line builders together. The two functions at the end check
 * wordings and limits against fixed examples.
 */
#include "model/recentlydeleted/deleted_warning.h"

#include "library/recently_deleted_texts.h"
#include "platform/defaults.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

// The 30 days named here are the same 30 that daysLeftLine counts down from, so the two have to
// change together; deletedWarningExamplesHold checks this wording.
const QString kDeletedWarningLine = QStringLiteral(
    "They're in Voice Memos' Recently Deleted. Apple empties that by itself, usually after 30 days, and when it does "
    "they're gone from here too.");

// A switch that is missing, not a number, zero or negative gives `standard`, so the result is
// above 0 as long as `standard` is.
double warningSwitchSeconds(const Defaults &defaults, const char *key, double standard)
{
    const QVariant value = defaults.switchValue(QString::fromLatin1(key));
    bool ok = false;
    const double seconds = value.isValid() ? value.toDouble(&ok) : 0;
    return ok && seconds > 0 ? seconds : standard;
}

} // namespace

QString couldDisappearLine(qint64 count)
{
    if (count == 1)
        return QStringLiteral("1 of your memos could disappear.");
    return QString::number(count) + QStringLiteral(" of your memos could disappear.");
}

std::optional<QString> daysLeftLine(const QList<QDateTime> &deletedDates, const QDateTime &now)
{
    if (deletedDates.isEmpty())
        return std::nullopt;
    // The earliest deletion is the first to go. min_element is dereferenced at once, which needs
    // the empty check above.
    const QDateTime earliest = *std::min_element(deletedDates.cbegin(), deletedDates.cend());
    // msecsTo is negative for a past deletion: 24 days ago gives 30 - 24 = 6. Rounding comes
    // before the range check, so 29.6 days ago leaves 0.4, becomes 0 and gives no line, while 29.4
    // days ago still gives "about a day".
    const double days = std::round(30 + double(now.msecsTo(earliest)) / 1000.0 / 86400.0);
    if (!(days >= 1 && days <= 30))
        return std::nullopt;
    if (days == 1)
        return QStringLiteral("The first ones go in about a day.");
    return QStringLiteral("The first ones go in about ") + QString::number(qint64(days)) + QStringLiteral(" days.");
}

QString copyingLine(qint64 count, const QString &place)
{
    return QStringLiteral("Copying ") + QString::number(count) + (count == 1 ? QStringLiteral(" memo") : QStringLiteral(" memos"))
           + QStringLiteral(" to ") + place + QStringLiteral(". Your originals stay where they are.");
}

QString backedUpLine(qint64 count, const QString &place)
{
    QString where;
    // The match is exact and case-sensitive; a folder with another name is worded "in <name>". The
    // fallback "your folder" from copiesPlace also reads correctly that way.
    if (place == QLatin1String("Desktop"))
        where = QStringLiteral("on your Desktop");
    else if (place == QLatin1String("Documents") || place == QLatin1String("Downloads") || place == QLatin1String("Music"))
        where = QStringLiteral("in your ") + place;
    else
        where = QStringLiteral("in ") + place;
    return QString::number(count) + (count == 1 ? QStringLiteral(" memo is") : QStringLiteral(" memos are"))
           + QStringLiteral(" backed up ") + where + QStringLiteral(".");
}

QString notAllCopiedLine(qint64 copied, qint64 total)
{
    return QString::number(copied) + QStringLiteral(" of ") + QString::number(total)
           + QStringLiteral(" memos were copied. The rest couldn't be. Try again, or pick another folder.");
}

QString recentlyDeletedWarningLine() { return kDeletedWarningLine; }

// This is the unit for the counted time, not just a display value: set to 2, the first showing is
// due after 20 counted seconds, or after 2 when an earlier run had begun counting.
double deletedWarningMinute(const Defaults &defaults) { return warningSwitchSeconds(defaults, "devWarningMinute", 60); }

double deletedWarningDay(const Defaults &defaults) { return warningSwitchSeconds(defaults, "devWarningDay", 86400); }

bool deletedWarningIsDue(const DeletedWarningDue &due)
{
    // With the standard minute this means 600 counted seconds, or 60 when countedBefore is set. No
    // last showing is needed here, so lastShown may be empty.
    if (due.shown <= 0)
        return due.countedSeconds >= (due.countedBefore ? 1 : 10) * due.minute;
    if (due.shown >= 4)
        return false;
    // Without a valid date the day's distance can't be measured, so a warning already shown stays
    // quiet instead of coming back at once.
    if (!due.lastShown || !due.lastShown->isValid())
        return false;
    // Negative when the clock was set back behind the last showing; the warning then waits until
    // the clock is a full day past that date.
    const double since = double(due.lastShown->msecsTo(due.now)) / 1000.0;
    // countedSeconds starts over with each run, so even when the day has long passed, a new run
    // first has to count its own minute.
    return since >= due.day && due.countedSeconds >= due.minute;
}

QString copiesPlace(const std::optional<QString> &lastRoot)
{
    if (!lastRoot || lastRoot->isEmpty())
        return QStringLiteral("your folder");
    // absolutePath drops the last part and fileName takes the one before it: "/a/Desktop/Vellory
    // Songs" gives "Desktop". A parent that is the root has no name and falls back below. The path
    // must not end in a slash, or the export folder itself would be taken for the parent.
    const QString chosen = QFileInfo(QFileInfo(*lastRoot).absolutePath()).fileName();
    return chosen.isEmpty() ? QStringLiteral("your folder") : chosen;
}

DeletedWarningLook deletedWarningLook(const Exporter::Phase &phase, const std::optional<QString> &lastRoot,
                                      const RecentlyDeleted::Listing &memos, const QDateTime &now)
{
    using Kind = Exporter::Phase::Kind;
    const QString place = copiesPlace(lastRoot);
    DeletedWarningLook look;
    switch (phase.kind) {
    case Kind::running:
        look.heading = QStringLiteral("Backing these up.");
        look.line = copyingLine(phase.total, place);
        look.progress = QString::number(phase.done) + QStringLiteral(" of ") + QString::number(phase.total);
        return look;
    case Kind::finished: {
        const ExportSummary &s = phase.summary;
        // Skipped files count as copied: 200 written and 49 skipped make 249.
        const qint64 copied = qint64(s.written) + s.skipped;
        // A failure at the destination stops the copy without counting an error of a memo:
        // "All safe." would report that failure as success.
        if (s.errors != 0 || s.cancelled || s.destinationFailure) {
            look.heading = QStringLiteral("Not all of them.");
            look.line = notAllCopiedLine(copied, s.total);
        } else {
            look.heading = QStringLiteral("All safe.");
            look.line = backedUpLine(copied, place);
        }
        look.buttons = {QStringLiteral("Show in Files"), QStringLiteral("Done")};
        return look;
    }
    case Kind::choosing:
    // Nothing is being copied and there is no result to show, so the memo listing below decides.
    case Kind::idle:
        break;
    }
    if (!memos.notRescued.isEmpty()) {
        QList<QDateTime> dates;
        // Memos without a valid deletion date still count in the heading; they only stay out of
        // the days-left line, which is missing when no memo has a date.
        for (const Memo &memo : memos.notRescued)
            if (memo.deletedAt && memo.deletedAt->isValid())
                dates << *memo.deletedAt;
        look.warns = true;
        look.heading = couldDisappearLine(memos.notRescued.size());
        look.line = kDeletedWarningLine;
        look.extra = daysLeftLine(dates, now);
        look.buttons = {QStringLiteral("Remind me tomorrow"), QStringLiteral("Save copies now")};
        return look;
    }
    look.heading = QStringLiteral("All safe.");
    // The qualified function takes only a count; the one in this file also names the place of the
    // copies.
    look.line = RecentlyDeleted::backedUpLine(memos.rescued.size());
    look.buttons = {QStringLiteral("Done")};
    return look;
}

bool deletedWarningExamplesHold()
{
    const QDateTime now(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);
    const auto daysBefore = [&](int days) { return now.addSecs(-qint64(days) * 86400); };
    // Filled by position, so the order of the fields in DeletedWarningDue matters: shown once, an
    // hour ago, with exactly one minute counted.
    DeletedWarningDue reminder{1, now.addSecs(-3600), 60, false, now, 60, 86400};
    const bool hourTooSoon = !deletedWarningIsDue(reminder);
    // Exactly one day and one minute: both limits are inclusive, so this must be due.
    reminder.lastShown = now.addSecs(-86400);
    const bool dayIsDue = deletedWarningIsDue(reminder);
    return couldDisappearLine(239) == QLatin1String("239 of your memos could disappear.")
           && couldDisappearLine(1) == QLatin1String("1 of your memos could disappear.")
           && daysLeftLine({daysBefore(24), now}, now) == QStringLiteral("The first ones go in about 6 days.")
           && !daysLeftLine({daysBefore(40)}, now) && !daysLeftLine({}, now)
           && daysLeftLine({daysBefore(29)}, now) == QStringLiteral("The first ones go in about a day.")
           && kDeletedWarningLine.contains(QLatin1String("usually after 30 days")) && hourTooSoon && dayIsDue;
}

bool rescueTextExamplesHold()
{
    using RecentlyDeleted::SettingsRow;
    // Comparing whole title lists checks the number and order of the rows as well as the singular
    // and plural wording.
    const auto buttons = [](const QList<SettingsRow> &rows) {
        QStringList titles;
        for (const SettingsRow &row : rows)
            titles << row.button;
        return titles;
    };
    return copyingLine(249, QStringLiteral("Desktop"))
               == QLatin1String("Copying 249 memos to Desktop. Your originals stay where they are.")
           && backedUpLine(249, QStringLiteral("Desktop")) == QLatin1String("249 memos are backed up on your Desktop.")
           && backedUpLine(1, QStringLiteral("Backups")) == QLatin1String("1 memo is backed up in Backups.")
           && deletedWarningLook(Exporter::Phase::running(183, 249), std::nullopt, {}, {}).progress
                  == QStringLiteral("183 of 249")
           && RecentlyDeleted::backedUpLine(249) == QLatin1String("249 memos from Recently Deleted are backed up.")
           && RecentlyDeleted::notYetLine(3) == QLatin1String("3 more aren't backed up yet.")
           && buttons(RecentlyDeleted::settingsRows(249, 3))
                  == QStringList{QStringLiteral("Show in Files"), QStringLiteral("Back them up")}
           && buttons(RecentlyDeleted::settingsRows(249, 1))
                  == QStringList{QStringLiteral("Show in Files"), QStringLiteral("Back it up")};
}

} // namespace vellory
