/*
 * Judges measured positions by plain arithmetic, with y growing downwards and a slack of just
 * under 1.5 for edges that should line up.
 */
#include "selfcheck/session26/part_d_measures.h"

#include <cmath>

namespace vellory {

bool bigChangeCardPlaced(const BigChangeCardReading &r)
{
    const auto near = [](double a, double b) { return std::abs(a - b) < 1.5; };
    // In a window 1000 wide, a right edge at 979 leaves 21 and passes; one at 978 leaves 22 and
    // fails.
    if (!near(r.windowWidth - r.cardWithBar.right(), 20))
        return false;
    if (r.barShows) {
        if (!near(r.cardWithBar.bottom(), r.windowHeight - r.insetWithBar))
            return false;
        if (r.cardWithBar.bottom() > r.nameInBar.top() + 0.5)
            return false;
        // Without the bar the card must sit lower, which means a larger bottom value.
        if (!(r.cardWithoutBar.bottom() > r.cardWithBar.bottom()))
            return false;
    } else if (!near(r.cardWithBar.bottom(), r.windowHeight - r.insetWithoutBar)) {
        return false;
    }
    return near(r.cardWithoutBar.bottom(), r.windowHeight - r.insetWithoutBar);
}

bool smallButtonsSideBySide(const QRectF &first, const QRectF &second)
{
    return first.height() >= 24 && second.height() >= 24 && std::abs(first.center().y() - second.center().y()) < 1.5 &&
           second.left() >= first.right();
}

} // namespace vellory
