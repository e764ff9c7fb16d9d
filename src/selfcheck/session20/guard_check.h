#pragma once
// The guard check: while a sheet, the right click menu or the Connections intro is up,
// nothing behind it reacts to the pointer, the wheel or the keys; with nothing open the same
// prods reach the page.
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

QCoro::Task<bool> session20GuardTest(AppModel &model);

} // namespace vellory
