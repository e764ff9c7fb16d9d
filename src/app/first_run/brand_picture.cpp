/*
 * Draws two illustrations in code, registers them by name as resource pictures and shows one in a
 * rounded, outlined card with a hard shadow. Constructing a BrandPicture does the registration,
 * and painting looks the picture up by name and scales it to the widget's side.
 */
#include "app/first_run/brand_picture.h"

#include "ui/design/art/hard_shadow.h"
#include "ui/design/art/picture.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <functional>

namespace vellory {
namespace {

constexpr int kSide = 400;
const QColor kCream(0xF5, 0xEE, 0xDD);
const QColor kNavy(0x0E, 0x14, 0x30);
const QColor kBlue(0x3B, 0x6B, 0xF5);

// One square bitmap at 1× and 2×, painted by `draw` on a 400-point grid.
Picture squarePicture(const std::function<void(QPainter &)> &draw)
{
    Picture picture;
    picture.size = QSizeF(kSide, kSide);
    for (int ratio : {1, 2}) {
        QImage image(kSide * ratio, kSide * ratio, QImage::Format_ARGB32_Premultiplied);
        // Set before the painter opens, so drawing stays in 0 to 400 coordinates even when the
        // image is 800 pixels wide.
        image.setDevicePixelRatio(ratio);
        image.fill(kCream);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter);
        picture.representations << image;
    }
    return picture;
}

void drawRobot(QPainter &p)
{
    p.setPen(QPen(kNavy, 8));
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(100, 120, 200, 170), 28, 28);
    p.drawLine(QPointF(200, 120), QPointF(200, 78));
    p.setBrush(kCream);
    p.drawEllipse(QPointF(200, 70), 14, 14);
    p.drawEllipse(QPointF(155, 195), 24, 24);
    p.drawEllipse(QPointF(245, 195), 24, 24);
    p.drawLine(QPointF(160, 250), QPointF(240, 250));
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(140, 300, 120, 60), 14, 14);
}

void drawPile(QPainter &p)
{
    p.setPen(QPen(kNavy, 8));
    for (int i = 0; i < 4; ++i) {
        // Built from the bottom up: y runs 290, 230, 170, 110. Blocks are 64 tall but 60 apart, so
        // each covers 4 points of the one below.
        const double y = 290 - i * 60;
        const double x = 90 + (i % 2) * 24;
        p.setBrush(i % 2 ? kCream : kBlue);
        p.drawRoundedRect(QRectF(x, y, 196, 64), 12, 12);
        p.setBrush(kCream);
        p.drawEllipse(QPointF(x + 62, y + 32), 14, 14);
        p.drawEllipse(QPointF(x + 134, y + 32), 14, 14);
    }
}

} // namespace

void registerFirstRunPictures()
{
    // Each BrandPicture calls this, so later calls return before registering the names again.
    static bool done = false;
    if (done)
        return;
    done = true;
    registerResourcePicture(QStringLiteral("Robot"), [] { return squarePicture(drawRobot); });
    registerResourcePicture(QStringLiteral("Pile"), [] { return squarePicture(drawPile); });
}

BrandPicture::BrandPicture(const QString &name, double size, QWidget *parent) : QWidget(parent), m_name(name), m_size(size)
{
    registerFirstRunPictures();
    setObjectName(name);
    // Decoration: the heading beside it says what the screen is about.
    hideFromAccessibility(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BrandPicture::setSide(double size)
{
    m_size = size;
    // The size policy is fixed, so layouts give the new side room only once told that sizeHint()
    // changed.
    updateGeometry();
    update();
}

QSize BrandPicture::sizeHint() const
{
    // Room for the shadow on the trailing and bottom edges.
    const int side = int(std::lround(m_size + 8 * interfaceScale()));
    // Only the shadow's share is scaled here; m_size is used as given. A side of 200 at scale 1.5
    // gives 212.
    return QSize(side, side);
}

void BrandPicture::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    const double radius = 16 * s;
    const QRectF square(0, 0, m_size, m_size);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Painted before the clip is set, since the shadow falls outside the square.
    paintHardShadow(painter, this, square, 8 * s, radius);
    painter.save();
    painter.setClipPath(continuousRoundedRect(square, radius));
    // The argument is device pixels per picture point: a side of 200 on a 2× screen asks for 2 *
    // 200 / 400 = 1. If no picture is found, the shadow and outline are still drawn.
    if (const auto picture = resourcePicture(m_name))
        if (const QImage *image = picture->bestFor(devicePixelRatioF() * m_size / picture->size.width()))
            painter.drawImage(square, *image);
    painter.restore();
    // Drawn after restore(), so the clip cannot trim the outline.
    paintOutlineCard(painter, this, square, 2 * s, radius);
}

} // namespace vellory
