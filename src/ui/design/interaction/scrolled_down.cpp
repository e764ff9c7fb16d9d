/*
 * Reduces the vertical scroll bar's position to a yes or no and reports it when the answer flips.
 * The first answer goes out from the constructor, so the setter must be ready to run before watch
 * returns.
 */
#include "ui/design/interaction/scrolled_down.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace vellory {

ScrolledDown *ScrolledDown::watch(QAbstractScrollArea *area, std::function<void(bool)> set)
{
    return new ScrolledDown(area, std::move(set));
}

ScrolledDown::ScrolledDown(QAbstractScrollArea *area, std::function<void(bool)> set) : QObject(area), m_set(std::move(set))
{
    QScrollBar *bar = area->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &ScrolledDown::offsetChanged);
    // Measured from the bar's minimum: with a minimum of 0, a value of 1 is not yet scrolled and 2
    // is.
    m_scrolled = bar->value() - bar->minimum() > 1;
    if (m_set)
        m_set(m_scrolled);
}

void ScrolledDown::offsetChanged(int y)
{
    // sender() is the bar only while its signal is being delivered, so this slot must not be
    // called directly.
    auto *bar = static_cast<QScrollBar *>(sender());
    const bool scrolled = y - bar->minimum() > 1;
    if (scrolled == m_scrolled)
        return;
    m_scrolled = scrolled;
    if (m_set)
        m_set(scrolled);
}

} // namespace vellory
