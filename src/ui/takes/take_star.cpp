/*
 * Draws a five-pointed star and makes it a button whose words depend on whether the app picked the
 * memo. starShape builds the outline, and paintEvent fits it into a centred square, fills it and
 * strokes it. Hovering and picking each set a flag and ask for a repaint, but hovering alone
 * changes the star's fill, while picking changes the tool tip and accessible name.
 */
#include "ui/takes/take_star.h"

#include "ui/design/controls/plain_control.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"

#include <QPainter>
#include <cmath>

namespace vellory {

QPainterPath starShape(const QRectF &rect)
{
    // The top point reaches a full radius up, the lowest points only about 0.81 of it down. In a
    // 16 by 16 rectangle the shift of 0.64 leaves 7.36 above the middle and 7.11 below.
    const QPointF centre(rect.center().x(), rect.center().y() + 0.04 * rect.height());
    const double outer = 0.5 * std::min(rect.width(), rect.height());
    const double inner = 0.45 * outer;
    QPainterPath path;
    for (int k = 0; k < 10; ++k) {
        // With y growing downwards, -90 degrees is the top and growing angles run clockwise: k = 1
        // is an inner point at -54.
        const double angle = (-90.0 + 36.0 * k) * M_PI / 180.0;
        const double radius = k % 2 == 0 ? outer : inner;
        const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        if (k == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

TakeStar::TakeStar(QWidget *parent) : PlainWholeButton(parent)
{
    const auto hovered = [this](bool lit) {
        m_hovering = lit;
        update();
    };
    setUpPlainControl(this, {.focus = Qt::StrongFocus, .ringRadius = 6, .hovered = hovered, .hoverOnPage = true});
    setAccessibleDescription(QStringLiteral("Removes the star"));
    // Sets the tool tip and accessible name before any caller does.
    setPicked(false);
}

void TakeStar::setPicked(bool picked)
{
    m_picked = picked;
    setToolTip(QString::fromLatin1(picked ? kPickedHelp : kStarredHelp));
    setAccessibleName(picked ? QStringLiteral("Best take") : QStringLiteral("Starred"));
    update();
}

QColor TakeStar::gold() { return QColor(242, 183, 5); }

QSize TakeStar::sizeHint() const
{
    const int side = int(std::round(24 * interfaceScale()));
    return {side, side};
}

void TakeStar::paintEvent(QPaintEvent *event)
{
    PlainWholeButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = interfaceScale();
    const double side = 16 * s;
    const QRectF frame(QRectF(rect()).center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    const QPainterPath star = starShape(frame);
    QColor fill = gold();
    fill.setAlphaF(m_hovering ? 0.75f : 1.0f);
    painter.fillPath(star, fill);
    QPen pen(Theme::ink.in(this), 1.5 * s, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.strokePath(star, pen);
}

} // namespace vellory
