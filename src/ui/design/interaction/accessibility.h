#pragma once

class QAbstractButton;
class QWidget;

namespace vellory {

// Screen readers hear `widget` as a heading.
void markAsHeading(QWidget *widget);
// Screen readers skip `widget`: it is decoration, and its neighbour carries the meaning.
void hideFromAccessibility(QWidget *widget);
// The same for as long as `hidden` holds: pages a full-window screen stands over.
void setHiddenFromAccessibility(QWidget *widget, bool hidden);
// Screen readers hear the button `widget` as selected (or not).
void setAccessibleSelected(QWidget *widget, bool selected);
// Screen readers hear the checkable `button` (a painted switch) as a check box.
void markAsCheckBox(QAbstractButton *button);

} // namespace vellory
