#pragma once
#include "ui/design/tokens/fonts.h"

class QWidget;

namespace vellory {

// Keeps `widget`'s font in `face` at `points` design points times the interface scale: set now,
// and again whenever the scale changes. A font set once when a view is made would stay at the
// size of that moment.
void keepScaledFont(QWidget *widget, Face face, double points);

} // namespace vellory
