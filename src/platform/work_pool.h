#pragma once
// The threads our work off the main thread runs on.
#include <QThread>
#include <functional>

class QThreadPool;

namespace vellory {

// Our own pool, as wide as the machine. Never Qt's global pool: drawing a frame borrows that
// one's threads for its large fills and picture conversions and waits until they are free, so
// a recording decoded there would hold the frame until the decode ended. The application's
// end waits for the work still on it.
QThreadPool &workPool();

// Runs `job` on a thread of workPool(), at `priority` while it runs.
void runInBackground(std::function<void()> job, QThread::Priority priority = QThread::InheritPriority);

} // namespace vellory
