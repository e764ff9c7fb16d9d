#pragma once
#include <QtGlobal>
#include <functional>

namespace vellory {

class Clock;

// True on the thread that made the application object.
bool isMainThread();

// Waits `milliseconds` on the main thread while its event loop keeps running (a local
// event loop woken by a timer of `clock`); nothing cancels it but the application
// quitting. Call it on the main thread only.
void sleepOnMain(qint64 milliseconds);
void sleepOnMain(qint64 milliseconds, Clock &clock);

// Queues `task` to run on the main thread at a later turn of its event loop, also
// when called from the main thread. Dropped when there is no application object.
void runOnMain(std::function<void()> task);

} // namespace vellory
