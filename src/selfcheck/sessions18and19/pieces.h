#pragma once
// Session 19's pieces: single pieces of the interface drawn on their own, in the light
// appearance without hard shadows, at twice their size, as "float_*.png" in the data folder's
// "Pieces" folder: the sort ring and counters, a song card and a starred row (each in a
// small window of its own), the "Add to" card, the same-song line and two year-in-review
// pieces. One note lists what was drawn; the verdict holds when all eight are, none blank.
#include "library/memo.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vellory {

class AppModel;

namespace Session19Tests {

struct PieceFixtures
{
    std::optional<QUuid> song; // "Porch Light", else the song with the most memos
    std::optional<Memo> starMemo;
    std::optional<Memo> memoA; // "car park melody", else the newest
    std::optional<Memo> memoB; // "Porch Light outro", else the second newest
};
// Picked from the library, newest memos first. `starred` tells a memo that shows a star.
PieceFixtures pickPieceFixtures(AppModel &app, const std::function<bool(const QString &memoID)> &starred);

// The content on a rounded card of that fill, padded on every side, outlined 2 points.
QWidget *pieceCard(QWidget *content, const QColor &fill, double padding);

// The "Add to" card: the two memos' rows as a connection card shows them, joined by its curve
// drawn whole, the reason line "Same line, 7 months apart." and the answers ("Add to " and
// the song's name, "Not the same"), in a column 440 points wide.
QWidget *addToCard(AppModel &app, const Memo &a, const Memo &b, const QString &songName);

// The content drawn off screen: "name WxH" in pixels, or "name: not drawn".
QString renderPiece(QWidget *content, const QString &name, const QString &folder);

// "Pieces: " + the lines joined by ", " + " in " + the folder.
QString piecesNote(const QStringList &lines, const QString &folder);

QCoro::Task<bool> drawPieces(AppModel &app);

} // namespace Session19Tests
} // namespace vellory
