#pragma once

class QEvent;
class QObject;

namespace vellory {

// The menus' app-wide monitor (installed once in the app's event hub): while a menu is
// open, every key-down and the pointer events go to it first. Each event is read once,
// where it reaches its window. True: the event is swallowed.
bool menuMonitor(QObject *watched, QEvent *event);

} // namespace vellory
