/*
 * Draws the kit's pictures with QPainter: a dotted backdrop, then a caption fitted to its box,
 * then screenshots in rounded frames with a hard shadow. composeFramedPicture does this on a
 * canvas of its own, drawWrappedTrio on the caller's painter, and the film writer uses the
 * backdrop, frame and canvas pieces separately. Captions are measured and drawn with the same font
 * and layout code, so the height used for fitting is the height drawn.
 */
#include "devtools/presskit/kit_pictures.h"

#include "devtools/presskit/kit_model.h"
#include "ui/design/tokens/fonts.h"

#include <QBuffer>
#include <QColorSpace>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace vellory::Session27Kit {
namespace {

constexpr double kLineHeight = 0.92;
const QString kTrioTitle = QStringLiteral("Your songwriting, wrapped.");

// The caption's line breaks as the layout's own separators.
QString layoutText(const QString &caption)
{
    // QTextLayout does not break at a plain newline, only at the line separator character.
    QString text = caption;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

// Lays the text out in `width` (centred), each line at 92 % of its height from the top;
// gives the height used.
double layOutCaption(QTextLayout &layout, double width)
{
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        // The last line is shortened too: two lines of 100 start at 0 and 92 and give a height of
        // 184.
        y += line.height() * kLineHeight;
    }
    layout.endLayout();
    return y;
}

const CaptionBox &trioTitleBox()
{
    static const CaptionBox box{84, 1500, 30, 1540, 34, 130};
    return box;
}

} // namespace

// Dots start half a spacing in: 1080 by 1920 at 40 gives 27 across, from 20 to 1060, and 48 down,
// 1296 in all. A spacing of 0 or less gives none, as the loops would never end.
QList<QPointF> backdropDots(int width, int height, double spacing)
{
    QList<QPointF> dots;
    if (spacing <= 0)
        return dots;
    for (double y = 0.5 * spacing; y < height; y += spacing)
        for (double x = 0.5 * spacing; x < width; x += spacing)
            dots.append(QPointF(x, y));
    return dots;
}

double paintBackdrop(QPainter &painter, int width, int height, double spacing)
{
    painter.save();
    painter.fillRect(QRectF(0, 0, width, height), paper());
    QColor dot = ink();
    dot.setAlphaF(0.13);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dot);
    painter.setRenderHint(QPainter::Antialiasing);
    const double r = 0.065 * spacing;
    for (const QPointF &centre : backdropDots(width, height, spacing))
        painter.drawEllipse(centre, r, r);
    painter.restore();
    return spacing;
}

// The pixel size is rounded and kept at 1 or more, as Qt refuses 0, while the letter spacing
// follows the unrounded size: at 84 it is -1.68 pixels. When the face is not registered, the
// heaviest weight stands in for it.
QFont captionFont(double size)
{
    QFont font = appFont(Face::dotoExtraBold, size);
    // Frame pixels, whatever the device's resolution.
    font.setPixelSize(std::max(1, int(std::lround(size))));
    if (!faceRegistered(Face::dotoExtraBold))
        font.setWeight(QFont::Black);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.02 * size);
    return font;
}

double widestCaptionLine(const QString &caption, double size)
{
    const QFont font = captionFont(size);
    double widest = 0;
    for (const QString &line : caption.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QTextLayout layout(line, font);
        layout.beginLayout();
        double width = 0;
        for (QTextLine piece = layout.createLine(); piece.isValid(); piece = layout.createLine()) {
            // Unbounded: the line is measured whole, never wrapped.
            piece.setLineWidth(1e7);
            width = std::max(width, piece.naturalTextWidth());
        }
        layout.endLayout();
        widest = std::max(widest, width);
    }
    return widest;
}

double captionHeight(const QString &caption, double size, double boxWidth)
{
    QTextLayout layout(layoutText(caption), captionFont(size));
    return layOutCaption(layout, boxWidth);
}

// Only supplies the two measures, the widest unwrapped line and the wrapped height in the box,
// each taken afresh for the size being tried.
CaptionFit fitCaption(const QString &caption, const CaptionBox &box)
{
    return fitCaptionBy(
        box, [&](double size) { return widestCaptionLine(caption, size); },
        [&](double size) { return captionHeight(caption, size, box.width); });
}

void drawCaption(QPainter &painter, const QString &caption, const CaptionBox &box, const CaptionFit &fit)
{
    QTextLayout layout(layoutText(caption), captionFont(fit.size));
    const double height = layOutCaption(layout, box.width);
    painter.save();
    painter.setPen(ink());
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Centred in the band: a caption 150 high in a band of 200 starts 25 below its top. A taller
    // one would run over equally above and below.
    layout.draw(&painter, QPointF(box.left, box.bandTop + (box.bandHeight - height) / 2));
    painter.restore();
}

const FramedLayout &stillLayout()
{
    static const FramedLayout layout{QSize(1080, 1350), {92, 980, 30, 1020, 44, 200}, 972, 48, 268};
    return layout;
}

const FramedLayout &wrappedStillLayout()
{
    static const FramedLayout layout{QSize(1080, 1350), {92, 980, 30, 1020, 44, 200}, 806, 137, 268};
    return layout;
}

const FramedLayout &storePageLayout()
{
    static const FramedLayout layout{QSize(1600, 1000), {84, 1500, 30, 1540, 34, 130}, 1240, 180, 190};
    return layout;
}

QRectF shotRect(const FramedLayout &layout, QSize picture)
{
    const double height = picture.width() > 0 ? layout.shotWidth * picture.height() / picture.width() : 0;
    return QRectF(layout.shotLeft, layout.shotTop, layout.shotWidth, height);
}

// The inner save and restore confine the rounded clip to the picture, so it does not cut the
// border. The border is inset by 2 because half of its 4-wide pen falls outside its path; its
// outer edge then meets the rect. The shadow reaches 12 beyond the rect to the right and below.
void drawFramed(QPainter &painter, const QImage &picture, const QRectF &rect, double radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink());
    painter.drawRoundedRect(rect.translated(12, 12), radius, radius);
    painter.save();
    QPainterPath outline;
    outline.addRoundedRect(rect, radius, radius);
    painter.setClipPath(outline);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QImage plain = picture;
    plain.setDevicePixelRatio(1);
    painter.drawImage(rect, plain);
    painter.restore();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ink(), 4));
    painter.drawRoundedRect(rect.adjusted(2, 2, -2, -2), radius, radius);
    painter.restore();
}

// Gives a null image when the size is empty or the memory can't be had, which callers check. The
// fill is needed because a new QImage holds undefined pixels.
QImage kitCanvas(QSize size)
{
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return canvas;
    canvas.setColorSpace(QColorSpace::SRgb);
    canvas.setDevicePixelRatio(1);
    canvas.fill(Qt::transparent);
    return canvas;
}

std::optional<QImage> composeFramedPicture(const QImage &shot, const QString &caption, const FramedLayout &layout)
{
    QImage canvas = kitCanvas(layout.canvas);
    if (canvas.isNull())
        return std::nullopt;
    QPainter painter(&canvas);
    paintBackdrop(painter, canvas.width(), canvas.height(), 40);
    drawCaption(painter, caption, layout.caption, fitCaption(caption, layout.caption));
    if (!shot.isNull())
        drawFramed(painter, shot, shotRect(layout, shot.size()), 22);
    // Ended by hand, since the painter would otherwise still be active on the canvas while the
    // return value is made.
    painter.end();
    return canvas;
}

// Cards 0, 1 and 2 start at 86, 576 and 1066, with gaps of 42; the third ends at 1514, which
// leaves 86 on the right of a 1600-wide picture.
QRectF trioCardRect(int index, QSize picture)
{
    const double height = picture.width() > 0 ? picture.height() * 448.0 / picture.width() : 0;
    return QRectF(86 + 490 * index, 190, 448, height);
}

void drawWrappedTrio(QPainter &painter, const QList<QImage> &cards, int width, int height)
{
    paintBackdrop(painter, width, height, 40);
    CaptionBox box = trioTitleBox();
    box.left = (width - box.width) / 2;
    drawCaption(painter, kTrioTitle, box, fitCaption(kTrioTitle, box));
    for (int k = 0; k < cards.size(); ++k)
        if (!cards[k].isNull())
            drawFramed(painter, cards[k], trioCardRect(k, cards[k].size()), 18);
}

// The card must hold the whole cut, so it needs at least 1080 by 1580 pixels; a smaller one gives
// none, not a padded picture.
std::optional<QImage> cropCard(const QImage &card)
{
    const QRect keep(0, 250, 1080, 1330);
    if (card.isNull() || !card.rect().contains(keep))
        return std::nullopt;
    return card.copy(keep);
}

// Encoded in memory first, so a failed encoding never touches the file. QSaveFile then puts the
// new picture in place only at commit, and a failed write leaves an earlier one as it was. The
// folder must already exist.
bool writePicture(const QImage &picture, const QString &path)
{
    if (picture.isNull())
        return false;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        return false;
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(png) == png.size() && file.commit();
}

} // namespace vellory::Session27Kit
