/*
 * Breaks a run of fixed-size children into rows and reports how much room those rows need. The
 * static pair measure and place does the arithmetic on plain sizes, without touching any widget.
 * Size queries go through measure and setGeometry goes through place, so both must break rows by
 * the same rule. Both take their sizes from idealSizes, which skips empty items.
 */
#include "ui/panels/flow_layout.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace vellory {

FlowLayout::FlowLayout(double spacing, QWidget *parent) : QLayout(parent), m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items but not the widgets in them. takeAt returns null once the list is
// empty, which ends the loop.
FlowLayout::~FlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

// With widths 40, 50 and 30, all 20 high, a limit of 100 and spacing 6, the second child ends at
// 96 and the third would end at 132, so it wraps. The result is 96 by 46.
QSizeF FlowLayout::measure(const QList<QSizeF> &sizes, double limit, double spacing)
{
    double x = 0, y = 0, rowHeight = 0, widest = 0;
    for (const QSizeF &size : sizes) {
        // The first child of a row never wraps, so a child wider than the limit sits alone.
        if (x > 0 && x + size.width() > limit) {
            y += rowHeight + spacing;
            x = 0;
            rowHeight = 0;
        }
        // Read before the gap is added, so the spacing after a row's last child doesn't count as
        // width.
        widest = std::max(widest, x + size.width());
        x += size.width() + spacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    return {std::min(limit, widest), y + rowHeight};
}

QList<QRectF> FlowLayout::place(const QList<QSizeF> &sizes, const QRectF &bounds, double spacing)
{
    QList<QRectF> frames;
    frames.reserve(sizes.size());
    double x = bounds.left(), y = bounds.top(), rowHeight = 0;
    for (const QSizeF &size : sizes) {
        // The same test as in measure, shifted by the left edge. If the two differed, rows could
        // fall outside the height that was reserved for them.
        if (x > bounds.left() && x + size.width() > bounds.right()) {
            x = bounds.left();
            y += rowHeight + spacing;
            rowHeight = 0;
        }
        frames.append(QRectF(QPointF(x, y), size));
        x += size.width() + spacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    return frames;
}

void FlowLayout::addItem(QLayoutItem *item) { m_items.append(item); }
int FlowLayout::count() const { return int(m_items.size()); }
// An index out of range gives null, which Qt relies on when it walks a layout's items.
QLayoutItem *FlowLayout::itemAt(int index) const { return m_items.value(index); }

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

// A widget item counts as empty while its widget is hidden, so hidden children leave no gap in the
// row.
QList<QLayoutItem *> FlowLayout::shownItems() const
{
    QList<QLayoutItem *> shown;
    for (QLayoutItem *item : m_items)
        if (!item->isEmpty())
            shown.append(item);
    return shown;
}

QList<QSizeF> FlowLayout::idealSizes() const
{
    QList<QSizeF> sizes;
    for (QLayoutItem *item : shownItems())
        sizes.append(QSizeF(item->sizeHint()));
    return sizes;
}

int FlowLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const double inner = width - margins.left() - margins.right();
    return int(std::ceil(measure(idealSizes(), inner, m_spacing).height())) + margins.top() + margins.bottom();
}

QSize FlowLayout::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const QSizeF one = measure(idealSizes(), openWidth, m_spacing);
    return QSize(int(std::ceil(one.width())), int(std::ceil(one.height())))
           + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::minimumSize() const
{
    // Narrowest: the widest child alone on its row.
    double widest = 0;
    for (const QSizeF &size : idealSizes())
        widest = std::max(widest, size.width());
    const QMargins margins = contentsMargins();
    const int width = int(std::ceil(widest)) + margins.left() + margins.right();
    return QSize(width, heightForWidth(width));
}

void FlowLayout::setGeometry(const QRect &rect)
{
    // The base class stores the rectangle that contentsRect reads below, so this call must come
    // first.
    QLayout::setGeometry(rect);
    const QList<QLayoutItem *> items = shownItems();
    const QList<QRectF> frames = place(idealSizes(), QRectF(contentsRect()), m_spacing);
    // Items and frames share an index because both come from shownItems. Rounding goes outward, so
    // a fractional position never trims a child: 46.5 to 96.5 becomes 46 to 97.
    for (int i = 0; i < items.size(); ++i)
        items[i]->setGeometry(frames[i].toAlignedRect());
}

} // namespace vellory
