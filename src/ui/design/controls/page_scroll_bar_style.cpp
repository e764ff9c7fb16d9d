/*
 * Draws scroll bars of either direction as a page-coloured groove with small arrows and a rounded
 * handle, and leaves other complex controls to the Fusion style beneath. Only the parts named in
 * the option's subControls are drawn, in the order groove, arrows, handle, each placed by
 * subControlRect(). usePageScrollBars() sets the style for the whole application.
 */
#include "ui/design/controls/page_scroll_bar_style.h"

#include "ui/design/tokens/app_appearance.h"
#include "ui/design/environment/environment.h"
#include "ui/design/tokens/theme.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOptionSlider>

namespace vellory {
namespace {

// A factor of 0 gives `from` and 1 gives `to`: a red of 0.2 mixed towards 1.0 by 0.25 becomes 0.4.
// The result is opaque, whatever the alpha of the two colours.
QColor mixed(const QColor &from, const QColor &to, double f)
{
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * f, from.greenF() + (to.greenF() - from.greenF()) * f,
                            from.blueF() + (to.blueF() - from.blueF()) * f);
}

// A small triangle pointing `towards` the end it steps to, in the middle of `box`.
void drawArrow(QPainter *painter, const QRectF &box, Qt::Edge towards, const QColor &colour)
{
    // A box of 15 by 20 gives 3: the triangle is 6 across its base and 3 deep.
    const double half = std::min(box.width(), box.height()) * 0.2;
    const QPointF c = box.center();
    QPainterPath path;
    switch (towards) {
    case Qt::TopEdge:
        path.moveTo(c.x() - half, c.y() + half / 2);
        path.lineTo(c.x() + half, c.y() + half / 2);
        path.lineTo(c.x(), c.y() - half / 2);
        break;
    case Qt::BottomEdge:
        path.moveTo(c.x() - half, c.y() - half / 2);
        path.lineTo(c.x() + half, c.y() - half / 2);
        path.lineTo(c.x(), c.y() + half / 2);
        break;
    case Qt::LeftEdge:
        path.moveTo(c.x() + half / 2, c.y() - half);
        path.lineTo(c.x() + half / 2, c.y() + half);
        path.lineTo(c.x() - half / 2, c.y());
        break;
    case Qt::RightEdge:
        path.moveTo(c.x() - half / 2, c.y() - half);
        path.lineTo(c.x() - half / 2, c.y() + half);
        path.lineTo(c.x() + half / 2, c.y());
        break;
    }
    path.closeSubpath();
    painter->fillPath(path, colour);
}

} // namespace

// The proxy takes ownership of the base style.
PageScrollBarStyle::PageScrollBarStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void PageScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                            const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    // The cast gives null when the option is not a slider's, and the base style then draws it.
    if (control != CC_ScrollBar || !bar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // The groove is the page: on a page washed in a colour of its own, the wash.
    const QColor page = widget && environmentValue(widget, env::ground).isValid() ? groundColour(widget)
                                                                                 : bar->palette.color(QPalette::Window);
    const QColor handle = bar->palette.color(QPalette::Button);
    const QColor ink = bar->palette.color(QPalette::WindowText);
    const bool vertical = bar->orientation == Qt::Vertical;
    const bool enabled = bar->state & State_Enabled;
    // The hint and any other painter state set below are undone by the restore at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Any one of these parts fills the whole bar, so this has to come before the arrows and the
    // handle, which it would cover.
    if (bar->subControls & (SC_ScrollBarGroove | SC_ScrollBarAddPage | SC_ScrollBarSubPage))
        painter->fillRect(bar->rect, page);
    // With a range of 0 to 100, the first arrow dims at 0 and the second at 100. A disabled bar
    // dims both.
    const auto arrowColour = [&](bool atEnd) {
        QColor colour = handle;
        if (!enabled || atEnd)
            colour.setAlphaF(0.4);
        return colour;
    };
    if (bar->subControls & SC_ScrollBarSubLine) {
        const QRect box = subControlRect(control, bar, SC_ScrollBarSubLine, widget);
        // The box is filled here too, so an arrow asked for without the groove still lies on the
        // page colour.
        painter->fillRect(box, page);
        drawArrow(painter, box, vertical ? Qt::TopEdge : Qt::LeftEdge, arrowColour(bar->sliderValue == bar->minimum));
    }
    if (bar->subControls & SC_ScrollBarAddLine) {
        const QRect box = subControlRect(control, bar, SC_ScrollBarAddLine, widget);
        painter->fillRect(box, page);
        drawArrow(painter, box, vertical ? Qt::BottomEdge : Qt::RightEdge, arrowColour(bar->sliderValue == bar->maximum));
    }
    // With nothing to scroll there is no handle.
    if ((bar->subControls & SC_ScrollBarSlider) && bar->maximum > bar->minimum) {
        const QRect slider = subControlRect(control, bar, SC_ScrollBarSlider, widget);
        const double across = vertical ? slider.width() : slider.height();
        // A slider 16 across is inset by 3.52 on each side, leaving a handle 8.96 thick. One 8
        // across would get 1.76, which is raised to 2.
        const double inset = std::max(2.0, across * 0.22);
        const QRectF shape = QRectF(slider).adjusted(vertical ? inset : 1, vertical ? 1 : inset, vertical ? -inset : -1,
                                                     vertical ? -1 : -inset);
        // Half the thickness, so the handle's ends are half circles.
        const double radius = (vertical ? shape.width() : shape.height()) / 2;
        // Under the pointer or held, the handle leans further towards the ink.
        const bool active = bar->activeSubControls & SC_ScrollBarSlider;
        const bool held = active && (bar->state & State_Sunken);
        const bool hovered = active && (bar->state & State_MouseOver);
        // Held is tested first, because a pressed handle usually has the pointer over it as well.
        QColor fill = held ? mixed(handle, ink, 0.45) : hovered ? mixed(handle, ink, 0.25) : handle;
        if (!enabled)
            fill.setAlphaF(0.5);
        QPainterPath path;
        path.addRoundedRect(shape, radius, radius);
        painter->fillPath(path, fill);
    }
    painter->restore();
}

void usePageScrollBars()
{
    // Does nothing before the application object exists, or when the style is already in use, so
    // calling it again is harmless.
    if (!qApp || qobject_cast<PageScrollBarStyle *>(QApplication::style()))
        return;
    // The application takes ownership of the new style.
    QApplication::setStyle(new PageScrollBarStyle);
    // Setting a style can change the application's palette, so the refresh comes after it.
    AppAppearance::shared().refreshPalette();
}

} // namespace vellory
