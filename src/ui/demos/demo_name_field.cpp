/*
 * Sorts a field's events into save, cancel or neither; an optional holding false means cancel, so
 * callers must test for a value before reading it.
 */
#include "ui/demos/demo_name_field.h"

#include <QKeyEvent>

namespace vellory {

std::optional<bool> demoNameFieldEnds(const QEvent *event)
{
    if (event->type() == QEvent::FocusOut)
        return true;
    if (event->type() != QEvent::KeyPress)
        return std::nullopt;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return true;
    if (key == Qt::Key_Escape)
        return false;
    return std::nullopt;
}

} // namespace vellory
