#pragma once
// The gold look of a finished song: the gradient, the ink on it, and the breathing glow behind
// the card (one blurred picture per size, kept, its opacity from the finish area's breath).
#include "model/finish/gold_breath.h"

#include <QColor>
#include <QLinearGradient>
#include <QPixmap>

class QPainter;

namespace vellory {

QLinearGradient goldGradient(const QRectF &rect);
QColor goldInk();
QColor goldGlowColour();

// What a painted glow shows now: whether it breathes, its level (the opacity it is drawn at)
// and its blur.
struct GoldGlowReading
{
    bool breathing = false;
    double level = 0;
    double blur = 0;
};
GoldGlowReading readGoldGlow(const GoldBreath &breath, double blur);

// The glow around a rounded rectangle `size` big with corners `radius`, blurred by `blur`,
// with `blur` of room on each side. Made once per size and kept.
const QPixmap &goldGlowPicture(QSize size, double radius, double blur);
void paintGoldGlow(QPainter &painter, const GoldBreath &breath, const QRectF &card, double radius, double blur);

// The soft band of light that passes once across a gold cover, at `progress` 0 to 1.
void paintGoldShine(QPainter &painter, const QRectF &cover, double progress, double scale);

} // namespace vellory
