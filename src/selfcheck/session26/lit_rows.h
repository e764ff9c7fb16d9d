#pragma once
// Which rows of an open menu are drawn lit, read from the panel's pixels rather than from
// the menu's own idea of its highlight: one sample per row against the card's background.
// Main thread.
#include <QColor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace vellory {

class BrandMenuController;

struct LitRows
{
    QList<int> lit;   // differ from the background by more than 0.35
    QList<int> faint; // by more than 0.1, up to 0.35
    QMap<int, QString> distances; // every sampled row, "%.2f"
};

// The largest of the red, green and blue differences (0 to 1).
double colourDistance(const QColor &a, const QColor &b);
// The pixel at a point (points from the top left) of a picture with `scale` pixels per
// point; none outside it.
std::optional<QColor> pixelColour(const QImage &image, double x, double y, double scale);

// The root (inSub false) or side panel drawn into a picture and read row by row; none
// without that panel or a picture of it. Dividers and rows scrolled out or cut at the
// card's edges are not sampled.
std::optional<LitRows> rowsDrawnLit(const BrandMenuController &menu, bool inSub);

} // namespace vellory
