/*
 * Wraps a heading word by word and paints it line by line in the accent. Layout height and
 * painting both use the same line breaking and the same metrics, made afresh at the current
 * interface scale for each call, so the room reserved matches the lines drawn.
 */
#include "app/first_run/first_run_heading.h"

#include "ui/design/controls/pixel_heading.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/tint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace vellory {
namespace {

double headingSize() { return 44 * interfaceScale(); }
QFontMetricsF metrics() { return QFontMetricsF(appFont(Face::dotoExtraBold, headingSize())); }

} // namespace

FirstRunHeading::FirstRunHeading(const QString &text, QWidget *parent) : FirstRunText(text, parent)
{
    markAsHeading(this);
}

QStringList FirstRunHeading::lines(int width) const
{
    const QFontMetricsF m = metrics();
    QStringList out;
    QString line;
    for (const QString &word : text().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // A word wider than the width gets a line of its own and is not split: the first word of a
        // line is taken unmeasured.
        if (!line.isEmpty() && m.horizontalAdvance(longer) > width) {
            out << line;
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty())
        out << line;
    return out;
}

QSize FirstRunHeading::sizeHint() const
{
    const QFontMetricsF m = metrics();
    return QSize(int(std::ceil(m.horizontalAdvance(text()))), int(std::ceil(m.lineSpacing())));
}

int FirstRunHeading::heightForWidth(int width) const
{
    // An empty text breaks into no lines but still keeps the height of one.
    return int(std::ceil(metrics().lineSpacing() * std::max<qsizetype>(1, lines(width).size())));
}

void FirstRunHeading::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF m = metrics();
    // The lines are placed by their baselines, so the first one sits one ascent down, not at 0.
    double y = m.ascent();
    for (const QString &line : lines(width())) {
        PixelHeading::paint(painter, QPointF(0, y), line, headingSize(), Tint::shared().accentColour().in(this));
        y += m.lineSpacing();
    }
}

} // namespace vellory
