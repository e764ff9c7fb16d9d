/*
 * Draws small icons from grid coordinates multiplied by a scale, so they stay sharp at any size.
 * The cassette, magnifier and broom share the stroke helpers, which leave their pen or brush set;
 * each picture therefore saves and restores the painter around them. Animation comes only from the
 * angle passed in, and nothing here starts a timer or asks for a repaint.
 */
#include "ui/design/art/drawn_pictures.h"

#include "platform/clock.h"
#include "ui/design/tokens/theme.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace vellory {

namespace {

// `from`, `to` and `width` are in grid units and are scaled here, unlike the width given to
// `ringInside`.
void line(QPainter &painter, const QPointF &topLeft, double s, QPointF from, QPointF to, double width, const QColor &tint,
          Qt::PenCapStyle cap = Qt::RoundCap, Qt::PenJoinStyle join = Qt::RoundJoin)
{
    painter.setPen(QPen(tint, width * s, Qt::SolidLine, cap, join));
    painter.drawLine(topLeft + from * s, topLeft + to * s);
}

void ringInside(QPainter &painter, const QRectF &square, double width, const QColor &tint)
{
    // A pen straddles its path, so the path moves in by half the width: a 4.6 square with a 1.2
    // pen gets a 3.4 ellipse whose outer edge is 4.6 across.
    const double half = width / 2;
    painter.setPen(QPen(tint, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(square.adjusted(half, half, -half, -half));
}

} // namespace

void paintCassetteReel(QPainter &painter, const QPointF &centre, double s, const QColor &tint, double angle)
{
    painter.save();
    const double side = 4.6 * s;
    ringInside(painter, QRectF(centre - QPointF(side / 2, side / 2), QSizeF(side, side)), 1.2 * s, tint);
    painter.translate(centre);
    painter.rotate(angle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    // Each spoke restores the rotation; otherwise the turns would add up to 0, 120 and 360 degrees
    // and the third would cover the first.
    for (int spoke = 0; spoke < 3; ++spoke) {
        painter.save();
        painter.rotate(spoke * 120.0);
        // A bar 1 wide and 2.6 long along the radius, its centre 0.9 above the reel's centre.
        painter.drawRect(QRectF(-0.5 * s, -0.9 * s - 1.3 * s, 1.0 * s, 2.6 * s));
        painter.restore();
    }
    painter.restore();
}

double cassetteReelAngle(bool spinning, const QDateTime &now)
{
    if (!spinning)
        return 0;
    const double seconds = toReferenceSeconds(now);
    // Only the fraction of the second counts: 12.25 gives 90 degrees. `floor` keeps times before
    // the reference in range too, so -0.25 gives 270.
    return 360.0 * (seconds - std::floor(seconds));
}

void paintCassettePlus(QPainter &painter, const QPointF &topLeft, double s, const QColor &tint, double reelAngle)
{
    painter.save();
    strokeInside(painter, QRectF(topLeft + QPointF(0, 4 * s), QSizeF(15 * s, 10.5 * s)), 2.5 * s, 1.5 * s, tint);
    paintCassetteReel(painter, topLeft + QPointF(5.3, 9.3) * s, s, tint, reelAngle);
    paintCassetteReel(painter, topLeft + QPointF(10.3, 9.3) * s, s, tint, reelAngle);
    line(painter, topLeft, s, {13, 0.5}, {13, 6.5}, 1.8, tint);
    line(painter, topLeft, s, {10, 3.5}, {16, 3.5}, 1.8, tint);
    painter.restore();
}

QFont magnifierQuestionFont(double s)
{
    QFont mark;
    mark.setStyleHint(QFont::SansSerif);
    mark.setWeight(QFont::ExtraBold); // heavy, one step under black
    // A pixel size must be above zero, so tiny scales stop at 1: 8 × 0.05 rounds to 0 and becomes
    // 1.
    mark.setPixelSize(std::max(1, int(std::lround(8 * s))));
    return mark;
}

void paintMagnifierQuestion(QPainter &painter, const QPointF &topLeft, double s, const QColor &tint)
{
    painter.save();
    const QRectF lens(topLeft, QSizeF(11 * s, 11 * s));
    ringInside(painter, lens, 1.7 * s, tint);
    painter.setFont(magnifierQuestionFont(s));
    painter.setPen(tint);
    painter.drawText(lens, Qt::AlignCenter, QStringLiteral("?"));
    // The handle starts 5.8 units from the lens's centre, just past its 5.5 radius; the round cap
    // reaches back over the ring and joins them.
    line(painter, topLeft, s, {9.6, 9.6}, {14.5, 14.5}, 2.2, tint);
    painter.restore();
}

void paintBroom(QPainter &painter, const QPointF &topLeft, double s, const QColor &tint)
{
    painter.save();
    line(painter, topLeft, s, {12.5, 1}, {8.6, 8.2}, 1.7, tint);
    line(painter, topLeft, s, {5.6, 7.4}, {10.6, 9.6}, 2, tint);
    QPainterPath head;
    head.moveTo(topLeft + QPointF(5.6, 8.2) * s);
    head.lineTo(topLeft + QPointF(10.2, 10.2) * s);
    head.lineTo(topLeft + QPointF(8.6, 15.2) * s);
    head.lineTo(topLeft + QPointF(1.2, 12.2) * s);
    head.closeSubpath();
    QColor wash = tint;
    // Scales the tint's own alpha, so a tint at 0.5 gives a wash at 0.175 and the broom fades as
    // one.
    wash.setAlphaF(tint.alphaF() * 0.35f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(wash);
    painter.drawPath(head);
    // Without this the outline pass would fill the head with the wash a second time.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(tint, 1.3 * s, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.drawPath(head);
    // The bristles spread downwards: their tops are 1.15 apart across, their lower ends 1.85.
    for (int k = 0; k < 3; ++k)
        line(painter, topLeft, s, {6.75 + 1.15 * k, 8.7 + 0.5 * k}, {3.05 + 1.85 * k, 12.95 + 0.75 * k}, 0.9, tint,
             Qt::FlatCap, Qt::MiterJoin);
    painter.restore();
}

const QStringList &pixelNoteRows()
{
    static const QStringList rows{QStringLiteral("..XX."), QStringLiteral("..X.X"), QStringLiteral("..X.."),
                                  QStringLiteral("..X.."), QStringLiteral("XXX.."), QStringLiteral("XXX.."),
                                  QStringLiteral(".X...")};
    return rows;
}

// The 5 and 7 must match the columns and rows of `pixelNoteRows`.
QSizeF pixelNoteSize(double pixel) { return QSizeF(5 * pixel, 7 * pixel); }

// `fillRect` leaves pen and brush alone, so no save is needed. With `pixel` 2, the first filled
// cell (row 0, column 2) lies at (4, 0) from `topLeft`.
void paintPixelNote(QPainter &painter, const QPointF &topLeft, double pixel, const QColor &colour)
{
    const QStringList &rows = pixelNoteRows();
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            if (rows[r][c] == QLatin1Char('X'))
                painter.fillRect(QRectF(topLeft + QPointF(c * pixel, r * pixel), QSizeF(pixel, pixel)), colour);
        }
    }
}

} // namespace vellory
