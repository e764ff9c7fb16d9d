/*
 * Paints the gold effects: a diagonal gradient, a blurred glow behind a card and a tilted band of
 * light across a cover. The glow is costly to blur, so goldGlowPicture builds it once per size,
 * radius and blur and keeps it, and paintGoldGlow varies just the opacity it is drawn at. The
 * shine keeps no state: its caller passes the progress for each frame.
 */
#include "ui/songs/gold_look.h"

#include "ui/design/tokens/theme.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <cmath>

namespace vellory {

QLinearGradient goldGradient(const QRectF &rect)
{
    QLinearGradient g(rect.topLeft(), rect.bottomRight());
    g.setColorAt(0, QColor::fromRgbF(0.98f, 0.86f, 0.47f));
    g.setColorAt(0.5, QColor::fromRgbF(0.89f, 0.70f, 0.22f));
    g.setColorAt(1, QColor::fromRgbF(0.76f, 0.56f, 0.14f));
    return g;
}

QColor goldInk() { return QColor::fromRgbF(0.33f, 0.22f, 0.02f); }
QColor goldGlowColour() { return QColor::fromRgbF(0.93f, 0.73f, 0.2f); }

namespace {

// Three box blurs in a row come close to a gaussian; only the alpha matters.
void boxBlurAlpha(QImage &image, int radius)
{
    // Works in place on a 32-bit image of at least one pixel each way, rows first and then
    // columns. Each line's alpha is copied out before it is overwritten, since the sums need the
    // old values. With radius 1, the alphas 0 0 255 0 0 become 0 85 85 85 0 after one pass.
    if (radius < 1)
        return;
    const int w = image.width();
    const int h = image.height();
    std::vector<int> line(size_t(std::max(w, h)));
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < w; ++x)
                line[size_t(x)] = qAlpha(row[x]);
            int sum = 0;
            for (int x = -radius; x <= radius; ++x)
                sum += line[size_t(std::clamp(x, 0, w - 1))];
            for (int x = 0; x < w; ++x) {
                row[x] = qRgba(0, 0, 0, sum / (2 * radius + 1));
                // Slides the window one pixel on: the value entering at the right is added and the
                // one leaving at the left taken off. Indexes are held to the line's ends, so edge
                // pixels count repeatedly.
                sum += line[size_t(std::min(x + radius + 1, w - 1))] - line[size_t(std::max(x - radius, 0))];
            }
        }
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y)
                line[size_t(y)] = qAlpha(reinterpret_cast<QRgb *>(image.scanLine(y))[x]);
            int sum = 0;
            for (int y = -radius; y <= radius; ++y)
                sum += line[size_t(std::clamp(y, 0, h - 1))];
            for (int y = 0; y < h; ++y) {
                reinterpret_cast<QRgb *>(image.scanLine(y))[x] = qRgba(0, 0, 0, sum / (2 * radius + 1));
                sum += line[size_t(std::min(y + radius + 1, h - 1))] - line[size_t(std::max(y - radius, 0))];
            }
        }
    }
}

} // namespace

const QPixmap &goldGlowPicture(QSize size, double radius, double blur)
{
    // The returned reference points into this hash. Use it before the next call, because an insert
    // can move the entries.
    static QHash<QString, QPixmap> kept;
    const QString key = QStringLiteral("%1x%2/%3/%4").arg(size.width()).arg(size.height()).arg(radius).arg(blur);
    if (const auto found = kept.constFind(key); found != kept.constEnd())
        return *found;
    // Room for the blur to fade out in: a blur of 14 leaves 28 on each side, while three box
    // passes of radius 7 spread the shape by 21.
    const int room = int(std::ceil(blur * 2));
    QImage alpha(size + QSize(2 * room, 2 * room), QImage::Format_ARGB32);
    alpha.fill(Qt::transparent);
    {
        QPainter p(&alpha);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(continuousRoundedRect(QRectF(room, room, size.width(), size.height()), radius), Qt::black);
    }
    boxBlurAlpha(alpha, std::max(1, int(std::round(blur / 2))));
    QImage coloured(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    coloured.fill(goldGlowColour());
    {
        QPainter p(&coloured);
        // DestinationIn keeps the gold already there and multiplies it by the blurred alpha, which
        // turns the filled rectangle into a glow.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, alpha);
    }
    return *kept.insert(key, QPixmap::fromImage(coloured));
}

GoldGlowReading readGoldGlow(const GoldBreath &breath, double blur)
{
    return {breath.breathing(), breath.opacity(), blur};
}

void paintGoldGlow(QPainter &painter, const GoldBreath &breath, const QRectF &card, double radius, double blur)
{
    const QSize size = card.size().toSize();
    if (size.isEmpty())
        return;
    const QPixmap &glow = goldGlowPicture(size, radius, blur);
    // Must match the room in goldGlowPicture, or the glow sits off the card.
    const int room = int(std::ceil(blur * 2));
    painter.save();
    painter.setOpacity(painter.opacity() * breath.opacity());
    painter.drawPixmap(QPointF(card.left() - room, card.top() - room), glow);
    painter.restore();
}

void paintGoldShine(QPainter &painter, const QRectF &cover, double progress, double scale)
{
    const double W = cover.width();
    const double H = cover.height();
    const double bandW = 0.3 * W;
    // At scale 1 on a cover 200 wide, the band's left edge runs from -100 through 70 at half way
    // to 240, so it starts and ends off the cover.
    const double x = -0.5 * scale * W + (1.2 * scale * W + 0.5 * scale * W) * std::clamp(progress, 0.0, 1.0);
    const QRectF band(cover.left() + x, cover.top() - 0.5 * H, bandW, 2 * H);
    QLinearGradient g(band.left(), 0, band.right(), 0);
    g.setColorAt(0, QColor(255, 255, 255, 0));
    g.setColorAt(0.5, QColor(255, 255, 255, 204));
    g.setColorAt(1, QColor(255, 255, 255, 0));
    painter.save();
    // Clipped before the rotation, so the clip stays upright while the band tilts.
    painter.setClipRect(cover, Qt::IntersectClip);
    painter.translate(band.center());
    painter.rotate(20);
    painter.translate(-band.center());
    painter.fillRect(band, g);
    painter.restore();
}

} // namespace vellory
