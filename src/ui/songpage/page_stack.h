#pragma once
// The host of the main area's pages. When the current page changes it does not swap the page
// in place: the new page is built as a new layer above the old one, transparent, and fades in
// over it; only then are the old layers removed. The fade is timed from the moment the change
// was asked, so a page slow to build fades for less, and one slower than the fade shows at once.
// Reduce Motion and a memo-screen cut show the new page at once. While the app is idle after
// the stack first stands, every tab page not yet shown is laid out and drawn once off screen,
// so its first visit finds its widgets polished, its rows built and its pictures cached.
#include "model/page_key.h"
#include "platform/clock.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <optional>

namespace vellory {

class AppModel;

// Timing marks of page changes, read by the self-checks; nothing in normal use reads them.
struct PageTimings
{
    std::optional<QDateTime> askedAt, settledAt, revealedAt;
    QList<double> waits; // seconds from the ask: to the push, then to each layer coming into view
    double lastRevealLag = 0, lastRevealLength = 0, lastSettleLag = 0;
    int layerCount = 0;
    std::function<void(const PageKey &)> onPageReveal;
};
PageTimings &pageTimings();

class PageStack : public QWidget
{
    Q_OBJECT
public:
    struct Layer
    {
        int id = 0;
        PageKey key;
        double asked = 0; // uptime seconds of the ask; 0 for the first layer
        bool operator==(const Layer &other) const { return id == other.id && key == other.key && asked == other.asked; }
    };

    // Where pages come from. Tab pages (Home, the songs grid, Connections, Sounds, All) live on
    // and are only hidden when their layer goes; song and demo pages are made for their layer
    // and deleted with it. The stack becomes the parent of every page it shows.
    struct Pages
    {
        std::function<QWidget *(AppTab tab)> kept;
        std::function<QWidget *(const PageKey &key)> make;
    };

    PageStack(AppModel &model, const PageKey &first, Pages pages, QWidget *parent = nullptr);
    ~PageStack() override;

    const QList<Layer> &layers() const { return m_layers; }
    const QSet<int> &revealed() const { return m_revealed; }
    int settled() const { return m_settled; }
    QWidget *page(int layerID) const { return m_widgets.value(layerID); }
    QWidget *topPage() const;
    // The page shown for `key` now: the top layer's when it has the key, else a kept tab page.
    QWidget *pageShowing(const PageKey &key) const;

    // Seconds: moves among the songs grid, song pages and demo pages 0.16, every other 0.12.
    static double fadeDuration(const PageKey &leaving, const PageKey &coming);
    // The fade's length after `lag` seconds of building; 0 shows at once.
    static double fadeLength(double duration, double lag, bool atOnce);
    // When the timed settle falls, in whole milliseconds after the reveal begins.
    static qint64 hardStopMs(double duration, double lag);
    // How far a page of `key` stands raised now, in pixels.
    int lift(const PageKey &key) const;
    // After the stack stands, the first tab page is drawn ahead this long after it; each next
    // one after the gap, so a click meanwhile waits for one page at most.
    static constexpr qint64 warmAfterMs = 300;
    static constexpr qint64 warmGapMs = 40;

signals:
    void topChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    double uptime() const;
    void follow();
    void pageChangeAsked(const PageKey &key);
    // The memo screen is up and a tab cut from it was asked.
    bool cutFromMemoScreen() const;
    void push(const PageKey &key, double asked);
    void layerAppeared(int id);
    void startReveal(int id);
    void fadeFrame(int id, qint64 startMs, double length);
    void settle(int id);
    void removeLayer(int id);
    void syncInput();
    void placePages();
    bool isKept(const PageKey &key) const;
    QWidget *widgetFor(const PageKey &key);
    void warmSoon(qint64 delayMs);
    void warmNextPage();

    AppModel &m_model;
    Pages m_pages;
    PageKey m_watched;
    QList<Layer> m_layers;
    QHash<int, QPointer<QWidget>> m_widgets;
    QSet<int> m_revealed{0};
    int m_settled = 0;
    std::optional<Clock::TimerId> m_hardStop;
    std::optional<Clock::TimerId> m_frame;
    QSet<AppTab> m_warmed; // tab pages shown or drawn ahead: none is drawn ahead again
    int m_nextID = 1;
};

} // namespace vellory
