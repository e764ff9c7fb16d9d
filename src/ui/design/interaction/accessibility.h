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
// Screen readers hear the button `button` (a painted text link) as a link that opens on press.
void markAsLink(QAbstractButton *button);
// Screen readers hear `widget` as a line of text that changes often (a live status line):
// static text flagged as animated, the nearest the desktop's accessibility bus offers, its
// name the widget's accessible name.
void markAsFrequentlyUpdating(QWidget *widget);

} // namespace vellory
