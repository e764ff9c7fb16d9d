#pragma once

class QWidget;

namespace vellory {

// Draws `widget` and everything in it as one picture at `opacity`, so overlapping
// parts fade together instead of showing through each other. 1 draws it plainly.
// The fade takes the widget's one graphics effect: a widget that keeps an effect of its own
// (a plain button's press dim) is faded through a holder around it.
void setWholeFade(QWidget *widget, double opacity);
double wholeFade(const QWidget *widget);

// Keeps `widget` below its siblings while `under` is true (the leaving side of a
// crossfade); clearing it puts the widget back where it stood among them.
void setHeldUnder(QWidget *widget, bool under);
bool heldUnder(const QWidget *widget);

} // namespace vellory
