#include "ui/design/controls/pixel_heading.h"

#include "ui/design/art/cached_face.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>
#include <numbers>

namespace vellory {

PixelHeading::PixelHeading(const QString &text, double size, QWidget *parent) : QWidget(parent), m_text(text), m_size(size)
{
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PixelHeading::setText(const QString &text)
{
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void PixelHeading::setColour(std::optional<QColor> colour)
{
    m_colour = colour;
    update();
}

QList<QPointF> PixelHeading::copyOffsets(double size)
{
    QList<QPointF> offsets;
    const double pi = std::numbers::pi;
    for (int i = 0; i < 16; ++i) {
        const double t = i * pi / 8;
        offsets.append(QPointF(std::cos(t), std::sin(t)) * (0.026 * size));
    }
    for (int i = 16; i < 24; ++i) {
        const double t = (i - 16) * pi / 4 + pi / 8;
        offsets.append(QPointF(std::cos(t), std::sin(t)) * (0.013 * size));
    }
    return offsets;
}

void PixelHeading::paint(QPainter &painter, const QPointF &origin, const QString &text, double size, const QColor &colour)
{
    painter.save();
    painter.setFont(appFont(Face::dotoExtraBold, size));
    painter.setPen(colour);
    for (const QPointF &offset : copyOffsets(size))
        painter.drawText(origin + offset, text);
    painter.drawText(origin, text);
    painter.restore();
}

QSize PixelHeading::sizeHint() const
{
    const QFontMetricsF metrics(appFont(Face::dotoExtraBold, m_size));
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_text))), int(std::ceil(metrics.height())));
}

void PixelHeading::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor colour = m_colour.value_or(Theme::ink.in(this));
    // Two dozen copies of the text make the heading: drawn once per text, size and colour.
    const QString key = QStringLiteral("pixelheading|%1|%2|").arg(m_size).arg(colour.rgba()) + m_text;
    paintCachedFace(painter, this, key, [&](QPainter &p) {
        p.setRenderHint(QPainter::TextAntialiasing);
        const QFontMetricsF metrics(appFont(Face::dotoExtraBold, m_size));
        paint(p, QPointF(0, metrics.ascent()), m_text, m_size, colour);
    });
}

} // namespace vellory
