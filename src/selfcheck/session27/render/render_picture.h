#pragma once
// Render mode's picture of one window as a PNG file: the window drawn from its own widgets at
// its pixel ratio, then the windows over it (its sheets and children; for the main window also
// pop-ups and other windows above it; never tool tips). Main thread.
#include <QList>
#include <QString>

class QWidget;

namespace vellory::Session27Render {

// The window a picture is of: "settings", "updates", else the main window; none when it is not up.
QWidget *pictureBase(const QString &of);
// The windows drawn over `base`: its sheets and children, and for `main` the windows above it;
// never tool tips (told by their class, not their window type).
QList<QWidget *> picturedOverlays(QWidget *base, bool main);
// Writes the picture to `path` (replacing a file there); false when there is no such window or
// the file cannot be written.
bool picture(const QString &of, const QString &path);

} // namespace vellory::Session27Render
