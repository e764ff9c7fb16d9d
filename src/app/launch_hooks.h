#pragma once

class QWidget;

namespace vellory {

class ShellModel;

// The root view's appear hook: wires the running app to the main window each time it
// shows. Every monitor goes into the one event hub once; the window opener, the page
// guard's model, the window dressing and the temporary clean-up run again each time.
void installAppHooks(ShellModel *model);

// The launch clean-up: removes "Vellory-drag-" and "Vellory-share-" items older than a
// day, only inside our private temporary folder, never through a link. Runs off the
// main thread; returns at once.
void clearTempLeftoversSoon();

} // namespace vellory
