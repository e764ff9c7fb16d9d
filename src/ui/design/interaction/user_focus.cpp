/*
 * Sends focus away from a field when the user did not bring it there. One filter on the
 * application notes Tab presses, and a gate on the field judges the reason of its FocusIn events
 * with the help of that note. Refused focus is cleared a turn later, if it is still unwanted by
 * then.
 */
#include "ui/design/interaction/user_focus.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace vellory {
namespace {

// True while a Tab or Shift+Tab press is being delivered: the focus it moves is the user's.
bool g_tabKeyNow = false;

// Installed on the application, so it sees a key press before the focused widget does and the flag
// is up by the time focus moves.
class TabKeyWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // One press may pass here several times as it travels up the parents; the flag's own
            // test keeps that to one timer.
            if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !g_tabKeyNow) {
                g_tabKeyNow = true;
                // A zero timer fires once control is back in the event loop, after the press and
                // the focus change it caused.
                QTimer::singleShot(0, qApp, [] { g_tabKeyNow = false; });
            }
        }
        return false;
    }
};

class UserFocusGate : public QObject
{
public:
    explicit UserFocusGate(QWidget *field) : QObject(field), m_field(field) { field->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // m_chosen on the last line still holds the earlier choice, since it is assigned only
            // afterwards. A field clicked before the user switched windows keeps its focus on
            // return, while one focused by its window's first activation gives it back. A Tab
            // reason without a Tab press means that focus was moved by code.
            const bool byUser = reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason
                                || reason == Qt::OtherFocusReason || reason == Qt::PopupFocusReason
                                || reason == Qt::MenuBarFocusReason
                                || ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && g_tabKeyNow)
                                || (reason == Qt::ActiveWindowFocusReason && m_chosen);
            m_chosen = byUser;
            if (!byUser)
                giveBack();
        } else if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // Leaving for another window or a popup keeps the choice for the way back.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                m_chosen = false;
        }
        return false;
    }

private:
    void giveBack()
    {
        // After the focus change has been delivered everywhere.
        QTimer::singleShot(0, m_field, [field = QPointer<QWidget>(m_field), this] {
            // Asked again because a turn has passed: the field may have lost the focus, or the
            // user may have clicked it meanwhile. The field is also the timer's context, so the
            // call is dropped if the field, and this gate with it, is deleted first.
            if (field && field->hasFocus() && !m_chosen)
                field->clearFocus();
        });
    }

    QWidget *m_field;
    bool m_chosen = false;
};

} // namespace

void takeFocusOnlyFromUser(QWidget *field)
{
    if (!field)
        return;
    // Shared by all fields and owned by the application; the pointer clears itself if the watcher
    // is deleted.
    static QPointer<TabKeyWatch> watch;
    if (!watch && qApp) {
        watch = new TabKeyWatch(qApp);
        qApp->installEventFilter(watch);
    }
    // Owned by the field and deleted with it.
    new UserFocusGate(field);
}

} // namespace vellory
