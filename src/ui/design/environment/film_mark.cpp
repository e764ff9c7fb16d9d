/*
 * Names a widget's frame, or an area inside it, through a dynamic property, and hands the widget
 * to the shared FrameMarks registry while frame marks are on. Extra marks are child widgets, owned
 * by their parent, whose geometry stands for the area: one kind mirrors the parent, one is placed
 * by the caller, one follows the parent's layout. Each is built first and then named through
 * filmMark like any other widget. A painted area has no widget to watch, so its rectangle is
 * shifted by the widget's global position and recorded on the spot.
 */
#include "ui/design/environment/film_mark.h"

#include "platform/dev_gates.h"
#include "ui/design/environment/film_director.h"
#include "ui/design/interaction/accessibility.h"

#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <algorithm>

namespace vellory {

const char *filmMarkProperty() { return "vellory.filmMark"; }

namespace {

// Covers its parent exactly, so its frame is the parent's.
class FilmMarkTwin : public QWidget
{
public:
    explicit FilmMarkTwin(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hideFromAccessibility(this);
        // The filter reports only later resizes, so the present size is taken here. The rectangle
        // is in the parent's own coordinates, so moving the parent needs no update.
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }
};

// A part of its parent, placed by the owner.
class FilmMarkPart : public QWidget
{
public:
    explicit FilmMarkPart(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hideFromAccessibility(this);
        setGeometry(0, 0, 0, 0);
    }
};

// Follows its parent's layout: the layout settles after the event that asked for it, so the
// cover is worked out one turn later.
class FilmMarkLaidOut : public FilmMarkPart
{
public:
    explicit FilmMarkLaidOut(QWidget *parent) : FilmMarkPart(parent)
    {
        parent->installEventFilter(this);
        follow();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget()
            && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest
                || event->type() == QEvent::Show))
            followSoon();
        return false;
    }

private:
    void followSoon()
    {
        // A burst of events shares one queued run. The flag is cleared before follow() runs, so an
        // event arriving during it can queue another.
        if (m_pending)
            return;
        m_pending = true;
        QMetaObject::invokeMethod(
            this,
            [self = QPointer<FilmMarkLaidOut>(this)] {
                if (!self)
                    return;
                self->m_pending = false;
                self->follow();
            },
            Qt::QueuedConnection);
    }

    void follow()
    {
        QWidget *parent = parentWidget();
        QLayout *layout = parent ? parent->layout() : nullptr;
        if (!layout) {
            setGeometry(parent ? parent->rect() : QRect());
            return;
        }
        const QRect inside = layout->contentsRect();
        int top = 0;
        int bottom = -1;
        bool any = false;
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem *item = layout->itemAt(i);
            // Spacers and empty items, such as hidden widgets, would stretch the cover over blank
            // space at the ends; gaps between two counted items stay covered.
            if (!item || item->spacerItem() || item->isEmpty())
                continue;
            const QRect g = item->geometry();
            top = any ? std::min(top, g.top()) : g.top();
            bottom = any ? std::max(bottom, g.bottom()) : g.bottom();
            any = true;
        }
        if (!any)
            setGeometry(inside.left(), inside.top(), inside.width(), 0);
        else
            setGeometry(inside.left(), top, inside.width(), bottom - top + 1);
    }

    bool m_pending = false;
};

} // namespace

QWidget *filmMarkPart(QWidget *widget, const QString &name)
{
    auto *part = new FilmMarkPart(widget);
    filmMark(part, name);
    return part;
}

void filmMarkLaidOut(QWidget *widget, const QString &name) { filmMark(new FilmMarkLaidOut(widget), name); }

void filmMarkAlso(QWidget *widget, const QString &name) { filmMark(new FilmMarkTwin(widget), name); }

void filmMark(QWidget *widget, const QString &name)
{
    widget->setProperty(filmMarkProperty(), name);
    if (frameMarksOn())
        FrameMarks::shared().watch(widget, name);
}

void filmMark(QWidget *widget, const char *name) { filmMark(widget, QString::fromUtf8(name)); }

void filmUnmark(QWidget *widget)
{
    if (!widget->property(filmMarkProperty()).isValid())
        return;
    // An invalid QVariant removes a dynamic property, so a second call returns at the check above.
    widget->setProperty(filmMarkProperty(), QVariant());
    FrameMarks::shared().unwatch(widget);
}

void filmMarkPainted(const QWidget *widget, const QString &name, const QRectF &rect)
{
    if (rect.isEmpty() || !frameMarksOn())
        return;
    FrameMarks::shared().recordMark(name, rect.translated(globalFrame(widget).topLeft()));
}

} // namespace vellory
