/*
 * Paints a one-line title in a semibold face and a faded ink. The font and colour are worked out
 * at each call and never stored, so measuring and painting share one source for both. The
 * accessible name, the size hint and the painted text all derive from the title, which is why
 * setTitle refreshes the three together.
 */
#include "ui/design/controls/section_header.h"

#include "ui/design/environment/follow_design.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace vellory {

QFont SectionHeader::font() { return appFont(Face::instrumentSansSemiBold, 12 * interfaceScale()); }

QColor SectionHeader::colour(const QWidget *on)
{
    QColor colour = Theme::ink.in(on);
    colour.setAlphaF(0.6f);
    return colour;
}

SectionHeader::SectionHeader(const QString &title, QWidget *parent) : QWidget(parent), m_title(title)
{
    setAccessibleName(title);
    markAsHeading(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    followDesign(this);
}

void SectionHeader::setTitle(const QString &title)
{
    m_title = title;
    setAccessibleName(title);
    updateGeometry();
    update();
}

QSize SectionHeader::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Rounded up so that the last glyph isn't clipped: an advance of 80.2 asks for 81 pixels.
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_title))), int(std::ceil(metrics.height())));
}

void SectionHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    painter.setPen(colour(this));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_title);
}

} // namespace vellory
