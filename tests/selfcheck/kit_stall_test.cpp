// The stall test on a hand-driven clock with a fake monitor: rounds through the four
// biggest songs until the first round that ends after the deadline, the summary and holds
// lines, the waits before it starts, and its failures.
#include "platform/clock.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/kit/stall_test.h"
#include "songs/songs_model.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

class KitStallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The shared clock is replaced so that pauses end when the test advances this one, not in
        // real time. TearDown takes it away again because it is a member and goes with the
        // fixture.
        Clock::setShared(&clock);
        // Six songs, two more than a run may use, so opening index 4 or 5 would show that the
        // limit of four was missed.
        for (int i = 0; i < 6; ++i)
            songs << QUuid::createUuid();
        // The callbacks read the fixture's members when called, so a test can change the window,
        // the songs or the listening between runs without setting up the parts again.
        parts.hasMainWindow = [this] { return window; };
        parts.listening = [this] { return listeningAt(clock.elapsedMs()); };
        parts.showSongs = [this] { tabs << QStringLiteral("songs"); };
        parts.showAll = [this] { tabs << QStringLiteral("all"); };
        parts.showHeard = [this] { tabs << QStringLiteral("heard"); };
        parts.showConnections = [this] { tabs << QStringLiteral("connections"); };
        parts.showHome = [this] { tabs << QStringLiteral("home"); };
        parts.openSong = [this](const QUuid &song) { opened << songs.indexOf(song); };
        parts.songsToOpen = [this] { return songs; };
        // Takes as long on the clock as was asked and reports 12.5 points each time, so the points
        // in the summary tell how many scrolls were made.
        parts.scroll = [](double seconds) -> QCoro::Task<double> {
            co_await pause(qint64(seconds * 1000));
            co_return 12.5;
        };
        parts.startMonitor = [this] { ++starts; };
        parts.stopMonitor = [this] { return reading; };
        // Grows by only 0.001 ms a second: after 42 s it is 37.942. The whole part stays 37, where
        // rounding would give 38.
        parts.longestSoFar = [this] { return 37.9 + double(clock.elapsedMs()) / 1e6; };
        parts.note = [this](const QString &text) { notes << text; };
    }
    void TearDown() override { Clock::setShared(nullptr); }

    // Starts the test as a coroutine on a copy of the parts, so they can be used for a further
    // run, then moves the clock until it ends.
    void run(double seconds)
    {
        bool done = false;
        [](StallTestParts p, double s, bool &finished) -> QCoro::Task<> {
            co_await runStallTest(std::move(p), s);
            finished = true;
        }(parts, seconds, done);
        // At most 10000 steps of 100 ms, or 1000 s on the clock, so a stall test that never ends
        // fails the assertion below and does not hang.
        for (int i = 0; i < 10000 && !done; ++i)
            clock.advance(100);
        ASSERT_TRUE(done);
    }

    ManualClock clock;
    StallTestParts parts;
    QList<QUuid> songs;
    bool window = true;
    std::function<bool(qint64)> listeningAt = [](qint64) { return true; };
    StallMonitor::Reading reading{0, 4800, 100.0};
    QStringList tabs, notes;
    QList<int> opened;
    int starts = 0;
};

TEST_F(KitStallTest, RoundsGoThroughTheFourBiggestSongsUntilTheDeadlinePasses)
{
    run(40);
    // 8.4 s a round: rounds start at 0, 8.4 … 33.6 s; the fifth ends at 42 s.
    EXPECT_EQ(opened, (QList<int>{0, 1, 2, 3, 0}));
    // Five tabs in each of five rounds, and one more switch back to the songs page at the end. The
    // summary below says 25 because it leaves that last switch out.
    EXPECT_EQ(tabs.size(), 5 * 5 + 1);
    EXPECT_EQ(tabs.mid(0, 5), QStringList({"songs", "all", "heard", "connections", "home"}));
    EXPECT_EQ(tabs.last(), "songs") << "it ends on the songs page";
    EXPECT_EQ(starts, 1);
    // One starting line, five rounds, the summary and the holds line.
    ASSERT_EQ(notes.size(), 8);
    EXPECT_EQ(notes[0], "Stall test: starting, listening true");
    EXPECT_EQ(notes[1], "Stall test: round 1, longest so far 37 ms") << "truncated, not rounded";
    EXPECT_EQ(notes[5], "Stall test: round 5, longest so far 37 ms");
    // The 40 s are the length asked for, not the 42 s the rounds took. 125 points are five rounds
    // of two scrolls at 12.5.
    EXPECT_EQ(notes[6], "Stall test: longest main thread stall 100 ms, stalls over 100 ms: 0, answers: 4800, over 40 s "
                        "with 25 tab switches, 125 points scrolled, listening at the start true and at the end true");
    EXPECT_EQ(notes[7], "Self test. smooth while listening (no stall over 100 ms) holds: true")
        << "exactly 100 ms still holds";
}

TEST_F(KitStallTest, ItFailsOnALongerStallOrWhenListeningEndedMeanwhile)
{
    struct Case
    {
        double longest;
        bool listeningAtEnd;
        const char *holds;
    };
    for (const Case &c : {Case{100.0001, true, "false"}, Case{12, false, "false"}, Case{12, true, "true"}}) {
        notes.clear();
        reading.longestMs = c.longest;
        const qint64 start = clock.elapsedMs();
        // The clock runs on from case to case, so the start is noted anew for each. Listening is
        // true at that exact moment and has the case's value at any later one, which relies on the
        // first reading being made before any wait.
        listeningAt = [start, c](qint64 now) { return now == start || c.listeningAtEnd; };
        run(10);
        // Rounds start at 0 and 8.4 s and the second ends at 16.8 s, past the 10 s. With the
        // start, summary and holds lines that makes five notes.
        ASSERT_EQ(notes.size(), 5) << "two rounds";
        EXPECT_TRUE(notes[3].endsWith(QStringLiteral("listening at the start true and at the end ") +
                                      (c.listeningAtEnd ? "true" : "false")));
        EXPECT_EQ(notes[4], QStringLiteral("Self test. smooth while listening (no stall over 100 ms) holds: ") + c.holds);
    }
}

TEST_F(KitStallTest, FewSongsNoSongsNoTimeAndNoWindow)
{
    // With one song every round opens it again: rounds start at 0, 8.4 and 16.8 s, so 20 s gives
    // three.
    songs = {songs.first()};
    run(20);
    EXPECT_EQ(opened, (QList<int>{0, 0, 0}));

    songs.clear();
    opened.clear();
    run(5);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(tabs.last(), "songs");

    notes.clear();
    tabs.clear();
    // With no time no round starts, yet the closing switch to songs, the summary and the holds
    // line still come.
    run(0);
    EXPECT_EQ(tabs, QStringList{"songs"});
    ASSERT_EQ(notes.size(), 3);
    EXPECT_TRUE(notes[1].contains(QStringLiteral("over 0 s with 0 tab switches, 0 points scrolled")));

    notes.clear();
    starts = 0;
    // Without a window the run stops before the monitor is started, and its one note is all it
    // leaves.
    window = false;
    run(40);
    EXPECT_EQ(notes, QStringList{"Stall test: no main window"});
    EXPECT_EQ(starts, 0);
}

TEST(KitStallTestParts, SongsGoBiggestFirstWithoutLooseIdeas)
{
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
    // The counts match the ids by position: a 3, b 5, loose ideas 40, c 3. Loose ideas is dropped
    // although it is the biggest, and a stays ahead of c at 3 each.
    EXPECT_EQ(songsBiggestFirst({a, b, SongsModel::looseIdeasID(), c}, {3, 5, 40, 3}), (QList<QUuid>{b, a, c}))
        << "equal counts keep the sidebar's order";
    EXPECT_TRUE(songsBiggestFirst({SongsModel::looseIdeasID()}, {9}).isEmpty());
}

TEST(KitStallTestParts, TheTestStartsAfterItsSwitchOrSeventyFiveSecondsButNeverBeforeEight)
{
    struct Case
    {
        double after;
        double sinceLaunch;
        double wait;
    };
    // The wait is the switch's seconds, or 75 if they are not above zero, less the time since
    // launch, and at least 8. So 30 - 1 gives 29, 75 - 20 gives 55, and 75 - 70 gives 5, which is
    // raised to 8.
    for (const Case &c : {Case{10, 20, 8}, Case{0, 20, 55}, Case{0, 70, 8}, Case{-3, 0, 75}, Case{30, 1, 29}})
        EXPECT_DOUBLE_EQ(stallTestDelaySeconds(c.after, c.sinceLaunch), c.wait) << c.after << " " << c.sinceLaunch;
}

} // namespace
} // namespace vellory
