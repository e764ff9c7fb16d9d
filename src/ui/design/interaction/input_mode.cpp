#include "ui/design/interaction/input_mode.h"

#include "platform/observable.h"

#include <QApplication>
#include <QMouseEvent>

namespace vellory {

InputMode &InputMode::shared()
{
    static InputMode *instance = new InputMode;
    return *instance;
}

void InputMode::installMonitor()
{
    if (m_monitor || !qApp)
        return;
    m_monitor = this;
    qApp->installEventFilter(this);
}

void InputMode::notePress(bool key) { setIfChanged(this, m_keyboard, key, &InputMode::keyboardChanged); }

bool InputMode::eventFilter(QObject *watched, QEvent *event)
{
    // A press may be seen several times on its way (window, widget, parents); each
    // sighting sets the same mode.
    switch (event->type()) {
    case QEvent::KeyPress:
        notePress(true);
        break;
    case QEvent::MouseButtonPress: {
        const auto button = static_cast<QMouseEvent *>(event)->button();
        if (button == Qt::LeftButton || button == Qt::RightButton)
            notePress(false);
        break;
    }
    default:
        break;
    }
    return false; // never consumes
}

bool keyboardNavigationOn() { return true; }

} // namespace vellory
