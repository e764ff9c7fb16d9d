/*
 * Measures and draws text by walking it character by character: a digit advances by the cell, and
 * the characters between digits are gathered into a run and handled whole. tabularAdvance and
 * drawTabular split the text the same way, so the width measured is the width drawn; a change to
 * one needs the same change in the other. drawTabularIn elides, measures, then draws, and
 * TabularText paints through it.
 */
#include "ui/design/controls/tabular_text.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vellory {

double digitCell(const QFontMetricsF &metrics)
{
    double widest = 0;
    for (char c = '0'; c <= '9'; ++c)
        widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(c)));
    return widest;
}

double tabularAdvance(const QFontMetricsF &metrics, const QString &text)
{
    const double cell = digitCell(metrics);
    double width = 0;
    QString run;
    for (const QChar c : text) {
        if (c.isDigit()) {
            // The run is measured whole, as it is drawn, so kerning counts. With a cell of 8 and a
            // colon 3 wide, "1:05" takes 8 + 3 + 8 + 8 = 27.
            width += metrics.horizontalAdvance(run) + cell;
            run.clear();
        } else {
            run += c;
        }
    }
    return width + metrics.horizontalAdvance(run);
}

void drawTabular(QPainter &painter, QPointF baselineStart, const QString &text)
{
    const QFontMetricsF metrics(painter.font());
    const double cell = digitCell(metrics);
    double x = baselineStart.x();
    QString run;
    // Letters between digits are drawn as runs, so their kerning stays.
    const auto flush = [&] {
        if (run.isEmpty())
            return;
        painter.drawText(QPointF(x, baselineStart.y()), run);
        x += metrics.horizontalAdvance(run);
        run.clear();
    };
    for (const QChar c : text) {
        if (!c.isDigit()) {
            run += c;
            continue;
        }
        // The pending run has to go first, because flushing it moves x to where this digit's cell
        // begins.
        flush();
        // Half the spare width goes on the left: a digit 5 wide in a cell of 8 starts 1.5 in, and
        // x still moves on by 8.
        painter.drawText(QPointF(x + (cell - metrics.horizontalAdvance(c)) / 2, baselineStart.y()), QString(c));
        x += cell;
    }
    flush();
}

QString tabularElided(const QFontMetricsF &metrics, const QString &text, double width)
{
    if (tabularAdvance(metrics, text) <= width)
        return text;
    // Cut one character at a time: the lines cut here are short.
    const QString ellipsis = QStringLiteral("…");
    QString shown = text;
    // The ellipsis is measured with the text at each cut. When even the ellipsis is too wide, the
    // loop ends on empty text and the ellipsis is returned alone.
    while (!shown.isEmpty() && tabularAdvance(metrics, shown + ellipsis) > width)
        shown.chop(1);
    return shown + ellipsis;
}

void drawTabularIn(QPainter &painter, const QRectF &box, Qt::Alignment alignment, const QString &text)
{
    const QFontMetricsF metrics(painter.font());
    const QString shown = tabularElided(metrics, text, box.width());
    const double textWidth = tabularAdvance(metrics, shown);
    const double x = alignment & Qt::AlignRight     ? box.right() - textWidth
                     : alignment & Qt::AlignHCenter ? box.center().x() - textWidth / 2
                                                    : box.left();
    // Centres the font's height, then steps down to the baseline: a box 30 tall with a height of
    // 16 and an ascent of 12 gives 7 + 12 = 19 below its top.
    const double y = box.top() + (box.height() - metrics.height()) / 2 + metrics.ascent();
    drawTabular(painter, QPointF(x, y), shown);
}

TabularText::TabularText(const QString &text, const QFont &font, Colour colour, Qt::Alignment alignment, QWidget *parent)
    : QWidget(parent), m_text(text), m_font(font), m_colour(std::move(colour)), m_alignment(alignment)
{
    setAccessibleName(m_text);
}

void TabularText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(m_text);
    updateGeometry();
    update();
}

void TabularText::setFont(const QFont &font)
{
    m_font = font;
    updateGeometry();
    update();
}

void TabularText::setColour(Colour colour)
{
    m_colour = std::move(colour);
    update();
}

QSize TabularText::sizeHint() const
{
    const QFontMetricsF metrics(m_font);
    return QSize(int(std::ceil(tabularAdvance(metrics, m_text))), int(std::ceil(metrics.height())));
}

void TabularText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(m_font);
    // An empty function can't be called, so it stands for the palette's text colour.
    painter.setPen(m_colour ? m_colour(this) : palette().color(QPalette::WindowText));
    drawTabularIn(painter, QRectF(rect()), m_alignment, m_text);
}

} // namespace vellory
