#pragma once
#include "ui/design/controls/decoration_overlay.h"

#include <functional>

namespace vellory {

// The keyboard focus ring: a rounded outline in the accent, 2 × s wide, lying 2 to
// 4 × s outside the control, shown only while the owner's condition holds and the
// keyboard mode is on. It is always laid out, so showing it moves nothing, and it
// takes no clicks.
class FocusRing : public DecorationOverlay
{
    Q_OBJECT
public:
    // `designRadius` is the control's corner radius at scale 1; `shown` is the owner's
    // own condition; `area` the part of the control the ring goes round (all of it by default).
    static FocusRing *attach(QWidget *target, double designRadius, std::function<bool()> shown,
                             std::function<QRectF()> area = {});

    // Whether the ring is drawn now.
    bool showing() const;
    // Call when the owner's condition or area may have changed.
    void refresh();

    QRectF hostArea() const override;
    double outset() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FocusRing(QWidget *target, double designRadius, std::function<bool()> shown, std::function<QRectF()> area);

    double m_designRadius;
    std::function<bool()> m_shown;
    std::function<QRectF()> m_area;
};

// The ring for a control's own keyboard focus, plus its claim on the Space key while focused.
FocusRing *focusRingModifier(QWidget *target, double designRadius);

} // namespace vellory
