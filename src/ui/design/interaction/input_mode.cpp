#include "ui/design/interaction/input_mode.h"

#include "platform/observable.h"

#include <QMouseEvent>

namespace vellory {

InputMode &InputMode::shared()
{
    static InputMode *instance = new InputMode;
    return *instance;
}

void InputMode::notePress(bool key) { setIfChanged(this, m_keyboard, key, &InputMode::keyboardChanged); }

void InputMode::noteEvent(const QEvent *event)
{
    // A press may be seen several times on its way (window, widget, parents); each
    // sighting sets the same mode.
    switch (event->type()) {
    case QEvent::KeyPress:
        notePress(true);
        break;
    case QEvent::MouseButtonPress: {
        const auto button = static_cast<const QMouseEvent *>(event)->button();
        if (button == Qt::LeftButton || button == Qt::RightButton)
            notePress(false);
        break;
    }
    default:
        break;
    }
}

bool keyboardNavigationOn() { return true; }

} // namespace vellory
