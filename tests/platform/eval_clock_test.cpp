// The evaluation switch and clock, and the self-check notes file.
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/eval_clock.h"
#include "platform/harness_note.h"
#include "platform/logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <optional>

namespace vellory {
namespace {

// The shared clock and the eval clock's records belong to the process, so both are set up afresh
// for each test and reset after it. The shared clock points at a member of this fixture and must
// be withdrawn before the fixture is destroyed.
class EvalClockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Clock::setShared(&clock);
        resetEvalClockForTests();
    }
    void TearDown() override
    {
        resetEvalClockForTests();
        Clock::setShared(nullptr);
    }
    ManualClock clock;
    LogCapture log;
};

TEST(EvalReportSwitch, IsOnOnlyInTheSelfCheckBuildWithTheSwitch)
{
    EXPECT_TRUE(evalReportIsOn(QStringLiteral("local.vellory.Vellory.selftest"), true));
    EXPECT_FALSE(evalReportIsOn(QStringLiteral("local.vellory.Vellory.selftest"), false));
    EXPECT_FALSE(evalReportIsOn(QStringLiteral("local.vellory.Vellory"), true));
    // The identifier has to match as a whole; beginning with the self-check one is not enough.
    EXPECT_FALSE(evalReportIsOn(QStringLiteral("local.vellory.Vellory.selftest.copy"), true));
    EXPECT_FALSE(evalReportIsOn()) << "this build is not the self-check one";
}

TEST_F(EvalClockTest, OnlyTheFirstEntryCounts)
{
    setEvalClockStart(clock.now());
    // Milliseconds: the log line rounds them to 12.3s, while evalSecondsToEntry() keeps 12.34.
    clock.advance(12'340);
    EXPECT_TRUE(evalClockIn(QStringLiteral("everything finished"), {}, {}));
    EXPECT_TRUE(log.contains("Eval clock: in after 12.3s (everything finished), showing 0 keys and 0 tempos"));
    // Emptied so that the check below sees only what the second entry logs, which must be nothing.
    // That entry comes at 17.34 s and changes neither the reason nor the time.
    log.clear();
    clock.advance(5'000);
    EXPECT_FALSE(evalClockIn(QStringLiteral("preview"), {{"a", "C major"}}, {}));
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_EQ(evalEntryReason(), "everything finished");
    EXPECT_DOUBLE_EQ(*evalSecondsToEntry(), 12.34);
}

TEST_F(EvalClockTest, SongsOnScreenAndTheFullListenAreRecordedOnce)
{
    setEvalClockStart(clock.now());
    clock.advance(4'249);
    evalClockSongsOnScreen();
    clock.advance(10'000);
    // Ten seconds later the songs are reported again, yet the time stays 4.249 and no second line
    // is logged. The full listen is measured from the same start: 4.249 + 10 = 14.249.
    evalClockSongsOnScreen();
    evalClockFullListenDone();
    EXPECT_EQ(log.lines().filter("Eval clock: songs on screen after 4.2s").size(), 1);
    EXPECT_EQ(log.lines().filter("Eval clock: full listen done after 14.2s").size(), 1);
    EXPECT_DOUBLE_EQ(*evalSecondsToSongs(), 4.249);
    EXPECT_DOUBLE_EQ(*evalSecondsFullListen(), 14.249);
    EXPECT_FALSE(labelPairsIsOn()) << "this build is not the self-check one";
}

TEST_F(EvalClockTest, StageTimesAddUpAcrossRuns)
{
    // The caller passes when the stage began, and the time from then to the clock's now is added
    // under its name: 2 s and 3 s make 5.0 for labels.
    addEvalStageTime(QStringLiteral("labels"), clock.now().addSecs(-2));
    addEvalStageTime(QStringLiteral("labels"), clock.now().addSecs(-3));
    addEvalStageTime(QStringLiteral("heavy"), clock.now().addMSecs(-500));
    EXPECT_EQ(evalStageTimes(), (QMap<QString, double>{{"heavy", 0.5}, {"labels", 5.0}}));
}

TEST_F(EvalClockTest, HarnessNotesAreLoggedAndAppendedWithTheTime)
{
    // Notes are appended, so a file left by an earlier run would spoil the exact comparison below.
    QFile::remove(harnessNotesPath());
    harnessNote(QStringLiteral("First note"));
    clock.advance(1000);
    harnessNote(QStringLiteral("Second note"));
    EXPECT_TRUE(log.contains("First note"));
    QFile file(harnessNotesPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              "2025-03-07T14:05:09Z First note\n2025-03-07T14:05:10Z Second note\n");
    EXPECT_TRUE(harnessNotesPath().startsWith(dataFolder()));
}

// A launch example's note reaches the log in every build and the notes file only in a
// self-check build: the app's own examples leave its data folder as it was.
TEST_F(EvalClockTest, ExampleNotesReachTheNotesFileOnlyInASelfCheckBuild)
{
    for (const bool selfCheck : {false, true}) {
        QFile::remove(harnessNotesPath());
        // Declared outside the if so that it lives until the end of the round: the note and the
        // checks on it must all happen while the build counts as a self-check one.
        std::optional<ActAsSelfCheckBuild> acting;
        if (selfCheck)
            acting.emplace();
        log.clear();
        exampleNote(QStringLiteral("Self test. porch light examples hold: true"));
        EXPECT_EQ(log.lines(), QStringList{"Self test. porch light examples hold: true"}) << selfCheck;
        EXPECT_EQ(QFileInfo::exists(harnessNotesPath()), selfCheck) << selfCheck;
    }
    QFile::remove(harnessNotesPath());
}

} // namespace
} // namespace vellory
