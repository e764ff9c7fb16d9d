// The split probe on a hand-driven clock and a fake split: when it starts, that a second
// start changes nothing, the round notes and their count across a stop, failures every 2 s,
// and the folder it clears; then the real split on a path to nothing.
#include "analysis/stems/stem_places.h"
#include "platform/app_identity.h"
#include "platform/uptime.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/self_check_launch_fixture.h"
#include "selfcheck/session27/split_probe.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// The probe's state is reached through free functions and outlives a test, so this fixture stops
// the probe after each one and compares round counts with the value read at the start.
class SplitProbe : public SelfCheckLaunchTest
{
protected:
    void SetUp() override
    {
        SelfCheckLaunchTest::SetUp();
        // Round times are measured by uptime, so reading it from the fake clock makes them exact:
        // advancing 1000 ms gives a round of 1.0 s.
        setUptimeReaderForTests([this] { return double(clock.elapsedMs()) / 1000.0; });
    }
    void TearDown() override
    {
        // The stop comes first, while the fixture is whole: a running probe would go on calling
        // the fake split, which writes into this object. The uptime reader also captures this
        // object and so has to be removed before it goes away.
        stop();
        setUptimeReaderForTests(nullptr);
        SelfCheckLaunchTest::TearDown();
    }

    // Each round takes `roundMs` on the clock; failures[n] fails the n-th call.
    ProbeSplit fakeSplit(qint64 roundMs)
    {
        // The coroutine reads its captures from the lambda object, not from its own frame, so the
        // holder of the returned function must keep it until the split has ended.
        return [this, roundMs](QString file, QString id, std::shared_ptr<CancelToken> cancel)
                   -> QCoro::Task<std::optional<Failure>> {
            files << file;
            ids << id;
            const int call = calls++;
            co_await vellory::pause(roundMs);
            // Cancellation is looked at before the planned failure, so a cancelled call ends as
            // cancelled even if its number is in failing.
            if (cancel->isCancelled())
                co_return Failure::cancellation();
            if (failing.contains(call))
                co_return Failure::of(ErrorKind::readFailed, QStringLiteral("no such file"));
            co_return std::nullopt;
        };
    }
    void stop()
    {
        bool stopped = false;
        // The flag is passed as an argument, not captured, because the lambda object is gone after
        // this statement while the coroutine may still be waiting.
        [](bool &done) -> QCoro::Task<> {
            co_await stopSplitProbe();
            done = true;
        }(stopped);
        // A split in flight may be paused on the fake clock, so time has to move for the stop to
        // finish. It gets at most 100 x 100 ms = 10 s.
        for (int i = 0; i < 100 && !stopped; ++i)
            clock.advance(100);
        EXPECT_TRUE(stopped);
    }
    // The prefix is shared by success and failure notes, so both kinds are returned.
    QStringList roundNotes() const { return log.lines().filter(QStringLiteral("Split probe: ")); }

    int calls = 0;
    QSet<int> failing;
    QStringList files, ids;
};

TEST(SplitProbeNote, ReadsAsTheRoundItsFileAndTheGiveWayCounters)
{
    EXPECT_EQ(splitProbeRoundNote(3, "take.m4a", 41.23, 1200, 2, 0.8),
              "Split probe: round 3 of take.m4a took 41.2 s; windows so far 1200, waited 2 times for 0.8 s");
    const struct
    {
        double seconds;
        const char *text;
    } roundings[] = {{0.04, "took 0.0 s"}, {59.96, "took 60.0 s"}, {0.05, "took 0.1 s"}};
    for (const auto &c : roundings)
        EXPECT_TRUE(splitProbeRoundNote(1, "a.m4a", c.seconds, 0, 0, 0).contains(c.text)) << c.seconds;
}

TEST_F(SplitProbe, RoundsFollowOneAnotherAndASecondStartChangesNothing)
{
    // Earlier tests in the same process may have finished rounds, so the expectations are relative
    // to this count.
    const qint64 roundsBefore = splitProbeState().rounds;
    QDir().mkpath(stemFolder(kSplitProbeID));
    QFile(stemFolder(kSplitProbeID) + "/voice.m4a").open(QIODevice::WriteOnly);
    startSplitProbe("/music/first take.m4a", fakeSplit(1000));
    EXPECT_FALSE(QDir(stemFolder(kSplitProbeID)).exists()) << "the folder is cleared before the first round";
    // Had this call taken effect, its path would show up in files and its 10 ms rounds would add
    // notes.
    startSplitProbe("/music/other.m4a", fakeSplit(10));
    // Three steps of 1000 ms finish three rounds and leave a fourth in flight, hence four files
    // but three notes.
    for (int i = 0; i < 3; ++i)
        clock.advance(1000);
    EXPECT_EQ(files, QStringList({"/music/first take.m4a", "/music/first take.m4a", "/music/first take.m4a",
                                  "/music/first take.m4a"}))
        << "one split in flight, the next as soon as the last is noted";
    EXPECT_EQ(ids.first(), "s27-split-probe");
    const QStringList notes = roundNotes();
    ASSERT_EQ(notes.size(), 3);
    EXPECT_TRUE(notes[0].startsWith(QString("Split probe: round %1 of first take.m4a took 1.0 s").arg(roundsBefore + 1)));
    EXPECT_EQ(splitProbeState().rounds, roundsBefore + 3);
    EXPECT_DOUBLE_EQ(splitProbeState().lastRoundSeconds, 1.0);
}

// Failures are noted and tried again 2 s later; only successes count, and a new probe
// after a stop counts on.
TEST_F(SplitProbe, AFailedRoundIsNotedAndTriedAgainAfterTwoSeconds)
{
    const qint64 roundsBefore = splitProbeState().rounds;
    failing = {0};
    startSplitProbe("/music/a.m4a", fakeSplit(500));
    clock.advance(500);
    EXPECT_EQ(roundNotes(), QStringList({"Split probe: the split failed: no such file"}));
    // The failure came at 500 ms, so the retry is due at 2500 ms: this step stops at 2499 and the
    // next one reaches it.
    clock.advance(1999);
    EXPECT_EQ(calls, 1) << "the next try waits 2 s";
    clock.advance(1);
    EXPECT_EQ(calls, 2);
    clock.advance(500);
    ASSERT_EQ(roundNotes().size(), 2);
    // The retry takes the first new number, so the failed round used none up.
    EXPECT_TRUE(roundNotes()[1].startsWith(QString("Split probe: round %1 of a.m4a").arg(roundsBefore + 1)));

    stop();
    EXPECT_FALSE(splitProbeState().running);
    log.clear();
    failing.clear();
    startSplitProbe("/music/b.m4a", fakeSplit(100));
    clock.advance(100);
    ASSERT_EQ(roundNotes().size(), 1);
    // The first probe finished one round, and its next split was cut off by the stop without
    // counting, so this one is roundsBefore + 2.
    EXPECT_TRUE(roundNotes()[0].startsWith(QString("Split probe: round %1 of b.m4a").arg(roundsBefore + 2)))
        << "the count goes on across probes";
}

// Stopping during a split ends the probe with no note and no folder.
TEST_F(SplitProbe, AStopDuringASplitEndsItWithoutANote)
{
    startSplitProbe("/music/a.m4a", fakeSplit(1000));
    clock.advance(400);
    // The folder is made after the start, so its absence below shows that the stop removed it and
    // not the clearing at the start.
    QDir().mkpath(stemFolder(kSplitProbeID));
    stop();
    EXPECT_TRUE(roundNotes().isEmpty());
    EXPECT_FALSE(QDir(stemFolder(kSplitProbeID)).exists());
    EXPECT_TRUE(splitProbeState().ended);
}

TEST_F(SplitProbe, TheLaunchStartWantsTheSelfCheckBuildAndAPath)
{
    Defaults::shared().setLaunchArguments({"vellory-selftest", "-devSplitDuring", "/nowhere/take.m4a"});
    startSplitProbeIfAsked();
    EXPECT_FALSE(splitProbeState().running) << "not the self-check build";
    // Declared only now, so that the first start above is tried with a valid path but without the
    // self-check build.
    const ActAsSelfCheckBuild selfCheck;
    Defaults::shared().setLaunchArguments({"vellory-selftest", "-devSplitDuring", ""});
    startSplitProbeIfAsked();
    EXPECT_FALSE(splitProbeState().running) << "an empty path";

    // A path to nothing: the real split fails, again 2 s later, until stopped.
    Defaults::shared().setLaunchArguments({"vellory-selftest", "-devSplitDuring", "/nowhere/take.m4a"});
    startSplitProbeIfAsked();
    EXPECT_TRUE(splitProbeState().running);
    const auto failures = [this] { return log.lines().filter("Split probe: the split failed: ").size(); };
    QElapsedTimer waited;
    waited.start();
    // The real split needs events and real time to fail, so this loop waits on a real timer while
    // the fake clock stands still.
    while (failures() < 1 && waited.elapsed() < 10000) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    ASSERT_EQ(failures(), 1);
    // The 2 s wait before a retry runs on the fake clock, so without this step the second failure
    // wouldn't come. The 20000 below is measured from the same start as the 10000 above, not added
    // to it.
    clock.advance(2000);
    while (failures() < 2 && waited.elapsed() < 20000) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    EXPECT_EQ(failures(), 2);
    stop();
}

} // namespace
} // namespace vellory::testing
