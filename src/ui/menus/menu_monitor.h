#pragma once

class QEvent;
class QObject;

namespace vellory {

// The menus' app-wide monitor (installed once in the app's event hub): while a menu is
// open, every key-down and the pointer events go to it first, and no window shortcut fires;
// the hovers a pointer move brings are swallowed outside the menu's own panels.
// It reads widget deliveries, as every handler of the hub does: real input and events sent
// straight to a widget alike. True: the event is swallowed.
bool menuMonitor(QObject *watched, QEvent *event);

} // namespace vellory
