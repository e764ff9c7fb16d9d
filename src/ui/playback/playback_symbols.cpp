/*
 * Draws the transport symbols as vector paths and registers them by name. Each painter works in
 * fractions of the box it is handed, so one description serves every size, and the filled shapes
 * all end in fillRounded, which softens their corners. Painter state is saved and restored around
 * the drawing, so the caller's pen, brush and hints survive.
 */
#include "ui/playback/playback_symbols.h"

#include "ui/design/art/symbol_image.h"

#include <QPainter>
#include <QPainterPath>

namespace vellory {

namespace {

QPainterPath playTriangle(const QRectF &b)
{
    QPainterPath path;
    path.moveTo(b.left() + 0.2 * b.width(), b.top() + 0.1 * b.height());
    path.lineTo(b.left() + 0.9 * b.width(), b.center().y());
    path.lineTo(b.left() + 0.2 * b.width(), b.bottom() - 0.1 * b.height());
    path.closeSubpath();
    return path;
}

// The pen has the fill's colour and is centred on the outline, so the shape grows by half of
// `round` on every side: in a 20 point box play.fill strokes 1.6 points and gains 0.8.
void fillRounded(QPainter &p, const QPainterPath &path, const QColor &c, double round)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c, round, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(c);
    p.drawPath(path);
    p.restore();
}

// A bar at the trailing (forward) or leading edge beside a triangle pointing to it.
void paintEndSkip(QPainter &p, const QRectF &b, const QColor &c, bool forward)
{
    QPainterPath path;
    // Vertical measures are shares of the width too, so the box is taken to be square. At width
    // 100 the forward triangle runs from 12 to 70 and its bar from 74 to 87; backward mirrors
    // this, with the bar from 13 to 26.
    const double w = b.width();
    QPainterPath tri;
    if (forward) {
        tri.moveTo(b.left() + 0.12 * w, b.top() + 0.15 * w);
        tri.lineTo(b.left() + 0.7 * w, b.center().y());
        tri.lineTo(b.left() + 0.12 * w, b.bottom() - 0.15 * w);
        path.addRect(QRectF(b.left() + 0.74 * w, b.top() + 0.15 * w, 0.13 * w, 0.7 * w));
    } else {
        tri.moveTo(b.right() - 0.12 * w, b.top() + 0.15 * w);
        tri.lineTo(b.right() - 0.7 * w, b.center().y());
        tri.lineTo(b.right() - 0.12 * w, b.bottom() - 0.15 * w);
        path.addRect(QRectF(b.left() + 0.13 * w, b.top() + 0.15 * w, 0.13 * w, 0.7 * w));
    }
    tri.closeSubpath();
    path.addPath(tri);
    fillRounded(p, path, c, 0.06 * w);
}

} // namespace

void registerPlaybackSymbols()
{
    // The first and last names registered below stand for the whole set, so a new symbol belongs
    // between them.
    if (hasSymbol(QStringLiteral("play.fill")) && hasSymbol(QStringLiteral("xmark")))
        return;
    registerSymbol(QStringLiteral("play.fill"), [](QPainter &p, const QRectF &b, const QColor &c) {
        fillRounded(p, playTriangle(b), c, 0.08 * b.width());
    });
    registerSymbol(QStringLiteral("pause.fill"), [](QPainter &p, const QRectF &b, const QColor &c) {
        QPainterPath path;
        const double w = b.width();
        path.addRect(QRectF(b.left() + 0.2 * w, b.top() + 0.12 * w, 0.2 * w, 0.76 * w));
        path.addRect(QRectF(b.left() + 0.6 * w, b.top() + 0.12 * w, 0.2 * w, 0.76 * w));
        fillRounded(p, path, c, 0.06 * w);
    });
    registerSymbol(QStringLiteral("forward.end.fill"),
                   [](QPainter &p, const QRectF &b, const QColor &c) { paintEndSkip(p, b, c, true); });
    registerSymbol(QStringLiteral("backward.end.fill"),
                   [](QPainter &p, const QRectF &b, const QColor &c) { paintEndSkip(p, b, c, false); });
    registerSymbol(QStringLiteral("xmark"), [](QPainter &p, const QRectF &b, const QColor &c) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(c, 0.16 * b.width(), Qt::SolidLine, Qt::RoundCap));
        // The inset leaves room for the round caps, which reach 0.08 of the width past each end.
        const QRectF in = b.adjusted(0.2 * b.width(), 0.2 * b.height(), -0.2 * b.width(), -0.2 * b.height());
        p.drawLine(in.topLeft(), in.bottomRight());
        p.drawLine(in.topRight(), in.bottomLeft());
        p.restore();
    });
}

} // namespace vellory
