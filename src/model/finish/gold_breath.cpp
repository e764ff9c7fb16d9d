/*
 * Gives one shared opacity that rises and falls while at least one holder keeps the animation
 * running, and a still value otherwise. Holders are counted, so each hold() needs its own
 * release().
 */
#include "model/finish/gold_breath.h"

#include "platform/desktop_settings.h"

#include <QEasingCurve>
#include <QVariantAnimation>

namespace vellory {

GoldBreath::GoldBreath(DesktopSettings &desktop, QObject *parent)
    : QObject(parent), m_desktop(desktop), m_breath(new QVariantAnimation(this))
{
    // One animation for every glow: out and back is one 4 s loop.
    m_breath->setStartValue(0.0);
    m_breath->setKeyValueAt(0.5, 1.0);
    m_breath->setEndValue(0.0);
    m_breath->setDuration(4000);
    m_breath->setLoopCount(-1);
    connect(m_breath, &QVariantAnimation::valueChanged, this, &GoldBreath::opacityChanged);
}

double GoldBreath::opacity() const
{
    if (m_desktop.reduceMotion())
        return 0.3;
    if (m_breath->state() != QAbstractAnimation::Running)
        return 0.25;
    const double t = m_breath->currentValue().toDouble();
    // The animation moves linearly between its keys, so the easing is applied here: t 0.5 gives
    // 0.325, t 1 gives 0.4.
    const double eased = QEasingCurve(QEasingCurve::InOutSine).valueForProgress(t);
    return 0.25 + 0.15 * eased;
}

bool GoldBreath::breathing() const { return !m_desktop.reduceMotion() && m_breath->state() == QAbstractAnimation::Running; }

void GoldBreath::hold()
{
    // Counted under reduced motion too, so that the later release() still balances.
    ++m_holders;
    if (!m_desktop.reduceMotion() && m_breath->state() != QAbstractAnimation::Running)
        m_breath->start();
}

void GoldBreath::release()
{
    if (m_holders > 0 && --m_holders == 0)
        m_breath->stop();
}

} // namespace vellory
