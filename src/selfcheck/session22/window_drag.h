#pragma once
// The window drag check session 20 runs: on the Songs page every press on a top-bar control
// stays with it and every press on the bar's empty places asks for one window move; then a
// double click on empty bar space, by the shell's rule, fills the usable area, and a second
// one puts the window back.
#include <QRect>
#include <QString>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// "Window drag test: …. Holds: …", the fill rule named.
QString windowDragLine(int controlsPressed, int controlsKept, int placesPressed, int placesMoved, bool filled,
                       bool back, bool holds);
// The verdict: some controls and more than 4 places pressed, all as they should, filled and back.
bool windowDragHolds(int controlsPressed, int controlsKept, int placesPressed, int placesMoved, bool filled, bool back);

QCoro::Task<bool> windowDragTest(AppModel &model);

} // namespace vellory
