// Pointer tracking: hit tests, lighting, the trail and the aim rule.
#include "ui/menus/brand_menu_controller.h"

#include "platform/assert_main_thread.h"
#include "ui/menus/brand_menu_panel.h"

namespace vellory {

// Gives the index of the row at that point, pickable or not; row() and lightMismatch() filter with
// selectable() afterwards.
std::optional<int> BrandMenuController::rowIndex(QPointF p, bool inSub) const
{
    const std::optional<QRectF> card = cardRect(inSub);
    if (!card || !card->contains(p))
        return std::nullopt;
    const double s = scale();
    const double top = card->top() + 6 * s + findFieldHeight(inSub);
    // Only the band that shows the list counts: a point on the top padding, on the find field or
    // past the visible height hits no row.
    if (p.y() < top || p.y() > top + listHeight(inSub))
        return std::nullopt;
    BrandMenuItems storage;
    const BrandMenuItems &rows = levelItems(inSub, storage);
    // With the first row's top at 100 and heights of 22, y = 122 gives row 0, y = 122.5 row 1 and
    // y = 100 none.
    double rowTop = card->top() + rowOffset(0, inSub);
    for (int i = 0; i < rows.size(); ++i) {
        const double h = rows[i].rowHeight(s);
        // The row's top edge belongs to the row above, its bottom edge to the row.
        if (p.y() > rowTop && p.y() <= rowTop + h)
            return i;
        rowTop += h;
    }
    return std::nullopt;
}

// The side card is asked first and its answer is final: it can overlap the root card, and a point
// on one of its unpickable rows must not fall through to the root row beneath.
std::optional<BrandMenuController::Hit> BrandMenuController::row(QPointF p) const
{
    auto pickable = [&](bool inSub) -> std::optional<Hit> {
        const std::optional<int> i = rowIndex(p, inSub);
        if (!i)
            return std::nullopt;
        BrandMenuItems storage;
        const BrandMenuItems &rows = levelItems(inSub, storage);
        if (!rows[*i].selectable())
            return std::nullopt;
        return Hit{inSub ? Level::sub : Level::root, *i};
    };
    if (const std::optional<QRectF> side = cardRect(true); side && side->contains(p))
        return pickable(true);
    if (const std::optional<QRectF> root = cardRect(false); root && root->contains(p))
        return pickable(false);
    return std::nullopt;
}

// Over a pickable side row, that row and its parent light together. Elsewhere on the side card
// only the parent is lit, and off that card the root highlight follows the pointer.
std::optional<BrandMenuController::Hit> BrandMenuController::lightRow(QPointF p)
{
    assertMainThread();
    const std::optional<Hit> hit = row(p);
    const std::optional<QRectF> side = cardRect(true);
    if (hit && hit->level == Level::sub) {
        set(m_subHighlight, std::optional<int>(hit->index));
        if (m_subParent)
            set(m_rootHighlight, m_subParent);
    } else if (!side || !side->contains(p)) {
        set(m_subHighlight, std::optional<int>());
        // With no pickable root row under the pointer, the parent stays lit while the side panel
        // is open, so the side menu still shows which row it belongs to.
        if (hit)
            set(m_rootHighlight, std::optional<int>(hit->index));
        else if (m_subPanel)
            set(m_rootHighlight, m_subParent);
        else
            set(m_rootHighlight, std::optional<int>());
    } else {
        set(m_subHighlight, std::optional<int>());
        if (m_subParent)
            set(m_rootHighlight, m_subParent);
    }
    return hit;
}

bool BrandMenuController::isAiming(std::optional<QPointF> from, QPointF to, double tolerance) const
{
    const std::optional<QRectF> side = cardRect(true);
    if (!side)
        return false;
    return menu_geometry::isAiming(from, to, tolerance, *side, cardRect(false), scale());
}

// The row lights at once; opening and closing the side menu wait on timers, which the rest of the
// method starts or cancels by where the pointer is and where it is heading.
void BrandMenuController::pointerMoved(QPointF p)
{
    assertMainThread();
    if (m_closed)
        return;
    const double now = uptime();
    if (!m_trail.empty()) {
        // The newest point survives however old it is, so the first move after a rest still has a
        // start to measure the direction from.
        const double newest = m_trail.back().at;
        std::erase_if(m_trail, [&](const TrailPoint &t) { return now - t.at > 0.2 && t.at != newest; });
    }
    // Both are read before p joins the trail, or p could be measured against itself. `recent` is
    // the newest point at least 0.04 s old, else the oldest: with ages of 0.15, 0.05 and 0.01 s,
    // `oldest` is the first and `recent` the second.
    std::optional<QPointF> recent, oldest;
    if (!m_trail.empty()) {
        oldest = m_trail.front().point;
        recent = m_trail.front().point;
        for (auto it = m_trail.rbegin(); it != m_trail.rend(); ++it) {
            if (now - it->at >= 0.04) {
                recent = it->point;
                break;
            }
        }
    }
    m_trail.push_back({now, p});
    m_lastPointer = p;
    if (m_typingIndex)
        return;

    const std::optional<int> litBefore = m_rootHighlight;
    const std::optional<Hit> hit = lightRow(p);
    if (const std::optional<QRectF> side = cardRect(true); side && side->contains(p)) {
        cancelTimer(m_closeTimer);
        m_closeDue.reset();
        cancelTimer(m_stallTimer);
        set(m_keyboardInSub, false);
        return;
    }
    const std::optional<QRectF> rootCard = cardRect(false);
    std::optional<int> rootRow;
    if (rootCard && rootCard->contains(p))
        rootRow = rowIndex(p, false);
    const bool subOpen = m_subParent && m_subPanel;
    const double s = scale();
    // The way to the side menu may cross other root rows, so neither a close nor another row's
    // opening may fire meanwhile. Aiming over the short step or the longer one is enough; the
    // stall watch ends the wait if the pointer stops.
    if (subOpen && (isAiming(recent, p, 2 * s) || isAiming(oldest, p, 5))) {
        cancelTimer(m_closeTimer);
        m_closeDue.reset();
        cancelTimer(m_openTimer);
        startStallWatch(p);
        return;
    }
    cancelTimer(m_stallTimer);
    if (!rootRow) {
        cancelTimer(m_openTimer);
        // The root card's padding and find field give 0.08 s, a point off both cards 0.125 s.
        if (subOpen)
            scheduleClose(rootCard && rootCard->contains(p) ? 0.08 : 0.125);
        return;
    }
    const int a = *rootRow;
    if (!subOpen || a != *m_subParent) {
        // Moves within the row already lit leave the time alone.
        if (subOpen && hit && (!litBefore || hit->index != *litBefore))
            m_otherRowAt = now;
        const BrandMenuItem &item = m_rootItems[a];
        // A disabled submenu row counts as a plain one and lets the open side menu close.
        if (item.enabled && item.isSubmenu()) {
            startOpenTimer(a);
        } else {
            cancelTimer(m_openTimer);
            if (subOpen)
                scheduleClose(0.08);
        }
        return;
    }
    cancelTimer(m_closeTimer);
    m_closeDue.reset();
}

std::optional<QRectF> BrandMenuController::rowFrame(int index, bool inSub) const
{
    const std::optional<QRectF> card = cardRect(inSub);
    BrandMenuItems storage;
    const BrandMenuItems &rows = levelItems(inSub, storage);
    if (!card || index < 0 || index >= rows.size())
        return std::nullopt;
    const double s = scale();
    const double h = rows[index].rowHeight(s);
    return QRectF(card->left() + 6 * s, card->top() + rowOffset(index, inSub), card->width() - 12 * s, h);
}

// An index outside the list is written as its number, such as row 7, instead of being looked up.
QString BrandMenuController::rowDescription(std::optional<int> index, const BrandMenuItems &items)
{
    if (!index)
        return QStringLiteral("none");
    if (*index < 0 || *index >= items.size())
        return QStringLiteral("row ") + QString::number(*index);
    return QLatin1Char('"') + items[*index].title + QLatin1Char('"');
}

// Compares the highlights with the ones lightRow() sets for p and changes nothing. No value means
// they agree; otherwise the text names the first difference found.
std::optional<QString> BrandMenuController::lightMismatch(QPointF p) const
{
    const BrandMenuItems side = subItems();
    auto pickableAt = [&](bool inSub, const BrandMenuItems &rows) -> std::optional<int> {
        const std::optional<int> i = rowIndex(p, inSub);
        if (i && rows[*i].selectable())
            return i;
        return std::nullopt;
    };
    if (const std::optional<QRectF> card = cardRect(true); card && card->contains(p)) {
        const std::optional<int> under = pickableAt(true, side);
        if (m_subHighlight != under)
            return QStringLiteral("side menu: ") + rowDescription(m_subHighlight, side) + QStringLiteral(" lit, ")
                   + rowDescription(under, side) + QStringLiteral(" under the pointer");
        if (m_rootHighlight == m_subParent)
            return std::nullopt;
        return QStringLiteral("over the side menu the root lit ") + rowDescription(m_rootHighlight, m_rootItems)
               + QStringLiteral(", not its row");
    }
    if (m_subHighlight)
        return QStringLiteral("the side menu has ") + rowDescription(m_subHighlight, side)
               + QStringLiteral(" lit with the pointer off it");
    const std::optional<int> under = pickableAt(false, m_rootItems);
    std::optional<int> expected = under;
    if (!expected && m_subParent && m_subPanel)
        expected = m_subParent;
    if (m_rootHighlight == expected)
        return std::nullopt;
    return rowDescription(m_rootHighlight, m_rootItems) + QStringLiteral(" lit, ") + rowDescription(under, m_rootItems)
           + QStringLiteral(" under the pointer");
}

} // namespace vellory
