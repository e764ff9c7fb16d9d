#pragma once
// Frames drawn only once the layouts they show are done.
class QWidget;

namespace vellory {

// For the next `frames` frames of `view`'s window that show it (the view shown, no full-window
// screen over it), the calls the view and its widgets queued for themselves (a refresh asked
// soon, the showing of a widget put into a layout) and the layout requests waiting in the queue
// are carried out before the frame is drawn. A layout told of a change (rows made, the sizes of a
// new interface scale, a row's own size once it is shown) lays its widgets out in a request of
// its own, and a frame drawn before that request ran would show them where the last layout had
// left them, over one another: a view that has just made what its next frames show calls this.
void layOutBeforeNextFrames(QWidget *view, int frames = 3);

} // namespace vellory
