#include "ui/design/environment/film_mark.h"

#include "platform/dev_gates.h"
#include "ui/design/environment/film_director.h"

#include <QString>
#include <QWidget>

namespace vellory {

const char *filmMarkProperty() { return "vellory.filmMark"; }

void filmMark(QWidget *widget, const QString &name)
{
    widget->setProperty(filmMarkProperty(), name);
    if (frameMarksOn())
        FrameMarks::shared().watch(widget, name);
}

void filmMark(QWidget *widget, const char *name) { filmMark(widget, QString::fromUtf8(name)); }

} // namespace vellory
