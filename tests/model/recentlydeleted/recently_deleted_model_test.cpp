// The Recently Deleted area on its own: its own clock, settings, songs model and exporter,
// and links that answer from memory. No app model is made.
#include "model/recentlydeleted/recently_deleted_model.h"

#include "model/area_alone_fixture.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "songs/songs_model.h"
#include "store/state_file.h"
#include "support/fake_recently_deleted_links.h"
#include "support/memos.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

namespace vellory::testing {
namespace {

// Tests drive one model through fakes. Each sets what the links will answer, makes the model over
// the fixture's songs and settings, calls it, then reads back its flags, the stored settings and
// the counters kept in the links. The links and the exporter stay shared with the model after it
// is made, so a test can change them midway and the next call sees it. Time moves by advancing the
// clock, with no real waiting.
Memo goneMemo(const QString &id, int minutes)
{
    Memo m = test::memo(id, id, minutes);
    m.recentlyDeleted = true;
    return m;
}

class RecentlyDeletedAlone : public AreaAloneTest
{
protected:
    RecentlyDeletedModel &make(const QList<Memo> &memos = {})
    {
        // The songs take the memos in before the model is made, so it never starts over an empty
        // library that fills later.
        songs.takeInLibrary(memos);
        area = std::make_unique<RecentlyDeletedModel>(clock, defaults, songs, exporter, links);
        return *area;
    }
    bool setting(const char *key) const { return defaults.boolValue(QLatin1String(key)); }

    Exporter exporter;
    test::FakeRecentlyDeletedLinks links;
    // Declared last, so it is destroyed first, while the exporter and links it works with still
    // exist.
    std::unique_ptr<RecentlyDeletedModel> area;
};

TEST_F(RecentlyDeletedAlone, TheQuestionAndTheSheetsAnswerThroughTheLinks)
{
    // 10 memos found, 3 of them in Recently Deleted, 7 counted.
    links.scan = 10;
    links.count = 7;
    links.recordings = QStringLiteral("/recordings");
    RecentlyDeletedModel &m = make();
    m.setRecentlyDeletedCount(3);

    // The task ends with the question still open and nothing loaded. The answer comes by a
    // separate call, which starts the load.
    QCoro::waitFor(m.askAboutRecentlyDeleted());
    EXPECT_TRUE(m.showingRecentlyDeleted()) << "some but not all memos are in Recently Deleted";
    EXPECT_EQ(links.loads, 0) << "the load waits for the answer";

    m.answerRecentlyDeleted(false);
    EXPECT_FALSE(m.showingRecentlyDeleted());
    EXPECT_FALSE(setting(RecentlyDeleted::kIncludeKey));
    // Kept apart from the include setting, so a "no" also counts as a choice made and the next ask
    // goes straight to loading.
    EXPECT_TRUE(setting(RecentlyDeleted::kAskedKey));
    EXPECT_EQ(links.loads, 1);

    QCoro::waitFor(m.askAboutRecentlyDeleted());
    EXPECT_FALSE(m.showingRecentlyDeleted()) << "the choice is made: no second question";
    EXPECT_EQ(links.loads, 2);

    m.setShowingLooksEmpty(true);
    // Turns the include setting on and loads again: the count goes from 7 to 10 as the 3 deleted
    // memos join it.
    m.digForGold();
    EXPECT_FALSE(m.showingLooksEmpty());
    EXPECT_TRUE(setting(RecentlyDeleted::kIncludeKey));
    EXPECT_EQ(links.count, 10) << "the memos in Recently Deleted count now";
    EXPECT_EQ(links.loads, 3);

    m.setShowingLooksEmpty(true);
    m.closeLooksEmpty();
    EXPECT_FALSE(m.showingLooksEmpty());
    EXPECT_EQ(links.watched, QStringList{"/recordings"});
    EXPECT_TRUE(m.deletedWarningTimerStarted());
    EXPECT_EQ(links.loads, 3) << "\"Not now\" loads nothing";
}

TEST_F(RecentlyDeletedAlone, TheSwitchRefreshesAndDropsTheNewMemosSheetOnlyWhenOn)
{
    RecentlyDeletedModel &m = make({test::memo("m1", "Kept"), goneMemo("d1", 1)});
    struct Case
    {
        const char *what;
        Screen screen;
        bool waiting;
        bool include;
        int refreshes;
        int dropped;
    };
    // The first two rows have the setting on, so their zeros come from the screen or the waiting
    // sort, not from the switch.
    const Case cases[] = {
        {"on the greeting nothing runs", Screen::greeting, false, true, 0, 0},
        {"while the first sort waits nothing runs", Screen::songs, true, true, 0, 0},
        {"off: a refresh only", Screen::songs, false, false, 1, 0},
        {"on: a refresh and the new memos put away", Screen::songs, false, true, 1, 1},
    };
    for (const Case &c : cases) {
        links.shown = c.screen;
        links.waiting = c.waiting;
        // One model and one set of links serve every row. Without these resets the last row would
        // read 2 refreshes, its own and the one from the row before.
        links.refreshes = 0;
        links.newMemosDropped = 0;
        defaults.setValue(QLatin1String(RecentlyDeleted::kIncludeKey), c.include);
        m.setAsideRecentlyDeleted();
        EXPECT_EQ(links.refreshes, c.refreshes) << c.what;
        EXPECT_EQ(links.newMemosDropped, c.dropped) << c.what;
    }
}

TEST_F(RecentlyDeletedAlone, TheWarningWaitsWhilePagesAreCoveredOrTheAppIsBehind)
{
    RecentlyDeletedModel &m = make({test::memo("m1", "Kept"), goneMemo("d1", 1)});
    m.setIncludedDeletedCount(1);
    m.startDeletedWarningTimer();
    links.active = false;
    // 15 minutes behind count for nothing, though the 10 minutes in front below are enough to make
    // the warning due.
    clock.advance(900 * 1000);
    EXPECT_FALSE(m.showingDeletedWarning()) << "time with the app behind does not count";
    links.active = true;
    links.covered = true;
    clock.advance(600 * 1000);
    EXPECT_FALSE(m.showingDeletedWarning()) << "due, but a sheet covers the pages";
    EXPECT_GT(m.deletedWarningWaits(), 0);
    links.covered = false;
    // A due warning held back looks again shortly: 250 ms after the sheet goes it shows, without
    // another 10 minutes.
    clock.advance(250);
    EXPECT_TRUE(m.showingDeletedWarning());
    EXPECT_EQ(defaults.integerValue(QStringLiteral("deletedWarningShown")), 1);
}

TEST_F(RecentlyDeletedAlone, EveryFieldChangeAlsoTellsChangedAndEqualStoresTellNothing)
{
    RecentlyDeletedModel &m = make();
    QSignalSpy changed(&m, &RecentlyDeletedModel::changed);
    m.setShowingDeletedWarning(true);
    m.setShowingDeletedWarning(true);
    m.setRecentlyDeletedCount(4);
    m.setRescued(RescueFile{1, {QStringLiteral("d1")}, std::nullopt});
    // Four stores, three signals: the repeated true adds none.
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(RecentlyDeletedAlone, ARescueWhileAnExportRunsOnlySaysSo)
{
    links.recordings = QStringLiteral("/recordings");
    RecentlyDeletedModel &m = make({goneMemo("d1", 1)});
    // Only the phase is set, no export really runs; that alone makes the rescue refuse and leave
    // d1 unmarked.
    exporter.setPhase(Exporter::Phase::running(0, 2));
    m.rescueRecentlyDeleted();
    EXPECT_EQ(links.toasts, QStringList{"Finish the export under way first."});
    EXPECT_TRUE(m.rescuing().isEmpty());
    EXPECT_FALSE(m.showingDeletedWarning());
}

} // namespace
} // namespace vellory::testing
