#pragma once

class QWidget;

namespace vellory {

// Lets the keyboard focus reach `field` only when the user sends it there: a click on it,
// Tab or Shift+Tab pressed, a shortcut, or the field's window coming back to the front
// after the user had chosen the field. Focus that is handed on by itself (a window first
// becoming active, the focused widget of a page that goes away) is given back at once, so
// keys the page answers (Space plays) are never typed into a field nobody chose.
void takeFocusOnlyFromUser(QWidget *field);

} // namespace vellory
