/*
 * While a menu is open, turns the key presses, mouse events and wheel turns that reach widgets
 * into the menu's own event values and hands them to the open controller, whose answer decides
 * whether the event is swallowed. Shortcut checks and hovers are settled here without asking the
 * controller. With no menu open, events pass through untouched.
 */
#include "ui/menus/menu_monitor.h"

#include "ui/menus/brand_menu_controller.h"
#include "ui/menus/brand_menu_panel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

namespace vellory {

bool menuMonitor(QObject *watched, QEvent *event)
{
    // The widget test also makes the plain cast to QWidget in the hover case valid.
    if (!BrandMenuController::current() || !watched || !watched->isWidgetType())
        return false;
    using Type = MenuPointerEvent::Type;
    switch (event->type()) {
    // Accepting matters as much as returning true: Qt then delivers the key as an ordinary
    // KeyPress, which reaches the menu through the next case.
    case QEvent::ShortcutOverride:
        // An open menu takes every key itself: no window shortcut fires behind it.
        event->accept();
        return true;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        return BrandMenuController::handleKeyIfOpen(MenuKey{key->key(), key->modifiers(), key->text()});
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Qt sends the second press of a quick pair as a double click, so it counts as a press
        // here.
        const bool press = event->type() != QEvent::MouseButtonRelease;
        Type type;
        if (mouse->button() == Qt::LeftButton)
            type = press ? Type::leftDown : Type::leftUp;
        else if (mouse->button() == Qt::RightButton)
            type = press ? Type::rightDown : Type::rightUp;
        else if (press)
            type = Type::otherDown;
        else
            return false;
        return BrandMenuController::handleEventIfOpen(MenuPointerEvent{type, mouse->globalPosition()});
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // With both buttons held, the left one wins.
        const Type type = mouse->buttons() & Qt::LeftButton    ? Type::leftDragged
                          : mouse->buttons() & Qt::RightButton ? Type::rightDragged
                                                               : Type::moved;
        return BrandMenuController::handleEventIfOpen(MenuPointerEvent{type, mouse->globalPosition()});
    }
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        // The toolkit turns each pointer move into hovers of its own as well: swallowed with
        // the move, so nothing behind the open menu lights up. Leaving still passes, so
        // nothing stays lit.
        return !qobject_cast<const BrandMenuPanel *>(static_cast<QWidget *>(watched)->window());
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // Without pixel deltas, the angle is counted in wheel notches of 120: 240 gives 2.0, -60
        // gives -0.5.
        const bool precise = !wheel->pixelDelta().isNull();
        const double delta = precise ? wheel->pixelDelta().y() : wheel->angleDelta().y() / 120.0;
        return BrandMenuController::handleEventIfOpen(
            MenuPointerEvent{Type::scroll, wheel->globalPosition(), delta, precise});
    }
    default:
        return false;
    }
}

} // namespace vellory
