/*
 * Turns wheel and pinch events into zooms and moves of the memo study's window. The monitor passes
 * widget events to the handler, which checks the app's state, converts the event to main window
 * coordinates and asks the pure step function what to do. A used step is applied to the study,
 * counted and reported as true, and everything else passes on untouched.
 */
#include "app/timeline_scroll.h"

#include "app/event_hub.h"
#include "app/page_guard.h"
#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "model/study/study_actions.h"
#include "model/windows/windows_model.h"
#include "study/memo_study.h"

#include <QApplication>
#include <QNativeGestureEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>
#include <cmath>

namespace vellory {

namespace {

qint64 &timelineScrollCount()
{
    static qint64 count = 0;
    return count;
}

QWidget *timelineScrollWindow(QObject *watched)
{
    if (auto *widget = qobject_cast<QWidget *>(watched))
        return widget->window();
    // With no widget given, takes the first visible top-level whose object name contains "main".
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->objectName().contains(QLatin1String("main")))
            return top;
    return nullptr;
}

} // namespace

qint64 timelineWheelEventsHandled() { return timelineScrollCount(); }

void countTimelineEvent() { ++timelineScrollCount(); }

TimelineScrollStep timelineScrollStep(const TimelineScrollInput &in, double start, double span)
{
    TimelineScrollStep step;
    const QRectF &strip = in.strip;
    // Written as a negation so that a NaN width is refused as well.
    if (!(strip.width() > 1))
        return step;
    if (in.point.x() < strip.left() || in.point.x() > strip.right() || in.point.y() < strip.top() - 4
        || in.point.y() > strip.bottom() + 4)
        return step;
    const double x = in.point.x() - strip.left();
    // The time under the pointer: 150 into a 600 wide strip, over 40 seconds from 10, gives 10 +
    // 0.25 × 40 = 20.
    step.around = start + x / std::max(1.0, strip.width()) * span;
    if (in.pinch) {
        step.used = true;
        // The floor keeps the factor positive: a magnification of -1 gives 0.2, not 0.
        step.zoom = std::max(in.magnification + 1, 0.2);
        return step;
    }
    const double f = in.precise ? 1 : 10;
    if (in.modifiers & Qt::ControlModifier) {
        const double w = std::abs(in.dx) <= std::abs(in.dy) ? in.dy * f : in.dx * f;
        step.used = true;
        // One wheel step of 1 becomes 10 units, so exp(0.1), about 1.105; the opposite step gives
        // the inverse and undoes it.
        if (w != 0)
            step.zoom = std::exp(w * 0.01);
        return step;
    }
    double d = 0;
    // On a tie the movement counts as vertical, and without Shift it is left unused.
    if (std::abs(in.dx) > std::abs(in.dy))
        d = in.dx;
    else if (in.modifiers & Qt::ShiftModifier)
        d = in.dy;
    else
        return step;
    if (d == 0)
        return step;
    step.used = true;
    // One sideways wheel step over a 600 wide strip showing 60 seconds gives 10 × 1 / 600 × 60 = 1
    // second.
    step.shift = f * d / std::max(1.0, strip.width()) * span;
    return step;
}

bool handleTimelineScroll(QEvent *event, AppModel &model)
{
    const bool wheel = event->type() == QEvent::Wheel;
    const bool gesture = event->type() == QEvent::NativeGesture;
    if (!wheel && !gesture)
        return false;
    // The cheap tests first: this runs for every wheel event of the app.
    if (model.screen() != Screen::songs || !model.showingBigPlayer() || !model.windows().playingMemoID() || inputBlocked(model))
        return false;
    TimelineScrollInput in;
    QPointF global;
    if (gesture) {
        auto *pinch = static_cast<QNativeGestureEvent *>(event);
        if (pinch->gestureType() != Qt::ZoomNativeGesture)
            return false;
        in.pinch = true;
        in.magnification = pinch->value();
        global = pinch->globalPosition();
    } else {
        auto *scroll = static_cast<QWheelEvent *>(event);
        // The precise delta when the device gives one, else wheel steps of 120 angle units.
        if (!scroll->pixelDelta().isNull()) {
            in.dx = scroll->pixelDelta().x();
            in.dy = scroll->pixelDelta().y();
        } else {
            in.precise = false;
            in.dx = scroll->angleDelta().x() / 120.0;
            in.dy = scroll->angleDelta().y() / 120.0;
        }
        in.modifiers = scroll->modifiers();
        global = scroll->globalPosition();
    }
    QWidget *window = timelineScrollWindow(nullptr);
    if (!window || !window->objectName().contains(QLatin1String("main")) || model.navigation().sheetAttached())
        return false;
    in.point = QPointF(window->mapFromGlobal(global.toPoint()));
    MemoStudy &study = model.study().study();
    in.strip = study.frame;
    const TimelineScrollStep step = timelineScrollStep(in, study.start(), study.span());
    if (!step.used)
        return false;
    if (step.zoom != 1)
        study.zoom(step.zoom, step.around);
    // A positive shift moves the start to an earlier time; the span stays the same.
    if (step.shift != 0)
        study.setWindow(study.start() - step.shift, study.span());
    countTimelineEvent();
    return true;
}

void installTimelineScroll(AppModel *model)
{
    // Static because the captureless handler reads it. A later call swaps the model, and after the
    // model's destruction events pass through.
    static QPointer<AppModel> scrollModel;
    scrollModel = model;
    EventHub::shared().install(QStringLiteral("timelineScroll"), [](QObject *watched, QEvent *event) {
        if (!scrollModel || !watched->isWidgetType())
            return false;
        return handleTimelineScroll(event, *scrollModel);
    });
}

} // namespace vellory
