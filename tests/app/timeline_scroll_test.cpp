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
