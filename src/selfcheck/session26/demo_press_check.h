#pragma once
// The demo press check: Build a demo pressed 20 times in 2 s on a song that can build (one
// build at a time, one card at most), 21 presses on a song of one snippet and 21 presses of
// Find my best takes on a song the finder can't fill (each says so at once and starts
// nothing); the songs and the marks file put back. Main thread.
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// Twelve undos at most, and never one below the step that was newest when it began.
inline constexpr int kDemoPressMostUndos = 12;

QCoro::Task<bool> session26DemoPressTest(AppModel &app);

} // namespace vellory
