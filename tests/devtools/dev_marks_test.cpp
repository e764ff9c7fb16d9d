// The gates of the film and the frame marks, the scripted pointer, the mark registry, the
// hover gate and the selection timing probe.
#include "platform/defaults.h"
#include "platform/dev_gates.h"
#include "platform/logger.h"
#include "platform/selection_probe.h"
#include "platform/uptime.h"
#include "ui/design/environment/film_director.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/environment/hover_gate.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace vellory {
namespace {

// The defaults, the mark registry and the hover holds are shared by the whole process. They are
// reset on both sides of a test, so neither an earlier test's leftovers nor this one's can change
// an answer.
struct MarksGround : ::testing::Test
{
    void SetUp() override
    {
        Defaults::shared().resetForTests();
        FrameMarks::shared().clear();
        hoverHolds() = HoverHolds{};
    }
    void TearDown() override
    {
        Defaults::shared().resetForTests();
        FrameMarks::shared().clear();
        hoverHolds() = HoverHolds{};
    }
};

TEST_F(MarksGround, TheGatesReadTheirSwitchesPerBuild)
{
    const struct
    {
        const char *name;
        QStringList arguments;
        bool film;
        bool marksInSelfCheck;
    } cases[] = {
        {"nothing set", {}, false, false},
        {"film names without the developer tools", {"-devFilm", "sort"}, false, false},
        {"the developer tools without film names", {"-devTools", "YES"}, false, false},
        {"a film list", {"-devTools", "YES", "-devFilm", "songs,wrapped"}, true, false},
        {"a blank film list still counts", {"-devTools", "YES", "-devFilm", " "}, true, false},
        {"the marks switch", {"-devMarks", "YES"}, false, true},
    };
    // The film gate needs both switches: -devTools on and a -devFilm value that was given, even a
    // blank one. The marks switch stands apart from the two.
    for (const auto &c : cases) {
        Defaults::shared().resetForTests();
        Defaults::shared().setLaunchArguments(QStringList{"vellory"} + c.arguments);
        EXPECT_EQ(devFilmIsOn(), c.film) << c.name;
        EXPECT_EQ(devMarksAnswer(true, Defaults::shared()), c.marksInSelfCheck) << c.name;
        EXPECT_FALSE(devMarksAnswer(false, Defaults::shared())) << c.name << ": the plain build never reads devMarks";
    }
    // Kept for the process: a later change of the switch is not seen.
    forgetDevMarksForTests();
    // The answer is compared with itself and not with a fixed value, because it depends on the
    // build. Storing the opposite value would show up if the switch were read again.
    const bool first = devMarksOn();
    Defaults::shared().setValue(QStringLiteral("devMarks"), !first);
    EXPECT_EQ(devMarksOn(), first);
    // Drops the kept answer, so that a later test in this process reads the switch afresh.
    forgetDevMarksForTests();
}

TEST(FilmPointer, EasesAlongItsMove)
{
    FilmDirector &d = FilmDirector::shared();
    d.resetForScene();
    // The move runs from 2.0 to 2.8. The expected points fit a quadratic ease in and out: at 2.2 a
    // quarter of the time has passed, 2 * 0.25² = 0.125 of the way, so x = 100 + 200 * 0.125 = 125
    // and y = 100 + 400 * 0.125 = 150.
    d.from = QPointF(100, 100);
    d.to = QPointF(300, 500);
    d.moveStart = 2;
    d.moveLength = 0.8;
    const struct
    {
        double now;
        QPointF at;
    } cases[] = {
        {1.9, {100, 100}}, {2.0, {100, 100}}, {2.2, {125, 150}}, {2.4, {200, 300}}, {2.6, {275, 450}}, {2.8, {300, 500}}, {9, {300, 500}},
    };
    // Times outside the move are held at its ends: 1.9 gives the start and 9 gives the end.
    for (const auto &c : cases) {
        d.now = c.now;
        EXPECT_NEAR(d.pointerPoint().x(), c.at.x(), 1e-9) << c.now;
        EXPECT_NEAR(d.pointerPoint().y(), c.at.y(), 1e-9) << c.now;
    }
    d.moveLength = 0;
    d.now = 2.1;
    EXPECT_EQ(d.pointerPoint(), QPointF(300, 500)) << "without a move the pointer stands at its end";
    // NaN has to become a number here, since it would spread through any position computed from
    // it.
    EXPECT_EQ(filmEase(std::nan("")), 0);

    // A move that interrupts another starts where the pointer is.
    d.moveLength = 0.8;
    d.now = 2.4;
    // At 2.4 the first move is half done, at (200, 300). That point becomes the new start and 2.4
    // the new start time; keeping the old start would make the pointer jump back.
    d.moveTo(QPointF(0, 0), 1);
    EXPECT_EQ(d.from, QPointF(200, 300));
    EXPECT_EQ(d.moveStart, 2.4);

    // Set to false first, so that the check below proves resetForScene turns the hold on.
    hoverHolds().filmHold = false;
    d.resetForScene();
    EXPECT_TRUE(hoverHolds().filmHold);
    EXPECT_EQ(d.pointerPoint(), QPointF(640, 430));
    EXPECT_FALSE(d.clickedAt);
    // This test has no fixture to clean up after it, and a hold left on would make the hover gate
    // refuse hovers in later tests.
    hoverHolds().filmHold = false;
}

TEST_F(MarksGround, MarksArePulledFromLiveWidgetsAndKeptAfterThey_Go)
{
    QWidget window;
    window.resize(800, 600);
    auto *button = new QWidget(&window);
    button->setGeometry(100, 50, 40, 20);

    // Marks off: the name is kept on the widget, nothing is registered.
    filmMark(button, QStringLiteral("tab:Songs"));
    window.show();
    EXPECT_FALSE(FrameMarks::shared().contains(QStringLiteral("tab:Songs")));

    Defaults::shared().setLaunchArguments({"vellory", "-devTools", "YES", "-devFilm", "songs"});
    // The name is given again now that the gate is open; this time the widget can be looked up.
    filmMark(button, QStringLiteral("tab:Songs"));
    const std::optional<QPointF> point = markPoint(QStringLiteral("tab:Songs"), &window);
    ASSERT_TRUE(point);
    EXPECT_EQ(*point, QPointF(120, 60)) << "the centre, origin top left";
    EXPECT_FALSE(markPoint(QStringLiteral("tab:Songs"), nullptr));
    EXPECT_FALSE(markPoint(QStringLiteral("tab:Home"), &window));

    // A move of the parent reaches the lookup though the child had no event of its own.
    auto *holder = new QWidget(&window);
    holder->setGeometry(10, 10, 300, 300);
    auto *inner = new QWidget(holder);
    inner->setGeometry(5, 5, 10, 10);
    // Qt does not show a child added to a window that is already visible, so the holder needs its
    // own show(); `inner` becomes visible with it.
    holder->show();
    filmMark(inner, "card:A");
    holder->move(20, 30);
    // Qt sends the move event to the holder alone, so the frame must be worked out at lookup: 20 +
    // 5 and 30 + 5 give (25, 35).
    EXPECT_EQ(FrameMarks::shared().frame(QStringLiteral("card:A")), QRectF(25, 35, 10, 10));

    // Hidden or deleted: the last frame stays, unless vanished views are to drop out.
    button->hide();
    EXPECT_EQ(FrameMarks::shared().frame(QStringLiteral("tab:Songs")), QRectF(100, 50, 40, 20));
    // The registry must answer from a frame it kept, because the widget is gone. Deleting a child
    // by hand is fine in Qt: it takes itself off its parent's list.
    delete inner;
    EXPECT_EQ(FrameMarks::shared().frame(QStringLiteral("card:A")), QRectF(25, 35, 10, 10));
    hoverHolds().forgetMarksOnDisappear = true;
    button->show();
    EXPECT_TRUE(FrameMarks::shared().contains(QStringLiteral("tab:Songs")));
    button->hide();
    EXPECT_FALSE(FrameMarks::shared().contains(QStringLiteral("tab:Songs")));

    // A renamed widget answers to its new name only.
    button->show();
    filmMark(button, QStringLiteral("tab:All"));
    // The move follows the renaming, so the new name has to give the new place with the old size.
    button->move(0, 0);
    EXPECT_EQ(FrameMarks::shared().frame(QStringLiteral("tab:All")), QRectF(0, 0, 40, 20));
    FrameMarks::shared().removeMark(QStringLiteral("tab:All"));
    button->hide();
    EXPECT_FALSE(FrameMarks::shared().names().contains(QStringLiteral("tab:All")));
}

TEST_F(MarksGround, TheHoverGateDecidesInItsOrder)
{
    // The object names tell the main window from Settings; the modal window has none and is
    // recognised by its pointer.
    QWidget main;
    main.setObjectName(QStringLiteral("main"));
    QWidget settings;
    settings.setObjectName(QStringLiteral("settings"));
    QWidget modal;
    const struct
    {
        const char *name;
        bool over;
        bool count;
        QWidget *front;
        QWidget *window;
        bool covered;
        bool film;
        bool accepted;
        int counted;
    } cases[] = {
        {"the pointer left", false, true, nullptr, &main, false, false, false, 0},
        {"over the main pages", true, false, nullptr, &main, false, false, true, 1},
        {"over covered main pages", true, true, nullptr, &main, true, false, false, 0},
        {"over Settings, not counted", true, false, nullptr, &settings, false, false, true, 0},
        {"over Settings, counted", true, true, nullptr, &settings, false, false, true, 1},
        {"behind a modal window", true, true, &modal, &main, false, false, false, 0},
        {"in the modal window", true, true, &modal, &modal, false, false, true, 1},
        {"while a film plays", true, true, nullptr, &main, false, true, false, 0},
    };
    // The rows show when a hover is counted: the main window's counts even with `count` false,
    // while Settings' counts when `count` is true. A refused hover adds nothing.
    for (const auto &c : cases) {
        // acceptedHoverCount adds up across calls, so each case starts from fresh holds.
        hoverHolds() = HoverHolds{};
        hoverHolds().filmHold = c.film;
        EXPECT_EQ(acceptHoverDecision(c.over, c.count, c.front, c.window, [&] { return c.covered; }), c.accepted) << c.name;
        EXPECT_EQ(hoverHolds().acceptedHoverCount, c.counted) << c.name;
    }
    hoverHolds() = HoverHolds{};
    // This hold refuses by itself: the same hover over the main window is accepted without it.
    hoverHolds().harnessHoverHold = true;
    EXPECT_FALSE(acceptHoverDecision(true, true, nullptr, &main, [] { return false; }));
}

TEST(SelectionProbe, ReportsTheFirstSelectionAfterTheLastClick)
{
    double now = 10.0;
    // The reader refers to the local `now`, so assigning to `now` moves the clock. It has to be
    // taken out before the test returns, or it would read a dead variable.
    setUptimeReaderForTests([&now] { return now; });
    LogCapture log;
    reportSelectionShown();
    EXPECT_TRUE(log.lines().isEmpty()) << "not armed: nothing";

    markSelectionClick();
    now = 11.0;
    markSelectionClick(); // the second click is the one measured
    // 11.0376 - 11.0 is 37.6 ms, rounded to 38. Measured from the first click it would be 1038 ms.
    now = 11.0376;
    reportSelectionShown();
    reportSelectionShown(); // a second list seeing the same change finds it disarmed
    // Comparing the whole list also proves that the second report wrote no line.
    EXPECT_EQ(log.lines(), QStringList{"Selection shown after 38 ms"});
    EXPECT_FALSE(selectionProbeArmed());
    setUptimeReaderForTests(nullptr);
}

} // namespace
} // namespace vellory
