/*
 * Sets the mouse pointer a widget shows. handPointer keeps one watcher object per widget, which
 * works the hand out again when the widget is enabled, disabled, moved to another parent or told
 * of an environment change. pointerShape sets a cursor once and watches nothing. Both write the
 * widget's single cursor, so the later call wins.
 */
#include "ui/design/interaction/pointer_shape.h"

#include "ui/design/environment/environment.h"

#include <QEvent>
#include <QWidget>

namespace vellory {

namespace {

// Keeps the widget's pointer in step with its enabled state and dimming.
class HandPointerWatch : public QObject
{
public:
    explicit HandPointerWatch(QWidget *widget) : QObject(widget), m_widget(widget)
    {
        // handPointer finds the watcher again by this name. The class has no Q_OBJECT, so the type
        // alone would not tell it from other children.
        setObjectName(QStringLiteral("handPointer"));
        widget->installEventFilter(this);
    }

    void setOn(bool on)
    {
        m_on = on;
        refresh();
    }

    void refresh()
    {
        // Worked out afresh from all three conditions, so the order in which they change does not
        // matter.
        const bool active = m_on && m_widget->isEnabled() && !environmentFlag(m_widget, env::behindDim);
        if (active)
            m_widget->setCursor(Qt::PointingHandCursor);
        else
            m_widget->unsetCursor();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ParentChange
            || event->type() == environmentChangeEvent())
            refresh();
        return false;
    }

private:
    QWidget *m_widget;
    bool m_on = true;
};

} // namespace

void handPointer(QWidget *widget, bool on)
{
    // Direct children only, or the watcher of a widget nested inside this one could be taken for
    // its own.
    auto *watch = widget->findChild<HandPointerWatch *>(QStringLiteral("handPointer"), Qt::FindDirectChildrenOnly);
    if (!watch)
        watch = new HandPointerWatch(widget);
    watch->setOn(on);
}

void pointerShape(QWidget *widget, PointerShape shape)
{
    switch (shape) {
    case PointerShape::openHand: widget->setCursor(Qt::OpenHandCursor); break;
    case PointerShape::sideways: widget->setCursor(Qt::SizeHorCursor); break;
    case PointerShape::text: widget->setCursor(Qt::IBeamCursor); break;
    }
}

} // namespace vellory
