#include "ui/design/environment/film_mark.h"

#include "platform/dev_gates.h"
#include "ui/design/environment/film_director.h"
#include "ui/design/interaction/accessibility.h"

#include <QEvent>
#include <QRectF>
#include <QString>
#include <QWidget>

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

} // namespace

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
