/*
 * Looks up a symbol's drawing function by name and runs it on the caller's painter, box and
 * colour. The table is built on first use with two star symbols already in it, so a registration
 * under the same name replaces a built-in one. strokeSymbol stands apart from the table: it sets
 * up the pen for drawings made of lines.
 */
#include "ui/design/art/symbol_image.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace vellory {

namespace {

QPainterPath starPath(const QRectF &box)
{
    QPainterPath star;
    // The star reaches further up than down from its centre, so it is lowered a little. In a box
    // of 100 the centre sits at 54 and the top point at 4, and half of the 8-wide outline brings
    // it to the box's top edge.
    const QPointF centre = box.center() + QPointF(0, box.height() * 0.04);
    const double outer = box.width() * 0.5;
    const double inner = outer * 0.45;
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? outer : inner;
        // Starts straight up and turns 36 degrees a step, with even steps on the outer radius and
        // odd ones on the inner.
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const QPointF p = centre + QPointF(std::cos(angle), std::sin(angle)) * radius;
        if (i == 0)
            star.moveTo(p);
        else
            star.lineTo(p);
    }
    star.closeSubpath();
    return star;
}

void paintStar(QPainter &painter, const QRectF &box, const QColor &colour, bool slashed)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath star = starPath(box);
    // Rounded points, as a filled symbol has.
    painter.setPen(QPen(colour, box.width() * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(colour);
    if (!slashed) {
        painter.drawPath(star);
        painter.restore();
        return;
    }
    // The slash runs top-left to bottom-right with a clear gap cut on either side.
    const QLineF slash(box.topLeft() + QPointF(box.width() * 0.08, box.height() * 0.08),
                       box.bottomRight() - QPointF(box.width() * 0.08, box.height() * 0.08));
    // The band must be wider than the slash plus the outline that grows back into it. In a box of
    // 100 it reaches 13 from the middle line; less 4 of outline and 5 of slash, 4 stay clear on
    // each side.
    QPainterPathStroker gap;
    gap.setWidth(box.width() * 0.26);
    gap.setCapStyle(Qt::FlatCap);
    QPainterPath cut;
    cut.moveTo(slash.p1());
    cut.lineTo(slash.p2());
    // Path subtraction works on areas, so the line is first widened into a band.
    painter.drawPath(star.subtracted(gap.createStroke(cut)));
    painter.setPen(QPen(colour, box.width() * 0.1, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(slash);
    painter.restore();
}

QHash<QString, SymbolPainter> &symbols()
{
    static QHash<QString, SymbolPainter> table{
        {QStringLiteral("star.fill"), [](QPainter &p, const QRectF &b, const QColor &c) { paintStar(p, b, c, false); }},
        {QStringLiteral("star.slash.fill"), [](QPainter &p, const QRectF &b, const QColor &c) { paintStar(p, b, c, true); }},
    };
    return table;
}

} // namespace

void registerSymbol(const QString &name, SymbolPainter painter) { symbols().insert(name, std::move(painter)); }

bool hasSymbol(const QString &name) { return symbols().contains(name); }

bool paintSymbol(QPainter &painter, const QString &name, const QRectF &box, const QColor &colour)
{
    const auto found = symbols().constFind(name);
    if (found == symbols().constEnd())
        return false;
    (*found)(painter, box, colour);
    return true;
}

void strokeSymbol(QPainter &painter, const QRectF &box, const QColor &colour,
                  const std::function<void(QPainter &, double)> &draw)
{
    // The saved state also covers what `draw` changes, so its pen or transform does not reach the
    // caller.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 0.1 * box.width(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // The painter is not moved to the box, so `draw` still works in the caller's coordinates and
    // must place its strokes itself.
    draw(painter, box.width());
    painter.restore();
}

} // namespace vellory
