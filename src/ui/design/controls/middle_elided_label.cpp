/*
 * Keeps a full text beside the one QLabel shows, and puts an ellipsis in the middle when the full
 * one is wider than the label. Each new text, resize or font change leads to follow(), which
 * compares the full width with the present one.
 */
#include "ui/design/controls/middle_elided_label.h"

#include <QEvent>
#include <QFontMetricsF>
#include <cmath>

namespace vellory {

MiddleElidedLabel::MiddleElidedLabel(const QString &text, QWidget *parent) : QLabel(parent), m_full(text)
{
    // Lets a layout squeeze the label below its text's width, down to one pixel.
    setMinimumWidth(1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setText(text);
}

void MiddleElidedLabel::setFullText(const QString &text)
{
    if (text == m_full)
        return;
    m_full = text;
    // The size hint rests on the full text, which can change while the shown one stays the same.
    updateGeometry();
    follow();
}

QSize MiddleElidedLabel::sizeHint() const { return QSize(fullWidth(), QLabel::sizeHint().height()); }

QSize MiddleElidedLabel::minimumSizeHint() const { return QSize(1, QLabel::minimumSizeHint().height()); }

void MiddleElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    follow();
}

void MiddleElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        follow();
}

int MiddleElidedLabel::fullWidth() const { return int(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_full))); }

void MiddleElidedLabel::follow()
{
    const QString shown = fullWidth() <= width() ? m_full : fontMetrics().elidedText(m_full, Qt::ElideMiddle, width());
    if (shown != text())
        setText(shown);
}

} // namespace vellory
