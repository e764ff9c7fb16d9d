#pragma once
#include <QColor>
#include <QFont>
#include <QDateTime>
#include <QPointF>
#include <QSizeF>
#include <QStringList>

class QPainter;

namespace vellory {

// Small pictures drawn in code in one colour. The first three sit on a 16 × 16 design
// grid whose unit is `s` points, with `topLeft` at the grid's origin.

// A cassette with a plus sign; both reels turned by `reelAngle` degrees (clockwise).
void paintCassettePlus(QPainter &painter, const QPointF &topLeft, double s, const QColor &tint, double reelAngle);
// One reel, 4.6 × s across, centred at `centre`: a ring and three spokes turned by `angle`.
void paintCassetteReel(QPainter &painter, const QPointF &centre, double s, const QColor &tint, double angle);
// The reel angle: one clockwise turn a second, in step for every cassette, while
// spinning; 0 otherwise.
double cassetteReelAngle(bool spinning, const QDateTime &now);

void paintMagnifierQuestion(QPainter &painter, const QPointF &topLeft, double s, const QColor &tint);
// The lens's question mark: the system sans, heavy, 8 × s.
QFont magnifierQuestionFont(double s);
void paintBroom(QPainter &painter, const QPointF &topLeft, double s, const QColor &tint);

// A blocky quaver of 5 × 7 cells, each `pixel` points square (used as given).
void paintPixelNote(QPainter &painter, const QPointF &topLeft, double pixel, const QColor &colour);
QSizeF pixelNoteSize(double pixel);
// The note's rows, top to bottom; "X" fills a cell.
const QStringList &pixelNoteRows();

} // namespace vellory
