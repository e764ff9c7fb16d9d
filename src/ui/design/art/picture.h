#pragma once
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>

namespace vellory {

// A picture among the application's resources: one size in points and bitmaps of it
// at several pixel densities (each QImage carries its device pixel ratio).
struct Picture
{
    QSizeF size;
    QList<QImage> representations;

    // The bitmap that best fits drawing at `pixelsPerPoint`.
    const QImage *bestFor(double pixelsPerPoint) const;
};

// The named resource picture, loaded once and kept; null when there is none. The
// app's pictures are drawn in code ("Logo", "LogoLarge").
std::shared_ptr<const Picture> resourcePicture(const QString &name);
// Adds a named picture to the resources (its maker runs on first use).
void registerResourcePicture(const QString &name, std::function<Picture()> make);

} // namespace vellory
