#pragma once
// A widget's own drawing kept as a picture and drawn again only when what it shows changes:
// rows of a long list are painted on every frame of a scroll, and shaping text or filling
// rounded shapes each time is what costs. Opaque parts of a kept picture can be copied
// instead of blended, which gives the same pixels for less work.
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <initializer_list>

class QPainter;
class QWidget;

namespace vellory {

// A picture key made of numbers' exact bits as characters: paint events ask for their key on
// every frame of a scroll, and formatting numbers costs more than the painting.
QString keyFromBits(std::initializer_list<quint64> bits);

// Kept pictures are for the screen's painters. A painter of another kind (a printer, a
// record of what is drawn) gets the drawing itself, so what it keeps is the real text and
// shapes rather than a picture of them.
bool paintsPictures(const QPainter &painter);

class KeptPicture
{
public:
    // Paints at (0, 0) the picture kept for `key` (the widget's size and pixel ratio are
    // added), drawing it first with `draw` into a clear picture when the key changed.
    void paint(QPainter &painter, const QWidget *widget, const QString &key, const std::function<void(QPainter &)> &draw);
    // The picture for `key`, drawn anew only when the key changed.
    const QPixmap &picture(const QWidget *widget, const QString &key, const std::function<void(QPainter &)> &draw);
    void clear();
    // How many times it was drawn anew (tests).
    int redraws() const { return m_redraws; }

private:
    QPixmap m_picture;
    QString m_key;
    QSize m_size;
    double m_ratio = 0;
    int m_redraws = 0;
};

// A picture split in two: the part inside `core` that is wholly opaque, kept without an alpha
// channel so painting it is a plain copy, and the rest, cut into pieces around it and blended
// as usual. Painted, it gives exactly the pixels of the whole picture drawn at the same place.
class SplitPicture
{
public:
    // `core` is in the picture's logical coordinates; it is shrunk to whole device pixels and
    // dropped when any pixel in it is not opaque.
    void set(const QPixmap &picture, const QRectF &core);
    // Keeps `picture` cut around `hole` (device pixels), for `paintAround`; no core is kept.
    void setAround(const QPixmap &picture, const QRect &hole);
    void clear();
    const QPixmap &whole() const { return m_whole; }
    // The opaque part in device pixels of the picture; empty when there is none.
    const QRect &core() const { return m_core; }
    // Whether painted at `at` by `painter` the core lands as plain opaque pixels (whole
    // pixels, full opacity, no scaling), so whatever lies under it cannot show.
    bool coversCore(const QPainter &painter, const QPointF &at) const;
    void paint(QPainter &painter, const QPointF &at) const;
    // Paints only the pieces around the core or hole.
    void paintAround(QPainter &painter, const QPointF &at) const;

private:
    // The pieces around `hole`; with `trim`, each without its wholly clear rows and columns.
    void cut(const QRect &hole, bool trim);

    struct Piece
    {
        QPoint at; // device pixels in the picture
        QPixmap picture;
    };
    QPixmap m_whole;
    QImage m_opaque; // without alpha: painted by a plain copy
    QImage m_spareCore; // the last core's memory, for the next
    QRect m_core;
    QList<Piece> m_around;
};

} // namespace vellory
