/*
 * Shares drawn faces between widgets through the global QPixmapCache, while painters that do not
 * take pictures get the drawing directly. The cache may drop an entry at any time, so `draw` must
 * be able to run again.
 */
#include "ui/design/art/cached_face.h"
#include "ui/design/art/kept_picture.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QWidget>
#include <cmath>

namespace vellory {

void paintCachedFace(QPainter &painter, const QWidget *widget, const QString &key, const std::function<void(QPainter &)> &draw)
{
    if (!paintsPictures(painter)) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter);
        painter.restore();
        return;
    }
    const double dpr = widget->devicePixelRatioF();
    const QString full = key + QStringLiteral("|%1x%2@%3").arg(widget->width()).arg(widget->height()).arg(dpr);
    QPixmap face;
    if (!QPixmapCache::find(full, &face)) {
        // Rounded up so no edge is cut: 101 × 40 at ratio 1.5 gives 152 × 60 pixels.
        face = QPixmap(QSize(int(std::ceil(widget->width() * dpr)), int(std::ceil(widget->height() * dpr))));
        face.setDevicePixelRatio(dpr);
        face.fill(Qt::transparent);
        QPainter p(&face);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
        p.end();
        QPixmapCache::insert(full, face);
    }
    painter.drawPixmap(0, 0, face);
}

} // namespace vellory
