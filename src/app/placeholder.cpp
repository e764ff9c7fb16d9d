/*
 * Paints a dashed, labelled box for a part of the window and logs commands by name, once for each
 * name. The label is read from the object name at every paint, while the accessible name is set
 * only in the constructor.
 */
#include "app/placeholder.h"

#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"

#include "platform/logger.h"

#include <QPainter>
#include <QSet>

namespace vellory {

void notBuiltYet(const QString &what)
{
    // Lives as long as the process, so a command run ten times still logs one line.
    static QSet<QString> said;
    if (said.contains(what))
        return;
    said.insert(what);
    appLogger().info("%{public}s is not built yet", what);
}

Placeholder::Placeholder(const QString &name, QSize natural, QWidget *parent) : QWidget(parent), m_natural(natural)
{
    setObjectName(name);
    setAccessibleName(name);
}

void Placeholder::setNatural(QSize natural)
{
    m_natural = natural;
    updateGeometry();
}

// A default QSize is -1 by -1 and so invalid; that case gives 200 by 100.
QSize Placeholder::sizeHint() const { return m_natural.isValid() ? m_natural : QSize(200, 100); }

void Placeholder::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ink = Theme::ink.in(this);
    ink.setAlphaF(0.35);
    painter.setPen(QPen(ink, 1, Qt::DashLine));
    // The half pixel inset keeps the 1 pixel outline inside the widget.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setPen(Theme::ink.in(this));
    const double scale = interfaceScale();
    painter.setFont(appFont(Face::instrumentSansRegular, (height() < 60 ? 10 : 14) * scale));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, objectName());
}

} // namespace vellory
