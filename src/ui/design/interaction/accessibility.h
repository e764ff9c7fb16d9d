#pragma once

class QWidget;

namespace vellory {

// Screen readers hear `widget` as a heading.
void markAsHeading(QWidget *widget);
// Screen readers skip `widget`: it is decoration, and its neighbour carries the meaning.
void hideFromAccessibility(QWidget *widget);
// Screen readers hear the button `widget` as selected (or not).
void setAccessibleSelected(QWidget *widget, bool selected);

} // namespace vellory
