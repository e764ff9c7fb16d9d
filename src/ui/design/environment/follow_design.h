#pragma once

class QWidget;

namespace vellory {

// Redraws (and re-measures) `widget` whenever the interface scale or the accent
// changes, the way a view that reads them is redrawn. Appearance changes repaint
// every widget already.
void followDesign(QWidget *widget);

} // namespace vellory
