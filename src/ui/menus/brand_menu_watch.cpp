// While a menu is open: the pointer events it sees first, the 60 Hz poll and the three
// delayed actions (side-menu open, side-menu close, stall watch). All run on the shared
// Clock, hold the controller weakly and stop at close.
#include "ui/menus/brand_menu_controller.h"

#include "platform/assert_main_thread.h"
#include "platform/clock.h"
#include "ui/menus/brand_menu_panel.h"

#include <QGuiApplication>
#include <QLineF>
#include <cmath>

namespace vellory {

namespace {

constexpr qint64 kPollMs = 16; // about 60 times a second

// Keeps up to 15 significant digits and marks whole numbers with ".0", so 812 and 455.5 read
// (812.0, 455.5).
QString pointText(QPointF p)
{
    auto number = [](double v) {
        QString t = QString::number(v, 'g', 15);
        if (!t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char('e')))
            t += QStringLiteral(".0");
        return t;
    };
    return QLatin1Char('(') + number(p.x()) + QStringLiteral(", ") + number(p.y()) + QLatin1Char(')');
}

} // namespace

// The current menu may already be closed, so the flag is tested as well; without an open menu the
// answer is false.
bool BrandMenuController::handleEventIfOpen(const MenuPointerEvent &event)
{
    BrandMenuController *menu = current();
    if (!menu || menu->m_closed)
        return false;
    return menu->handle(event);
}

void BrandMenuController::startWatching()
{
    m_watching = true;
    schedulePoll();
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            applicationDeactivated();
    });
    // Seeds the poll with the present position, so that a pointer at rest when the menu opens is
    // not taken for a move at the first tick.
    if (pointerSource)
        m_polledPointer = pointerSource();
}

// Each tick schedules the next one, so polls never pile up. The closed flag is tested again after
// the tick, which ends the chain if the menu closed during it.
void BrandMenuController::schedulePoll()
{
    QPointer<BrandMenuController> self(this);
    m_pollTimer = Clock::shared().schedule(
        kPollMs,
        [self] {
            if (!self || self->m_closed)
                return;
            self->m_pollTimer = 0;
            self->pollTick();
            if (!self->m_closed)
                self->schedulePoll();
        },
        this);
}

void BrandMenuController::applicationDeactivated()
{
    assertMainThread();
    if (!m_closed)
        close(false, QStringLiteral("app went to the back"));
}

// Passes on only moves the events did not bring: the position must differ from the last poll and
// from the last point pointerMoved() took. A simulated pointer turns polling off, so the real one
// cannot disturb it.
void BrandMenuController::pollTick()
{
    assertMainThread();
    if (m_closed || m_simulatedPointer || !pointerSource)
        return;
    const QPointF p = pointerSource();
    if (m_polledPointer && *m_polledPointer == p)
        return;
    m_polledPointer = p;
    if (!m_lastPointer || *m_lastPointer != p)
        pointerMoved(p);
}

// Rows act on release, not on press: a press on a card is only swallowed. The result is true when
// the menu has used the event up.
bool BrandMenuController::handle(const MenuPointerEvent &event)
{
    assertMainThread();
    using Type = MenuPointerEvent::Type;
    if (m_closed)
        return false;
    const QPointF p = event.point;
    const std::optional<QRectF> root = cardRect(false), side = cardRect(true);
    const bool onMenu = (root && root->contains(p)) || (side && side->contains(p));
    switch (event.type) {
    case Type::leftDown:
    case Type::rightDown:
    case Type::otherDown:
        if (onMenu)
            return true;
        // A click that ends typing is used up by that and does not reach the close below.
        if (commitTyping(QStringLiteral("click outside while typing")))
            return true;
        close(true, QStringLiteral("click outside ") + QString::number(int(event.type)) + QStringLiteral(" at ")
                        + pointText(p));
        return true;
    case Type::leftUp:
    case Type::rightUp: {
        // The release of the right click that opened the menu must not pick the row that appeared
        // under it. A release 0.1 s after opening and 2 points away is ignored; one after 0.5 s
        // can pick.
        if (event.type == Type::rightUp && uptime() - m_openedAt < 0.3 && QLineF(p, m_openPoint).length() <= 4)
            return true;
        if (!m_typingIndex && !m_simulatedPointer)
            lightRow(p);
        if (const std::optional<Hit> hit = row(p)) {
            const bool inSub = hit->level == Level::sub;
            if (const std::optional<BrandMenuItem::Trailing> icon = trailingIcon(inSub, hit->index, p.x())) {
                // `icon` is a copy, so its action can still run once the menu is closed.
                close(false, QStringLiteral("trailing icon"));
                if (icon->run)
                    icon->run();
            } else {
                pick(hit->index, inSub);
            }
        }
        return onMenu;
    }
    case Type::moved:
    case Type::leftDragged:
    case Type::rightDragged:
        // Drags light rows as plain moves do, so a press, drag and release picks the row it ends
        // on.
        if (!m_simulatedPointer)
            pointerMoved(p);
        return true;
    case Type::scroll:
        if (side && side->contains(p) && subSearchable()) {
            // Line deltas count 8 points each, so 3 lines scroll by 24; a touchpad's deltas are
            // used as they are.
            const double step = event.scrollDeltaY * (event.preciseScroll ? 1 : 8);
            const double s = scale();
            double total = 0;
            for (const BrandMenuItem &item : subItems())
                total += item.rowHeight(s);
            // Rows 500 high in a list showing 300 can scroll by 200 at most; a list that fits
            // stays at 0.
            const double limit = std::max(total - listHeight(true), 0.0);
            set(m_subScroll, std::min(std::max(m_subScroll - step, 0.0), limit));
            // The rows have moved under a still pointer, so the lit row is worked out again.
            pointerMoved(p);
        } else if (!onMenu) {
            close(true, QStringLiteral("scroll outside"));
        }
        return true;
    }
    return false;
}

// The icon's zone is the last 34 × s of the row: with a right edge at 234 and s = 1 it starts at x
// = 200. Height is not tested, as the caller has already found the row.
std::optional<BrandMenuItem::Trailing> BrandMenuController::trailingIcon(bool inSub, int index, double x) const
{
    BrandMenuItems storage;
    const BrandMenuItems &rows = levelItems(inSub, storage);
    if (index < 0 || index >= rows.size() || !rows[index].trailing)
        return std::nullopt;
    const std::optional<QRectF> frame = rowFrame(index, inSub);
    if (!frame || x < frame->right() - 34 * scale())
        return std::nullopt;
    return rows[index].trailing;
}

// Each call restarts the 60 ms, so while no side menu is open, moving about within a row puts the
// opening off until the pointer slows down.
void BrandMenuController::startOpenTimer(int index)
{
    assertMainThread();
    cancelTimer(m_openTimer);
    QPointer<BrandMenuController> self(this);
    m_openTimer = Clock::shared().schedule(
        60,
        [self, index] {
            if (!self || self->m_closed)
                return;
            self->m_openTimer = 0;
            self->openSub(index);
        },
        this);
}

void BrandMenuController::scheduleClose(double seconds)
{
    assertMainThread();
    if (m_typingIndex)
        return;
    const double due = uptime() + seconds;
    if (m_closeTimer) {
        // With a close due at 10.08, a request for 10.10 is dropped and one for 10.05 replaces it.
        // Otherwise steady movement could keep the side menu open for good.
        if (m_closeDue && due >= *m_closeDue)
            return; // an earlier close is never pushed later
        cancelTimer(m_closeTimer);
    }
    m_closeDue = due;
    QPointer<BrandMenuController> self(this);
    m_closeTimer = Clock::shared().schedule(
        qint64(std::llround(seconds * 1000)),
        [self] {
            if (!self || self->m_closed)
                return;
            self->m_closeTimer = 0;
            self->m_closeDue.reset();
            self->closeSub();
            // The parent row was lit on behalf of the side menu; with that gone, the highlight
            // goes back to what lies under the pointer.
            if (self->m_lastPointer)
                self->lightRow(*self->m_lastPointer);
            else
                self->set(self->m_rootHighlight, std::optional<int>());
        },
        this);
}

// Ends an aim that has come to rest: if the pointer is still at q after 120 ms, the move is
// replayed as if it had no past.
void BrandMenuController::startStallWatch(QPointF q)
{
    assertMainThread();
    cancelTimer(m_stallTimer);
    QPointer<BrandMenuController> self(this);
    m_stallTimer = Clock::shared().schedule(
        120,
        [self, q] {
            if (!self || self->m_closed)
                return;
            self->m_stallTimer = 0;
            if (!self->m_lastPointer || *self->m_lastPointer != q)
                return;
            self->m_lastPointer.reset();
            // With an empty trail isAiming() has no start point and answers false, so the replay
            // reaches the ordinary open and close rules instead of starting another watch.
            self->m_trail.clear();
            self->pointerMoved(q);
        },
        this);
}

} // namespace vellory
