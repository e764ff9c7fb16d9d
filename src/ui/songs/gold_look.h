#pragma once
// The gold look of a finished song: the gradient, the ink on it, and the breathing glow behind
// the card (one blurred picture per size, kept, its opacity from one shared animation).
#include <QColor>
#include <QLinearGradient>
#include <QObject>
#include <QPixmap>

class QPainter;
class QVariantAnimation;

namespace vellory {

QLinearGradient goldGradient(const QRectF &rect);
QColor goldInk();
QColor goldGlowColour();

// The glow's opacity: 0.25 to 0.4 and back every 2 s, or a still 0.3 with reduced motion.
class GoldBreath : public QObject
{
    Q_OBJECT
public:
    static GoldBreath &shared();
    double opacity() const;
    bool breathing() const;
    // Cards showing a glow hold the animation running; it stops with the last one.
    void hold();
    void release();

signals:
    void opacityChanged();

private:
    GoldBreath();
    QVariantAnimation *m_breath;
    int m_holders = 0;
};

// What a painted glow shows now: whether it breathes, its level (the opacity it is drawn at)
// and its blur.
struct GoldGlowReading
{
    bool breathing = false;
    double level = 0;
    double blur = 0;
};
GoldGlowReading readGoldGlow(double blur);

// The glow around a rounded rectangle `size` big with corners `radius`, blurred by `blur`,
// with `blur` of room on each side. Made once per size and kept.
const QPixmap &goldGlowPicture(QSize size, double radius, double blur);
void paintGoldGlow(QPainter &painter, const QRectF &card, double radius, double blur);

// The soft band of light that passes once across a gold cover, at `progress` 0 to 1.
void paintGoldShine(QPainter &painter, const QRectF &cover, double progress, double scale);

} // namespace vellory
