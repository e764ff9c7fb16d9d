/*
 * Runs a pop-up menu from opening to release. open() closes the menu before it, places the root
 * panel and may open a side panel at once; pick() then opens a side menu, starts typing, or closes
 * the menu and runs an action. The side level's rows are not stored: subItems() derives them from
 * the parent row and the find text, so side indices count the filtered rows. Panel sizes come from
 * the unfiltered rows instead, which keeps a card steady while the user searches. Timers are ids
 * on the shared Clock, with 0 for none. close() works once: it stops the timers and gives up the
 * current slot before finish() frees the panels and the controller.
 */
#include "ui/menus/brand_menu_controller.h"

#include "platform/assert_main_thread.h"
#include "platform/clock.h"
#include "platform/logger.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/menus/brand_menu_panel.h"
#include "ui/menus/rising_notes.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QVariantAnimation>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace vellory {

// Weak, so it reads as null if a controller is destroyed without close().
QPointer<BrandMenuController> BrandMenuController::s_current;
std::function<BrandMenuItems(BrandMenuItems)> BrandMenuController::openHook;
std::function<QPointF()> BrandMenuController::pointerSource = [] { return QPointF(QCursor::pos()); };
std::function<void(bool)> BrandMenuController::menuOpenSink;
qint64 BrandMenuController::openCount = 0;
qint64 BrandMenuController::subOpenCount = 0;
std::optional<BrandMenuController::DestructivePick> BrandMenuController::lastDestructivePick;
std::optional<QRectF> BrandMenuController::visibleAreaForTest;

namespace {
constexpr int kCloseFadeMs = 40; // a closing menu's fade

// Reads the state from current(), so s_current must be updated before this is called.
void syncMenuOpenFlag()
{
    if (BrandMenuController::menuOpenSink)
        BrandMenuController::menuOpenSink(BrandMenuController::current() != nullptr);
}
} // namespace

BrandMenuController::BrandMenuController(BrandMenuItems items) : m_rootItems(std::move(items))
{
    m_openedAt = uptime();
}

// A panel that is already gone reads as null, and deleting null does nothing, so this also works
// after finish() has freed the panels.
BrandMenuController::~BrandMenuController()
{
    // Panels never outlive their menu.
    delete m_rootPanel.data();
    delete m_subPanel.data();
}

BrandMenuController *BrandMenuController::current() { return s_current.data(); }

BrandMenuPanel *BrandMenuController::rootPanel() const { return m_rootPanel.data(); }

BrandMenuPanel *BrandMenuController::subPanel() const { return m_subPanel.data(); }

// Seconds on the shared Clock: 250 ms elapsed gives 0.25.
double BrandMenuController::uptime() { return Clock::shared().elapsedMs() / 1000.0; }

double BrandMenuController::scale() const { return interfaceScale(); }

QPointer<BrandMenuController> BrandMenuController::open(BrandMenuItems items, QWidget *window,
                                                       std::optional<int> highlight, QPointF at)
{
    // The old menu goes at once, without a fade, and before the new rows are checked: a call that
    // opens nothing still closes it.
    if (BrandMenuController *old = current())
        old->close(false, QStringLiteral("another opened"));
    // Runs before the check below, so rows the hook adds or removes count towards it.
    if (openHook)
        items = openHook(std::move(items));
    // An empty list ends here too, since none_of is true for an empty range.
    if (std::none_of(items.cbegin(), items.cend(), [](const BrandMenuItem &i) { return i.selectable(); }))
        return nullptr;
    // It has no parent object; finish() is what frees it after close().
    auto *controller = new BrandMenuController(std::move(items));
    s_current = controller;
    syncMenuOpenFlag();
    ++openCount;
    controller->placeRoot(window, highlight, at);
    // Must follow placeRoot(), as the side menu is placed against the root panel's card. openSub()
    // ignores a row that is no enabled submenu, which is then only lit.
    if (highlight) {
        controller->set(controller->m_rootHighlight, highlight);
        controller->openSub(*highlight);
    }
    return controller;
}

// The parent window's screen wins over the one under the point; the primary screen is the next
// choice. With no screen at all the area is unbounded.
QRectF BrandMenuController::visibleArea(QPointF near) const
{
    if (visibleAreaForTest)
        return *visibleAreaForTest;
    QScreen *screen = nullptr;
    if (m_parentWindow && m_parentWindow->screen())
        screen = m_parentWindow->screen();
    if (!screen)
        screen = QGuiApplication::screenAt(near.toPoint());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? QRectF(screen->availableGeometry()) : menu_geometry::unboundedArea();
}

void BrandMenuController::placeRoot(QWidget *window, std::optional<int> highlight, QPointF at)
{
    m_parentWindow = window ? window->window() : nullptr;
    m_openPoint = at;
    m_openedAt = uptime();
    const QSizeF size = cardSize(false);
    // Stays empty without a highlight, so placement can tell that no row has to be lined up.
    std::optional<double> offset;
    if (highlight)
        offset = rowOffset(*highlight, false);
    const menu_geometry::Placed placed = menu_geometry::placeRoot(at, size, visibleArea(at), offset, scale());
    set(m_rootAnchor, placed.anchor);
    m_rootPanel = makePanel(false, placed.card);
    startWatching();
    m_rootPanel->announceOpened();
    QPointer<BrandMenuController> self(this);
    // Queued, so m_shown turns true only after the panel has been shown with it false. The menu
    // may close before the call arrives, hence the checks.
    QMetaObject::invokeMethod(
        this, [self] { if (self && !self->m_closed) self->set(self->m_shown, true); }, Qt::QueuedConnection);
}

BrandMenuPanel *BrandMenuController::makePanel(bool inSub, QRectF card)
{
    // The panel's frame is derived from the card; cardRect() converts it back, so both need the
    // same scale.
    auto *panel = new BrandMenuPanel(this, inSub ? Level::sub : Level::root, menu_geometry::panelFrame(card, scale()),
                                     m_parentWindow);
    panel->showWithoutActivating();
    return panel;
}

// The first call decides the fade and the reason; later ones return at once.
void BrandMenuController::close(bool fade, const QString &reason)
{
    assertMainThread();
    if (m_closed)
        return;
    // Set before anything else, so a close() that comes back in through the sink or the window
    // activation does nothing.
    m_closed = true;
    appLogger().log("Brand menu closed: %{public}s", reason);
    cancelTimer(m_openTimer);
    cancelTimer(m_closeTimer);
    cancelTimer(m_stallTimer);
    cancelTimer(m_pollTimer);
    m_watching = false;
    // A slot that already holds another menu is left alone.
    if (s_current == this)
        s_current = nullptr;
    syncMenuOpenFlag();
    // A menu that closes while another application is active does not pull this one's window to
    // the front.
    if (m_parentWindow && m_parentWindow->isVisible() && QGuiApplication::applicationState() == Qt::ApplicationActive)
        m_parentWindow->activateWindow();
    finish(fade);
}

// Panels fade for 0.04 s (or go at once), then they and the controller are freed: nothing
// of a closed menu stays behind.
void BrandMenuController::finish(bool fade)
{
    QPointer<BrandMenuController> self(this);
    // Uses deleteLater because close() can be called from inside the controller's own methods:
    // pick() still reads the panels after it.
    auto release = [self] {
        if (!self)
            return;
        for (BrandMenuPanel *panel : {self->m_rootPanel.data(), self->m_subPanel.data()}) {
            if (panel) {
                panel->hide();
                panel->deleteLater();
            }
        }
        self->deleteLater();
    };
    if (!fade) {
        release();
        return;
    }
    // The panels' opacity runs down to nothing over the 0.04 s they stay.
    for (BrandMenuPanel *panel : {m_rootPanel.data(), m_subPanel.data()}) {
        // Without working window masks the panel stays as it is until it is released.
        if (!panel || !BrandMenuPanel::windowMasksWork())
            continue;
        auto *out = new QVariantAnimation(panel);
        out->setDuration(kCloseFadeMs);
        out->setStartValue(1.0);
        out->setEndValue(0.0);
        connect(out, &QVariantAnimation::valueChanged, panel,
                [panel](const QVariant &value) { panel->setWindowOpacity(value.toDouble()); });
        out->start(QAbstractAnimation::DeleteWhenStopped);
    }
    // The Clock triggers the release, not the animation's end, so the panels are freed even where
    // no animation ran.
    Clock::shared().schedule(kCloseFadeMs, release, this);
}

// Acts on a row by its index in the level's current rows; an index out of range, a disabled row or
// a divider is ignored.
void BrandMenuController::pick(int index, bool inSub)
{
    assertMainThread();
    BrandMenuItems storage;
    const BrandMenuItems &rows = levelItems(inSub, storage);
    if (index < 0 || index >= rows.size() || !rows[index].enabled || rows[index].isDivider())
        return;
    const Level level = inSub ? Level::sub : Level::root;
    // Picking the row being typed in changes nothing. Picking another offers the text to
    // commitTyping() first: true ends the pick here, false drops the text and the pick goes on.
    if (m_typingIndex) {
        if (m_typingLevel == level && m_typingIndex == index)
            return;
        if (commitTyping(QStringLiteral("clicked another row")))
            return;
        endTyping();
    }
    const BrandMenuItem item = rows[index]; // the rows may change under the action
    if (item.isSubmenu()) {
        // Does nothing if this side menu is already open, so picking its parent again just moves
        // the keyboard into it.
        openSub(index);
        set(m_keyboardInSub, true);
        set(m_subHighlight, nextSelectable(std::nullopt, 1, subItems()));
    } else if (item.isInput()) {
        startTyping(index, inSub);
    } else if (const auto *action = std::get_if<BrandMenuItem::Action>(&item.kind)) {
        // The frame has to be read before close(), while the row is still on screen.
        if (item.celebrates) {
            if (const std::optional<QRectF> frame = rowFrame(index, inSub))
                RisingNotes::show(*frame, m_rootPanel);
        }
        // A destructive row closes without a fade, so both panels are hidden before its action
        // runs and the record below holds false. After other rows the panels may still be fading
        // while the action runs.
        close(!item.destructive, QStringLiteral("picked"));
        if (item.destructive) {
            const bool visible = (m_rootPanel && m_rootPanel->isVisible()) || (m_subPanel && m_subPanel->isVisible());
            lastDestructivePick = DestructivePick{uptime(), visible};
        }
        // Comes last and runs from the local copy: the action may open another menu or destroy
        // this one, so no member is used after it.
        if (action->run)
            action->run();
    }
}

// Returns the root rows by reference without a copy, or fills storage for the side level. The
// caller's storage must live as long as the reference.
const BrandMenuItems &BrandMenuController::levelItems(bool inSub, BrandMenuItems &storage) const
{
    if (!inSub)
        return m_rootItems;
    storage = subItems();
    return storage;
}

// Empty unless the parent index names a submenu row. The find text applies only to lists long
// enough to be searchable.
BrandMenuItems BrandMenuController::subItems() const
{
    if (!m_subParent || *m_subParent < 0 || *m_subParent >= m_rootItems.size()
        || !m_rootItems[*m_subParent].isSubmenu())
        return {};
    const BrandMenuItems &rows = m_rootItems[*m_subParent].submenuItems();
    if (m_search.isEmpty() || !searchable(rows))
        return rows;
    const QLocale locale;
    const QString needle = locale.toLower(m_search);
    auto matches = [&](const BrandMenuItem &item) { return locale.toLower(item.title).contains(needle); };
    BrandMenuItems out;
    // Rows up to and including the first divider stay whatever is typed. In a long list starting
    // All, divider, Berlin, Paris, the text "par" leaves All, divider, Paris. With no divider the
    // value stays -1 and each row has to match.
    qsizetype divider = -1;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i].isDivider()) {
            divider = i;
            break;
        }
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i <= divider || matches(rows[i]))
            out.append(rows[i]);
    }
    return out;
}

// Gives the first row with exactly this title; in the side level the index counts the filtered
// rows.
std::optional<int> BrandMenuController::indexOfTitle(const QString &title, bool inSub) const
{
    BrandMenuItems storage;
    const BrandMenuItems &rows = levelItems(inSub, storage);
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].title == title)
            return i;
    return std::nullopt;
}

bool BrandMenuController::panelsShowing() const
{
    return (m_rootPanel && m_rootPanel->isVisible()) || (m_subPanel && m_subPanel->isVisible());
}

// Takes at least 14 rows besides dividers: 13 get no find field. A single input row rules it out.
bool BrandMenuController::searchable(const BrandMenuItems &items)
{
    int rows = 0;
    for (const BrandMenuItem &item : items) {
        if (item.isInput())
            return false;
        if (!item.isDivider())
            ++rows;
    }
    return rows > 13;
}

// Looks at the whole submenu, so the find field stays when few rows match.
bool BrandMenuController::subSearchable() const
{
    return m_subParent && *m_subParent >= 0 && *m_subParent < m_rootItems.size()
           && m_rootItems[*m_subParent].isSubmenu() && searchable(m_rootItems[*m_subParent].submenuItems());
}

void BrandMenuController::openSub(int index)
{
    assertMainThread();
    if (index < 0 || index >= m_rootItems.size() || !m_rootItems[index].enabled || !m_rootItems[index].isSubmenu())
        return;
    // The panel is checked as well, so a side menu whose panel has gone can be opened again.
    if (m_subParent == index && m_subPanel)
        return;
    // Must come before the new state is set, because it clears the parent, the highlight and the
    // pending close.
    closeSub();
    set(m_subParent, std::optional<int>(index));
    set(m_subHighlight, std::optional<int>());
    set(m_search, QString());
    set(m_subScroll, 0.0);
    ++subOpenCount;
    if (!m_rootPanel)
        return;
    const double s = scale();
    // Has a value here, since the root panel was checked above.
    const QRectF root = *cardRect(false);
    const menu_geometry::Placed placed =
        menu_geometry::placeSide(root, rowOffset(index, false), cardSize(true), subSearchable(),
                                 visibleArea(root.center()), s);
    set(m_subAnchor, placed.anchor);
    set(m_subShown, false);
    delete m_subPanel.data();
    m_subPanel = makePanel(true, placed.card);
    QPointer<BrandMenuController> self(this);
    QMetaObject::invokeMethod(
        this, [self] { if (self && !self->m_closed && self->m_subPanel) self->set(self->m_subShown, true); },
        Qt::QueuedConnection);
}

// Can be called with no side menu open. Text being typed in the side level is dropped, not
// committed.
void BrandMenuController::closeSub()
{
    assertMainThread();
    cancelTimer(m_closeTimer);
    m_closeDue.reset();
    cancelTimer(m_stallTimer);
    if (m_subPanel) {
        // Noted only when a panel was really there, so a repeated call keeps the earlier time.
        m_subClosedAt = uptime();
        m_subPanel->hide();
        m_subPanel->deleteLater();
    }
    // Cleared now rather than at the later deletion, so cardRect() and panelsShowing() stop
    // counting the panel at once.
    m_subPanel = nullptr;
    set(m_subParent, std::optional<int>());
    set(m_subHighlight, std::optional<int>());
    set(m_keyboardInSub, false);
    set(m_subShown, false);
    if (m_typingLevel == Level::sub)
        endTyping();
}

// Makes a row the typing target and lights it. The index is not checked here; pick() has already
// done so.
void BrandMenuController::startTyping(int index, bool inSub)
{
    assertMainThread();
    set(m_typingLevel, std::optional<Level>(inSub ? Level::sub : Level::root));
    set(m_typingIndex, std::optional<int>(index));
    if (!m_typed.isEmpty()) {
        m_typed.clear();
        emit changed();
    }
    if (inSub) {
        set(m_keyboardInSub, true);
        set(m_subHighlight, std::optional<int>(index));
    } else {
        set(m_rootHighlight, std::optional<int>(index));
    }
    // A pending timer must not change the side menu under the row being typed in.
    cancelTimer(m_closeTimer);
    m_closeDue.reset();
    cancelTimer(m_openTimer);
    cancelTimer(m_stallTimer);
}

// Discards the text without committing it; when nothing is being typed no change is announced.
void BrandMenuController::endTyping()
{
    assertMainThread();
    set(m_typingLevel, std::optional<Level>());
    set(m_typingIndex, std::optional<int>());
    if (!m_typed.isEmpty()) {
        m_typed.clear();
        emit changed();
    }
    set(m_typedCaret, 0);
    set(m_typedAnchor, std::optional<int>());
}

// ---- geometry ---------------------------------------------------------------------------------

double BrandMenuController::cardWidth(const BrandMenuItems &items, double minimum)
{
    const double s = interfaceScale();
    const QFontMetricsF metrics(appFont(Face::instrumentSansSemiBold, 14 * s));
    double widest = 0;
    bool any = false;
    for (const BrandMenuItem &item : items) {
        if (item.isDivider())
            continue;
        any = true;
        if (item.isInput()) {
            widest = std::max(widest, 170.0);
            continue;
        }
        double w = metrics.horizontalAdvance(item.title);
        if (item.trailing)
            w += 30;
        else if (item.isSubmenu())
            w += 18;
        else if (item.shortcut)
            w += 18 * s + metrics.horizontalAdvance(*item.shortcut);
        widest = std::max(widest, w);
    }
    if (!any)
        return minimum;
    // At scale 1 with a minimum of 190, a widest row of 120 gives 194, one of 80 gives 190 and one
    // of 300 is cut from 374 to 340. The upper limit also beats a larger minimum.
    const double content = std::ceil(widest + 74 * s);
    return std::min(std::max(minimum, content), 340 * s);
}

QSizeF BrandMenuController::cardSize(bool inSub) const
{
    const double s = scale();
    BrandMenuItems rows;
    if (!inSub)
        rows = m_rootItems;
    else if (m_subParent && *m_subParent >= 0 && *m_subParent < m_rootItems.size())
        rows = m_rootItems[*m_subParent].submenuItems(); // all of them, unfiltered
    const double width = cardWidth(rows, (inSub ? 210 : 190) * s);
    // At scale 1 five root rows of 32 give 12 + 160 = 172; a searchable side menu gives 12 + 393 +
    // 36 = 441.
    return QSizeF(width, 12 * s + listHeight(inSub) + findFieldHeight(inSub));
}

double BrandMenuController::findFieldHeight(bool inSub) const { return inSub && subSearchable() ? 36 * scale() : 0; }

double BrandMenuController::listHeight(bool inSub) const
{
    const double s = scale();
    double sum = 0;
    if (!inSub) {
        for (const BrandMenuItem &item : m_rootItems)
            sum += item.rowHeight(s);
        return sum;
    }
    if (!m_subParent || *m_subParent < 0 || *m_subParent >= m_rootItems.size()
        || !m_rootItems[*m_subParent].isSubmenu())
        return 0;
    // A fixed height, 393 at scale 1, however many rows there are; the rest is reached through
    // m_subScroll.
    if (subSearchable())
        return (12 * 32 + 9) * s;
    for (const BrandMenuItem &item : m_rootItems[*m_subParent].submenuItems())
        sum += item.rowHeight(s);
    return sum;
}

// Distance from the card's top to the row's top. With a find field, a scroll of 64 and two rows of
// 32 above, it is 6 + 36 - 64 + 64 = 42 at scale 1. An index past the end gives the bottom of the
// last row.
double BrandMenuController::rowOffset(int index, bool inSub) const
{
    const double s = scale();
    BrandMenuItems storage;
    const BrandMenuItems &rows = levelItems(inSub, storage);
    double offset = 6 * s + findFieldHeight(inSub) - (inSub ? m_subScroll : 0);
    for (int i = 0; i < index && i < rows.size(); ++i)
        offset += rows[i].rowHeight(s);
    return offset;
}

// Worked out from the panel's frame each time, so no stored copy can fall behind it.
std::optional<QRectF> BrandMenuController::cardRect(bool inSub) const
{
    const BrandMenuPanel *panel = inSub ? m_subPanel.data() : m_rootPanel.data();
    if (!panel)
        return std::nullopt;
    return menu_geometry::cardFrame(panel->screenFrame(), scale());
}

// Resetting the id to 0 is what makes openTimerPending() and closeTimerPending() read false, and a
// second cancel harmless.
void BrandMenuController::cancelTimer(quint64 &id)
{
    if (id)
        Clock::shared().cancel(id);
    id = 0;
}

} // namespace vellory
