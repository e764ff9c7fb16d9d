/*
 * Measures, breaks and paints one string, either as a single elided line or as wrapped lines.
 * linesAt does all the breaking: heightForWidth calls it afresh for a layout's trial widths, while
 * paintEvent keeps its result in m_lines, with m_linesWidth as the width it holds for. A change of
 * text, digit style or font sets m_linesWidth to -1, which no widget width equals, so the next
 * paint breaks the lines again. A new colour only repaints.
 */
#include "ui/home/home_text.h"

#include "ui/design/controls/tabular_text.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace vellory {

HomeText::HomeText(const QString &text, const QFont &font, Colour colour, int maxLines, QWidget *parent)
    : QWidget(parent), m_text(text), m_colour(std::move(colour)), m_maxLines(maxLines)
{
    setFont(font);
    setAccessibleName(text);
    // One line keeps its hinted height; otherwise the hint is a minimum and the layout asks
    // heightForWidth.
    QSizePolicy policy(QSizePolicy::Preferred, maxLines == 1 ? QSizePolicy::Fixed : QSizePolicy::Minimum);
    policy.setHeightForWidth(maxLines != 1);
    setSizePolicy(policy);
}

void HomeText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_linesWidth = -1;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void HomeText::setColour(Colour colour)
{
    m_colour = std::move(colour);
    update();
}

void HomeText::setTabularDigits(bool on)
{
    if (on == m_tabular)
        return;
    m_tabular = on;
    m_linesWidth = -1;
    updateGeometry();
    update();
}

QStringList HomeText::linesAt(int width) const
{
    const QFontMetricsF metrics(font());
    if (m_tabular) {
        // Filled word by word at the widths drawn.
        if (m_maxLines == 1 || width <= 0)
            return {tabularElided(metrics, m_text, std::max(width, 1))};
        const QStringList words = m_text.split(QLatin1Char(' '));
        QStringList lines;
        qsizetype first = 0; // the first word of the line being filled
        // i runs one past the last word so that the remainder is flushed. With "one two three"
        // where only "one two" fits, i = 2 finds three words too wide, stores two and sets first
        // to 2; i = 3 then appends "three".
        for (qsizetype i = 1; i <= words.size(); ++i) {
            const bool full = i < words.size()
                              && tabularAdvance(metrics, words.mid(first, i + 1 - first).join(QLatin1Char(' '))) > width;
            // Never true when m_maxLines is 0, so the wrapping goes on to the last word.
            const bool last = m_maxLines > 0 && lines.size() == m_maxLines - 1;
            if (i == words.size() || (full && last)) {
                // The last line allowed takes the rest, cut at its end.
                lines.append(tabularElided(metrics, words.mid(first).join(QLatin1Char(' ')), width));
                break;
            }
            if (full) {
                lines.append(words.mid(first, i - first).join(QLatin1Char(' ')));
                first = i;
            }
        }
        return lines;
    }
    if (m_maxLines == 1 || width <= 0)
        return {metrics.elidedText(m_text, Qt::ElideRight, std::max(width, 1))};
    QStringList lines;
    QTextLayout layout(m_text, font());
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // Takes the text from this line's start to the very end, not just what fits, so that the
        // ellipsis appears when something is left over.
        if (m_maxLines > 0 && lines.size() == m_maxLines - 1) {
            lines.append(metrics.elidedText(m_text.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        lines.append(m_text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines.isEmpty() ? QStringList{QString()} : lines;
}

QSize HomeText::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Rounded up with a pixel to spare, so a width of 80.2 asks for 82 and the text isn't elided
    // at its own hint.
    const int natural = int(std::ceil(m_tabular ? tabularAdvance(metrics, m_text) : metrics.horizontalAdvance(m_text))) + 1;
    return {natural, int(std::ceil(metrics.height()))};
}

QSize HomeText::minimumSizeHint() const
{
    const QFontMetricsF metrics(font());
    return {int(std::ceil(metrics.horizontalAdvance(QStringLiteral("…")))) + 1, int(std::ceil(metrics.height()))};
}

int HomeText::heightForWidth(int width) const
{
    const QFontMetricsF metrics(font());
    return int(std::ceil(linesAt(width).size() * metrics.lineSpacing()));
}

void HomeText::changeEvent(QEvent *event)
{
    // Lines broken with the old font would otherwise be kept while the width stays the same.
    if (event->type() == QEvent::FontChange)
        m_linesWidth = -1;
    QWidget::changeEvent(event);
}

void HomeText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    painter.setPen(m_colour(this));
    const QFontMetricsF metrics(font());
    if (m_linesWidth != width()) {
        m_lines = linesAt(width());
        m_linesWidth = width();
    }
    double y = 0;
    for (const QString &line : std::as_const(m_lines)) {
        if (m_tabular)
            drawTabularIn(painter, QRectF(0, y, width(), metrics.height()), m_align, line);
        else
            painter.drawText(QRectF(0, y, width(), metrics.height()), m_align | Qt::AlignVCenter, line);
        // The same step heightForWidth multiplies by, so the rows fill the height it reported.
        y += metrics.lineSpacing();
    }
}

} // namespace vellory
