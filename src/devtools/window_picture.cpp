/*
 * Paints a window and its overlays into one image by asking each widget to render itself.
 * windowsOver chooses the overlays and windowPicture draws them over the target in list order, so
 * a later window covers an earlier one. captureMainWindowImage joins the two and keeps one image
 * between calls.
 */
#include "devtools/window_picture.h"

#include "app/window_registry.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace vellory {
namespace {

bool windowStandsAbove(const QWidget *window)
{
    const Qt::WindowType type = window->windowType();
    return type == Qt::Popup || type == Qt::ToolTip || type == Qt::Tool || type == Qt::Sheet ||
           window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

bool windowPictured(const QWidget *window)
{
    return window->isVisible() && !window->geometry().isEmpty();
}

} // namespace

QList<QWidget *> windowsOver(const QWidget *target)
{
    QList<QWidget *> out;
    if (!target)
        return out;
    const QRect frame = target->geometry();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window == target || !windowPictured(window) || !window->geometry().intersects(frame))
            continue;
        const QWidget *parent = window->parentWidget();
        // An ordinary dialog has none of the window types that stand above, so it is found only
        // through its parent's window being the target.
        const bool ofTarget = parent && parent->window() == target;
        if (ofTarget || windowStandsAbove(window))
            out.append(window);
    }
    return out;
}

QImage windowPicture(QWidget *target, const QList<QWidget *> &overlays, qreal scale, QImage *reuse)
{
    if (!target || target->size().isEmpty())
        return {};
    const QSize points = target->size();
    // Fractions of a pixel are cut off: 801 points at scale 1.25 make 1001 pixels, not 1002.
    const QSize pixels(int(points.width() * scale), int(points.height() * scale));
    QImage fresh;
    QImage &picture = reuse ? *reuse : fresh;
    // A reused image is replaced only when its size or format differs. If a caller still holds the
    // last picture, Qt's copy-on-write gives this one its own pixels before painting.
    if (picture.size() != pixels || picture.format() != QImage::Format_ARGB32_Premultiplied)
        picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return {};
    // Set before painting starts, so the painter works in points and the offsets below need no
    // scaling.
    picture.setDevicePixelRatio(scale);
    // The window's own background covers every pixel when it is opaque; only a see-through
    // window needs a clear ground first.
    const bool opaque = !target->testAttribute(Qt::WA_TranslucentBackground) &&
                        target->palette().brush(target->backgroundRole()).isOpaque();
    if (!opaque)
        picture.fill(Qt::transparent);
    QPainter painter(&picture);
    target->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    // Both corners are in screen coordinates, so their difference is the overlay's place in the
    // picture. It may be negative, and what falls outside the image is cut off.
    const QPoint origin = target->geometry().topLeft();
    for (QWidget *window : overlays)
        window->render(&painter, window->geometry().topLeft() - origin, QRegion(),
                       QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter.end();
    return picture;
}

QImage captureMainWindowImage()
{
    QWidget *main = mainWindowForTests();
    if (!main)
        return {};
    // One picture kept between frames: a frame's memory is taken once, not on every capture.
    static QImage kept;
    return windowPicture(main, windowsOver(main), 2.0, &kept);
}

} // namespace vellory
