/*
 * Finds the scroll areas in a widget tree and picks the widest one with enough hidden content to
 * be worth scrolling. The choice rests on a width-ordered list and on a content height worked out
 * from the scrolled widget or the scroll bar.
 */
#include "devtools/diagnostics/scroll_views.h"

#include <QAbstractScrollArea>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace vellory {

QList<QAbstractScrollArea *> scrollViews(QWidget *window, bool shownOnly)
{
    if (!window)
        return {};
    // findChildren walks depth first with each parent before its children.
    QList<QAbstractScrollArea *> areas;
    if (auto *self = qobject_cast<QAbstractScrollArea *>(window))
        areas << self;
    // Visibility is judged relative to the window, so lists on its current page count even while
    // the window itself is hidden.
    for (QAbstractScrollArea *area : window->findChildren<QAbstractScrollArea *>())
        if (!shownOnly || area->isVisibleTo(window))
            areas << area;
    std::stable_sort(areas.begin(), areas.end(),
                     [](QAbstractScrollArea *a, QAbstractScrollArea *b) { return a->width() > b->width(); });
    return areas;
}

int contentHeight(const QAbstractScrollArea *area)
{
    if (auto *scroll = qobject_cast<const QScrollArea *>(area))
        return scroll->widget() ? scroll->widget()->height() : 0;
    const QScrollBar *bar = area->verticalScrollBar();
    if (!bar || bar->maximum() <= bar->minimum())
        return area->viewport()->height();
    // The bar's range is the part that does not fit: a range of 0 to 500 with a 300 high viewport
    // gives 800.
    return bar->maximum() - bar->minimum() + area->viewport()->height();
}

QAbstractScrollArea *tallScrollView(QWidget *window, bool shownOnly)
{
    for (QAbstractScrollArea *area : scrollViews(window, shownOnly))
        if (contentHeight(area) > area->viewport()->height() + 80)
            return area;
    return nullptr;
}

} // namespace vellory
