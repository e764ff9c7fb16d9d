#include "ui/design/art/kept_picture.h"

#include <QPaintEngine>

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace vellory {

QString keyFromBits(std::initializer_list<quint64> bits)
{
    return QString(reinterpret_cast<const QChar *>(bits.begin()), qsizetype(bits.size() * (sizeof(quint64) / sizeof(QChar))));
}

const QPixmap &KeptPicture::picture(const QWidget *widget, const QString &key, const std::function<void(QPainter &)> &draw)
{
    const double ratio = widget->devicePixelRatioF();
    if (!m_picture.isNull() && widget->size() == m_size && ratio == m_ratio && key == m_key)
        return m_picture;
    const QSize pixels = (QSizeF(widget->size()) * ratio).toSize().expandedTo(QSize(1, 1));
    m_key = key;
    m_size = widget->size();
    m_ratio = ratio;
    // A picture of the same size is cleared and drawn again in place: fresh memory for every
    // new text costs more than the drawing.
    if (m_picture.size() != pixels)
        m_picture = QPixmap(pixels);
    m_picture.setDevicePixelRatio(ratio);
    m_picture.fill(Qt::transparent);
    QPainter p(&m_picture);
    draw(p);
    ++m_redraws;
    return m_picture;
}

bool paintsPictures(const QPainter &painter)
{
    const QPaintEngine *engine = painter.paintEngine();
    return !engine || engine->type() == QPaintEngine::Raster || engine->type() == QPaintEngine::X11
           || engine->type() == QPaintEngine::OpenGL2;
}

void KeptPicture::paint(QPainter &painter, const QWidget *widget, const QString &key, const std::function<void(QPainter &)> &draw)
{
    if (!paintsPictures(painter)) {
        painter.save();
        draw(painter);
        painter.restore();
        return;
    }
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
    if (!m_opaque.isNull())
        m_spareCore = std::move(m_opaque);
    m_opaque = QImage();
    m_core = QRect();
    m_around.clear();
}

namespace {

// The part of `area` holding any pixel that is not wholly clear: clear pixels leave what lies
// under them as it is, so they need not be painted.
QRect keptPictureInkedPart(const QImage &image, const QRect &area)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        return area;
    int top = area.bottom() + 1, bottom = area.top() - 1, left = area.right() + 1, right = area.left() - 1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *line = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            if (line[x] != 0) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    }
    return top > bottom ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

void SplitPicture::cut(const QRect &hole, bool trim)
{
    m_around.clear();
    const QImage image = trim ? m_whole.toImage() : QImage();
    const QRect all(QPoint(0, 0), m_whole.size());
    const QRect core = hole & all;
    // The rows above and below the hole, then the columns beside it.
    const QRect parts[] = {
        core.isEmpty() ? all : QRect(all.left(), all.top(), all.width(), core.top()),
        QRect(all.left(), core.bottom() + 1, all.width(), all.bottom() - core.bottom()),
        QRect(all.left(), core.top(), core.left(), core.height()),
        QRect(core.right() + 1, core.top(), all.right() - core.right(), core.height()),
    };
    for (const QRect &whole : parts) {
        if (whole.width() <= 0 || whole.height() <= 0 || (core.isEmpty() && whole != parts[0]))
            continue;
        const QRect part = trim ? keptPictureInkedPart(image, whole) : whole;
        if (part.isEmpty())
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
    // Kept long (a shadow outlives many faces): its clear edges are worth leaving out.
    cut(hole, true);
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
    // The last core's memory is reused when it has the same size and nothing else holds it.
    QImage opaque = std::move(m_spareCore);
    if (opaque.size() != inner.size() || opaque.format() != QImage::Format_RGB32 || !opaque.isDetached())
        opaque = QImage(inner.size(), QImage::Format_RGB32);
    const uchar *source = image.constBits() + qsizetype(inner.top()) * image.bytesPerLine() + qsizetype(inner.left()) * 4;
    uchar *target = opaque.bits();
    const size_t rowBytes = size_t(inner.width()) * 4;
    quint32 all = 0xffffffffu;
    for (int y = 0; y < inner.height(); ++y) {
        const uchar *from = source + qsizetype(y) * image.bytesPerLine();
        std::memcpy(target + qsizetype(y) * opaque.bytesPerLine(), from, rowBytes);
        // Two pixels at a time: only the alpha bytes matter.
        const auto *pixels = reinterpret_cast<const quint32 *>(from);
        int x = 0;
        for (; x + 1 < inner.width(); x += 2)
            all &= pixels[x] & pixels[x + 1];
        if (x < inner.width())
            all &= pixels[x];
    }
    if ((all >> 24) != 0xffu)
        return;
    opaque.setDevicePixelRatio(ratio);
    m_opaque = std::move(opaque);
    m_core = inner;
    cut(inner, false);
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
    painter.drawImage(at + QPointF(m_core.topLeft()) / m_whole.devicePixelRatio(), m_opaque);
}

} // namespace vellory
