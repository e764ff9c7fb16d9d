/*
 * Draws a rounded outline round a host widget while the owner's condition and the keyboard mode
 * both hold. Changes of focus or input mode only ask for a repaint, and paintEvent() then asks
 * showing() whether to draw; a change of scale or a refresh() places the overlay again.
 */
#include "ui/design/controls/focus_ring.h"

#include "ui/design/interaction/input_mode.h"
#include "ui/design/interaction/space_owner.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QEvent>
#include <QPainter>

namespace vellory {

FocusRing *FocusRing::attach(QWidget *target, double designRadius, std::function<bool()> shown, std::function<QRectF()> area)
{
    return new FocusRing(target, designRadius, std::move(shown), std::move(area));
}

FocusRing::FocusRing(QWidget *target, double designRadius, std::function<bool()> shown, std::function<QRectF()> area)
    : DecorationOverlay(target, false), m_designRadius(designRadius), m_shown(std::move(shown)), m_area(std::move(area))
{
    setObjectName(QStringLiteral("focusRing"));
    connect(&InputMode::shared(), &InputMode::keyboardChanged, this, [this] { update(); });
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this] { place(); });
    target->installEventFilter(this);
    // The overridden hostArea() and outset() cannot be reached from the base constructor, so the
    // first placing with them is made here.
    place();
}

QRectF FocusRing::hostArea() const
{
    if (!host())
        return {};
    return m_area ? m_area() : QRectF(host()->rect());
}

double FocusRing::outset() const { return 4 * interfaceScale(); }

bool FocusRing::showing() const { return host() && m_shown && m_shown() && InputMode::shared().keyboard(); }

void FocusRing::refresh() { place(); }

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == host() && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    // Passed on in every case, so the base class still handles the host's events.
    return DecorationOverlay::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent *)
{
    if (!showing())
        return;
    const double s = interfaceScale();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // At scale 1 a control of 100 by 30 with radius 8 gets a ring of 108 by 38 with radius 12, so
    // the corners stay concentric.
    const QRectF ring = areaInOverlay().adjusted(-4 * s, -4 * s, 4 * s, 4 * s);
    strokeInside(painter, ring, m_designRadius * s + 4 * s, 2 * s, Tint::shared().accentColour().in(host()));
}

FocusRing *focusRingModifier(QWidget *target, double designRadius)
{
    // Both conditions can be asked after the target is gone; the guarded pointer then makes them
    // false.
    QPointer<QWidget> guard(target);
    SpaceOwner::attach(target, [guard] { return guard && guard->hasFocus(); });
    return FocusRing::attach(target, designRadius, [guard] { return guard && guard->hasFocus(); });
}

} // namespace vellory
