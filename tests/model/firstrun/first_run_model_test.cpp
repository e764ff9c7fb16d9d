// The first run on its own: its own clock, settings and songs model, and links that answer
// from memory with an in-memory listener and player. No app model is made.
#include "model/firstrun/first_run_model.h"

#include "model/area_alone_fixture.h"
#include "model/app_services.h"
#include "model/firstrun/first_run.h"
#include "analysis/stems/give_way.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "songs/songs_model.h"
#include "store/state_file.h"
#include "support/fake_first_run_links.h"
#include "support/fake_first_run_windows.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"
#include "support/memos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory::testing {
namespace {

// Time that stands still a while after the launch, with no input anywhere: splits never wait.
class StillTime : public GiveWay::Timing
{
public:
    // A fixed uptime, sleeps that return at once and no idle reading keep the splits' timing out
    // of the results. It is also why the summary further down reports no waiting.
    double uptime() const override { return 1000; }
    void sleep(double) override {}
    std::optional<double> machineIdleSeconds() const override { return std::nullopt; }
};

class FirstRunAlone : public AreaAloneTest
{
protected:
    // The songs take the memos in before the model is made over them. A second call replaces the
    // model but keeps the same settings and links, so a test that loops has to reset those itself.
    FirstRunModel &make(int memoCount = 0)
    {
        QList<Memo> memos;
        for (int i = 0; i < memoCount; ++i)
            memos << test::memo(QStringLiteral("m%1").arg(i), QStringLiteral("Idea %1").arg(i), i);
        songs.takeInLibrary(memos);
        area = std::make_unique<FirstRunModel>(clock, defaults, songs, links, giveWay);
        return *area;
    }
    QString stage() const { return defaults.stringValue(firstRunKeys::kStage); }

    test::FakeFirstRunLinks links;
    GiveWay giveWay{std::make_shared<StillTime>()};
    // Declared last and so destroyed first, while the links and the give-way it was built with
    // still exist.
    std::unique_ptr<FirstRunModel> area;
};

TEST_F(FirstRunAlone, BuildingThenGoingInsideWhileTheListenGoesOn)
{
    FirstRunModel &m = make(3);
    m.startBuilding();
    EXPECT_EQ(links.shown, Screen::sorting);
    EXPECT_FALSE(links.sortWaiting);
    EXPECT_EQ(links.heard.activity().kind, ListenerActivity::Kind::sorting);
    EXPECT_EQ(stage(), QStringLiteral("building"));
    EXPECT_TRUE(m.firstListen());
    EXPECT_TRUE(m.shouldResumeBuilding());

    // With the listener still at work, going inside records "inside" and keeps the run to be
    // carried on. An idle listener would leave the stage unchanged.
    links.heard.idle = false;
    links.batchToast = QStringLiteral("12 memos sorted.");
    m.goInside(QStringLiteral("later"));
    EXPECT_EQ(links.shown, Screen::songs);
    EXPECT_TRUE(links.homeShown);
    EXPECT_EQ(stage(), QStringLiteral("inside"));
    EXPECT_TRUE(defaults.boolValue(firstRunKeys::kWentInside));
    EXPECT_EQ(links.toasts, QStringList{"12 memos sorted."}) << "the held batch toast shows once inside";
    EXPECT_FALSE(m.canThrowAwayFirstBuild()) << "a build once gone inside is kept";

    // The screen is now the songs screen, so this call stops at the start and the toast is not
    // shown a second time.
    m.goInside(QStringLiteral("again"));
    EXPECT_EQ(links.toasts.size(), 1) << "away from the building screen nothing happens";
}

TEST_F(FirstRunAlone, TheFirstListenEndingOnTheBuildingScreenTurnsItDone)
{
    struct Case
    {
        const char *what;
        bool active;
        bool windows; // the windows' answers in place
        int attention;
        int bounces;
    };
    const Case cases[] = {
        {"the app in front asks nothing", true, true, 0, 0},
        {"behind, the window asks for attention", false, true, 1, 1},
        {"with no windows in place, nothing is asked or counted", false, false, 0, 0},
    };
    for (const Case &c : cases) {
        // The settings outlast each round. With the finished flag left in place the next ending
        // would count as a later one, and the pick to finish would not be owed again.
        defaults.remove(firstRunKeys::kFinished);
        // Assigned in place, so the links keep their address and only their counts and answers go
        // back to the start.
        links = {};
        FirstRunModel &m = make(2);
        // Made anew in each round and left empty in the last, where the model has nobody to ask
        // whether the app is in front. It then neither asks for attention nor counts a bounce.
        std::optional<test::FakeFirstRunWindows> windows;
        if (c.windows) {
            windows.emplace(m);
            windows->active = c.active;
        }
        m.startBuilding();
        m.firstListenFinished();
        EXPECT_TRUE(m.buildDone()) << c.what;
        EXPECT_EQ(windows ? windows->attention : 0, c.attention) << c.what;
        EXPECT_EQ(m.dockBounces(), c.bounces) << c.what;
        EXPECT_EQ(links.pickToFinishOwed, 1) << c.what;
        EXPECT_TRUE(defaults.boolValue(firstRunKeys::kFinished)) << c.what;
        EXPECT_FALSE(defaults.contains(firstRunKeys::kStage)) << c.what;
    }
}

// A build watched to the end leaves a note in the self-check build, ending with what the
// splits did meanwhile; any other build writes none.
TEST_F(FirstRunAlone, TheSelfCheckNoteOfABuildWatchedToTheEndEndsWithTheSplitsSummary)
{
    SplitTurn::Stop stop;
    // The summary is built from these calls: two windows, 4.24 s in the model shown as 4.2, and
    // 9.8 s for the whole split. They come before the build because the note is written when it
    // ends.
    giveWay.splitStarted();
    giveWay.afterWindow(stop, 1.0);
    giveWay.afterWindow(stop, 1.0);
    giveWay.addModelSeconds(4.24);
    giveWay.splitEnded(9.8);
    for (const bool selfCheck : {true, false}) {
        SCOPED_TRACE(selfCheck ? "self-check build" : "the app");
        std::optional<ActAsSelfCheckBuild> acting;
        // Lasts until the end of the round, so the second round runs as an ordinary build again.
        if (selfCheck)
            acting.emplace();
        // The notes file may hold text from before this round, which would spoil both the check of
        // its ending and the check that no file exists.
        QFile::remove(harnessNotesPath());
        defaults.remove(firstRunKeys::kFinished);
        FirstRunModel &m = make(2);
        m.startBuilding();
        m.firstListenFinished();
        ASSERT_TRUE(m.buildDone());
        QFile notes(harnessNotesPath());
        if (!selfCheck) {
            EXPECT_FALSE(notes.exists());
            continue;
        }
        ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
        // Trimming drops the line end, which would otherwise keep endsWith() from matching.
        const QString note = QString::fromUtf8(notes.readAll()).trimmed();
        notes.close();
        QFile::remove(harnessNotesPath());
        EXPECT_TRUE(note.contains(QStringLiteral(" Building screen: done after "))) << note.toStdString();
        EXPECT_TRUE(note.endsWith(QStringLiteral(" s after launch, 2 memos; splitting: 2 windows, 4.2 s in the model "
                                                 "of 9.8 s splitting, waited 0 times for 0.0 s")))
            << note.toStdString();
    }
}

// A yes to the question undoes the build in one go: the listener's results, the styles and the
// sort are each forgotten once, the stored stage is removed and the app starts over once. Nothing
// is left for the next launch to carry on.
TEST_F(FirstRunAlone, StoppingAFirstBuildForgetsItAndStartsOver)
{
    FirstRunModel &m = make(2);
    m.startBuilding();
    ASSERT_TRUE(m.canStopBuild());
    m.askToStopBuild();
    EXPECT_TRUE(m.askingStopBuild());
    m.answerStopBuild(true);
    EXPECT_FALSE(m.askingStopBuild());
    EXPECT_TRUE(m.stoppedBuildAt().has_value());
    EXPECT_EQ(links.generations, 1);
    EXPECT_EQ(links.heard.forgets, 1);
    EXPECT_EQ(links.stylesForgotten, 1);
    EXPECT_EQ(links.sortedForgotten, 1);
    EXPECT_EQ(links.startsOver, 1);
    EXPECT_FALSE(m.firstListen());
    EXPECT_FALSE(defaults.contains(firstRunKeys::kStage));
    EXPECT_TRUE(m.stoppingBuild()) << "the stop waits a moment after starting over";
    // The stopping state ends on the clock, 300 ms after the answer, and not when the starting
    // over returns.
    clock.advance(300);
    EXPECT_FALSE(m.stoppingBuild());
}

TEST_F(FirstRunAlone, EveryFieldChangeAlsoTellsChanged)
{
    FirstRunModel &m = make();
    QSignalSpy changed(&m, &FirstRunModel::changed);
    m.setLeavingBuild(true);
    // The same value again must stay silent, so three calls give two signals. Views that redraw on
    // changed() depend on this.
    m.setLeavingBuild(true);
    m.setWelcomeBackLine(QStringLiteral("Welcome back."));
    EXPECT_EQ(changed.count(), 2);
}

} // namespace
} // namespace vellory::testing
