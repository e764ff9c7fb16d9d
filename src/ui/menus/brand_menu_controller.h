#pragma once
#include "ui/menus/brand_menu_item.h"
#include "ui/menus/menu_events.h"
#include "ui/menus/menu_geometry.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QWidget;

namespace vellory {

class BrandMenuPanel;

// One opened app menu, from its opening to its one close: its rows, what is lit, the
// open side menu, find text, typing into an input row, its two panels and the watchers
// and timers that run while it is open. At most one is open in the whole app.
//
// Main thread only. Positions are screen coordinates (top-left origin); times come from
// the shared Clock so tests drive them by hand. The controller frees itself (and its
// panels) once closed and faded; panels, timers and callers hold it weakly (QPointer).
class BrandMenuController : public QObject
{
    Q_OBJECT
public:
    enum class Level { root, sub };
    using Anchor = menu_geometry::Anchor;
    struct Hit
    {
        Level level;
        int index;
        friend bool operator==(const Hit &, const Hit &) = default;
    };
    struct DestructivePick
    {
        double at = 0;
        bool panelVisible = false;
    };

    // ---- opening and the one-menu rule ----------------------------------------------------
    // Opens a menu of `items` for `window` at screen point `at`, with `highlight` lit (its
    // side menu shown at once when it is a submenu row). Nothing when no row can be picked.
    static QPointer<BrandMenuController> open(BrandMenuItems items, QWidget *window = nullptr,
                                             std::optional<int> highlight = std::nullopt, QPointF at = {});
    static BrandMenuController *current();

    // Self-checks see or change a menu's rows before it opens.
    static std::function<BrandMenuItems(BrandMenuItems)> openHook;
    // Where the pointer is (screen coordinates); the real cursor unless a test replaces it.
    static std::function<QPointF()> pointerSource;
    // Told whether a menu is open after every open and close (the app's menu-open flag).
    static std::function<void(bool)> menuOpenSink;
    static qint64 openCount;
    static qint64 subOpenCount;
    static std::optional<DestructivePick> lastDestructivePick;

    // The app-wide monitors: hand an event to the open menu. True: swallow it.
    static bool handleKeyIfOpen(const MenuKey &key);
    static bool handleEventIfOpen(const MenuPointerEvent &event);

    ~BrandMenuController() override;

    void close(bool fade, const QString &reason);
    void pick(int index, bool inSub);
    BrandMenuItems subItems() const;
    std::optional<int> indexOfTitle(const QString &title, bool inSub) const;
    bool panelsShowing() const;
    static bool searchable(const BrandMenuItems &items);
    bool subSearchable() const;
    void openSub(int index);
    void closeSub();
    void startTyping(int index, bool inSub);
    void endTyping();

    // ---- geometry ---------------------------------------------------------------------------
    static double cardWidth(const BrandMenuItems &items, double minimum);
    QSizeF cardSize(bool inSub) const;
    double rowOffset(int index, bool inSub) const;
    double listHeight(bool inSub) const;
    double findFieldHeight(bool inSub) const;
    // The card of a level's panel, when it exists.
    std::optional<QRectF> cardRect(bool inSub) const;

    // ---- pointer ------------------------------------------------------------------------------
    void pointerMoved(QPointF p);
    std::optional<Hit> row(QPointF p) const;
    std::optional<int> rowIndex(QPointF p, bool inSub) const;
    std::optional<Hit> lightRow(QPointF p);
    bool isAiming(std::optional<QPointF> from, QPointF to, double tolerance) const;
    std::optional<QRectF> rowFrame(int index, bool inSub) const;
    std::optional<QString> lightMismatch(QPointF p) const;
    static QString rowDescription(std::optional<int> index, const BrandMenuItems &items);

    // ---- keys, typing and find ----------------------------------------------------------------
    bool handleKey(const MenuKey &key);
    bool commitTyping(const QString &reason);
    void searchChanged();
    void scrollToSubHighlight();
    static std::optional<int> nextSelectable(std::optional<int> current, int step, const BrandMenuItems &items);
    int caretTarget(bool left, bool byWord) const;
    void moveCaret(int target, bool extending);
    void insertTyped(const QString &text);
    // [start, end) of the typed selection; none when anchor and caret agree.
    std::optional<std::pair<int, int>> selection() const;

    // ---- event monitor and timers -------------------------------------------------------------
    bool handle(const MenuPointerEvent &event);
    std::optional<BrandMenuItem::Trailing> trailingIcon(bool inSub, int index, double x) const;
    void startOpenTimer(int index);
    void scheduleClose(double seconds);
    void startStallWatch(QPointF q);
    void pollTick();
    void applicationDeactivated();

    // ---- observed state (changed() after every real change) -------------------------------------
    const BrandMenuItems &rootItems() const { return m_rootItems; }
    std::optional<int> rootHighlight() const { return m_rootHighlight; }
    // Lights a root row (none: no row), as the pointer resting on it would; told only on a change.
    void setRootHighlight(std::optional<int> index) { set(m_rootHighlight, index); }
    std::optional<int> subParent() const { return m_subParent; }
    std::optional<int> subHighlight() const { return m_subHighlight; }
    const QString &search() const { return m_search; }
    double subScroll() const { return m_subScroll; }
    bool keyboardInSub() const { return m_keyboardInSub; }
    std::optional<Level> typingLevel() const { return m_typingLevel; }
    std::optional<int> typingIndex() const { return m_typingIndex; }
    QString typed() const { return m_typed.join(QString()); }
    int typedCaret() const { return m_typedCaret; }
    std::optional<int> typedAnchor() const { return m_typedAnchor; }
    bool shown() const { return m_shown; }
    bool subShown() const { return m_subShown; }
    Anchor rootAnchor() const { return m_rootAnchor; }
    Anchor subAnchor() const { return m_subAnchor; }

    BrandMenuPanel *rootPanel() const;
    BrandMenuPanel *subPanel() const;
    bool closed() const { return m_closed; }
    bool simulatedPointer() const { return m_simulatedPointer; }
    void setSimulatedPointer(bool on) { m_simulatedPointer = on; }
    const std::vector<int> &keysHandled() const { return m_keysHandled; }
    std::optional<QPointF> lastPointer() const { return m_lastPointer; }
    std::optional<double> closeDue() const { return m_closeDue; }
    std::optional<double> otherRowAt() const { return m_otherRowAt; }
    std::optional<double> subClosedAt() const { return m_subClosedAt; }
    QPointF openPoint() const { return m_openPoint; }
    bool openTimerPending() const { return m_openTimer != 0; }
    bool closeTimerPending() const { return m_closeTimer != 0; }

    // The visible area menus keep inside; tests give a screen of their own.
    static std::optional<QRectF> visibleAreaForTest;

signals:
    void changed();

private:
    explicit BrandMenuController(BrandMenuItems items);
    template <class T>
    void set(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        emit changed();
    }
    static double uptime();
    double scale() const;
    QRectF visibleArea(QPointF near) const;
    const BrandMenuItems &levelItems(bool inSub, BrandMenuItems &storage) const;
    void placeRoot(QWidget *window, std::optional<int> highlight, QPointF at);
    BrandMenuPanel *makePanel(bool inSub, QRectF card);
    void startWatching();
    void schedulePoll();
    void cancelTimer(quint64 &id);
    bool keysOnSub() const;
    bool handleTypingKey(const MenuKey &key);
    const BrandMenuItem *typingItem(bool &outOfList);
    void deleteRange(int start, int end);
    void setTypedCharacters(QStringList chars, int caret);
    int typingLimit() const;
    void copySelection();
    void finish(bool fade);

    BrandMenuItems m_rootItems;
    std::optional<int> m_rootHighlight;
    std::optional<int> m_subParent;
    std::optional<int> m_subHighlight;
    QString m_search;
    double m_subScroll = 0;
    bool m_keyboardInSub = false;
    std::optional<Level> m_typingLevel;
    std::optional<int> m_typingIndex;
    QStringList m_typed;
    int m_typedCaret = 0;
    std::optional<int> m_typedAnchor;
    bool m_shown = false;
    bool m_subShown = false;
    Anchor m_rootAnchor = Anchor::topLeading;
    Anchor m_subAnchor = Anchor::topLeading;

    QPointer<BrandMenuPanel> m_rootPanel;
    QPointer<BrandMenuPanel> m_subPanel;
    bool m_watching = false;
    quint64 m_pollTimer = 0;
    quint64 m_openTimer = 0;
    quint64 m_closeTimer = 0;
    quint64 m_stallTimer = 0;
    std::optional<QPointF> m_lastPointer;
    struct TrailPoint
    {
        double at;
        QPointF point;
    };
    std::vector<TrailPoint> m_trail;
    std::optional<double> m_closeDue;
    std::optional<double> m_otherRowAt;
    std::optional<double> m_subClosedAt;
    std::optional<QPointF> m_polledPointer;
    double m_openedAt = 0;
    QPointF m_openPoint;
    bool m_closed = false;
    bool m_simulatedPointer = false;
    std::vector<int> m_keysHandled;
    QPointer<QWidget> m_parentWindow;

    static QPointer<BrandMenuController> s_current;
};

} // namespace vellory
