// Wheel and pinch over the memo timeline: what each event does to the visible window.
#include "app/timeline_scroll.h"

#include <gtest/gtest.h>
#include <cmath>

namespace vellory::testing {
namespace {

TEST(TimelineScroll, WheelAndPinchZoomOrMoveTheWindow)
{
    // A strip 1000 points wide at (0, 100) showing 100 s from 0; the pointer at its middle.
    const QRectF strip(0, 100, 1000, 164);
    const auto at = [&](TimelineScrollInput in, QPointF point = QPointF(500, 150)) {
        in.strip = strip;
        in.point = point;
        return timelineScrollStep(in, 0, 100);
    };
    const struct
    {
        const char *name;
        TimelineScrollInput in;
        QPointF point;
        bool used;
        double zoom, shift;
    } cases[] = {
        {"plain vertical scrolling is the page's", {.dy = 40}, {500, 150}, false, 1, 0},
        {"Shift turns it into moving along", {.dy = 40, .modifiers = Qt::ShiftModifier}, {500, 150}, true, 1, 4},
        {"sideways swipes move along", {.dx = 80, .dy = 10}, {500, 150}, true, 1, 8},
        {"a wheel step counts ten", {.dx = 1, .precise = false}, {500, 150}, true, 1, 1},
        {"Ctrl and a delta of 100 zooms in by e", {.dy = 100, .modifiers = Qt::ControlModifier}, {500, 150}, true,
         std::exp(1.0), 0},
        {"Ctrl and -100 zooms out by 1/e", {.dy = -100, .modifiers = Qt::ControlModifier}, {500, 150}, true,
         std::exp(-1.0), 0},
        {"Ctrl and a wheel step zooms like ten", {.dy = 10, .precise = false, .modifiers = Qt::ControlModifier},
         {500, 150}, true, std::exp(1.0), 0},
        {"Ctrl with no delta is taken, changing nothing", {.modifiers = Qt::ControlModifier}, {500, 150}, true, 1, 0},
        {"a pinch of 0.5 zooms by 1.5", {.pinch = true, .magnification = 0.5}, {500, 150}, true, 1.5, 0},
        {"a pinch of -0.9 zooms by 0.2", {.pinch = true, .magnification = -0.9}, {500, 150}, true, 0.2, 0},
        {"3 points above the strip still counts", {.pinch = true, .magnification = 0.5}, {500, 97}, true, 1.5, 0},
        {"5 points above goes to the page", {.pinch = true, .magnification = 0.5}, {500, 95}, false, 1, 0},
        {"beside the strip goes to the page", {.pinch = true, .magnification = 0.5}, {1001, 150}, false, 1, 0},
        {"a zero sideways delta is not used", {.dx = 0, .dy = 0, .modifiers = Qt::ShiftModifier}, {500, 150}, false,
         1, 0},
        {"a huge delta still moves by its share", {.dx = 1e6}, {500, 150}, true, 1, 1e5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TimelineScrollStep step = at(c.in, c.point);
        EXPECT_EQ(step.used, c.used);
        EXPECT_NEAR(step.zoom, c.zoom, 1e-9);
        EXPECT_NEAR(step.shift, c.shift, 1e-9);
        if (step.used) {
            EXPECT_NEAR(step.around, 50, 1e-9) << "the moment under the pointer";
        }
    }
    // A strip of no width takes nothing.
    TimelineScrollInput pinch{.pinch = true, .magnification = 0.5, .point = {0, 0}, .strip = {0, 0, 1, 10}};
    EXPECT_FALSE(timelineScrollStep(pinch, 0, 100).used);
}

} // namespace
} // namespace vellory::testing

// ---- injected events through the app --------------------------------------------------------
#include "app/app_under_test.h"
#include "model/navigation/navigation_model.h"
#include "model/study/study_actions.h"
#include "study/memo_study.h"
#include "support/fake_player.h"

#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QWheelEvent>

namespace vellory::testing {
namespace {

class TimelineScrollEvents : public AppUnderTest
{
protected:
    void SetUp() override
    {
        AppUnderTest::SetUp();
        withMemos({QStringLiteral("m1")});
        onPage(AppTab::songs);
        memo = app->songs().memos().value(QStringLiteral("m1"));
        memo.duration = 100;
        test::fake(app->player()).currentID() = memo.id;
        test::fake(app->player()).loaded() = true;
        app->setShowingBigPlayer(true);
        MemoStudy &study = app->study().study();
        study.show(memo);
        study.setWindow(0, 100);
        window = &keep(new QWidget);
        window->setObjectName(QStringLiteral("main"));
        window->setGeometry(100, 100, 1200, 600);
        window->show();
        // The strip's frame as the timeline reports it: 1000 wide at (0, 100) in the window.
        study.frame = QRectF(0, 100, 1000, 164);
    }
    QPointF over(double x, double y) const { return QPointF(window->mapToGlobal(QPoint(int(x), int(y)))); }
    bool wheel(QPoint pixels, QPoint angle, Qt::KeyboardModifiers modifiers, QPointF at)
    {
        QWheelEvent event(window->mapFromGlobal(at.toPoint()), at, pixels, angle, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        return handleTimelineScroll(&event, *app);
    }
    MemoStudy &study() { return app->study().study(); }

    Memo memo;
    QWidget *window = nullptr;
};

TEST_F(TimelineScrollEvents, WheelStepsAndPinchesMoveAndZoomTheWindow)
{
    const qint64 before = timelineWheelEventsHandled();
    // A plain vertical wheel step is the page's.
    EXPECT_FALSE(wheel({}, {0, 120}, Qt::NoModifier, over(500, 150)));
    // A sideways wheel step moves ten precise units: 10 / 1000 of the span back.
    study().setWindow(50, 20);
    EXPECT_TRUE(wheel({}, {120, 0}, Qt::NoModifier, over(500, 150)));
    EXPECT_NEAR(study().start(), 50 - 10.0 / 1000 * 20, 1e-9);
    // Ctrl and a precise delta of 100 zooms in by e about the moment under the pointer.
    study().setWindow(0, 100);
    EXPECT_TRUE(wheel({0, 100}, {0, 120}, Qt::ControlModifier, over(500, 150)));
    EXPECT_NEAR(study().span(), 100 / std::exp(1.0), 1e-6);
    EXPECT_NEAR(study().start() + 0.5 * study().span(), 50, 1e-6);
    // A pinch opening by 0.5 zooms by 1.5.
    study().setWindow(0, 90);
    const QPointF at = over(500, 150);
    const QPointF local = window->mapFromGlobal(at.toPoint());
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, local, local, at, 0.5,
                              QPointF());
    EXPECT_TRUE(handleTimelineScroll(&pinch, *app));
    EXPECT_NEAR(study().span(), 60, 1e-6);
    EXPECT_EQ(timelineWheelEventsHandled(), before + 3);
    // A huge delta keeps the window inside the memo; a zero one is not used.
    EXPECT_TRUE(wheel({1000000, 0}, {}, Qt::NoModifier, over(500, 150)));
    EXPECT_DOUBLE_EQ(study().start(), 0);
    EXPECT_FALSE(wheel({}, {}, Qt::NoModifier, over(500, 150)));
}

TEST_F(TimelineScrollEvents, NothingIsUsedOffTheMemoScreenOrUnderACover)
{
    app->setShowingBigPlayer(false);
    EXPECT_FALSE(wheel({}, {120, 0}, Qt::NoModifier, over(500, 150)));
    app->setShowingBigPlayer(true);
    app->navigation().setMenuOpen(true);
    EXPECT_FALSE(wheel({}, {120, 0}, Qt::NoModifier, over(500, 150)));
    app->navigation().setMenuOpen(false);
    app->navigation().setSheetAttached(true);
    EXPECT_FALSE(wheel({}, {120, 0}, Qt::NoModifier, over(500, 150)));
    app->navigation().setSheetAttached(false);
    test::fake(app->player()).currentID().reset();
    EXPECT_FALSE(wheel({}, {120, 0}, Qt::NoModifier, over(500, 150)));
}

} // namespace
} // namespace vellory::testing
