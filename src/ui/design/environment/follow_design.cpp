/*
 * Ties a widget to the shared scale and tint signals; the widget is the connection context, so
 * both connections end when it is destroyed.
 */
#include "ui/design/environment/follow_design.h"

#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/tint.h"

#include <QWidget>

namespace vellory {

void followDesign(QWidget *widget)
{
    QObject::connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, widget, [widget] {
        widget->updateGeometry();
        widget->update();
    });
    QObject::connect(&Tint::shared(), &Tint::tintChanged, widget, [widget] { widget->update(); });
}

} // namespace vellory
