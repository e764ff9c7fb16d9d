/*
 * Sets a widget's font at the current scale and again on each valueChanged, with the widget as the
 * connection's context so that its destruction ends the updates.
 */
#include "ui/design/tokens/kept_font.h"

#include "ui/design/tokens/interface_scale.h"

#include <QWidget>

namespace vellory {

void keepScaledFont(QWidget *widget, Face face, double points)
{
    const auto apply = [widget, face, points] { widget->setFont(appFont(face, points * interfaceScale())); };
    apply();
    QObject::connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, widget, apply);
}

} // namespace vellory
