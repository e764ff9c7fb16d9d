#pragma once

class QString;
class QWidget;

namespace vellory {

// Names a widget's frame for the film director and the self-checks ("sort:all",
// "empty:line"). The name is kept on the widget (filmMarkProperty); when frame marks are
// on (the film or the self-check marks) the widget is also watched by the registry of
// film_director.h. The gate is asked here, once per call, never per geometry change.
void filmMark(QWidget *widget, const char *name);
void filmMark(QWidget *widget, const QString &name);
const char *filmMarkProperty();

} // namespace vellory
