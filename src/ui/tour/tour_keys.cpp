/*
 * Turns Return, Shift+Return and Esc into steps of a running tour, and lets a key through wherever
 * something else has a claim on it. The tests run in order from the event type to the focused
 * widget, and the tour is touched only after all have passed. Each accepted press is seen twice,
 * first as a shortcut override and then as the key press that acts.
 */
#include "ui/tour/tour_keys.h"

#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "model/tour/tour_state.h"
#include "platform/assert_main_thread.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace vellory {

bool handleTourKey(TourState &tour, QObject *watched, QEvent *event)
{
    assertMainThread();
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    if (!tour.running() || !watched->isWidgetType())
        return false;
    // The cast relies on the type test above, as both accepted types are delivered as QKeyEvent.
    auto *key = static_cast<QKeyEvent *>(event);
    const int code = key->key();
    const bool ours = code == Qt::Key_Return || code == Qt::Key_Enter || code == Qt::Key_Escape;
    if (!ours)
        return false;
    QWidget *window = static_cast<QWidget *>(watched)->window();
    if (!window || !window->objectName().contains(QLatin1String("main")))
        return false;
    // An open menu or a modal dialog keeps its own Return and Esc.
    if (QApplication::activePopupWidget() || (QApplication::activeModalWidget() && QApplication::activeModalWidget() != window))
        return false;
    AppModel *model = tour.model();
    // Without a model there is no sheet to ask about, and the test is skipped.
    if (model && (model->navigation().sheetAttached() || (tour.window() && tour.window()->inputBlocked())))
        return false;
    // Someone typing in a text field keeps Return and Esc for that field.
    if (QWidget *focus = window->focusWidget();
        focus && (qobject_cast<QLineEdit *>(focus) || qobject_cast<QTextEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus)))
        return false;
    // Holding a key steps once.
    if (event->type() == QEvent::KeyPress && key->isAutoRepeat())
        return true;
    // The keypad flag is masked out, so the keypad's Enter counts as unmodified and steps forward
    // like Return.
    const Qt::KeyboardModifiers m =
        key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool enter = code == Qt::Key_Return || code == Qt::Key_Enter;
    // Esc counts only when bare; Shift+Esc or Ctrl+Return goes on to the rest of the app.
    const bool handled = (enter && (m == Qt::NoModifier || m == Qt::ShiftModifier)) || (!enter && m == Qt::NoModifier);
    if (!handled)
        return false;
    // The override only keeps shortcuts away; the press itself acts. Left unaccepted, the
    // ask would let a Return or Esc shortcut of the window take the press before it comes here.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (!enter)
        tour.end(false);
    else if (m == Qt::ShiftModifier)
        tour.back();
    else
        tour.next();
    return true;
}

} // namespace vellory
