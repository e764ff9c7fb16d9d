#pragma once
// Session 19's shelf probe: one memo dragged from the fullest song's page onto the drop
// shelf, as the app's own memo drag, with two notes of what the drag met on the way (the
// views that take drags under the drop point, the payload's types, who took the drop and
// whether the memo moved). No verdict.
#include <QPointF>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vellory {

class AppModel;

// Every widget at or under `view` that takes drops, depth first, each before its children:
// "<Class> at x,y wxh hidden <b> holds point <b> types [...]", the rectangle in the window's
// coordinates (top left).
void dropTargets(QWidget *view, QPointF windowPoint, QStringList &into);
// The drop point's x for the destination's place among the shelf rows (none: -1): the tile
// after k tiles of 166 points, 94 in; 260 without one. The probe drops 46 points above the
// window's bottom.
double shelfProbeX(int place);
// The drop point as the probe's note writes it: "(x, y)" with one decimal each, y measured from
// the window's bottom edge (the point itself is in the window's top-left coordinates).
QString shelfProbePointText(QPointF windowPoint, double windowHeight);

// The probe; ends without a note when there is no window, no second song or no memo.
QCoro::Task<bool> shelfProbe(AppModel &app);

} // namespace vellory
