#include "ui/shelves/field_rule.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace vellory {

int &clicksEndedTyping()
{
    static int count = 0;
    return count;
}

void endFieldEditingOnOutsideClick(QObject *watched, QEvent *event)
{
    // A press on a widget that takes focus by clicking moves the focus before the press is
    // filtered: the field's typing ends then, and that click counts here.
    if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason &&
        (qobject_cast<QLineEdit *>(watched) || qobject_cast<QTextEdit *>(watched) || qobject_cast<QPlainTextEdit *>(watched))) {
        ++clicksEndedTyping();
        return;
    }
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType())
        return;
    // One press reaches the filter once per widget it passes through; the first one counts.
    auto *target = static_cast<QWidget *>(watched);
    const auto *press = static_cast<QMouseEvent *>(event);
    const QPointF global = press->globalPosition();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        QWidget *focused = window->focusWidget();
        if (!focused)
            continue;
        QWidget *field = nullptr;
        if (qobject_cast<QLineEdit *>(focused))
            field = focused;
        else if (auto *edit = qobject_cast<QAbstractScrollArea *>(focused);
                 edit && (qobject_cast<QTextEdit *>(edit) || qobject_cast<QPlainTextEdit *>(edit)))
            field = edit;
        else if (QWidget *parent = focused->parentWidget();
                 parent && (qobject_cast<QTextEdit *>(parent) || qobject_cast<QPlainTextEdit *>(parent)))
            field = parent; // the viewport of a multi-line field
        if (!field)
            continue;
        const bool inside = target->window() == window && field->rect().contains(field->mapFromGlobal(global).toPoint());
        if (inside)
            continue;
        ++clicksEndedTyping();
        focused->clearFocus();
    }
}

} // namespace vellory
