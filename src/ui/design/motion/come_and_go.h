#pragma once
// Layers of the window that come and go with the whole-view fade: drawn as one picture at a
// rising opacity as they come, and leaving a picture of themselves that fades (and sinks, for
// those that belong to the window's foot) while they are already gone. Both stand still with
// motion reduced.
class QWidget;

namespace vellory {

// `widget` has just been shown: it fades in over `ms`, easing out.
void fadeInAsShown(QWidget *widget, int ms);

// `widget` is about to be hidden: a picture of it stands where it was and fades out over `ms`,
// easing out, sinking by `sink` pixels on the way. The picture takes no pointer and is not read
// out.
void fadeOutAsHidden(QWidget *widget, int ms, int sink = 0);

} // namespace vellory
