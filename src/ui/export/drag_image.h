#pragma once
// The picture that follows the pointer in memo, song, stretch and demo drags: the label in a
// rounded pill of the accent wash, and for more than one item a count badge overhanging the
// pill's top right corner.
#include <QImage>
#include <QString>

class QDrag;
class QWidget;

namespace vellory {

// Drawn at `devicePixelRatio` for the light or dark appearance.
QImage dragImage(const QString &label, int count, bool dark = false, double devicePixelRatio = 1);

// Gives `drag` its picture in the appearance `source` is drawn in, at its pixel ratio, held
// 24 points from the picture's leading edge, halfway down.
void giveDragImage(QDrag &drag, const QWidget *source, const QString &label, int count);

} // namespace vellory
