#pragma once
// A control that comes and goes with a fade: in, it fades up from nothing; out, it leaves the
// layout at once and a picture of it fades where it stood. Screens share it so that every
// such fade keeps the same rules (none while out of sight, and with Reduce Motion none or a shorter one).
#include <QEasingCurve>
#include <QPixmap>
#include <QWidget>

class QVariantAnimation;

namespace vellory {

// How a control's fade runs: the usual pace (0.15 s, eased in and out), the build turning
// done (0.3 s, easing out), or any other length and curve a screen gives.
struct ControlPace
{
    int ms;
    QEasingCurve curve;
    // The length with Reduce Motion on: none (at once) unless a screen asks for a shorter fade.
    int reducedMs = 0;
    static ControlPace usual();
    static ControlPace buildDone();
};
// Shows or hides `control` with a fade at `pace` while `screen` is on show (its window not
// minimised), at the pace's reduced length with Reduce Motion on; once in it rests at `rest` opacity. Hiding takes it
// out of the layout at once (the state reads at once) and lets a picture of it fade out
// where it stood, over `screen`.
void fadeShown(QWidget *control, bool shown, QWidget *screen, double rest = 1,
               const ControlPace &pace = ControlPace::usual());
// Gives `control` its resting opacity, the fades' to keep from then on.
void restAt(QWidget *control, double rest);
// The fade in that `fadeShown` is running on `control`, if one is.
QVariantAnimation *runningControlFade(const QWidget *control);
// The picture of a control fading out, while one is.
class FadingGhost : public QWidget
{
    Q_OBJECT
public:
    // `of`: the control it is the picture of, whose fade out it tells as its own.
    FadingGhost(const QPixmap &face, double opacity, QWidget *over, const ControlPace &pace = ControlPace::usual(),
                const QWidget *of = nullptr);
    double opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_face;
    double m_start;
    double m_opacity;
};

} // namespace vellory
