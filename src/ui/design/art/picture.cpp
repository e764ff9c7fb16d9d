/*
 * Supplies pictures by name from two tables, one of functions that make them and one of pictures
 * already made. A request looks among the made pictures first, and only on a miss runs the maker
 * and keeps its result. Registering a name replaces its maker and drops the made picture, so the
 * next request runs the new one, while holders of the old shared pointer keep their picture. The
 * built-in entries draw one mark at two sizes, each at three densities.
 */
#include "ui/design/art/picture.h"

#include "ui/design/tokens/readable_colour.h"
#include "ui/design/tokens/theme.h"

#include <QHash>
#include <QPainter>
#include <cmath>

namespace vellory {

namespace {

// The brand mark in the art blue (35, 64, 255): a rounded tile on its own darker step,
// with five cream waveform bars across it.
QImage drawMark(QSizeF points, double ratio)
{
    QImage image(int(std::round(points.width() * ratio)), int(std::round(points.height() * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(ratio, ratio);
    const double h = points.height();
    // The tile gives up this much width and height so that the darker step, shifted by the same
    // amount, ends exactly at the image's edge. At 40 by 20 points the depth is 1.6 and the tile
    // 38.4 by 18.4.
    const double depth = h * 0.08;
    const QRectF tile(0, 0, points.width() - depth, h - depth);
    const double radius = tile.height() * 0.3;
    painter.setPen(Qt::NoPen);
    painter.setBrush(srgb(0x112080)); // the art blue at half brightness
    // Drawn before the tile, which then covers all but the lower right rim.
    painter.drawPath(continuousRoundedRect(tile.translated(depth, depth), radius));
    painter.setBrush(srgb(0x2340FF));
    painter.drawPath(continuousRoundedRect(tile, radius));
    const double heights[] = {0.30, 0.62, 0.44, 0.74, 0.36};
    const double barWidth = tile.width() * 0.07;
    // Five bars and six equal gaps fill the tile's width: at 38.4 points, bars of 2.688 leave gaps
    // of 4.16.
    const double gap = (tile.width() - 5 * barWidth) / 6;
    painter.setBrush(srgb(0xF5EEDD));
    for (int i = 0; i < 5; ++i) {
        const double bh = tile.height() * heights[i];
        const QRectF bar(gap + i * (barWidth + gap), tile.center().y() - bh / 2, barWidth, bh);
        painter.drawRoundedRect(bar, barWidth / 2, barWidth / 2);
    }
    painter.end();
    // Set only after painting, because a painter applies an image's ratio by itself and would add
    // it to the scale above.
    image.setDevicePixelRatio(ratio);
    return image;
}

Picture mark(QSizeF points)
{
    Picture picture{points, {}};
    for (double ratio : {1.0, 2.0, 3.0})
        picture.representations.append(drawMark(points, ratio));
    return picture;
}

QHash<QString, std::function<Picture()>> &makers()
{
    static QHash<QString, std::function<Picture()>> table{
        {QStringLiteral("Logo"), [] { return mark(QSizeF(40, 20)); }},
        {QStringLiteral("LogoLarge"), [] { return mark(QSizeF(160, 80)); }},
    };
    return table;
}

QHash<QString, std::shared_ptr<const Picture>> &loaded()
{
    static QHash<QString, std::shared_ptr<const Picture>> table;
    return table;
}

} // namespace

const QImage *Picture::bestFor(double pixelsPerPoint) const
{
    // The least dense bitmap that is dense enough, else the densest there is.
    const QImage *enough = nullptr;
    // With ratios 1, 2 and 3, asking for 1.5 gives the 2x bitmap and asking for 4 gives the 3x
    // one. Without bitmaps the answer is null, so callers must check it. The pointer leads into
    // this picture's own list and lasts no longer than that.
    const QImage *densest = nullptr;
    for (const QImage &image : representations) {
        const double ratio = image.devicePixelRatio();
        if (ratio >= pixelsPerPoint && (!enough || ratio < enough->devicePixelRatio()))
            enough = &image;
        if (!densest || ratio > densest->devicePixelRatio())
            densest = &image;
    }
    return enough ? enough : densest;
}

void registerResourcePicture(const QString &name, std::function<Picture()> make)
{
    makers().insert(name, std::move(make));
    loaded().remove(name);
}

std::shared_ptr<const Picture> resourcePicture(const QString &name)
{
    if (auto found = loaded().constFind(name); found != loaded().constEnd())
        return *found;
    const auto maker = makers().constFind(name);
    // Unknown names are not recorded, so a picture registered later under the name is found.
    if (maker == makers().constEnd())
        return nullptr;
    auto picture = std::make_shared<const Picture>((*maker)());
    loaded().insert(name, picture);
    return picture;
}

} // namespace vellory
