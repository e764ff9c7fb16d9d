/*
 * Draws a text link whose font and colour are worked out at each paint, so a hover only has to
 * flip a flag and ask for a repaint. The base class adds the dimming while pressed.
 */
#include "ui/design/controls/quiet_link.h"

#include "ui/design/controls/plain_control.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace vellory {

QuietLink::Colour QuietLink::accent()
{
    return [](const QWidget *w) { return Tint::shared().accentColour().in(w); };
}

QuietLink::Colour QuietLink::ink()
{
    return [](const QWidget *w) { return Theme::ink.in(w); };
}

// An empty colour function is replaced by the accent, because paintEvent calls m_colour without
// testing it.
QuietLink::QuietLink(const QString &text, double size, const QString &help, Colour colour, std::function<void()> action,
                     QWidget *parent)
    : PlainWholeButton(parent), m_text(text), m_size(size), m_colour(colour ? std::move(colour) : accent())
{
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The underline follows at once, without animation.
    const auto hovered = [this](bool lit) {
        m_hovering = lit;
        update();
    };
    setUpPlainControl(this, {.help = help, .ringRadius = 4, .hovered = hovered, .action = std::move(action)});
}

void QuietLink::setSize(double size)
{
    if (size == m_size)
        return;
    m_size = size;
    // The size policy is fixed, so the link gets its new size only when the layout asks for the
    // hint again.
    updateGeometry();
    update();
}

QFont QuietLink::font() const
{
    QFont font = appFont(Face::instrumentSansRegular, m_size);
    font.setUnderline(m_hovering);
    return font;
}

QSize QuietLink::sizeHint() const
{
    // Measured without the underline, which leaves the text's advance width alone, so hovering
    // does not shift the layout.
    const QFontMetricsF metrics(appFont(Face::instrumentSansRegular, m_size));
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_text))), int(std::ceil(metrics.height())));
}

void QuietLink::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    painter.setPen(m_colour(this));
    painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

} // namespace vellory
