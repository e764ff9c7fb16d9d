#include "ui/design/controls/pixel_heading.h"

#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTransform>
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
    const QFontMetricsF metrics(appFont(Face::dotoExtraBold, m_size));
    // The 25 copies sit at fractions of a pixel, so each one rasterises its glyphs afresh.
    // Where the heading lands on whole device pixels at an even scale, that drawing is made
    // once per text, colour and scale and then copied pixel for pixel.
    const QTransform device = painter.deviceTransform();
    const qreal ratio = device.m11();
    const bool whole = device.type() <= QTransform::TxScale && ratio > 0 && device.m22() == ratio &&
                       device.dx() == std::round(device.dx()) && device.dy() == std::round(device.dy());
    if (!whole) {
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(painter, QPointF(0, metrics.ascent()), m_text, m_size, colour);
        return;
    }
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    if (m_drawn.isNull() || m_drawnText != m_text || m_drawnColour != colour || m_drawnRatio != ratio ||
        m_drawn.size() != pixels) {
        m_drawn = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_drawn.fill(Qt::transparent);
        // Drawn at the pixel ratio, as text is laid out on the device itself.
        m_drawn.setDevicePixelRatio(ratio);
        {
            QPainter heading(&m_drawn);
            heading.setRenderHint(QPainter::TextAntialiasing);
            heading.setRenderHint(QPainter::Antialiasing);
            paint(heading, QPointF(0, metrics.ascent()), m_text, m_size, colour);
        }
        m_drawnText = m_text;
        m_drawnColour = colour;
        m_drawnRatio = ratio;
    }
    // At this scale and on whole pixels the picture lands one pixel to one: nothing is resampled.
    painter.drawImage(QPointF(0, 0), m_drawn);
}

} // namespace vellory
