/*
 * Paints a filled and outlined capsule around one line of text, and sizes itself to that text.
 * look() turns kind and active state into three colours and is static, so other code can ask for
 * the same colours without a chip. Only a new text changes the size; kind and active state just
 * repaint. The paddings in sizeHint() and paintEvent() must agree, or the label no longer fits.
 */
#include "ui/design/controls/chip.h"

#include "ui/design/environment/follow_design.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace vellory {

Chip::Chip(const QString &text, Kind kind, bool active, QWidget *parent)
    : QWidget(parent), m_text(text), m_kind(kind), m_active(active)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
    followDesign(this);
}

void Chip::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void Chip::setKind(Kind kind)
{
    m_kind = kind;
    update();
}

void Chip::setActive(bool active)
{
    m_active = active;
    update();
}

Chip::Look Chip::look(Kind kind, bool active, const QWidget *context)
{
    const QColor ink = Theme::ink.in(context);
    const QColor accent = Tint::shared().accentColour().in(context);
    // The active look wins over the kind, so active chips of different kinds look the same.
    if (active)
        return {Theme::paper.in(context), accent, ink};
    switch (kind) {
    case Kind::sound: return {ink, Tint::shared().washColour().in(context), ink};
    case Kind::part: return {ink, Qt::transparent, ink};
    case Kind::suggestion: return {accent, Qt::transparent, accent};
    }
    // Reached only by a value outside the enumerators, which is then drawn like a part.
    return {ink, Qt::transparent, ink};
}

QSize Chip::sizeHint() const
{
    const double s = interfaceScale();
    const QFontMetricsF metrics(appFont(Face::instrumentSansSemiBold, 11 * s));
    // 16 is 8 points of padding on each side and 6 is 3 above and below, the insets the label is
    // drawn with.
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_text) + 16 * s)), int(std::ceil(metrics.height() + 6 * s)));
}

void Chip::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    const Look colours = look(m_kind, m_active, this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule(rect());
    const double radius = capsule.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours.fill);
    painter.drawRoundedRect(capsule, radius, radius);
    const double line = 1.5 * s;
    painter.setPen(QPen(colours.outline, line));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the path moves in by half the line: 0.75 at scale 1.
    // Without that, the outer half of the outline would be cut off at the widget's edge.
    const QRectF inner = capsule.adjusted(line / 2, line / 2, -line / 2, -line / 2);
    painter.drawRoundedRect(inner, inner.height() / 2, inner.height() / 2);
    painter.setFont(appFont(Face::instrumentSansSemiBold, 11 * s));
    painter.setPen(colours.label);
    painter.drawText(capsule.adjusted(8 * s, 3 * s, -8 * s, -3 * s), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}

} // namespace vellory
