// The counted lines about memos in Recently Deleted and the settings page's backed-up rows.
#include "library/recently_deleted_texts.h"

#include <gtest/gtest.h>

namespace vellory::RecentlyDeleted {

// GoogleTest finds this by argument-dependent lookup, so it has to be in the namespace of
// SettingsRow and outside the unnamed one below. Without it a failed comparison would not print
// the row's texts.
inline void PrintTo(const SettingsRow &row, std::ostream *os)
{
    *os << '{' << row.line.toStdString() << " | " << row.button.toStdString() << " | " << int(row.action) << '}';
}

namespace {

TEST(RecentlyDeletedTexts, OnlyOneTakesTheSingular)
{
    struct Case
    {
        qint64 count;
        QString backedUp, notYet, atRisk;
    };
    // Zero takes the plural like 245 does. The verb and the pronoun must change along with the
    // noun: "is" and "it" for 1, "are" and "them" otherwise.
    const Case cases[] = {
        {1, "1 memo from Recently Deleted is backed up.", "1 more isn't backed up yet.",
         "1 of your memos is in Voice Memos' Recently Deleted. Voice Memos may clear it."},
        {245, "245 memos from Recently Deleted are backed up.", "245 more aren't backed up yet.",
         "245 of your memos are in Voice Memos' Recently Deleted. Voice Memos may clear them."},
        {0, "0 memos from Recently Deleted are backed up.", "0 more aren't backed up yet.",
         "0 of your memos are in Voice Memos' Recently Deleted. Voice Memos may clear them."},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(backedUpLine(c.count), c.backedUp);
        EXPECT_EQ(notYetLine(c.count), c.notYet);
        EXPECT_EQ(atRiskLine(c.count), c.atRisk);
    }
    EXPECT_EQ(looksEmptyLine(1), "But 1 memo is sitting in Recently Deleted, and Voice Memos may clear it soon.");
    EXPECT_EQ(looksEmptyLine(245), "But 245 memos are sitting in Recently Deleted, and Voice Memos may clear them soon.");
}

TEST(RecentlyDeletedTexts, SettingsRowsTellWhatIsBackedUp)
{
    using A = SettingsRow::Action;
    const SettingsRow showTwo{"2 memos from Recently Deleted are backed up.", "Show in Files", A::showInFiles};
    struct Case
    {
        qint64 rescued, notRescued;
        QList<SettingsRow> rows;
    };
    // With nothing rescued, a single row warns and offers "Rescue all". Once some are rescued, the
    // backed-up row comes first and the rest become "more". That second button follows the count
    // not yet rescued: 2 and 1 give "Back it up", 1 and 3 give "Back them up". Two zeros give no
    // rows.
    const Case cases[] = {
        {0, 0, {}},
        {0, 1, {{"1 of your memos is in Voice Memos' Recently Deleted. Voice Memos may clear it.", "Rescue all", A::rescueAll}}},
        {2, 1, {showTwo, {"1 more isn't backed up yet.", "Back it up", A::backUp}}},
        {1, 3,
         {{"1 memo from Recently Deleted is backed up.", "Show in Files", A::showInFiles},
          {"3 more aren't backed up yet.", "Back them up", A::backUp}}},
        {4, 0, {{"4 memos from Recently Deleted are backed up.", "Show in Files", A::showInFiles}}},
    };
    // The cases have no names, so the two counts identify a failing one.
    for (const Case &c : cases)
        EXPECT_EQ(settingsRows(c.rescued, c.notRescued), c.rows) << c.rescued << ", " << c.notRescued;
}

} // namespace
} // namespace vellory::RecentlyDeleted
