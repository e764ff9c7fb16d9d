/*
 * Paints an offset shadow shape unless the caller or the widget's environment turns it off.
 */
#include "ui/design/art/hard_shadow.h"

#include "ui/design/environment/environment.h"
#include "ui/design/tokens/theme.h"

#include <QPainter>

namespace vellory {

bool hardShadowsHidden(const QWidget *widget) { return environmentFlag(widget, env::withoutHardShadow); }

void paintHardShadow(QPainter &painter, const QWidget *context, const QRectF &rect, double depth, double radius, bool on)
{
    if (!on || hardShadowsHidden(context))
        return;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::shadowInk.in(context));
    // A 40 × 20 rect at the origin with depth 3 reaches (43, 23); draw the face afterwards, or
    // this covers it.
    painter.drawPath(continuousRoundedRect(rect.translated(depth, depth), radius));
    painter.restore();
}

} // namespace vellory
