/*
 * Builds the two-star mark as one path and fills it in a fixed square widget. The path depends
 * only on the rectangle it is given, so it can be used without the widget.
 */
#include "ui/finish/sparkle.h"

#include "ui/design/interaction/accessibility.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

void addSparkleStar(QPainterPath &path, double x, double y, double r)
{
    // The inner corners lie on the diagonals at 0.28 of the radius; the cosine of 45 degrees turns
    // that into equal steps across and down, about 2 for a radius of 10.
    const double inner = 0.28 * r * std::cos(M_PI / 4);
    const QPointF points[] = {{x, y - r}, {x + inner, y - inner}, {x + r, y}, {x + inner, y + inner},
                              {x, y + r}, {x - inner, y + inner}, {x - r, y}, {x - inner, y - inner}};
    path.moveTo(points[0]);
    for (int i = 1; i < 8; ++i)
        path.lineTo(points[i]);
    path.closeSubpath();
}

} // namespace

QPainterPath sparklePath(const QRectF &rect)
{
    const double s = std::min(rect.width(), rect.height());
    QPainterPath path;
    // This star spans 0 to 0.84 of the side across and 0.16 to 1 down; the small one ends at the
    // right edge.
    addSparkleStar(path, rect.left() + 0.42 * s, rect.top() + 0.58 * s, 0.42 * s);
    addSparkleStar(path, rect.left() + 0.82 * s, rect.top() + 0.2 * s, 0.18 * s);
    return path;
}

SparkleMark::SparkleMark(double side, QWidget *parent) : QWidget(parent), m_side(side)
{
    hideFromAccessibility(this);
    // The side is used as given, without the interface scale.
    setFixedSize(sizeHint());
}

QSize SparkleMark::sizeHint() const { return QSize(int(std::ceil(m_side)), int(std::ceil(m_side))); }

void SparkleMark::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(sparklePath(QRectF(rect())), palette().color(QPalette::WindowText));
}

} // namespace vellory
