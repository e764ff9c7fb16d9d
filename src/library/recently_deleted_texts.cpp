/*
 * Builds the counted sentences about memos in Recently Deleted and pairs them with buttons and
 * actions as settings rows. No state is kept, so a result depends on the arguments alone.
 */
#include "library/recently_deleted_texts.h"

namespace vellory::RecentlyDeleted {

namespace {
// `one` is a whole sentence with its number written in, while `many` is only the tail after the
// digits and must start with a space: 3 gives "3" + " more aren't backed up yet."
QString counted(qint64 count, const char *one, const char *many)
{
    return count == 1 ? QString::fromUtf8(one) : QString::number(count) + QString::fromUtf8(many);
}
} // namespace

QString backedUpLine(qint64 count)
{
    return counted(count, "1 memo from Recently Deleted is backed up.", " memos from Recently Deleted are backed up.");
}

QString notYetLine(qint64 count) { return counted(count, "1 more isn't backed up yet.", " more aren't backed up yet."); }

QString atRiskLine(qint64 count)
{
    return counted(count, "1 of your memos is in Voice Memos' Recently Deleted. Voice Memos may clear it.",
                   " of your memos are in Voice Memos' Recently Deleted. Voice Memos may clear them.");
}

QString looksEmptyLine(qint64 count)
{
    // The number follows "But" here, so `counted`, which puts it first, can't build this line.
    if (count == 1)
        return QStringLiteral("But 1 memo is sitting in Recently Deleted, and Voice Memos may clear it soon.");
    return QStringLiteral("But ") + QString::number(count)
           + QStringLiteral(" memos are sitting in Recently Deleted, and Voice Memos may clear them soon.");
}

bool recentlyDeletedWordingExamplesHold()
{
    // Compared character for character, so a change to either plural wording has to be made here
    // too.
    return atRiskLine(245) == QLatin1String("245 of your memos are in Voice Memos' Recently Deleted. Voice Memos may clear them.") &&
           looksEmptyLine(247) == QLatin1String("But 247 memos are sitting in Recently Deleted, and Voice Memos may clear them soon.");
}

QList<SettingsRow> settingsRows(qint64 rescued, qint64 notRescued)
{
    using Action = SettingsRow::Action;
    if (rescued <= 0 && notRescued <= 0)
        return {};
    // `notRescued` is above 0 from here, as the check before has returned otherwise.
    if (rescued <= 0)
        return {{atRiskLine(notRescued), QStringLiteral("Rescue all"), Action::rescueAll}};
    // For (5, 1) this row says 5 are backed up, and the next offers "Back it up".
    QList<SettingsRow> rows{{backedUpLine(rescued), QStringLiteral("Show in Files"), Action::showInFiles}};
    if (notRescued > 0)
        rows.append({notYetLine(notRescued),
                     notRescued == 1 ? QStringLiteral("Back it up") : QStringLiteral("Back them up"), Action::backUp});
    return rows;
}

} // namespace vellory::RecentlyDeleted
