/*
 * Applies one PlainControl description to a button in a single call, connecting hover tracking and
 * the click only where a function was given.
 */
#include "ui/design/controls/plain_control.h"

#include "ui/design/controls/focus_ring.h"
#include "ui/design/interaction/pointer_hover.h"
#include "ui/design/interaction/pointer_shape.h"

#include <QAbstractButton>

namespace vellory {

void setUpPlainControl(QAbstractButton *control, PlainControl setup)
{
    if (!setup.help.isEmpty())
        control->setToolTip(setup.help);
    control->setFocusPolicy(setup.focus);
    handPointer(control);
    if (setup.hovered)
        PointerHover::attach(control, setup.hoverOnPage, std::move(setup.hovered));
    focusRingModifier(control, setup.ringRadius);
    // The control is also the connection's context, so the action goes when it does.
    if (setup.action)
        QObject::connect(control, &QAbstractButton::clicked, control, std::move(setup.action));
}

} // namespace vellory
