/*
 * Shows a text whole while it fits the label's width, and shortened by the given elide mode
 * otherwise. The whole text is kept apart from QLabel's own text, and follow() chooses the shown
 * form again after a new text, a resize or a font change.
 */
#include "ui/design/controls/elided_label.h"

#include <QEvent>
#include <QFontMetricsF>
#include <cmath>

namespace vellory {

ElidedLabel::ElidedLabel(const QString &text, Qt::TextElideMode mode, QWidget *parent)
    : QLabel(parent), m_full(text), m_mode(mode)
{
    setMinimumWidth(1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setText(text);
}

void ElidedLabel::setFullText(const QString &text)
{
    if (text == m_full)
        return;
    m_full = text;
    updateGeometry();
    follow();
}

QSize ElidedLabel::sizeHint() const { return QSize(fullWidth(), QLabel::sizeHint().height()); }

QSize ElidedLabel::minimumSizeHint() const { return QSize(1, QLabel::minimumSizeHint().height()); }

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    follow();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        follow();
}

int ElidedLabel::fullWidth() const { return int(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_full))); }

void ElidedLabel::follow()
{
    // A text 79.2 pixels wide counts as 80: a label 80 wide shows it whole, one 79 wide shortens
    // it.
    const QString shown = fullWidth() <= width() ? m_full : fontMetrics().elidedText(m_full, m_mode, width());
    if (shown != text())
        setText(shown);
}

} // namespace vellory
