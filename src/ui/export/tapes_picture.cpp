/*
 * Paints a gradient ground, pale rays fanning up from the bottom edge and three tilted cassettes
 * into the given rectangle. paintTapesPicture moves the painter's origin to each cassette's
 * centre, and paintOneTape draws around that origin in fractions of the cassette's width. Both
 * save and restore the painter, so the caller gets its pen, brush and transform back. `dark`
 * changes the ground, rays and ink, not the shells or labels.
 */
#include "ui/export/tapes_picture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace vellory {
namespace {

struct TapeLook
{
    QPointF centre; // in units of the picture's width and height
    double turn;    // degrees
    QColor shell;
    QColor label;
};

// The origin must already be the cassette's centre, since the turn and all offsets are taken from
// it.
void paintOneTape(QPainter &painter, double width, const TapeLook &look, const QColor &ink)
{
    const double w = width, h = width * 0.63;
    // Strokes scale with the cassette but never go below 1: width 200 gives 4.4, and widths under
    // about 45 give 1.
    const double line = std::max(1.0, width * 0.022);
    painter.save();
    painter.rotate(look.turn);
    const QRectF body(-w / 2, -h / 2, w, h);
    painter.setPen(QPen(ink, line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(look.shell);
    painter.drawRoundedRect(body, w * 0.07, w * 0.07);
    // The label strip with two written lines.
    const QRectF label = body.adjusted(w * 0.08, h * 0.1, -w * 0.08, -h * 0.42);
    painter.setBrush(look.label);
    painter.drawRoundedRect(label, w * 0.03, w * 0.03);
    painter.setPen(QPen(ink, line * 0.7, Qt::SolidLine, Qt::RoundCap));
    for (int i = 1; i <= 2; ++i) {
        const double y = label.top() + label.height() * i / 3.0;
        painter.drawLine(QPointF(label.left() + w * 0.05, y), QPointF(label.right() - w * (i == 1 ? 0.05 : 0.3), y));
    }
    // The window with its two reels.
    const QRectF window(-w * 0.26, h * 0.1, w * 0.52, h * 0.22);
    painter.setPen(QPen(ink, line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(ink);
    painter.drawRoundedRect(window, h * 0.1, h * 0.1);
    painter.setBrush(look.label);
    // The brush returns to the label colour at the end of each pass, so the second reel starts
    // like the first.
    for (double x : {-w * 0.16, w * 0.16}) {
        painter.drawEllipse(QPointF(x, window.center().y()), h * 0.085, h * 0.085);
        painter.setBrush(ink);
        painter.drawEllipse(QPointF(x, window.center().y()), h * 0.03, h * 0.03);
        painter.setBrush(look.label);
    }
    // The lower edge's trapezoid.
    QPainterPath foot;
    foot.moveTo(-w * 0.3, h / 2);
    foot.lineTo(-w * 0.24, h * 0.37);
    foot.lineTo(w * 0.24, h * 0.37);
    foot.lineTo(w * 0.3, h / 2);
    // Without this the path would be filled with the label colour left by the reels. It stays open
    // because the shell's lower edge closes the shape.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(foot);
    painter.restore();
}

} // namespace

void paintTapesPicture(QPainter &painter, const QRectF &rect, bool dark)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = dark ? QColor(0xF5, 0xEE, 0xDD) : QColor(0x0E, 0x14, 0x30);
    QLinearGradient ground(rect.topLeft(), rect.bottomRight());
    ground.setColorAt(0, dark ? QColor(0x2A, 0x37, 0x7A) : QColor(0xFF, 0xC8, 0x57));
    ground.setColorAt(1, dark ? QColor(0x1B, 0x26, 0x5B) : QColor(0xF2, 0x8C, 0x52));
    painter.fillRect(rect, ground);
    // Sun rays behind the pile.
    painter.setPen(Qt::NoPen);
    painter.setBrush(dark ? QColor(255, 255, 255, 18) : QColor(255, 255, 255, 60));
    const QPointF centre(rect.center().x(), rect.bottom());
    // Five rays of 20 degrees with equal gaps: i = 0 spans 180 to 200 degrees, i = 8 spans 340 to
    // 360. With y pointing down, these angles lie above the centre.
    for (int i = 0; i < 9; i += 2) {
        const double a0 = M_PI * (1 + i / 9.0), a1 = M_PI * (1 + (i + 1) / 9.0);
        const double r = rect.width();
        QPainterPath ray;
        ray.moveTo(centre);
        ray.lineTo(centre + QPointF(std::cos(a0), std::sin(a0)) * r);
        ray.lineTo(centre + QPointF(std::cos(a1), std::sin(a1)) * r);
        ray.closeSubpath();
        painter.drawPath(ray);
    }
    // Painted in this order, so the last cassette lies on top of the other two.
    const TapeLook tapes[] = {
        {{0.30, 0.62}, -14, QColor(0xE5, 0x48, 0x4D), QColor(0xFB, 0xF7, 0xEC)},
        {{0.70, 0.60}, 11, QColor(0x3E, 0x8E, 0xD0), QColor(0xFB, 0xF7, 0xEC)},
        {{0.50, 0.40}, -4, QColor(0x46, 0xA7, 0x58), QColor(0xFF, 0xE3, 0x8A)},
    };
    // The tighter side decides: a 400 by 200 rectangle gives min(168, 124) = 124.
    const double tapeWidth = std::min(rect.width() * 0.42, rect.height() * 0.62);
    for (const TapeLook &tape : tapes) {
        painter.save();
        painter.translate(rect.left() + rect.width() * tape.centre.x(), rect.top() + rect.height() * tape.centre.y());
        paintOneTape(painter, tapeWidth, tape, ink);
        painter.restore();
    }
    painter.restore();
}

} // namespace vellory
