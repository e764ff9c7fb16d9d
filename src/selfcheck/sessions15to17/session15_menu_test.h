#pragma once
// The Move-to menu test: a memo row's own right-click menu worked as a user works it, above
// all its "Move to" side menu, while a memo plays and listening runs. The pointer is never
// moved for real: the open menu is told to follow only the points the test feeds it.
#include <QList>
#include <QPointF>
#include <QRectF>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

QCoro::Task<bool> moveToMenuTest(AppModel &app);

// Step `step` of `steps` on the straight line from `from` to `to` (the last one on `to`).
QPointF diagonalStep(QPointF from, QPointF to, int step, int steps);
// The side row the slow diagonal aims at: the ninth, or the last of a shorter side menu;
// none when the side menu is empty.
std::optional<int> diagonalTarget(int sideRows);
// The root rows other than `moveTo` whose frames hold `point`.
QList<int> rowsCrossed(const QList<std::optional<QRectF>> &rootFrames, int moveTo, QPointF point);

} // namespace vellory
