#pragma once
// The press kit's pictures: the dotted paper backdrop, captions fitted in the kit's display
// face, a window shot in a rounded frame with a hard ink shadow, the card of three year-in-
// review pictures, and PNG files written beside their place and then moved in. Pixels from
// the top-left corner, pixel ratio 1, sRGB. Main thread (fonts).
#include <QFont>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <optional>

class QPainter;

namespace vellory::Session27Kit {

// The dot centres of a backdrop: every spacing from half a spacing, while inside.
QList<QPointF> backdropDots(int width, int height, double spacing);
// Paper over (0, 0, width, height), then ink dots at 13 % of radius 0.065 × spacing.
// Gives the spacing.
double paintBackdrop(QPainter &painter, int width, int height, double spacing);

// Where a caption may go and how big it starts.
struct CaptionBox
{
    double firstSize = 92;
    double widestLine = 980;
    double left = 30;
    double width = 1020;
    double bandTop = 44;
    double bandHeight = 200;
};

// The caption face at a size: the display face (or the system sans at black weight),
// letter spacing −0.02 × size.
QFont captionFont(double size);
// The widest of the caption's lines ("\n" breaks; empty pieces dropped), each alone.
double widestCaptionLine(const QString &caption, double size);
// The caption laid out in the box's width (centred, lines at 92 % of their height).
double captionHeight(const QString &caption, double size, double boxWidth);

struct CaptionFit
{
    double size = 0;
    double height = 0;
};
// From the first size down by 2: the first size whose widest line fits and whose laid-out
// height fits the band; when the next size would be 20 or less, the last tried (22).
// `widest` and `height` measure a caption at a size (tests give their own).
CaptionFit fitCaption(const QString &caption, const CaptionBox &box);
template <typename Widest, typename Height>
CaptionFit fitCaptionBy(const CaptionBox &box, Widest widest, Height height)
{
    double size = box.firstSize;
    for (;;) {
        const bool fits = widest(size) <= box.widestLine && height(size) <= box.bandHeight;
        if (fits || size - 2 <= 20)
            return {size, height(size)};
        size -= 2;
    }
}
// Draws the caption at the fitted size, centred in the band.
void drawCaption(QPainter &painter, const QString &caption, const CaptionBox &box, const CaptionFit &fit);

// A framed picture's layout: canvas, caption and where the shot goes.
struct FramedLayout
{
    QSize canvas;
    CaptionBox caption;
    double shotWidth = 0;
    double shotLeft = 0;
    double shotTop = 0;
};
const FramedLayout &stillLayout();        // 1080 × 1350, shot 972 wide at 48, 268
const FramedLayout &wrappedStillLayout(); // 1080 × 1350, shot 806 wide at 137, 268
const FramedLayout &storePageLayout();    // 1600 × 1000, shot 1240 wide at 180, 190

// The shot's rectangle: its width, its height in the picture's proportions.
QRectF shotRect(const FramedLayout &layout, QSize picture);
// A picture in a rounded frame of `radius`: a hard ink shadow 12 right and 12 down, the
// picture clipped and smoothly scaled, a 4-pixel ink border inset by 2.
void drawFramed(QPainter &painter, const QImage &picture, const QRectF &rect, double radius);

// A fresh ARGB32 premultiplied sRGB canvas at pixel ratio 1; null when none can be made.
QImage kitCanvas(QSize size);
// Backdrop, fitted caption and framed shot; none when no canvas could be made.
std::optional<QImage> composeFramedPicture(const QImage &shot, const QString &caption, const FramedLayout &layout);

// The store-page card: backdrop, "Your songwriting, wrapped." centred in a band 130 high
// 34 below the top, and the pictures 448 wide at 86 + 490 k, their tops 190 below the top.
void drawWrappedTrio(QPainter &painter, const QList<QImage> &cards, int width, int height);
QRectF trioCardRect(int index, QSize picture);

// A year-in-review card without its top 250 and bottom 340 rows: (0, 250, 1080, 1330).
// None when the card is too small for it.
std::optional<QImage> cropCard(const QImage &card);

// The picture as PNG at `path`, written beside it and moved in, so a failed write leaves
// the earlier file whole. False when it could not be encoded or written.
bool writePicture(const QImage &picture, const QString &path);

} // namespace vellory::Session27Kit
