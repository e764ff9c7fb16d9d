#pragma once
// Frames drawn only once the layouts they show are done.
class QEvent;
class QObject;

namespace vellory {

// Handed every event of the application (it never takes one): before a window draws a frame,
// on its update request or as it is exposed, the layout requests still waiting in the queue are
// carried out. A layout told of a change (rows made, the sizes of a new interface scale) lays
// its widgets out in a request of its own, and a frame drawn before that request ran would show
// them where the last layout had left them, over one another.
bool layOutBeforeFrame(QObject *watched, QEvent *event);

} // namespace vellory
