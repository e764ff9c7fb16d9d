/*
 * Draws a number and its noun side by side on a shared baseline, in two weights and two colours. A
 * change of count or suffix rebuilds the accessible name from the stored members, then asks for a
 * new layout and a repaint. sizeHint() and paintEvent() measure the number and the 5-point gap in
 * the same way, which keeps the noun inside the fixed width.
 */
#include "ui/design/controls/count_line.h"

#include "ui/design/environment/follow_design.h"
#include "ui/design/tokens/equal_digits.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

// Both fonts are built anew at each call, so they follow the current interface scale.
QFont numberFont() { return appFont(Face::instrumentSansSemiBold, 13 * interfaceScale()); }
QFont nounFont() { return appFont(Face::instrumentSansRegular, 13 * interfaceScale()); }

} // namespace

CountLine::CountLine(qint64 count, const QString &singular, const QString &plural, const QString &suffix, QWidget *parent)
    : QWidget(parent), m_count(count), m_singular(singular), m_plural(plural), m_suffix(suffix)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    followDesign(this);
    refreshAccessibleName();
}

QString CountLine::noun(qint64 count, const QString &singular, const QString &plural, const QString &suffix)
{
    // Zero takes the plural too. No space is put before the suffix, so it has to bring its own.
    return (count == 1 ? singular : plural) + suffix;
}

QString CountLine::noun() const { return noun(m_count, m_singular, m_plural, m_suffix); }

void CountLine::setCount(qint64 count)
{
    // An unchanged count stops here, sparing the layout pass when the same value is set again and
    // again.
    if (count == m_count)
        return;
    m_count = count;
    // Must follow the assignment, since the name is read back from m_count.
    refreshAccessibleName();
    updateGeometry();
    update();
}

void CountLine::setSuffix(const QString &suffix)
{
    if (suffix == m_suffix)
        return;
    m_suffix = suffix;
    refreshAccessibleName();
    updateGeometry();
    update();
}

void CountLine::refreshAccessibleName() { setAccessibleName(QString::number(m_count) + QLatin1Char(' ') + noun()); }

QSize CountLine::sizeHint() const
{
    const double s = interfaceScale();
    const QFontMetricsF number(numberFont());
    const QFontMetricsF words(nounFont());
    const double width = equalDigitsWidth(number, QString::number(m_count)) + 5 * s + words.horizontalAdvance(noun());
    // Ascent and descent are maximised separately because the fonts share a baseline: with 12 + 4
    // and 13 + 3 the line needs 13 + 4 = 17, though each font alone is 16 high.
    const double ascent = std::max(number.ascent(), words.ascent());
    const double descent = std::max(number.descent(), words.descent());
    return QSize(int(std::ceil(width)), int(std::ceil(ascent + descent)));
}

void CountLine::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    const QFont numberFace = numberFont();
    const QFont nounFace = nounFont();
    const QFontMetricsF number(numberFace);
    const QFontMetricsF words(nounFace);
    const double baseline = std::max(number.ascent(), words.ascent());

    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(numberFace);
    painter.setPen(Tint::shared().accentColour().in(this));
    // Counts that tick over do not jiggle.
    drawEqualDigits(painter, QPointF(0, baseline), QString::number(m_count));
    // The noun starts after the equal-width measure of the digits rather than their natural width,
    // so it stays put while the count keeps its number of digits.
    double x = equalDigitsWidth(number, QString::number(m_count)) + 5 * s;
    QColor ink = Theme::ink.in(this);
    ink.setAlphaF(0.7f);
    painter.setFont(nounFace);
    painter.setPen(ink);
    painter.drawText(QPointF(x, baseline), noun());
}

} // namespace vellory
