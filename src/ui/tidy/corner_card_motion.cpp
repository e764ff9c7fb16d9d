#include "ui/tidy/corner_card_motion.h"

#include "ui/design/motion/motion.h"
#include "ui/design/tokens/interface_scale.h"

#include <QGraphicsEffect>
#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace vellory {

namespace {

// Draws the card shifted right by `offset` at `opacity`, as one picture, while it moves.
class CornerCardMotionEffect : public QGraphicsEffect
{
public:
    using QGraphicsEffect::QGraphicsEffect;
    double offset = 0;
    double opacity = 1;
    // Moves the picture; what it covered before is drawn again.
    void moveTo(double to)
    {
        if (to == offset)
            return;
        offset = to;
        updateBoundingRect();
    }

protected:
    QRectF boundingRectFor(const QRectF &rect) const override { return rect.translated(std::max(0.0, offset), 0); }
    void draw(QPainter *painter) override
    {
        // The card as it stands, not padded to where it is drawn: a picture padded to the moved
        // rectangle would start at the card's middle and leave its left part out.
        QPoint at;
        const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &at, QGraphicsEffect::NoPad);
        painter->save();
        painter->setOpacity(painter->opacity() * std::clamp(opacity, 0.0, 1.0));
        painter->drawPixmap(QPointF(at) + QPointF(offset, 0), picture);
        painter->restore();
    }
};

} // namespace

CornerCardMotion::CornerCardMotion(QWidget &card, Timing moving, Timing fading)
    : m_card(card), m_moving(std::move(moving)), m_fading(std::move(fading))
{
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        // Going runs the coming backwards.
        show(m_leaving ? 1 - v.toDouble() : v.toDouble());
    });
    connect(&m_animation, &QAbstractAnimation::finished, this, [this] {
        if (m_leaving)
            hideNow();
    });
}

void CornerCardMotion::enter()
{
    m_card.setVisible(true);
    if (m_card.window()->isVisible()) {
        start(false);
    } else {
        m_animation.stop();
        m_leaving = false;
        show(1);
    }
}

void CornerCardMotion::leave()
{
    if (!m_leaving && m_card.isVisible() && m_card.window()->isVisible())
        start(true);
    else if (!m_leaving)
        hideNow();
}

void CornerCardMotion::hideNow()
{
    m_animation.stop();
    const bool wasLeaving = m_leaving;
    m_leaving = false;
    show(1);
    m_card.setVisible(false);
    if (wasLeaving)
        emit gone();
}

void CornerCardMotion::start(bool leaving)
{
    m_animation.stop();
    m_leaving = leaving;
    m_slides = !reduceMotion();
    const Timing &timing = m_slides ? m_moving : m_fading;
    m_animation.setDuration(timing.ms);
    m_animation.setEasingCurve(timing.curve);
    show(leaving ? 1 : 0);
    m_animation.start();
}

void CornerCardMotion::show(double progress)
{
    if (progress >= 1) {
        m_card.setGraphicsEffect(nullptr);
        return;
    }
    auto *effect = dynamic_cast<CornerCardMotionEffect *>(m_card.graphicsEffect());
    if (!effect) {
        effect = new CornerCardMotionEffect(&m_card);
        m_card.setGraphicsEffect(effect);
    }
    effect->opacity = std::clamp(progress, 0.0, 1.0);
    // From just past the trailing edge: the card's own width plus its corner gap.
    effect->moveTo(m_slides ? (1 - progress) * (m_card.width() + 16 * interfaceScale()) : 0);
    effect->update();
}

double CornerCardMotion::opacity() const
{
    const auto *effect = dynamic_cast<const CornerCardMotionEffect *>(m_card.graphicsEffect());
    return effect ? std::clamp(effect->opacity, 0.0, 1.0) : 1.0;
}

double CornerCardMotion::slideOffset() const
{
    const auto *effect = dynamic_cast<const CornerCardMotionEffect *>(m_card.graphicsEffect());
    return effect ? effect->offset : 0.0;
}

void CornerCardMotion::seek(int ms)
{
    if (m_animation.state() == QAbstractAnimation::Running)
        m_animation.setCurrentTime(std::clamp(ms, 0, m_animation.duration()));
}

void CornerCardMotion::finish() { seek(m_animation.duration()); }

} // namespace vellory
