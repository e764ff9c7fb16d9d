#include "ui/design/art/kept_picture.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cmath>

namespace vellory {

const QPixmap &KeptPicture::picture(const QWidget *widget, const QString &key, const std::function<void(QPainter &)> &draw)
{
    const double ratio = widget->devicePixelRatioF();
    if (!m_picture.isNull() && widget->size() == m_size && ratio == m_ratio && key == m_key)
        return m_picture;
    m_key = key;
    m_size = widget->size();
    m_ratio = ratio;
    m_picture = QPixmap((QSizeF(widget->size()) * ratio).toSize().expandedTo(QSize(1, 1)));
    m_picture.setDevicePixelRatio(ratio);
    m_picture.fill(Qt::transparent);
    QPainter p(&m_picture);
    draw(p);
    ++m_redraws;
    return m_picture;
}

void KeptPicture::paint(QPainter &painter, const QWidget *widget, const QString &key, const std::function<void(QPainter &)> &draw)
{
    painter.drawPixmap(0, 0, picture(widget, key, draw));
}

void KeptPicture::clear()
{
    m_picture = QPixmap();
    m_key.clear();
}

void SplitPicture::clear()
{
    m_whole = QPixmap();
    m_opaque = QPixmap();
    m_core = QRect();
    m_around.clear();
}

void SplitPicture::cut(const QRect &hole)
{
    m_around.clear();
    const QRect all(QPoint(0, 0), m_whole.size());
    const QRect core = hole & all;
    // The rows above and below the hole, then the columns beside it.
    const QRect parts[] = {
        core.isEmpty() ? all : QRect(all.left(), all.top(), all.width(), core.top()),
        QRect(all.left(), core.bottom() + 1, all.width(), all.bottom() - core.bottom()),
        QRect(all.left(), core.top(), core.left(), core.height()),
        QRect(core.right() + 1, core.top(), all.right() - core.right(), core.height()),
    };
    for (const QRect &part : parts) {
        if (part.width() <= 0 || part.height() <= 0 || (core.isEmpty() && part != parts[0]))
            continue;
        // Cut apart once: painting a whole small picture is the quick way to paint it.
        QPixmap piece = m_whole.copy(part);
        piece.setDevicePixelRatio(m_whole.devicePixelRatio());
        m_around.append(Piece{part.topLeft(), piece});
    }
}

void SplitPicture::setAround(const QPixmap &picture, const QRect &hole)
{
    clear();
    m_whole = picture;
    cut(hole);
}

void SplitPicture::set(const QPixmap &picture, const QRectF &core)
{
    clear();
    m_whole = picture;
    const double ratio = picture.devicePixelRatio();
    const int whole = int(std::lround(ratio));
    // Only whole pixel ratios: the parts must land on the same device pixels as the whole.
    if (picture.isNull() || whole < 1 || std::abs(ratio - whole) > 1e-9)
        return;
    const auto down = [whole](double v) { return int(std::floor(v / whole)) * whole; };
    const auto up = [whole](double v) { return int(std::ceil(v / whole)) * whole; };
    const QRectF device(core.topLeft() * ratio, core.size() * ratio);
    QRect inner(QPoint(up(device.left()), up(device.top())), QPoint(down(device.right()) - 1, down(device.bottom()) - 1));
    inner &= QRect(QPoint(0, 0), picture.size());
    if (inner.width() <= 0 || inner.height() <= 0)
        return;
    const QImage image = picture.toImage();
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    // Every pixel of the core must be opaque; opaque premultiplied pixels are already the
    // pixels of a picture without alpha, so the rows are copied as they stand.
    QImage opaque(inner.size(), QImage::Format_RGB32);
    quint32 all = 0xffffffffu;
    for (int y = 0; y < inner.height(); ++y) {
        const auto *from = reinterpret_cast<const quint32 *>(image.constScanLine(inner.top() + y)) + inner.left();
        auto *to = reinterpret_cast<quint32 *>(opaque.scanLine(y));
        for (int x = 0; x < inner.width(); ++x) {
            all &= from[x];
            to[x] = from[x];
        }
    }
    if ((all >> 24) != 0xffu)
        return;
    opaque.setDevicePixelRatio(ratio);
    m_opaque = QPixmap::fromImage(std::move(opaque));
    m_core = inner;
    cut(inner);
}

bool SplitPicture::coversCore(const QPainter &painter, const QPointF &at) const
{
    return !m_core.isEmpty() && painter.opacity() >= 1.0 && painter.compositionMode() == QPainter::CompositionMode_SourceOver
           && painter.transform().type() <= QTransform::TxTranslate && at.x() == std::floor(at.x())
           && at.y() == std::floor(at.y());
}

void SplitPicture::paintAround(QPainter &painter, const QPointF &at) const
{
    const double ratio = m_whole.devicePixelRatio();
    for (const Piece &piece : m_around)
        painter.drawPixmap(at + QPointF(piece.at) / ratio, piece.picture);
}

void SplitPicture::paint(QPainter &painter, const QPointF &at) const
{
    if (m_whole.isNull())
        return;
    if (!coversCore(painter, at)) {
        painter.drawPixmap(at, m_whole);
        return;
    }
    paintAround(painter, at);
    painter.drawPixmap(at + QPointF(m_core.topLeft()) / m_whole.devicePixelRatio(), m_opaque);
}

} // namespace vellory
