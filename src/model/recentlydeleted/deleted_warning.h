#pragma once
// The warning about memos in Voice Memos' Recently Deleted that are not backed up yet: its
// wordings, when the timer finds it due, and what the sheet shows for the exporter's phase.
// Pure functions of their arguments; the timer and the sheet live elsewhere
// (recently_deleted_model_warning.cpp, ui/memos/deleted_warning_sheet.h).
#include "export/exporter.h"
#include "library/recently_deleted.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vellory {

class Defaults;

namespace DeletedWarningKeys {
inline constexpr char kSaved[] = "deletedWarningSaved";
inline constexpr char kShown[] = "deletedWarningShown";
inline constexpr char kLastShown[] = "deletedWarningLastShown";
inline constexpr char kCounting[] = "deletedWarningCounting";
} // namespace DeletedWarningKeys

// "239 of your memos could disappear."
QString couldDisappearLine(qint64 count);
// From the earliest deletion: about how many of Recently Deleted's 30 days are left; none
// without dates or outside 1 to 30 days.
std::optional<QString> daysLeftLine(const QList<QDateTime> &deletedDates, const QDateTime &now);
QString copyingLine(qint64 count, const QString &place);
// "249 memos are backed up on your Desktop."
QString backedUpLine(qint64 count, const QString &place);
QString notAllCopiedLine(qint64 copied, qint64 total);
// The warning's second line.
QString recentlyDeletedWarningLine();

// The warning's "minute" and "day" in seconds: 60 and 86400, or the self-check build's
// devWarningMinute and devWarningDay when above 0. Read afresh at each call.
double deletedWarningMinute(const Defaults &defaults);
double deletedWarningDay(const Defaults &defaults);

// What the timer weighs at a counted tick.
struct DeletedWarningDue
{
    qint64 shown = 0;                    // deletedWarningShown
    std::optional<QDateTime> lastShown;  // deletedWarningLastShown
    double countedSeconds = 0;           // counted time of this run
    bool countedBefore = false;          // deletedWarningCounting found at the first counted tick
    QDateTime now;
    double minute = 60;
    double day = 86400;
};
// Never shown: after 10 minutes of counted time (1 when counting began in an earlier run).
// Shown 1 to 3 times: a day after the last showing, with a minute counted. Then never.
bool deletedWarningIsDue(const DeletedWarningDue &due);

// What the sheet draws; equal when every field is.
struct DeletedWarningLook
{
    bool warns = false;
    QString heading;
    QString line;
    std::optional<QString> extra;
    std::optional<QString> progress;
    QStringList buttons;

    bool operator==(const DeletedWarningLook &) const = default;
};

// The folder the user chose for the copies (the parent of "Vellory Songs"), by its last
// name; "your folder" when no copy was made.
QString copiesPlace(const std::optional<QString> &lastRoot);

// The look for the exporter's phase; outside copying and results it warns about the memos
// at risk, or tells how many are backed up.
DeletedWarningLook deletedWarningLook(const Exporter::Phase &phase, const std::optional<QString> &lastRoot,
                                      const RecentlyDeleted::Listing &memos, const QDateTime &now);

// The self-checks of the wordings and rules; they change nothing.
bool deletedWarningExamplesHold();
bool rescueTextExamplesHold();

} // namespace vellory
