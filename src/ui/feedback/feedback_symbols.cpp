/*
 * Registers the line drawings that the feedback sheet asks for by name. Each drawing is a callback
 * that passes its shape to strokeSymbol and places it in fractions of `w` from the box's edges, so
 * it scales with the box.
 */
#include "ui/feedback/feedback_symbols.h"

#include "ui/design/art/symbol_image.h"

#include <QPainter>
#include <QPainterPath>

namespace vellory {

void registerFeedbackSymbols()
{
    // One complete run leaves both names registered, so later calls stop here. "xmark" is tested
    // as well because it may be missing while "envelope" exists.
    if (hasSymbol(QStringLiteral("envelope")) && hasSymbol(QStringLiteral("xmark")))
        return;
    registerSymbol(QStringLiteral("envelope"), [](QPainter &p, const QRectF &b, const QColor &c) {
        strokeSymbol(p, b, c, [&](QPainter &q, double w) {
            const QRectF r(b.left() + 0.08 * w, b.top() + 0.22 * w, 0.84 * w, 0.56 * w);
            q.drawRoundedRect(r, 0.08 * w, 0.08 * w);
            // The flap starts 0.04 inside the upper corners and dips to 0.3 below the top edge.
            q.drawPolyline(QPolygonF{r.topLeft() + QPointF(0.04 * w, 0.04 * w), QPointF(r.center().x(), r.top() + 0.3 * w),
                                     r.topRight() + QPointF(-0.04 * w, 0.04 * w)});
        });
    });
    registerSymbol(QStringLiteral("globe"), [](QPainter &p, const QRectF &b, const QColor &c) {
        strokeSymbol(p, b, c, [&](QPainter &q, double w) {
            const QRectF r = b.adjusted(0.1 * w, 0.1 * w, -0.1 * w, -0.1 * w);
            q.drawEllipse(r);
            // A narrow ellipse of full height serves as the meridian, and the line below as the
            // equator.
            q.drawEllipse(QRectF(r.center().x() - 0.18 * w, r.top(), 0.36 * w, r.height()));
            q.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
        });
    });
    registerSymbol(QStringLiteral("doc.on.doc"), [](QPainter &p, const QRectF &b, const QColor &c) {
        strokeSymbol(p, b, c, [&](QPainter &q, double w) {
            q.drawRoundedRect(QRectF(b.left() + 0.14 * w, b.top() + 0.08 * w, 0.5 * w, 0.62 * w), 0.08 * w, 0.08 * w);
            // The second page is the first one shifted by 0.22 both ways.
            q.drawRoundedRect(QRectF(b.left() + 0.36 * w, b.top() + 0.3 * w, 0.5 * w, 0.62 * w), 0.08 * w, 0.08 * w);
        });
    });
    registerSymbol(QStringLiteral("checkmark"), [](QPainter &p, const QRectF &b, const QColor &c) {
        strokeSymbol(p, b, c, [&](QPainter &q, double w) {
            // This heavier pen replaces the current one, so it has to carry the colour itself.
            q.setPen(QPen(c, 0.14 * w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            q.drawPolyline(QPolygonF{b.topLeft() + QPointF(0.16 * w, 0.52 * w), b.topLeft() + QPointF(0.4 * w, 0.76 * w),
                                     b.topLeft() + QPointF(0.84 * w, 0.24 * w)});
        });
    });
    // Checked on its own so that a cross registered elsewhere is kept.
    if (!hasSymbol(QStringLiteral("xmark")))
        registerSymbol(QStringLiteral("xmark"), [](QPainter &p, const QRectF &b, const QColor &c) {
            strokeSymbol(p, b, c, [&](QPainter &q, double w) {
                q.setPen(QPen(c, 0.16 * w, Qt::SolidLine, Qt::RoundCap));
                const QRectF in = b.adjusted(0.2 * w, 0.2 * w, -0.2 * w, -0.2 * w);
                q.drawLine(in.topLeft(), in.bottomRight());
                q.drawLine(in.topRight(), in.bottomLeft());
            });
        });
}

} // namespace vellory
