#pragma once
// The remove-split check: a split the user made and one the listen made are each taken back
// by Ctrl+Z and by Remove split, and the memo screen offers Remove split on a right click
// both on a chapter block and on the line between two (a real right click and a click on the
// row). The chapters of the memos are left as found. Main thread.
#include "analysis/stems/chapter.h"

#include <QList>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// The memo's length × 0.42, to hundredths of a second (halves away from zero).
double removeSplitTime(double length);
// The chapters without their second: the first keeps its label and start and runs on to
// the third. Empty when two or fewer were given.
QList<Chapter> chaptersWithoutSecond(const QList<Chapter> &chapters);

QCoro::Task<bool> session26RemoveSplitTest(AppModel &app);

} // namespace vellory
