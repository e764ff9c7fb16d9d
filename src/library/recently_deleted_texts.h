#pragma once
// The counted lines about memos in Recently Deleted, shared by the sheets, the settings page
// and the deleted-memos warning, and the settings page's rows of what is backed up.
#include <QList>
#include <QString>

namespace vellory::RecentlyDeleted {

// Only a count of 1 takes the singular; 0 reads as plural.
QString backedUpLine(qint64 count);
QString notYetLine(qint64 count);
QString atRiskLine(qint64 count);
QString looksEmptyLine(qint64 count);
// The at-risk line for 245 memos and the looks-empty line for 247 read as they should.
bool recentlyDeletedWordingExamplesHold();

struct SettingsRow
{
    // rescueAll and backUp copy the memos not backed up yet; showInFiles reveals the rescue
    // folder in the file manager (nothing when none is remembered).
    enum class Action { rescueAll, backUp, showInFiles };

    QString line;
    QString button;
    Action action = Action::rescueAll;

    bool operator==(const SettingsRow &) const = default;
};

// The rows for `rescued` memos backed up and `notRescued` ones still at risk: none when both
// are 0; the at-risk row alone when none is backed up; else the backed-up row, then the
// not-yet row when some are still at risk.
QList<SettingsRow> settingsRows(qint64 rescued, qint64 notRescued);

} // namespace vellory::RecentlyDeleted
