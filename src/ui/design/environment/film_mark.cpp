#include "ui/design/environment/film_mark.h"

#include <QString>
#include <QWidget>

namespace vellory {

const char *filmMarkProperty() { return "vellory.filmMark"; }

void filmMark(QWidget *widget, const char *name) { widget->setProperty(filmMarkProperty(), QString::fromUtf8(name)); }

} // namespace vellory
