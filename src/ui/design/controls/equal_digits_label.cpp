/*
 * Sizes and paints a label by the tabular advance of its text, in place of QLabel's own measuring
 * and drawing. The size hint and the painted position use the same advance, so the digits fit the
 * room asked for.
 */
#include "ui/design/controls/equal_digits_label.h"

#include "ui/design/controls/tabular_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <cmath>

namespace vellory {

EqualDigitsLabel::EqualDigitsLabel(QWidget *parent) : QLabel(parent)
{
    // Measuring and drawing both take text() as it stands on a single line, so markup and wrapping
    // are kept off.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

QSize EqualDigitsLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const QMargins m = contentsMargins();
    return QSize(int(std::ceil(tabularAdvance(metrics, text()))) + m.left() + m.right(),
                 int(std::ceil(metrics.height())) + m.top() + m.bottom());
}

QSize EqualDigitsLabel::minimumSizeHint() const { return sizeHint(); }

void EqualDigitsLabel::paintEvent(QPaintEvent *)
{
    const QFontMetricsF metrics(font());
    const QRectF room = contentsRect();
    const double width = tabularAdvance(metrics, text());
    // In a right-to-left layout this swaps left and right, unless the alignment is absolute, so
    // the tests below deal with actual sides.
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    double x = room.left();
    if (align & Qt::AlignRight)
        x = room.right() - width;
    else if (align & Qt::AlignHCenter)
        x = room.left() + (room.width() - width) / 2;
    // Centred unless top or bottom is asked for: 16 pixels of text in 30 of room start 7 down.
    double top = room.top() + (room.height() - metrics.height()) / 2;
    if (align & Qt::AlignTop)
        top = room.top();
    else if (align & Qt::AlignBottom)
        top = room.bottom() - metrics.height();
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    drawTabular(painter, QPointF(x, top + metrics.ascent()), text());
}

} // namespace vellory
