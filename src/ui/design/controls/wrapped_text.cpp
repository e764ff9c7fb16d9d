/*
 * Wraps text to a width with QTextLayout and draws the resulting lines itself. linesOf is the
 * single source of line breaks, for the static height as well as for painting, so the height asked
 * for matches what is drawn. Heights are remembered per width and the drawn lines are kept as an
 * image. Both depend on the text and font, so a change to either must go through laidOutAgain.
 */
#include "ui/design/controls/wrapped_text.h"

#include "ui/design/art/kept_picture.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace vellory {

WrappedText::WrappedText(const QString &text, const QFont &font, QWidget *parent)
    : QWidget(parent), m_text(text), m_font(font)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setFont(font);
    setAccessibleName(text);
}

void WrappedText::setColour(const QColor &colour)
{
    // The function is asked before the fixed colour, so it has to be cleared for this colour to
    // show.
    m_colourOf = nullptr;
    m_colour = colour;
    update();
}

void WrappedText::setColour(std::function<QColor(const QWidget *)> colour)
{
    m_colourOf = std::move(colour);
    update();
}

QColor WrappedText::colour() const
{
    if (m_colourOf)
        return m_colourOf(this);
    return m_colour.value_or(palette().color(QPalette::WindowText));
}

void WrappedText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    laidOutAgain();
}

void WrappedText::setTextFont(const QFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
    setFont(font);
    laidOutAgain();
}

// What was measured and drawn for the old text or font no longer holds.
void WrappedText::laidOutAgain()
{
    m_heights.clear();
    // No widget has a width of -1, so the next paint that uses the picture must draw it again.
    m_pictureWidth = -1;
    updateGeometry();
    update();
}

QList<std::pair<int, int>> WrappedText::linesAt(int width) const { return linesOf(m_text, m_font, width); }

QList<std::pair<int, int>> WrappedText::linesOf(const QString &text, const QFont &font, int width)
{
    QList<std::pair<int, int>> lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // At least 1, so that a widget not yet given a width still gets a valid line width.
        line.setLineWidth(std::max(1, width));
        lines.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    return lines;
}

int WrappedText::heightFor(const QString &text, const QFont &font, int width)
{
    const QFontMetricsF metrics(font);
    // Empty text still counts as one line, so the height never falls to nothing.
    const qsizetype n = std::max<qsizetype>(1, linesOf(text, font, width).size());
    // Leading belongs between lines, not after the last: three lines at a spacing of 18 with a
    // leading of 2 take 54 - 2 = 52.
    return int(std::ceil(double(n) * metrics.lineSpacing() - metrics.leading()));
}

int WrappedText::heightForWidth(int width) const
{
    if (const auto it = m_heights.constFind(width); it != m_heights.cend())
        return *it;
    const int height = heightFor(m_text, m_font, width);
    m_heights.insert(width, height);
    return height;
}

QSize WrappedText::sizeHint() const
{
    const QFontMetricsF metrics(m_font);
    const int oneLine = int(std::ceil(metrics.horizontalAdvance(m_text)));
    // Short text asks for its own width, longer text for about 60 average characters. With an
    // average of 7, text 200 wide asks for 200 and text 1000 wide asks for 420, with the height of
    // its wrapped lines.
    const int width = std::min(oneLine, int(std::ceil(metrics.averageCharWidth() * 60)));
    return QSize(width, heightForWidth(width));
}

QSize WrappedText::minimumSizeHint() const
{
    const QFontMetricsF metrics(m_font);
    // A width of 0 lets a layout narrow the widget freely, since the text wraps again.
    return QSize(0, int(std::ceil(metrics.height())));
}

void WrappedText::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        update();
}

void WrappedText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor ink = colour();
    // Without pictures the lines are laid out and drawn straight into the widget at each paint.
    if (!paintsPictures(painter)) {
        const QFontMetricsF metrics(m_font);
        painter.setFont(m_font);
        painter.setPen(ink);
        double y = metrics.ascent();
        for (const auto &[start, length] : linesAt(width())) {
            painter.drawText(QPointF(0, y), m_text.mid(start, length).trimmed());
            y += metrics.lineSpacing();
        }
        return;
    }
    const double dpr = devicePixelRatioF();
    // Width, colour and pixel ratio must all match the picture kept, and it must reach down the
    // whole widget. A widget that only gets shorter keeps its picture.
    if (m_pictureWidth != width() || m_pictureColour != ink.rgba() || m_picture.devicePixelRatio() != dpr
        || m_picture.height() < int(height() * dpr)) {
        const QFontMetricsF metrics(m_font);
        const QList<std::pair<int, int>> lines = linesAt(width());
        // Tall enough for every line even when the widget is shorter, so growing back to that
        // height needs no new drawing.
        const int tall = std::max(height(), heightForWidth(width()));
        m_picture = QImage(QSize(int(std::ceil(width() * dpr)), int(std::ceil(tall * dpr))), QImage::Format_ARGB32_Premultiplied);
        m_picture.setDevicePixelRatio(dpr);
        m_picture.fill(Qt::transparent);
        QPainter p(&m_picture);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(m_font);
        p.setPen(ink);
        double y = metrics.ascent();
        for (const auto &[start, length] : lines) {
            // Trimmed because a wrapped line's range can include the space it broke at.
            p.drawText(QPointF(0, y), m_text.mid(start, length).trimmed());
            y += metrics.lineSpacing();
        }
        p.end();
        m_pictureWidth = width();
        m_pictureColour = ink.rgba();
    }
    painter.drawImage(QPointF(0, 0), m_picture);
}

} // namespace vellory
