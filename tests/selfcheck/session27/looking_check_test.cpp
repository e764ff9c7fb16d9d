// The looking check's judging of the searching sheet, its fixture in the private folder, and
// the picker stand-in and clean-up it installs and removes.
#include "model/import/import_scan.h"
#include "model/import/import_texts.h"
#include "platform/temp_folder.h"
#include "selfcheck/session27/looking_check.h"
#include "selfcheck/session27/tour_looking_probes.h"
#include "ui/design/environment/film_director.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// A QString copy of the UTF-16 constant, since the sets of headings and the expected text below
// are built from QString.
const QString kLookingHeadingText = QString::fromUtf16(kLookingForMemos);

// Draws every `step` seconds for `seconds`, the count rising by one a draw.
QList<std::pair<double, int>> lookingDrawsEvery(double step, double seconds)
{
    QList<std::pair<double, int>> ticks;
    int count = 0;
    // The small slack keeps the last draw when repeated adding lands a hair above the end. A step
    // of 0.25 over 2.4 s gives ten draws at 0 to 2.25 with counts 0 to 9; a step of 0.6 gives
    // five. Times start at 100 because the gaps between draws matter, not the start.
    for (double t = 0; t <= seconds + 1e-9; t += step)
        ticks.append({100 + t, count++});
    return ticks;
}

TEST(LookingSearch, OftenEvenlyWithChangingCountsForLongEnough)
{
    const QSet<QString> lines{"Found 3 so far", "Found 12 so far"};
    // Most failing rows break one rule while the rest stays good. The 0.6 s row has five different
    // counts but too wide a gap; the three-counts row has gaps of 0.4 s but repeats its 3. The
    // limit of 1.5 s is itself long enough, and a search that never ran fails instead of passing
    // for want of evidence.
    const struct
    {
        const char *name;
        double seconds;
        QSet<QString> headings;
        QSet<QString> lines;
        QList<std::pair<double, int>> draws;
        bool holds;
    } cases[] = {
        {"40 files at 60 ms, drawn four times a second", 2.4, {kLookingHeadingText}, lines, lookingDrawsEvery(0.25, 2.4), true},
        {"drawn only every 0.6 s", 2.4, {kLookingHeadingText}, lines, lookingDrawsEvery(0.6, 2.4), false},
        {"over in under 1.5 s", 1.4, {kLookingHeadingText}, lines, lookingDrawsEvery(0.25, 1.4), false},
        {"exactly 1.5 s", 1.5, {kLookingHeadingText}, lines, lookingDrawsEvery(0.25, 1.5), true},
        {"three counts only", 2.4, {kLookingHeadingText}, lines, {{1, 1}, {1.4, 2}, {1.8, 3}, {2.2, 3}, {2.6, 3}}, false},
        {"another heading seen", 2.4, {kLookingHeadingText, "Phone backup"}, lines, lookingDrawsEvery(0.25, 2.4), false},
        {"never looking", 0, {}, {}, {}, false},
        {"a line that is not a count", 2.4, {kLookingHeadingText}, {"Found 3 so far", "Phone backup"}, lookingDrawsEvery(0.25, 2.4), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lookingSearchNote(c.seconds, c.headings, c.lines, countDrawsOf(c.draws)).holds, c.holds) << c.name;
    // The length is written with one decimal, so 2.44 reads 2.4. Ten draws from 0 to 2.25 carry
    // the counts 0 to 9, which gives 10 different counts and 9 as the highest.
    EXPECT_EQ(lookingSearchNote(2.44, {kLookingHeadingText}, lines, countDrawsOf(lookingDrawsEvery(0.25, 2.4))).text,
              "searching (2.4 s): the heading is \"" + kLookingHeadingText +
                  "\", with \"Found n so far\" under it (10 different counts, up to 9; drawn 10 times, never more than "
                  "0.25 s apart)");
}

TEST(LookingSearch, TheDrawLogCountsGapsAndDistinctCounts)
{
    // An empty log has no first draw and no neighbours to compare, so its numbers must come out as
    // zero.
    const CountDraws none = countDrawsOf({});
    EXPECT_EQ(none.draws, 0);
    EXPECT_EQ(none.highest, 0);
    EXPECT_EQ(none.gap, 0);
    // The gap is the longest wait between neighbouring draws, here 2.0 - 1.2 = 0.8. The repeated 4
    // counts as a draw but not as another distinct count. The gap is compared with a tolerance
    // because that subtraction is not exact in binary.
    const CountDraws some = countDrawsOf({{1.0, 4}, {1.2, 4}, {2.0, 9}});
    EXPECT_EQ(some.draws, 3);
    EXPECT_EQ(some.distinct, 2);
    EXPECT_EQ(some.highest, 9);
    EXPECT_DOUBLE_EQ(some.gap, 0.8);
}

TEST(LookingNotes, WhatTheSheetSaidAndShowed)
{
    // The expected line comes from the same function as the import texts, so these notes are
    // judged against its real wording and not a copy of it.
    const QString found = foundRecordingsLine(40, "Phone backup", 0);
    EXPECT_TRUE(lookingFoundNote("Phone backup", found).holds);
    EXPECT_FALSE(lookingFoundNote(kLookingHeadingText, found).holds);
    // Two announcements are wanted, the heading change and then the final line. A count in between
    // fails, and so does the final line alone.
    EXPECT_TRUE(lookingHeardNote({"Looking for your memos", found}).holds);
    EXPECT_FALSE(lookingHeardNote({"Looking for your memos", "Found 12 so far", found}).holds)
        << "each count announced";
    EXPECT_FALSE(lookingHeardNote({found}).holds);
    // Quotes inside a heard text are escaped, so the printed list still shows where one
    // announcement ends and the next begins.
    EXPECT_EQ(lookingHeardNote({"a \"b\""}).text,
              "the screen reader heard the heading change and the last count, nothing in between: [\"a \\\"b\\\"\"]");
    EXPECT_TRUE(lookingEmptyNote("No memos in there.", true, {"Looking for your memos", "No memos in there."}).holds);
    EXPECT_FALSE(lookingEmptyNote("No memos in there.", true, {}).holds) << "nothing announced";
    EXPECT_FALSE(lookingEmptyNote("No memos in there.", false, {"No memos in there."}).holds) << "no button";
    // The first two numbers are picker calls before and after: going from 2 to 3 is the one new
    // ask that is wanted, and the heading must be back at the question.
    EXPECT_TRUE(lookingAgainNote(2, 3, "Where are your memos?").holds);
    EXPECT_FALSE(lookingAgainNote(2, 4, "Where are your memos?").holds) << "one picker call more";
    EXPECT_FALSE(lookingAgainNote(2, 3, kLookingHeadingText).holds);
}

TEST(LookingFixture, FortyTakesAndANoteInThePrivateFolder)
{
    const std::optional<QString> root = makeLookingFixture();
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->startsWith(privateTempRoot())) << root->toStdString();
    EXPECT_TRUE(QFileInfo(*root).fileName().startsWith("s27-looking-"));
    const QDir backup(*root + "/Phone backup");
    EXPECT_EQ(backup.entryList(QDir::Files).size(), 40);
    // The takes are not all the same size: take 10 holds one byte more than take 9.
    EXPECT_EQ(QFileInfo(backup.filePath("take 9.m4a")).size(), 17);
    EXPECT_EQ(QFileInfo(backup.filePath("take 10.m4a")).size(), 18);
    QFile note(*root + "/Nothing here/notes.txt");
    ASSERT_TRUE(note.open(QIODevice::ReadOnly));
    EXPECT_EQ(note.readAll(), "words");
    note.close();
    // The second root goes at once, so the first is the one left for the clean-up part below.
    const std::optional<QString> second = makeLookingFixture();
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *root) << "a fresh root every run";
    EXPECT_TRUE(removeTreeNoFollow(*second));

    // The clean-up removes the fixture and never follows a link planted inside it.
    const Result<QString> outside = makeTempFolder("s27-looking-outside-");
    // This folder stands for files that do not belong to the fixture; kept.txt would vanish if the
    // removal went through the link.
    ASSERT_TRUE(outside);
    QFile kept(*outside + "/kept.txt");
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("stay");
    kept.close();
    ASSERT_TRUE(QFile::link(*outside, *root + "/Phone backup/link"));
    // The picker, the scan pause and the hover flag outlive this test unless they are put back, so
    // all three are set before the restore. The pause and the flag are then read again to show
    // that it reset them.
    ImportSheet::setPicker([](bool, const QString &, const QString &) { return QStringList{"x"}; });
    setImportScanPause(60);
    hoverHolds().forgetMarksOnDisappear = true;
    EXPECT_TRUE(restoreAfterLooking(*root));
    EXPECT_FALSE(QFileInfo::exists(*root));
    EXPECT_TRUE(QFileInfo::exists(*outside + "/kept.txt"));
    EXPECT_FALSE(importScanPause());
    EXPECT_FALSE(hoverHolds().forgetMarksOnDisappear);
    // The restore leaves this folder alone, so the test removes it itself.
    removeTreeNoFollow(*outside);
}

TEST(LookingPicker, TheQueueHandsOutOneFolderAnAskThenNothing)
{
    // The queue is shared between the test and the chooser, so the test can read the number of
    // asks after the calls.
    auto queue = std::make_shared<FolderQueue>();
    queue->folders = {"/a/Phone backup", "/a/Nothing here"};
    const ImportSheet::Picker pick = queuedFolderChooser(queue);
    // The answers depend on the queue's order, not on the arguments: the flag and the texts change
    // between calls and the next folder still comes. The third ask finds the queue empty, returns
    // an empty list and is counted all the same.
    EXPECT_EQ(pick(true, "Choose", "/start"), QStringList({"/a/Phone backup"}));
    EXPECT_EQ(pick(false, "", ""), QStringList({"/a/Nothing here"}));
    EXPECT_EQ(pick(true, "Choose", "/start"), QStringList());
    EXPECT_EQ(queue->asked, 3);
}

} // namespace
} // namespace vellory::testing
