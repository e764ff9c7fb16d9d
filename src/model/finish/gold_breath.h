#pragma once
// The breathing of the glow behind finished songs' cards: one animation every glow of the app
// model follows, running while any card holds it.
#include <QObject>

class QVariantAnimation;

namespace vellory {

class DesktopSettings;

// The glow's opacity: 0.25 to 0.4 and back every 2 s, or a still 0.3 with reduced motion.
class GoldBreath : public QObject
{
    Q_OBJECT
public:
    // `desktop` (whether motion is reduced) outlives the breath.
    explicit GoldBreath(DesktopSettings &desktop, QObject *parent = nullptr);
    double opacity() const;
    bool breathing() const;
    // Cards showing a glow hold the animation running; it stops with the last one.
    void hold();
    void release();

signals:
    void opacityChanged();

private:
    DesktopSettings &m_desktop;
    QVariantAnimation *m_breath;
    int m_holders = 0;
};

} // namespace vellory
