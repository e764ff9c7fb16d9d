#pragma once

class QWidget;

namespace vellory {

// Windows are told apart by their identifier (the object name): the main window's
// contains "main", the Settings window's "settings".
// The first visible top-level window whose identifier contains "main", or none.
QWidget *visibleMainWindow();

// Menus, popups, tool windows and tooltips: never faded or dressed.
bool isPanel(const QWidget *window);
// A window with a title bar (not frameless, not a panel).
bool hasTitleBar(const QWidget *window);

} // namespace vellory
