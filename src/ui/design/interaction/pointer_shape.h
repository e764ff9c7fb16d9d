#pragma once

class QWidget;

namespace vellory {

enum class PointerShape { openHand, sideways, text };

// The pointing hand over `widget` while `on` is true, the widget is enabled and it is
// not behind a dimming layer. Calling it again changes `on`.
void handPointer(QWidget *widget, bool on = true);

// A shaped pointer over `widget`: an open hand over things to drag, a sideways
// arrow over edges and handles, a text pointer over selectable text.
void pointerShape(QWidget *widget, PointerShape shape);

} // namespace vellory
