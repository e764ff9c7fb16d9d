/*
 * Draws the five line symbols of the Settings rows and enters them in the shared symbol table
 * under their names. registerSettingsSymbols wraps each drawing in a painter that strokeSymbol
 * calls with a prepared QPainter and a side length w. Points are fractions of w counted from the
 * box's top left corner, so one drawing serves different sizes. The two tray symbols share
 * trayWithArrow and differ in a single flag.
 */
#include "ui/settings/settings_symbols.h"

#include "ui/design/art/symbol_image.h"

#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace vellory {
namespace {


// A tray open at the top with an arrow in it, pointing down (into the tray) or up (out).
void trayWithArrow(QPainter &q, const QRectF &b, double w, bool down)
{
    // The tray runs from 0.14 to 0.86 of w across and from 0.44 to 0.88 down. A downward tip at
    // 0.66 therefore ends inside it, and an upward one at 0.08 stands clear above the rim.
    const double left = b.left() + 0.14 * w, right = b.left() + 0.86 * w;
    const double top = b.top() + 0.44 * w, bottom = b.top() + 0.88 * w;
    q.drawPolyline(QPolygonF{QPointF(left + 0.14 * w, top), QPointF(left, top), QPointF(left, bottom), QPointF(right, bottom),
                             QPointF(right, top), QPointF(right - 0.14 * w, top)});
    const double x = b.center().x();
    const double tip = down ? b.top() + 0.66 * w : b.top() + 0.08 * w;
    const double tail = down ? b.top() + 0.08 * w : b.top() + 0.66 * w;
    // The barbs lie back from the tip towards the tail, so the sign follows the direction:
    // pointing down they sit at 0.66 - 0.18 = 0.48 of w, pointing up at 0.08 + 0.18 = 0.26.
    const double back = down ? -0.18 * w : 0.18 * w;
    q.drawLine(QPointF(x, tail), QPointF(x, tip));
    q.drawPolyline(QPolygonF{QPointF(x - 0.16 * w, tip + back), QPointF(x, tip), QPointF(x + 0.16 * w, tip + back)});
}

} // namespace

void registerSettingsSymbols()
{
    // A name already in the table keeps its drawing, so calling this function again changes
    // nothing.
    const auto add = [](const char *name, SymbolPainter painter) {
        if (!hasSymbol(QString::fromLatin1(name)))
            registerSymbol(QString::fromLatin1(name), std::move(painter));
    };
    add("paintpalette", [](QPainter &p, const QRectF &b, const QColor &c) {
        strokeSymbol(p, b, c, [&](QPainter &q, double w) {
            // A rounded palette with a thumb notch and three paint wells.
            QPainterPath outline;
            const QRectF r = b.adjusted(0.08 * w, 0.12 * w, -0.08 * w, -0.12 * w);
            outline.addEllipse(r);
            QPainterPath notch;
            // The notch lies wholly within the ellipse, so subtracting it leaves a closed round
            // hole and not a bite out of the rim.
            notch.addEllipse(QPointF(r.left() + 0.62 * r.width(), r.top() + 0.72 * r.height()), 0.1 * w, 0.1 * w);
            q.drawPath(outline.subtracted(notch));
            // The outline needs the pen, so the switch to plain filling comes after it.
            q.setPen(Qt::NoPen);
            q.setBrush(c);
            for (const QPointF at : {QPointF(0.32, 0.4), QPointF(0.52, 0.3), QPointF(0.72, 0.42)})
                q.drawEllipse(QPointF(b.left() + at.x() * w, b.top() + at.y() * w), 0.07 * w, 0.07 * w);
        });
    });
    add("textformat", [](QPainter &p, const QRectF &b, const QColor &c) {
        strokeSymbol(p, b, c, [&](QPainter &q, double w) {
            // A large "A" beside a small one.
            const double base = b.top() + 0.82 * w;
            q.drawPolyline(QPolygonF{QPointF(b.left() + 0.04 * w, base), QPointF(b.left() + 0.3 * w, b.top() + 0.16 * w),
                                     QPointF(b.left() + 0.56 * w, base)});
            // At 0.6 of w the legs stand at about 0.127 and 0.473, so a bar from 0.14 to 0.46
            // stops just inside them. The small letter's bar is fitted to its legs in the same
            // way.
            q.drawLine(QPointF(b.left() + 0.14 * w, b.top() + 0.6 * w), QPointF(b.left() + 0.46 * w, b.top() + 0.6 * w));
            q.drawPolyline(QPolygonF{QPointF(b.left() + 0.6 * w, base), QPointF(b.left() + 0.78 * w, b.top() + 0.4 * w),
                                     QPointF(b.left() + 0.96 * w, base)});
            q.drawLine(QPointF(b.left() + 0.67 * w, b.top() + 0.68 * w), QPointF(b.left() + 0.89 * w, b.top() + 0.68 * w));
        });
    });
    add("square.and.arrow.down", [](QPainter &p, const QRectF &b, const QColor &c) {
        strokeSymbol(p, b, c, [&](QPainter &q, double w) { trayWithArrow(q, b, w, true); });
    });
    add("square.and.arrow.up", [](QPainter &p, const QRectF &b, const QColor &c) {
        strokeSymbol(p, b, c, [&](QPainter &q, double w) { trayWithArrow(q, b, w, false); });
    });
    add("info.circle", [](QPainter &p, const QRectF &b, const QColor &c) {
        strokeSymbol(p, b, c, [&](QPainter &q, double w) {
            q.drawEllipse(b.adjusted(0.08 * w, 0.08 * w, -0.08 * w, -0.08 * w));
            q.drawLine(QPointF(b.center().x(), b.top() + 0.46 * w), QPointF(b.center().x(), b.top() + 0.72 * w));
            q.setPen(Qt::NoPen);
            q.setBrush(c);
            q.drawEllipse(QPointF(b.center().x(), b.top() + 0.3 * w), 0.065 * w, 0.065 * w);
        });
    });
}

} // namespace vellory
