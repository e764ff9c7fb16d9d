// The card close check's pieces on a hand-driven clock with a fake window: the close
// recorder, the timed act (when it clicks, when it gives up, the stamp it reads), the popup
// step and the tour card step against a tour that acts a few milliseconds after each event.
#include "platform/clock.h"
#include "platform/desktop_settings.h"
#include "platform/uptime.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/session27/card_close_acts.h"
#include "selfcheck/session27/card_close_steps.h"
#include "model/tour/tour_state.h"
#include "app/app_wiring.h"
#include "app/main_window.h"
#include "model/model_fixture.h"
#include "platform/app_identity.h"
#include "platform/defaults.h"
#include "selfcheck/session27/card_close_check.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/interface_scale.h"

#include <QTest>

#include <gtest/gtest.h>

namespace vellory {
namespace {

// Every case starts from a count of 4 and a slowest of 50, so the test shows that recordClose adds
// to the tallies rather than overwriting them. The limit is exclusive: 100.0 ms is in time, while
// 100.7 ms is late and listed as "100 ms", with the fraction dropped rather than rounded. A
// timeout is listed as "never" and leaves slowest at 50, because its 0 ms is not a measurement.
TEST(RecordClose, CountsEveryCloseAndListsTheLateAndTheNever)
{
    const struct
    {
        double ms;
        bool timedOut;
        double slowestAfter;
        QStringList late;
    } cases[] = {
        {100.0, false, 100.0, {}},
        {100.7, false, 100.7, {"card: 100 ms"}},
        {0, true, 50.0, {"card: never"}},
        {12.5, false, 50.0, {}},
    };
    for (const auto &c : cases) {
        CloseTallies tallies;
        tallies.count = 4;
        tallies.slowest = 50;
        recordClose("card", c.ms, c.timedOut, tallies);
        EXPECT_EQ(tallies.count, 5) << c.ms;
        EXPECT_EQ(tallies.late, c.late) << c.ms;
        EXPECT_DOUBLE_EQ(tallies.slowest, c.slowestAfter) << c.ms;
    }
}

// A fake window: marks at fixed points (or moving, or missing), and events that the app
// acts on `actDelayMs` later.
class CardCloseClock : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both hooks point into this fixture, the clock by address and the reader through this, so
        // TearDown has to clear them before the fixture is destroyed.
        Clock::setShared(&clock);
        setUptimeReaderForTests([this] { return uptimeNow(); });
    }
    void TearDown() override
    {
        setUptimeReaderForTests(nullptr);
        Clock::setShared(nullptr);
    }
    double now() const { return double(clock.elapsedMs()) / 1000.0; }
    // The uptime runs ahead of the clock by the time the main thread was held.
    double uptimeNow() const { return now() + heldSeconds; }
    // The app stamps between the clock's milliseconds: half of one after the event is handled.
    double stampNow() const { return uptimeNow() + 0.0005; }

    CardCloseHands hands()
    {
        CardCloseHands h;
        // Readings count even when the mark is missing. A moving mark shifts by the running count,
        // so no two readings agree: the first reading of tour:next gives x 11, the second 12. An
        // unlisted mark sits at (50, 50), where no entry of markPoints lies, so a click there
        // starts nothing.
        h.markPoint = [this](const QString &mark) -> std::optional<QPointF> {
            ++readings;
            if (missing.contains(mark))
                return std::nullopt;
            const QPointF base = markPoints.value(mark, QPointF(50, 50));
            return moving ? base + QPointF(readings, 0) : base;
        };
        // The press is recorded in events, but the release is what counts as the click, as with a
        // real button.
        h.postMouse = [this](MouseAction action, QPointF point, int) {
            events << action;
            if (action != MouseAction::leftUp)
                return;
            clickedAt = point;
            clickedAfterMs = clock.elapsedMs() - startMs;
            // The click is matched by exact point, not by mark name, so the points in markPoints
            // must stay distinct. A click on a shifted moving mark matches no entry, and the fake
            // app then does nothing.
            for (auto it = markPoints.cbegin(); it != markPoints.cend(); ++it)
                if (it.value() == point)
                    later(it.key());
        };
        h.postKey = [this](const CardCloseKey &key) {
            ++keys;
            // Key code 53 stands for Esc here and is tested before the modifier. Of the other
            // keys, one with Shift goes back and the rest count as Return, whatever their code.
            if (key.code == 53)
                later(QStringLiteral("esc"));
            else if (key.flags & Qt::ShiftModifier)
                later(QStringLiteral("tour:back"));
            else
                later(QStringLiteral("return"));
        };
        return h;
    }
    void later(const QString &what)
    {
        // The act runs when the clock is advanced, never inside the post call. A hold before the
        // act raises the uptime that act stamps; a hold after it leaves the stamp alone and shows
        // up in the next uptime reading. The holds add up in heldSeconds and are not taken back,
        // which does no harm because the times under test are differences between two uptime
        // readings.
        Clock::shared().schedule(actDelayMs, [this, what] {
            heldSeconds += holdBeforeActSeconds;
            act(what);
            heldSeconds += holdAfterActSeconds;
        });
    }
    // What the app does with an event.
    void act(const QString &what)
    {
        TourState &tour = tourState;
        IntroState &intro = introState;
        // A popup that is up takes the event before the tour does, and the return below keeps the
        // tour still even for events the popup ignores, such as Shift Return.
        if (intro.kindUp) {
            if (what == "intro:gotit" || what == "return" || what == "esc") {
                intro.introClosedAt = stampNow();
                // Copied before the reset, since the delayed erase still needs to know which popup
                // is fading.
                const IntroState::Kind kind = *intro.kindUp;
                intro.kindUp.reset();
                // kindUp empties at once but drawn follows 150 ms later, like a popup that is
                // closed yet still fading. With fadeEnds false the entry stays until something
                // else clears it.
                if (fadeEnds)
                    Clock::shared().schedule(150, [this, kind] { introState.drawn.erase(kind); });
            }
            return;
        }
        // Events sent to a stopped tour are dropped without a stamp, which is how the "never
        // acted" case gets its timeout.
        if (!tour.running())
            return;
        if (what == "tour:next" || what == "return")
            fakeNext();
        else if (what == "tour:back") {
            // Back, fakeNext and fakeEnd each set both the stamp and the counter: the tests' wait
            // conditions watch moving to see that something happened, and the time comes from
            // actedAt.
            tour.actedAt = stampNow();
            ++tour.moving;
            tour.setIndex(tour.index() - 1);
        } else if (what == "tour:skip" || what == "esc")
            fakeEnd();
    }
    void fakeNext()
    {
        TourState &tour = tourState;
        // Next on the last card is Done: with nine stops, index 8 ends the tour instead of moving
        // on.
        if (tour.index() >= tour.stops().size() - 1) {
            fakeEnd();
            return;
        }
        tour.actedAt = stampNow();
        ++tour.moving;
        tour.setIndex(tour.index() + 1);
    }
    void fakeEnd()
    {
        TourState &tour = tourState;
        tour.actedAt = stampNow();
        ++tour.moving;
        tour.setRunning(false);
        tour.setShown(false);
        // Ending leaves the index where it was, so endings lists the card on which each tour
        // ended.
        endings << tour.index();
    }

    // The tour back at rest, between the cases of one test.
    void resetTour()
    {
        // The counter returns to 0 as well, so a test has to take its "before" value after this
        // call, not ahead of it.
        TourState &tour = tourState;
        tour.setRunning(false);
        tour.setShown(false);
        tour.setIndex(0);
        tour.pending.reset();
        tour.moving = 0;
        tour.actedAt = 0;
    }

    // Runs the task to its end on the clock, a millisecond at a time.
    template <typename Body>
    void run(Body body, qint64 limitMs = 600000)
    {
        bool done = false;
        startMs = clock.elapsedMs();
        // The body and the flag are passed as parameters instead of being captured: parameters
        // live in the coroutine's frame, whereas the captures of this temporary lambda would be
        // gone after the first suspension.
        [](Body b, bool &finished) -> QCoro::Task<> {
            co_await b();
            finished = true;
        }(std::move(body), done);
        for (qint64 i = 0; i < limitMs && !done; ++i)
            clock.advance(1);
        // ASSERT_TRUE returns from run alone. The calling test carries on after a failure here,
        // with tookMs still holding its earlier value.
        ASSERT_TRUE(done);
        tookMs = clock.elapsedMs() - startMs;
    }

    // Must stay declared ahead of tourState, which is constructed with it; members are built in
    // declaration order and destroyed in reverse.
    ManualClock clock;
    // The fake app's tour, on the test's clock.
    TourState tourState{clock, DesktopSettings::shared()};
    // The intros as the fake app reports them.
    IntroState introState;
    QHash<QString, QPointF> markPoints{{"tour:next", {10, 10}},
                                       {"tour:back", {20, 20}},
                                       {"tour:skip", {30, 30}},
                                       {"intro:gotit", {40, 40}}};
    QSet<QString> missing;
    bool moving = false;
    int readings = 0;
    int keys = 0;
    QList<MouseAction> events;
    std::optional<QPointF> clickedAt;
    qint64 clickedAfterMs = -1;
    qint64 startMs = 0;
    qint64 tookMs = 0;
    // With the half millisecond from stampNow, this default gives the 7.5 ms that the tests expect
    // for a prompt act.
    qint64 actDelayMs = 7;
    // How long the main thread is held (no timer, no look) around the app's handling of an event.
    double holdBeforeActSeconds = 0;
    double holdAfterActSeconds = 0;
    double heldSeconds = 0;
    bool fadeEnds = true;
    QList<int> endings;
};

TEST_F(CardCloseClock, AStillMarkIsClickedAtTheFifthLookAndTimedToTheTourStamp)
{
    TourState &tour = tourState;
    tour.setStops({TourState::Stop::songs, TourState::Stop::song});
    tour.setRunning(true);
    const int before = tour.moving;
    TimedAct act;
    run([&]() -> QCoro::Task<> {
        // The condition passed to timeAct means "keep waiting": it is true while nothing has
        // happened and turns false once the counter moves, despite the name.
        std::function<bool()> moves = [&tour, before] { return tour.moving == before; };
        act = co_await timeAct(QStringLiteral("tour:next"), escCloseKey(), hands(), tour, moves);
    });
    EXPECT_EQ(clickedAfterMs, 150 + 50) << "five still readings 30 ms apart, then moved, 30 ms, down, 20 ms, up";
    EXPECT_EQ(events, QList<MouseAction>({MouseAction::moved, MouseAction::leftDown, MouseAction::leftUp}));
    EXPECT_EQ(keys, 0) << "a mark given: only the click";
    EXPECT_FALSE(act.timedOut);
    // Looks come 3 ms apart, so an act at 7 ms is first noticed at 9 ms. The result is 7.5 because
    // it is taken from the tour's stamp, not from the moment of the look.
    EXPECT_NEAR(act.ms, 7.5, 1e-6);
}

TEST_F(CardCloseClock, AMovingMarkIsClickedAtTheSixtiethLookAndAMissingOneNever)
{
    TourState &tour = tourState;
    tour.setStops({TourState::Stop::songs, TourState::Stop::song});
    tour.setRunning(true);
    moving = true;
    TimedAct act;
    const int before = tour.moving;
    std::function<bool()> moves = [&tour, before] { return tour.moving == before; };
    run([&]() -> QCoro::Task<> { act = co_await timeAct(QStringLiteral("tour:next"), std::nullopt, hands(), tour, moves); });
    // A mark that never rests is still clicked in the end: 60 looks of 30 ms make 1800 ms, plus 30
    // ms before the press and 20 ms before the release.
    EXPECT_EQ(clickedAfterMs, 60 * 30 + 50);
    ASSERT_TRUE(clickedAt);
    // One reading is taken before the loop and 60 in it, so the shift is 61 and the click lands at
    // x 71. That is not the listed point of tour:next, so the tour does not move and "before"
    // still holds for the second run.
    EXPECT_EQ(*clickedAt, QPointF(10 + 61, 10)) << "where the sixtieth loop reading found it";

    events.clear();
    missing = {"tour:next"};
    run([&]() -> QCoro::Task<> { act = co_await timeAct(QStringLiteral("tour:next"), std::nullopt, hands(), tour, moves); });
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(act.timedOut);
    EXPECT_EQ(act.ms, 0);
    // With no mark to click, the act gives up after the 60 looks and does not add the one second
    // wait for a result.
    EXPECT_EQ(tookMs, 60 * 30) << "about 1.8 s";
}

TEST_F(CardCloseClock, WithoutAnActTheWaitEndsAtOneSecondAndAnOldStampGivesZero)
{
    TourState &tour = tourState;
    tour.setRunning(true);
    TimedAct act;
    std::function<bool()> runs = [&tour] { return tour.running(); };
    run([&]() -> QCoro::Task<> { act = co_await timeAct(std::nullopt, std::nullopt, hands(), tour, runs); });
    EXPECT_TRUE(act.timedOut);
    // 333 looks reach 999 ms, which is not yet a second, so one more is needed: 334 times 3 is
    // 1002.
    EXPECT_EQ(tookMs, 1002) << "looks 3 ms apart until a second has passed";
    EXPECT_EQ(keys + events.size(), 0);

    // Moves time on so that the stamp set next, two seconds back, is a positive time that still
    // lies before the coming start.
    clock.advance(5000);
    tour.actedAt = now() - 2;
    tour.setRunning(false);
    // The tour is already stopped, so the condition is false at the first look and the old stamp
    // is read. The difference would be about minus 2000 ms and is reported as 0. The posted Esc is
    // due 7 ms later and plays no part.
    run([&]() -> QCoro::Task<> { act = co_await timeAct(std::nullopt, escCloseKey(), hands(), tour, runs); });
    EXPECT_FALSE(act.timedOut);
    EXPECT_EQ(act.ms, 0) << "a stamp from before the start";
    EXPECT_EQ(tookMs, 0) << "the first look comes right after posting";
}

// What an act brings up (the last card's recap) can hold the main thread past the second;
// the look after it still reads the act by the app's own stamp, and an act that came late
// reads late, not never.
TEST_F(CardCloseClock, AMainThreadHeldPastTheSecondStillReadsTheAct)
{
    const struct
    {
        const char *name;
        double holdBefore;
        double holdAfter;
        bool tourRuns;
        bool timedOut;
        double ms;
    } cases[] = {
        {"acted, then held 1.5 s", 0, 1.5, true, false, 7.5},
        {"held 1.5 s, then acted", 1.5, 0, true, false, 1507.5},
        {"held 1.5 s, never acted", 1.5, 0, false, true, 0},
        {"acted, never held", 0, 0, true, false, 7.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        resetTour();
        TourState &tour = tourState;
        tour.setStops({TourState::Stop::songs, TourState::Stop::sortSwitch});
        // Index 1 is the last of the two stops, so Return ends the tour through fakeEnd rather
        // than moving to another card.
        tour.setIndex(1);
        tour.setRunning(c.tourRuns);
        holdBeforeActSeconds = c.holdBefore;
        holdAfterActSeconds = c.holdAfter;
        const int before = tour.moving;
        std::function<bool()> movesOrEnds = [&tour, before] { return tour.moving == before && tour.running(); };
        std::function<bool()> moves = [&tour, before] { return tour.moving == before; };
        TimedAct act;
        run([&]() -> QCoro::Task<> {
            // The case with a stopped tour needs the condition without running(): the other one
            // would be false at the first look and pass for an act.
            act = co_await timeAct(std::nullopt, returnCloseKey(), hands(), tour, c.tourRuns ? movesOrEnds : moves);
        });
        EXPECT_EQ(act.timedOut, c.timedOut);
        EXPECT_NEAR(act.ms, c.ms, 1e-6);
        // The one second limit is counted in uptime, not in clock time. Even the case that never
        // acts gives up at the first look after the hold, though the test clock has moved only a
        // few milliseconds.
        EXPECT_LT(tookMs, 20) << "the first look after the hold ends the wait";
    }
}

TEST_F(CardCloseClock, ThePopupStepClosesBothPopupsThreeWaysEach)
{
    QHash<QString, bool> seen;
    QList<AppTab> tabs;
    bool tourRan = true;
    IntroPopupParts parts;
    parts.hands = hands();
    parts.intro = &introState;
    parts.setSeen = [&](const QString &key, bool value) { seen[key] = value; };
    parts.tourRunning = [&] { return tourRan; };
    parts.endTourSkipped = [&] { tourRan = false; };
    QSet<AppTab> pagesThatShow{AppTab::heard, AppTab::connections};
    parts.showTab = [&](AppTab tab) {
        tabs << tab;
        const std::optional<IntroState::Kind> kind =
            tab == AppTab::heard ? std::optional(IntroState::Kind::sounds)
            : tab == AppTab::connections ? std::optional(IntroState::Kind::connections)
                                         : std::nullopt;
        // Like the app it stands in for, the fake shows a popup only while its key is unseen and
        // marks it seen at once. The step therefore has to clear the key through setSeen before
        // each of the three ways, or the second way would find no popup.
        if (kind && pagesThatShow.contains(tab) && !seen.value(ConnectionsIntro::seenKey(*kind))) {
            seen[ConnectionsIntro::seenKey(*kind)] = true;
            introState.kindUp = kind;
            introState.drawn.insert(*kind);
        }
    };
    CloseTallies tallies;
    run([&]() -> QCoro::Task<> {
        co_await checkIntroPopups("2560 wide, dark", parts, tallies, returnCloseKey(), escCloseKey());
    });
    EXPECT_FALSE(tourRan) << "the running tour was ended first";
    // Two popups, each closed by click, Return and Esc.
    EXPECT_EQ(tallies.count, 6);
    EXPECT_TRUE(tallies.late.isEmpty()) << tallies.late.join('\n').toStdString();
    EXPECT_NEAR(tallies.slowest, 7.5, 1e-6);
    EXPECT_TRUE(seen.value("soundsIntroSeen") && seen.value("connectionsBannerHidden"));
    EXPECT_EQ(tabs.mid(0, 2), QList<AppTab>({AppTab::connections, AppTab::heard}));
    EXPECT_FALSE(tabs.contains(AppTab::home)) << "every popup was gone in time";

    // The Sounds popup never comes up: three entries, no act, the Connections popup as before.
    pagesThatShow = {AppTab::connections};
    tallies = {};
    run([&]() -> QCoro::Task<> {
        co_await checkIntroPopups("1512 wide, light", parts, tallies, returnCloseKey(), escCloseKey());
    });
    EXPECT_EQ(tallies.count, 6);
    // A popup that fails to appear still adds one to the count and one late entry for each way, so
    // the total stays at 6 and the gap is visible in the list.
    EXPECT_EQ(tallies.late, QStringList(3, "1512 wide, light, the Sounds popup: never came up"));
}

TEST_F(CardCloseClock, APopupStillDrawnASecondLaterIsEnteredAndClearedThroughHome)
{
    QHash<QString, bool> seen;
    QList<AppTab> tabs;
    IntroPopupParts parts;
    parts.hands = hands();
    parts.intro = &introState;
    parts.setSeen = [&](const QString &key, bool value) { seen[key] = value; };
    parts.tourRunning = [] { return false; };
    parts.endTourSkipped = [] {};
    parts.showTab = [&](AppTab tab) {
        tabs << tab;
        if (tab == AppTab::home)
            introState.drawn.clear();
        else if (tab == AppTab::heard && !seen.value("soundsIntroSeen")) {
            introState.kindUp = IntroState::Kind::sounds;
            introState.drawn.insert(IntroState::Kind::sounds);
        }
    };
    // No fade ever finishes in this test, so Home is what empties drawn. The 120 ms delay also
    // makes each close late, at 120.5 ms.
    fadeEnds = false;
    actDelayMs = 120;
    CloseTallies tallies;
    run([&]() -> QCoro::Task<> {
        co_await checkIntroPopups("2560 wide, dark", parts, tallies, returnCloseKey(), escCloseKey());
    });
    // A single close can add two late entries but is counted once: three closes of the Sounds
    // popup give six entries, and three missing Connections popups give three more.
    EXPECT_EQ(tallies.count, 6);
    EXPECT_EQ(tallies.late.mid(0, 6),
              QStringList({"2560 wide, dark, the Sounds popup, click: 120 ms",
                           "2560 wide, dark, the Sounds popup, click: still drawn a second later",
                           "2560 wide, dark, the Sounds popup, Return: 120 ms",
                           "2560 wide, dark, the Sounds popup, Return: still drawn a second later",
                           "2560 wide, dark, the Sounds popup, Esc: 120 ms",
                           "2560 wide, dark, the Sounds popup, Esc: still drawn a second later"}));
    EXPECT_EQ(tabs.count(AppTab::home), 3) << "each still drawn popup is cleared through Home";
    EXPECT_EQ(tallies.late.mid(6), QStringList(3, "2560 wide, dark, the Connections popup: never came up"));
}

class TourSteps : public CardCloseClock
{
protected:
    TourCardParts parts(int cards)
    {
        TourCardParts p;
        p.hands = hands();
        // Each restart sets up the first stops of the full list from card 0 again. It finishes
        // without suspending, so no clock time passes in it, and it returns false when the fake
        // tour is told not to start.
        p.restart = [this, cards]() -> QCoro::Task<bool> {
            ++restarts;
            TourState &tour = tourState;
            tour.setStops(TourState::allStops().mid(0, cards));
            tour.setIndex(0);
            tour.setRunning(startsAtAll);
            tour.setShown(startsAtAll);
            co_return startsAtAll;
        };
        p.settle = []() -> QCoro::Task<> { co_return; };
        // These two act at once, without actDelayMs, unlike events that go through later.
        p.next = [this] { fakeNext(); };
        p.end = [this](bool) { fakeEnd(); };
        p.closeWhatHappened = [] {};
        return p;
    }
    CloseTallies runStep(int cards, int skipAt, int escAt)
    {
        CloseTallies tallies;
        run([&]() -> QCoro::Task<> {
            co_await checkTourCardCloses("2560 wide, dark, playing, listening", skipAt, escAt, tourState,
                                         parts(cards), tallies, returnCloseKey(), escCloseKey());
        });
        return tallies;
    }
    int restarts = 0;
    bool startsAtAll = true;
};

TEST_F(TourSteps, NineCardsGiveElevenPressesAWayAndOneAnEnd)
{
    const CloseTallies tallies = runStep(9, 0, 20);
    // One way through nine cards is eight presses of Next, one Back, one Next again and Done,
    // which makes 11. Clicks and keys give 22, and Skip tour and Esc add one each.
    EXPECT_EQ(tallies.count, 24);
    EXPECT_TRUE(tallies.late.isEmpty()) << tallies.late.join('\n').toStdString();
    EXPECT_EQ(restarts, 4);
    // The Esc card was asked for as index 20; with nine cards it is held to the last one, index 8.
    EXPECT_EQ(endings, QList<int>({8, 8, 0, 8})) << "Done, Return on the last card, Skip tour on the first, Esc past the end";
}

TEST_F(TourSteps, AThreeCardTourGoesBackOnItsLastCardAndNamesIt)
{
    const struct
    {
        int skipAt, escAt;
        QList<int> endings;
    } cases[] = {{0, 20, {2, 2, 0, 2}}, {1, 1, {2, 2, 1, 1}}};
    // Skipping from index 1 first needs a move off card 0, and the count is 12 in both cases, so
    // the moves that lead up to an ending are not tallied.
    for (const auto &c : cases) {
        endings.clear();
        const CloseTallies tallies = runStep(3, c.skipAt, c.escAt);
        EXPECT_EQ(tallies.count, 12) << "five presses a way and one an end";
        EXPECT_EQ(endings, c.endings);
    }
    // The late list shows the press names when every press is late.
    endings.clear();
    actDelayMs = 150;
    const CloseTallies late = runStep(3, 0, 0);
    const QString label = "2560 wide, dark, playing, listening";
    // At 150.5 ms every press passes the limit, so the late list doubles as a record of the order.
    // After Back, the second card is listed as "before memo" instead of song, which keeps its
    // second Next apart from the first.
    EXPECT_EQ(late.late.mid(0, 5), QStringList({label + ", tour card songs, Next: 150 ms",
                                                label + ", tour card song, Next: 150 ms",
                                                label + ", tour card memo, Back: 150 ms",
                                                label + ", tour card before memo, Next: 150 ms",
                                                label + ", tour card memo, Done: 150 ms"}));
    // Entries 5 to 9 are the way by keys. The fifth of them is Shift Return, which the filter
    // leaves out because of the comma before Return in the pattern.
    EXPECT_EQ(late.late.mid(5, 5).filter(", Return: ").size(), 4) << "never Done by key";
    EXPECT_EQ(late.late[7], label + ", tour card memo, Shift Return: 150 ms");
    EXPECT_EQ(late.late.mid(10), QStringList({label + ", tour card songs, Skip tour: 150 ms",
                                              label + ", tour card songs, Esc: 150 ms"}));
}

TEST_F(TourSteps, ATourThatNeverStartsIsCountedOnceForEachTry)
{
    startsAtAll = false;
    const CloseTallies tallies = runStep(9, 1, 4);
    // A tour that fails to start adds one entry per try in place of its presses: the two ways and
    // the two endings give 4, whatever the card numbers passed in.
    EXPECT_EQ(tallies.count, 4);
    EXPECT_EQ(tallies.late, QStringList(4, "2560 wide, dark, playing, listening: the tour never started"));
    EXPECT_EQ(restarts, 4) << "each way and end tries afresh";
}

} // namespace
} // namespace vellory

namespace vellory::testing {
namespace {

// Each round runs in the look it stores, and the look the app had comes back at the end.
TEST_F(ModelTest, TheCardCloseRoundsRunInTheLookTheyStore)
{
    const ActAsSelfCheckBuild selfCheck;
    Defaults::shared().setLaunchArguments({"vellory", "-devCardCloseQuick", "YES"});
    make({memo("a", "Porch Light", 0, 60)}, sortOf({song("Porch Light", {"a"})}));
    // Starts light, so that the dark quick round has to cause a change and the return to light at
    // the end can be told from it.
    AppAppearance::shared().apply(false);
    struct ScaleBackAtEnd
    {
        // A destructor does this so that the shared settings are put back even when an ASSERT
        // leaves the test early. As putBack is declared before wiring, it runs after wiring has
        // been destroyed.
        ~ScaleBackAtEnd()
        {
            Defaults::shared().setLaunchArguments({});
            Defaults::shared().setValue(QStringLiteral("interfaceSize"), QStringLiteral("default"));
            InterfaceScale::shared().settle();
            AppAppearance::shared().apply(false);
        }
    } const putBack;
    AppWiring wiring(*app);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wiring.mainWindow()));
    QList<bool> looks;
    // The main window is the context object, so the connection ends with the window.
    QObject::connect(&AppAppearance::shared(), &AppAppearance::changed, wiring.mainWindow(),
                     [&looks](bool dark) { looks << dark; });
    std::optional<bool> answer;
    [](std::optional<bool> &out, AppModel &m) -> QCoro::Task<> { out = co_await cardCloseCheck(m); }(answer, *app);
    // Two kinds of time have to pass: advance moves the model's clock, and qWait lets Qt's event
    // loop serve the real window. 6000 steps of 50 ms allow up to five minutes of clock time.
    for (int step = 0; !answer && step < 6000; ++step) {
        clock.advance(50);
        QTest::qWait(1);
    }
    // What matters here is that the check finished; whether its answer was true or false is left
    // open.
    ASSERT_TRUE(answer.has_value());
    ASSERT_FALSE(looks.isEmpty());
    EXPECT_TRUE(looks.first()) << "the quick round is dark";
    EXPECT_FALSE(AppAppearance::shared().isDark()) << "light again at the end";
}

} // namespace
} // namespace vellory::testing
