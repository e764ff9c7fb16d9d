#pragma once
// The markers check: over every memo of the library, the timeline's markers as the good bits
// alone and as drawn now, how they are worded, how densely they cover the music, how far
// apart they sit, how varied their reasons are, and Remove marker with its undo. Main
// thread; it suspends only while a memo's audio is read.
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

QCoro::Task<bool> session26MarkersTest(AppModel &app);

} // namespace vellory
