/*
 * Checks how memos in Recently Deleted are kept, dropped, listed and logged, and when the user is
 * asked about them. Settings sit in the shared Defaults and saved places in a file under the data
 * folder, so the fixture clears both around each test. applyRule edits the list it is given and
 * can also write settings, so its tests look at the returned outcome, the list, the flags and the
 * captured log together.
 */
#include "library/recently_deleted.h"

#include "library_test_support.h"
#include "platform/app_identity.h"
#include "platform/defaults.h"
#include "platform/logger.h"
#include "store/state_file.h"
#include "support/memos.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace vellory::RecentlyDeleted {
namespace {

const QUuid kVerse = QUuid::fromString(QStringLiteral("11111111-1111-1111-1111-111111111111"));
const QUuid kChorus = QUuid::fromString(QStringLiteral("22222222-2222-2222-2222-222222222222"));

// Titled with its id, recorded at 9:00 on `day` January 2024, no length known.
Memo memo(const QString &id, bool deleted, int day = 1)
{
    // The third argument is in minutes from the start of 1 January: day 1 gives 540, day 3 gives 2
    // * 1440 + 540 = 3420.
    Memo m = test::memo(id, id, (day - 1) * 24 * 60 + 9 * 60, std::nullopt);
    m.recentlyDeleted = deleted;
    return m;
}

// `deleted` of `total` memos in Recently Deleted, the deleted ones named d1, d2…
QList<Memo> library(int total, int deleted)
{
    // Numbering runs on across both kinds, so library(10, 3) gives d1, d2, d3, m4 … m10, with the
    // deleted ones first and oldest.
    QList<Memo> memos;
    for (int i = 0; i < total; ++i)
        memos << (i < deleted ? memo(QString("d%1").arg(i + 1), true, i + 1) : memo(QString("m%1").arg(i + 1), false, i + 1));
    return memos;
}

class RecentlyDeletedTest : public ::testing::Test
{
protected:
    // Clearing here as well as in TearDown covers leftovers from a run that stopped before its
    // TearDown.
    void SetUp() override
    {
        Defaults::shared().resetForTests();
        QDir(dataFolder()).removeRecursively();
    }
    void TearDown() override
    {
        Defaults::shared().resetForTests();
        QDir(dataFolder()).removeRecursively();
    }
    static void set(const char *key, const QVariant &value) { Defaults::shared().setValue(key, value); }
    static bool flag(const char *key) { return Defaults::shared().boolValue(key); }
};

TEST_F(RecentlyDeletedTest, AsksOnlyWhenSomeButNotAllMemosAreInRecentlyDeleted)
{
    struct Case
    {
        const char *name;
        QuestionInputs in;
        bool asked;
        bool shows;
    };
    // The 10, 10, 12 row still shows the question although every scanned memo is deleted, because
    // the larger count means other memos exist. With 10, 10, 10 nothing else is left and the
    // question stays away.
    const Case cases[] = {
        {"3 of 10", {3, 10, 10, false}, false, true},
        {"all 10", {10, 10, 10, false}, false, false},
        {"none", {0, 10, 10, false}, false, false},
        {"import only", {3, 10, 10, true}, false, false},
        {"choice made", {3, 10, 10, false}, true, false},
        {"count is larger than the scan", {10, 10, 12, false}, false, true},
        {"empty", {0, 0, 0, false}, false, false},
    };
    for (const Case &c : cases) {
        set(kAskedKey, c.asked);
        EXPECT_EQ(questionShows(c.in, Defaults::shared()), c.shows) << c.name;
    }
}

TEST_F(RecentlyDeletedTest, TheRuleKeepsOrDropsMemosByTheSettings)
{
    struct Case
    {
        const char *name;
        int total, deleted;
        bool include, asked;
        // 0 means no preview argument is passed.
        qint64 preview;
        QSet<QString> known;
        qsizetype kept;
        qint64 included;
        bool chips;
        bool usedWithoutAsking;
    };
    // A known id matters only if its memo is deleted and nothing was asked yet: d2 turns the
    // setting on and keeps all 10, while m4, or d1 once asked, leaves 7. The chip needs included
    // deleted memos to be fewer than half: 4 of 9 shows it, 4 of 8 doesn't.
    const Case cases[] = {
        {"off, asked", 10, 3, false, true, 0, {"d1"}, 7, 0, false, false},
        {"off, not asked, none known", 10, 3, false, false, 0, {"m4"}, 7, 0, false, false},
        {"off, not asked, one known", 10, 3, false, false, 0, {"d2"}, 10, 3, true, true},
        {"on, 4 of 8", 8, 4, true, true, 0, {}, 8, 4, false, false},
        {"on, 4 of 9", 9, 4, true, true, 0, {}, 9, 4, true, false},
        {"preview 5 of 12", 12, 5, false, false, 5, {}, 12, 5, true, false},
        {"preview, 5 of 10", 10, 5, false, true, 5, {"d1"}, 10, 5, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole table and the rule may write both flags, so each row needs
        // its own reset, ahead of the values it sets.
        Defaults::shared().resetForTests();
        set(kIncludeKey, c.include);
        set(kAskedKey, c.asked);
        if (c.preview)
            Defaults::shared().setLaunchArguments({"vellory", "-previewRecentlyDeleted", QString::number(c.preview)});
        LogCapture log;
        QList<Memo> memos = library(c.total, c.deleted);
        const RuleOutcome out = applyRule(memos, c.known, Defaults::shared());

        EXPECT_EQ(memos.size(), c.kept);
        // Counted before anything is dropped, so it is 3 even in the rows where only 7 memos
        // remain.
        EXPECT_EQ(out.recentlyDeletedCount, c.deleted);
        EXPECT_EQ(out.includedDeletedCount, c.included);
        EXPECT_EQ(out.deletedChipShows, c.chips);
        EXPECT_FALSE(out.everyMemoDeleted);
        // The rows that drop memos use library(10, 3), so losing d1 to d3 leaves m4 in front.
        if (c.kept < c.total) {
            for (const Memo &m : memos)
                EXPECT_FALSE(m.recentlyDeleted);
            EXPECT_EQ(memos.first().id, "m4") << "the others keep their order";
        }
        if (c.usedWithoutAsking) {
            // Comparing the whole list also rules out a second line.
            EXPECT_EQ(log.lines(), QStringList{QString("Recently Deleted: %1 of %2 memos, used without asking").arg(c.deleted).arg(c.total)});
            EXPECT_TRUE(flag(kIncludeKey) && flag(kAskedKey));
        } else {
            EXPECT_TRUE(log.lines().isEmpty());
            // Holds for the preview rows too: 12 memos are kept while the stored include flag is
            // still off.
            EXPECT_EQ(flag(kIncludeKey), c.include) << "the settings stay";
            EXPECT_EQ(flag(kAskedKey), c.asked);
        }
    }
}

TEST_F(RecentlyDeletedTest, TheRuleTellsWhenEveryMemoIsInRecentlyDeleted)
{
    set(kAskedKey, true);
    QList<Memo> all = library(4, 4);
    // The include flag is unset after the reset, so all 4 are dropped. The outcome flag tells this
    // empty list from a library that had no memos at all.
    const RuleOutcome out = applyRule(all, {}, Defaults::shared());
    EXPECT_TRUE(out.everyMemoDeleted);
    EXPECT_TRUE(all.isEmpty());
    QList<Memo> none;
    EXPECT_FALSE(applyRule(none, {}, Defaults::shared()).everyMemoDeleted);
}

TEST_F(RecentlyDeletedTest, KnownIdsMatchUnderCanonicalEquivalence)
{
    const QString composed = QString::fromUtf8("Caf\u00e9.m4a");
    // Form D spells é as e plus a combining accent, so the two strings differ by plain comparison.
    // Keeping both memos shows that the id was still matched.
    QList<Memo> memos = {memo(composed.normalized(QString::NormalizationForm_D), true), memo("m", false)};
    applyRule(memos, {composed}, Defaults::shared());
    EXPECT_EQ(memos.size(), 2);
    EXPECT_TRUE(flag(kIncludeKey));
}

TEST_F(RecentlyDeletedTest, AnUnreadablePlacesFileCountsAsEmpty)
{
    // SetUp removed the folder, and opening a QFile doesn't create missing parents.
    QDir().mkpath(dataFolder());
    QFile file(stateFileLocation(kPlacesFile));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Valid JSON, but its id can't be parsed as a UUID.
    file.write(R"({"a": {"id": "not a uuid", "name": "x", "keys": [], "memoIDs": []}})");
    // Closing flushes the text to disk before loadPlaces reads it.
    file.close();
    LogCapture log;
    EXPECT_TRUE(loadPlaces().isEmpty());
    EXPECT_EQ(log.lines().size(), 1) << "set aside";
    EXPECT_TRUE(loadPlaces().isEmpty());
}

TEST_F(RecentlyDeletedTest, KeepsThePlacesOfMemosThatAreNotBackYet)
{
    const Places places = {{"back", Place{kVerse, "Verse", {}, {}}}, {"away", Place{kChorus, "Chorus", {}, {}}}};
    // Ids without a saved place, such as "other", are ignored.
    keepPlacesNotYetBack(places, {"back", "other"});
    EXPECT_EQ(loadPlaces().keys(), QStringList{"away"});
    keepPlacesNotYetBack(loadPlaces(), {"away"});
    EXPECT_TRUE(loadPlaces().isEmpty());
    EXPECT_TRUE(QFile::exists(stateFileLocation(kPlacesFile))) << "saved empty";
}

TEST_F(RecentlyDeletedTest, ListsMemosInRecentlyDeletedOldestFirst)
{
    const QList<Memo> memos = {memo("late", true, 9), memo("kept", false, 1), memo("early", true, 2), memo("mid", true, 5)};
    // "kept" is among the rescued ids but isn't deleted, so it appears in none of the three lists.
    const Listing l = listing(memos, {"mid", "kept"});
    const auto idsOf = [](const QList<Memo> &list) {
        QStringList ids;
        for (const Memo &m : list)
            ids << m.id;
        return ids;
    };
    // The extra parentheses stop the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(idsOf(l.all), (QStringList{"early", "mid", "late"}));
    EXPECT_EQ(idsOf(l.rescued), QStringList{"mid"});
    EXPECT_EQ(idsOf(l.notRescued), (QStringList{"early", "late"}));
}

TEST_F(RecentlyDeletedTest, LogsTheSwitch)
{
    LogCapture log;
    // The second number is a share of the first, not an addition to it.
    logSwitch(true, 12, 3);
    logSwitch(false, 9, 0);
    EXPECT_EQ(log.lines(), (QStringList{"Recently Deleted switch on: 12 memos, 3 of them from Recently Deleted",
                                        "Recently Deleted switch off: 9 memos, 0 of them from Recently Deleted"}));
}

} // namespace
} // namespace vellory::RecentlyDeleted
