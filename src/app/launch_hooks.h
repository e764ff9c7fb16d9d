#pragma once

#include <QStringList>
#include <functional>

class QWidget;

namespace vellory {

class AppModel;

// The root view's appear hook: wires the running app to the main window each time it
// shows. Every monitor goes into the one event hub once; the window opener, the page
// guard's model, the window dressing and the temporary clean-up run again each time.
void installAppHooks(AppModel *model);

// A developer or self-check starter: called with the model at every showing of the root
// view, after the update check, in the order added; it returns at once unless its own
// switch is set. The developer tools and the self-check harness add theirs before the
// main window opens.
using LaunchStarter = std::function<void(AppModel *model)>;
void addLaunchStarter(const QString &name, LaunchStarter starter);
QStringList launchStarterNames();

// The launch clean-up: removes "Vellory-drag-" and "Vellory-share-" items older than a
// day, only inside our private temporary folder, never through a link. Runs off the
// main thread; returns at once.
void clearTempLeftoversSoon();

} // namespace vellory
