#pragma once

class QWidget;

namespace vellory {

// Names a widget's frame for the film director and the self-checks ("sort:all",
// "empty:line"). Marking changes nothing on screen; the developer tools find marked
// widgets by filmMarkName() when frame marks are on.
void filmMark(QWidget *widget, const char *name);
const char *filmMarkProperty();

} // namespace vellory
