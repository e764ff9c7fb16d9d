#pragma once

class QRectF;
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
// The widget names no frame any more: its name and its mark go.
void filmUnmark(QWidget *widget);
// The same for a thing a widget paints rather than a child widget: `rect` in the widget's own
// coordinates, recorded as drawn while frame marks are on; an empty rectangle records nothing.
// A second mark on a widget that already carries one: a twin child that always covers the
// widget exactly, takes no input and is not read out, carries `name`.
void filmMarkAlso(QWidget *widget, const QString &name);
void filmMarkPainted(const QWidget *widget, const QString &name, const QRectF &rect);
// A mark over a part of a widget: a child that takes no input and is not read out, carrying
// `name`, which the owner keeps where the part is (it starts empty, at the top left).
QWidget *filmMarkPart(QWidget *widget, const QString &name);
// A mark over what a widget's layout lays out, inside the layout's margins and without its
// blank space at the ends: after every layout of the widget it covers the laid out items.
void filmMarkLaidOut(QWidget *widget, const QString &name);

} // namespace vellory
