/*
 * Paints the picture for a drag and attaches it to a QDrag. Layout is in points: the pixel ratio
 * enlarges the buffer, and the painter scales to match. giveDragImage takes the appearance and
 * ratio from the source widget.
 */
#include "ui/export/drag_image.h"

#include "ui/design/tokens/dynamic_colour.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QDrag>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>
#include <cmath>

namespace vellory {

QImage dragImage(const QString &label, int count, bool dark, double devicePixelRatio)
{
    QFont font;
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    const QFontMetricsF metrics(font);
    // Room for the badge above and to the right of the pill. A label 100 wide with 3 items gives w
    // = 100 + 28 + 11 = 139 and h = 45, with the pill's box 128 by 34 starting at y = 11.
    const double e = count > 1 ? 11 : 0;
    const double w = std::min(std::ceil(metrics.horizontalAdvance(label)) + 28, 320.0) + e;
    const double h = 34 + e;

    QImage image(QSize(int(std::ceil(w * devicePixelRatio)), int(std::ceil(h * devicePixelRatio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = Theme::ink.resolve(dark), paper = Theme::paper.resolve(dark);

    // The image's origin is its top left: the pill sits at the bottom, the badge at the top.
    const QRectF pill = QRectF(0, e, w - e, h - e).adjusted(1, 1, -1, -1);
    // The box was inset by 1, half of this pen, so the outline is not clipped at the image's edge.
    p.setPen(QPen(ink, 2));
    p.setBrush(Tint::shared().washColour().resolve(dark));
    p.drawRoundedRect(pill, 8, 8);
    p.setFont(font);
    p.setPen(ink);
    // The 14 on each side make up the 28 in the width. At the 320 limit that leaves 292 for the
    // text, and a longer label is elided.
    const QRectF text(14, e + (h - e - 18) / 2, w - e - 28, 18);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(label, Qt::ElideRight, text.width()));

    if (count > 1) {
        QFont bold;
        bold.setPixelSize(11);
        bold.setBold(true);
        const QString number = QString::number(count);
        // The minimum equals the badge's height, so a short number gets a round badge; a longer
        // one grows to the left, as the right edge stays at w.
        const double bw = std::max(std::ceil(QFontMetricsF(bold).horizontalAdvance(number)) + 10, 22.0);
        const QRectF badge = QRectF(w - bw, 0, bw, 22).adjusted(1, 1, -1, -1);
        p.setPen(QPen(ink, 1.5));
        p.setBrush(Tint::shared().accentColour().resolve(dark));
        p.drawRoundedRect(badge, 10, 10);
        p.setFont(bold);
        p.setPen(paper);
        p.drawText(badge, Qt::AlignCenter, number);
    }
    return image;
}

void giveDragImage(QDrag &drag, const QWidget *source, const QString &label, int count)
{
    const QImage image = dragImage(label, count, isDarkAppearance(source), source->devicePixelRatioF());
    drag.setPixmap(QPixmap::fromImage(image));
    // The image's height is in pixels but the hot spot is in points: one item at ratio 2 is 68
    // pixels high, and 68 / 2 / 2 = 17.
    drag.setHotSpot(QPoint(24, int(image.height() / image.devicePixelRatio() / 2)));
}

} // namespace vellory
