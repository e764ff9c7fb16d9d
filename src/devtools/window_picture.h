#pragma once
// Pictures of a window together with the windows over it (menus, pop-ups, sheets and
// panels), drawn from the widgets' own painting, never from the screen.
#include <QImage>
#include <QList>

class QWidget;

namespace vellory {

// The visible top-levels other than `target` that lie over it: they intersect its frame and
// are its sheets or children, or stand above it (pop-ups, tool windows, stay-on-top), in the
// application's window order.
QList<QWidget *> windowsOver(const QWidget *target);

// `target` rendered at `scale` pixels a point, then each overlay at its offset from the
// target's top-left corner. A null image when the target is empty. With `reuse`, the
// picture is drawn into that image when nothing else still holds it.
QImage windowPicture(QWidget *target, const QList<QWidget *> &overlays, qreal scale, QImage *reuse = nullptr);

// The film's capture: the main window with what lies over it at twice its size; a null
// image without a main window.
QImage captureMainWindowImage();

} // namespace vellory
