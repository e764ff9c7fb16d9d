/*
 * Paints a text in a colour it asks for anew at each paint, so a repaint is enough after a theme
 * or tint change.
 */
#include "ui/goodbits/painted_text.h"

#include <QFontMetrics>
#include <QPainter>

namespace vellory {

PaintedText::PaintedText(const QString &text, const QFont &font, Colour colour, QWidget *parent)
    : QWidget(parent), m_text(text), m_colour(std::move(colour))
{
    setFont(font);
    setAccessibleName(text);
    // The size is held to the hint because the text is neither wrapped nor shortened when room is
    // lacking.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PaintedText::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(m_text) + 1, metrics.height()};
}

void PaintedText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    painter.setPen(m_colour(this));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

} // namespace vellory
