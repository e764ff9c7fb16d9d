#pragma once
// The Lists check: every page's list ends 24 points (times the interface scale) after its last
// row, scrolled or not, and every empty page's line sits in the middle of the page area, with
// and without the player bar. It drives the model and reads the frame marks.
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

QCoro::Task<bool> session20ListsTest(AppModel &model);

} // namespace vellory
