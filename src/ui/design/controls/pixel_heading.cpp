#include "ui/design/controls/pixel_heading.h"

#include "ui/design/art/cached_face.h"
#include "ui/design/art/kept_picture.h"
#include "ui/design/controls/tabular_text.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace vellory {

PixelHeading::PixelHeading(const QString &text, double size, QWidget *parent) : QWidget(parent), m_text(text), m_size(size)
{
    setAccessibleName(text);
    // As wide as its words on one line; given less, it wraps at word breaks and grows down.
    // Its height may grow past the one line of its size hint, or a layout would cut the
    // wrapped lines off at that height.
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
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
    m_colourOf = nullptr;
    m_colour = colour;
    update();
}

void PixelHeading::setColour(std::function<QColor(const QWidget *)> colour)
{
    m_colourOf = std::move(colour);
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

void PixelHeading::paint(QPainter &painter, const QPointF &origin, const QString &text, double size, const QColor &colour,
                         bool equalDigits)
{
    painter.save();
    painter.setFont(appFont(Face::dotoExtraBold, size));
    painter.setPen(colour);
    const auto draw = [&](QPointF at) {
        if (equalDigits)
            drawTabular(painter, at, text);
        else
            painter.drawText(at, text);
    };
    for (const QPointF &offset : copyOffsets(size))
        draw(origin + offset);
    draw(origin);
    painter.restore();
}

void PixelHeading::setSize(double size)
{
    if (size == m_size)
        return;
    m_size = size;
    updateGeometry();
    update();
}

void PixelHeading::setOneLine(double minScale)
{
    m_oneLineMinScale = minScale;
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setSizePolicy(policy);
    updateGeometry();
    update();
}

double PixelHeading::sizeToFit(const QString &text, double size, double width, double minScale, bool equalDigits)
{
    // The copies reach a little past the text on either side.
    const QFontMetricsF metrics(appFont(Face::dotoExtraBold, size));
    const double natural = (equalDigits ? tabularAdvance(metrics, text) : metrics.horizontalAdvance(text)) + size * 0.06;
    if (natural <= width || natural <= 0)
        return size;
    return size * std::max(minScale, width / natural);
}

std::pair<QString, double> PixelHeading::drawnLine() const
{
    if (!m_oneLineMinScale)
        return {m_text, m_size};
    const double fitted = sizeToFit(m_text, m_size, width(), *m_oneLineMinScale);
    const QFontMetricsF metrics(appFont(Face::dotoExtraBold, fitted));
    return {metrics.elidedText(m_text, Qt::ElideRight, std::max(0.0, width() - fitted * 0.06)), fitted};
}

QSize PixelHeading::sizeHint() const
{
    const QFontMetricsF metrics(appFont(Face::dotoExtraBold, m_size));
    // One line kept whole asks for the copies' reach too, so it is drawn at its size when it fits.
    const double reach = m_oneLineMinScale ? m_size * 0.06 : 0;
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_text) + reach)), int(std::ceil(metrics.height())));
}

QSize PixelHeading::minimumSizeHint() const
{
    const QFontMetricsF metrics(appFont(Face::dotoExtraBold, m_size));
    if (m_oneLineMinScale)
        return QSize(0, int(std::ceil(metrics.height())));
    double widest = 0;
    for (const QString &word : m_text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return QSize(int(std::ceil(widest)), int(std::ceil(metrics.height())));
}

QStringList PixelHeading::linesAt(int width) const
{
    const QFontMetricsF metrics(appFont(Face::dotoExtraBold, m_size));
    if (m_oneLineMinScale)
        return {m_text};
    if (metrics.horizontalAdvance(m_text) <= width + 0.5)
        return {m_text};
    QStringList lines;
    QString line;
    for (const QString &word : m_text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width + 0.5) {
            lines.append(line);
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty() || lines.isEmpty())
        lines.append(line);
    return lines;
}

int PixelHeading::heightForWidth(int width) const
{
    const QFontMetricsF metrics(appFont(Face::dotoExtraBold, m_size));
    const qsizetype n = linesAt(width).size();
    return int(std::ceil(metrics.height() + double(n - 1) * metrics.lineSpacing()));
}

void PixelHeading::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor colour = m_colourOf ? m_colourOf(this) : m_colour.value_or(Theme::ink.in(this));
    // One line kept in too little room is drawn smaller, centred down the line's full height.
    const auto [drawn, size] = drawnLine();
    const QFontMetricsF metrics(appFont(Face::dotoExtraBold, size));
    const double top = m_oneLineMinScale ? (QFontMetricsF(appFont(Face::dotoExtraBold, m_size)).height() - metrics.height()) / 2 : 0;
    const QStringList lines = m_oneLineMinScale ? QStringList{drawn} : linesAt(width());
    const auto draw = [&](QPainter &p) {
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setRenderHint(QPainter::Antialiasing);
        for (qsizetype i = 0; i < lines.size(); ++i)
            paint(p, QPointF(0, top + metrics.ascent() + double(i) * metrics.lineSpacing()), lines[i], size, colour);
    };
    // The 25 copies sit at fractions of a pixel, so each one rasterises its glyphs afresh. Where
    // the heading lands on whole device pixels at the widget's own scale, its face is drawn once
    // per text, size, colour and scale, shared by every heading alike (a page made anew
    // finds its headings already drawn), and copied pixel for pixel.
    const QTransform device = painter.deviceTransform();
    const qreal ratio = device.m11();
    const bool whole = device.type() <= QTransform::TxScale && ratio > 0 && device.m22() == ratio &&
                       ratio == devicePixelRatioF() && device.dx() == std::round(device.dx()) &&
                       device.dy() == std::round(device.dy());
    if (!whole) {
        draw(painter);
        return;
    }
    const QString key = QStringLiteral("PixelHeading|") + keyFromBits({std::bit_cast<quint64>(size), std::bit_cast<quint64>(top), colour.rgba64()})
                        + lines.join(QLatin1Char('\n'));
    paintCachedFace(painter, this, key, draw);
}

} // namespace vellory
