#pragma once

class QWidget;

namespace vellory {

// Draws `widget` and everything in it as one picture at `opacity`, so overlapping
// parts fade together instead of showing through each other. 1 draws it plainly.
void setWholeFade(QWidget *widget, double opacity);
double wholeFade(const QWidget *widget);

// Keeps `widget` below its siblings while `under` is true (the leaving side of a
// crossfade); clearing it puts the widget back where it stood among them.
void setHeldUnder(QWidget *widget, bool under);
bool heldUnder(const QWidget *widget);

} // namespace vellory
