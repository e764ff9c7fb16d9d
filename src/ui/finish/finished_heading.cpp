#include "ui/finish/finished_heading.h"

#include "ui/design/interaction/accessibility.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/tint.h"
#include "ui/menus/menu_entry.h"

#include <QFontMetricsF>
#include <QPainter>

namespace vellory {

FinishedHeading::FinishedHeading(std::function<void()> markNotFinished, QWidget *parent)
    : PixelHeading(QStringLiteral("Finished."), 20 * interfaceScale(), parent),
      m_markNotFinished(std::move(markNotFinished))
{
    setObjectName(QStringLiteral("FinishedHeading"));
    setAccessibleName(text());
    markAsHeading(this);
    // The whole frame takes the right click, not only the letters.
    BrandMenuCatcher::attach(this, [this](QPointF) { return menuItems(); });
}

BrandMenuItems FinishedHeading::menuItems() const
{
    return {BrandMenuItem::action(QStringLiteral("Mark not finished"),
                                  BrandIcon::symbol(QStringLiteral("flag.slash"), IconMove::wiggle),
                                  [run = m_markNotFinished] {
                                      if (run)
                                          run();
                                  })};
}

void FinishedHeading::paintEvent(QPaintEvent *)
{
    // The accent is read at each paint, so a change of accent or appearance shows at once.
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF metrics(appFont(Face::dotoExtraBold, size()));
    paint(painter, QPointF(0, metrics.ascent()), text(), size(), Tint::shared().accentColour().in(this));
}

} // namespace vellory
