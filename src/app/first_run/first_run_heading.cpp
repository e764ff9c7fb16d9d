#include "app/first_run/first_run_heading.h"

#include "ui/design/controls/pixel_heading.h"
#include "ui/design/environment/follow_design.h"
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

FirstRunHeading::FirstRunHeading(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
{
    setAccessibleName(text);
    markAsHeading(this);
    followDesign(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void FirstRunHeading::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QStringList FirstRunHeading::lines(int width) const
{
    const QFontMetricsF m = metrics();
    QStringList out;
    QString line;
    for (const QString &word : m_text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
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
    return QSize(int(std::ceil(m.horizontalAdvance(m_text))), int(std::ceil(m.lineSpacing())));
}

int FirstRunHeading::heightForWidth(int width) const
{
    return int(std::ceil(metrics().lineSpacing() * std::max<qsizetype>(1, lines(width).size())));
}

void FirstRunHeading::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF m = metrics();
    double y = m.ascent();
    for (const QString &line : lines(width())) {
        PixelHeading::paint(painter, QPointF(0, y), line, headingSize(), Tint::shared().accentColour().in(this));
        y += m.lineSpacing();
    }
}

} // namespace vellory
