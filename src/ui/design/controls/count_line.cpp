#include "ui/design/controls/count_line.h"

#include "ui/design/environment/follow_design.h"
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

QFont numberFont() { return appFont(Face::instrumentSansSemiBold, 13 * interfaceScale()); }
QFont nounFont() { return appFont(Face::instrumentSansRegular, 13 * interfaceScale()); }

// Digits of equal width: each character of the number gets a cell as wide as the
// widest digit, so counts that tick over do not jiggle.
double digitCell(const QFontMetricsF &metrics)
{
    double widest = 0;
    for (char c = '0'; c <= '9'; ++c)
        widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(c)));
    return widest;
}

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
    return (count == 1 ? singular : plural) + suffix;
}

QString CountLine::noun() const { return noun(m_count, m_singular, m_plural, m_suffix); }

void CountLine::setCount(qint64 count)
{
    if (count == m_count)
        return;
    m_count = count;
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
    const double width = digitCell(number) * QString::number(m_count).size() + 5 * s + words.horizontalAdvance(noun());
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
    const double cell = digitCell(number);

    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(numberFace);
    painter.setPen(Tint::shared().accentColour().in(this));
    double x = 0;
    for (const QChar c : QString::number(m_count)) {
        const double w = number.horizontalAdvance(c);
        painter.drawText(QPointF(x + (cell - w) / 2, baseline), QString(c));
        x += cell;
    }
    x += 5 * s;
    QColor ink = Theme::ink.in(this);
    ink.setAlphaF(0.7f);
    painter.setFont(nounFace);
    painter.setPen(ink);
    painter.drawText(QPointF(x, baseline), noun());
}

} // namespace vellory
