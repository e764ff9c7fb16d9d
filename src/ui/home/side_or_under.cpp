/*
 * Measuring and arranging share one calculation: placeAt lays the pieces out from 0,0, the size
 * functions read its height, and setGeometry moves its rectangles to the layout's corner. The
 * height promised for a width therefore matches what is later placed there. The order of adding
 * counts: the first item is the main piece, the second the side piece.
 */
#include "ui/home/side_or_under.h"

#include "ui/design/tokens/interface_scale.h"

#include <QWidget>
#include <cmath>

namespace vellory {
namespace {
int sideScaled(double design) { return int(std::lround(design * interfaceScale())); }
int heightOf(QLayoutItem *item, int width)
{
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}
} // namespace

SideOrUnder::SideOrUnder(QWidget *parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }

SideOrUnder::~SideOrUnder()
{
    // The layout owns its items; takeAt gives null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

double SideOrUnder::sideBySideFrom(double s) { return (706 + 28 + 380) * s; }

bool SideOrUnder::sideBySideAt(int width) const { return width >= std::lround(sideBySideFrom(interfaceScale())); }

void SideOrUnder::addItem(QLayoutItem *item) { m_items.append(item); }

QLayoutItem *SideOrUnder::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

SideOrUnder::Placed SideOrUnder::placeAt(int width) const
{
    if (m_items.size() != 2)
        return {};
    QLayoutItem *main = m_items[0];
    QLayoutItem *side = m_items[1];
    Placed placed;
    if (sideBySideAt(width)) {
        const int sideWidth = sideScaled(380);
        // 408 is the gap and the side piece together: at scale 1 a width of 1114 leaves 706, and
        // the side piece starts at 734.
        const int mainWidth = width - sideScaled(408);
        placed.main = QRect(0, 0, mainWidth, heightOf(main, mainWidth));
        placed.side = QRect(width - sideWidth, 0, sideWidth, heightOf(side, sideWidth));
        placed.height = std::max(placed.main.height(), placed.side.height());
    } else {
        const int sideWidth = std::max(0, width - sideScaled(6));
        placed.main = QRect(0, 0, width, heightOf(main, width));
        // QRect::bottom() is the last row inside, hence the 1: a main piece 200 high at scale 1
        // puts the side piece at 234.
        placed.side = QRect(0, placed.main.bottom() + 1 + sideScaled(34), sideWidth, heightOf(side, sideWidth));
        placed.height = placed.side.bottom() + 1;
    }
    return placed;
}

QSize SideOrUnder::sizeHint() const
{
    const int width = int(std::lround((1100 + 28 + 380) * interfaceScale()));
    return {width, placeAt(width).height};
}

QSize SideOrUnder::minimumSize() const { return {0, 0}; }

int SideOrUnder::heightForWidth(int width) const { return placeAt(width).height; }

void SideOrUnder::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    if (m_items.size() != 2) {
        // Collapses every item, so none keeps the rectangle of an earlier arrangement.
        for (QLayoutItem *item : m_items)
            item->setGeometry(QRect(rect.topLeft(), QSize(0, 0)));
        return;
    }
    const Placed placed = placeAt(rect.width());
    m_items[0]->setGeometry(placed.main.translated(rect.topLeft()));
    m_items[1]->setGeometry(placed.side.translated(rect.topLeft()));
}

} // namespace vellory
