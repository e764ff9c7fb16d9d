/*
 * Holds the page area's width, announces real changes to it, and derives the side margin from it
 * and the interface scale.
 */
#include "ui/design/tokens/page_column.h"

#include "ui/design/tokens/interface_scale.h"

#include <algorithm>
#include <cmath>

namespace vellory {

PageColumn &PageColumn::shared()
{
    static PageColumn *instance = new PageColumn;
    return *instance;
}

void PageColumn::update(double width)
{
    if (std::abs(width - m_pageWidth) < 0.5)
        return;
    m_pageWidth = width;
    emit pageWidthChanged(width);
}

double pageSideMargin(double pageWidth, double scale)
{
    // At scale 1 a width of 1600 gives (1600 - 1456) / 2 = 72; a width of 1400 gives -28, so the
    // minimum of 28 wins.
    const double centred = std::ceil((pageWidth - 1456 * scale) / 2);
    return std::max(28 * scale, centred);
}

double pageSideMargin() { return pageSideMargin(PageColumn::shared().pageWidth(), interfaceScale()); }

} // namespace vellory
