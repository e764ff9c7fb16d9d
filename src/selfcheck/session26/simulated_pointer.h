#pragma once
// The harness's own pointer: a screen point the app menus read in place of the real mouse
// while it is on, and the mouse events posted at it, so checks move over menus and click
// their rows without touching the real mouse. Screen points are Qt's (origin top left);
// window points are the kit's (origin bottom left). Main thread.
#include "selfcheck/kit/input.h"

#include <QPointF>
#include <QPointer>
#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vellory {

class BrandMenuController;

// Where the simulated pointer is; only the harness moves it.
QPointF simulatedPointerPosition();
void setSimulatedPointerPosition(QPointF screenPoint);
bool simulatedPointerOn();
// The real mouse, and the simulated point.
QPointF realPointerLocation();
QPointF simulatedPointerLocation();

// Turns the simulated pointer on where the real one is, and makes the menus read it; a
// second call keeps it where it is.
void useSimulatedPointer();
// Turns it off and gives the menus the real pointer back.
void useRealPointer();

// The open menu's side panel, then its root panel, when shown and holding the point; else
// the shown top-level window at the point; else the main window (which may be none).
QWidget *windowUnder(QPointF screenPoint);
// A screen point as a point of that window (the kit's bottom-left window points).
QPointF windowPointOf(const QWidget *window, QPointF screenPoint);
QPointF screenPointOf(const QWidget *window, QPointF windowPoint);

// One mouse event at the simulated pointer, posted at the end of the event queue to the
// window under it; none without a window.
void postMouseAtPointer(MouseAction action, Qt::KeyboardModifiers flags = Qt::NoModifier, int clicks = 1);

// The steps of a glide: the distance over speed / 60 (a sixtieth of a second's travel
// each), up to the next whole number, at least 1.
int glideSteps(QPointF from, QPointF to, double speed);
using GlideStep = std::function<QCoro::Task<>()>;
// Moves the simulated pointer straight to the point in glideSteps steps: a mouse move at
// each, 16 ms, then `each` when given. The last step lands on the point.
QCoro::Task<> glidePointer(QPointF to, double speed, GlideStep each = {});

// Closes any open menu, 40 ms; moves the pointer to the window point, 30 ms; right down,
// 40 ms, right up; waits up to 1 s for a menu to open, then 200 ms. Gives the open menu.
QCoro::Task<QPointer<BrandMenuController>> openMenuByRightClick(QWidget *window, QPointF windowPoint);

} // namespace vellory
