#pragma once
// Zooming and moving along the memo timeline with the wheel, a trackpad's two fingers or a
// pinch, wherever the pointer is over the strip (whatever view lies on top): Ctrl and the
// wheel or a pinch zoom about the moment under the pointer; sideways scrolling, or Shift and
// the wheel, moves along the memo. Plain vertical scrolling is left to the page. Main thread.
#include <QPointF>
#include <QRectF>
#include <Qt>

class QEvent;

namespace vellory {

class AppModel;

// One wheel or pinch as the timeline reads it. Deltas are precise units (a wheel step is
// ten of them); `magnification` is a pinch's change, positive when the fingers open.
struct TimelineScrollInput
{
    bool pinch = false;
    double magnification = 0;
    double dx = 0, dy = 0;
    bool precise = true;
    Qt::KeyboardModifiers modifiers;
    QPointF point;  // in the main window, top-left origin
    QRectF strip;   // the timeline's frame there
};

struct TimelineScrollStep
{
    bool used = false;
    double zoom = 1;  // factor about `around`
    double around = 0;
    double shift = 0; // seconds the window's start moves back
};

// What the event does to a window from `start` over `span`; `time` is the moment at an x.
TimelineScrollStep timelineScrollStep(const TimelineScrollInput &input, double start, double span);

// The events this handler used, process-wide.
qint64 timelineWheelEventsHandled();
// One more zoom or scroll the timeline acted on (the handler's own, and a pinch the checks do as it does).
void countTimelineEvent();

// Reads one event against the app; true when it was used (and must be dropped).
bool handleTimelineScroll(QEvent *event, AppModel &model);
// Installs the wheel and gesture monitor once per process; it holds the model weakly.
void installTimelineScroll(AppModel *model);

} // namespace vellory
