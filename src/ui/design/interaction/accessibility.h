#pragma once

#include <QAccessibleWidget>

#include <functional>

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
// Screen readers hear the painted `widget` as a picture, by its accessible name.
void markAsPicture(QWidget *widget);
// Screen readers hear `widget` as one line, by its accessible name; its parts are not read apart.
void markAsOneElement(QWidget *widget);

// A painted strip heard as a slider: its value the widget's accessible description, and the
// increase and decrease actions stepping it one step forward or back. A leaf lists no children;
// otherwise what is laid over the strip stays reachable.
class SteppedSliderAccessible : public QAccessibleWidget
{
public:
    SteppedSliderAccessible(QWidget *widget, std::function<void(int)> step, bool leaf);
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString &name) override;

private:
    std::function<void(int)> m_step;
    bool m_leaf;
};

} // namespace vellory
