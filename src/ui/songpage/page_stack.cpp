#include "ui/songpage/page_stack.h"

#include "ui/design/interaction/accessibility.h"

#include "model/app_model.h"
#include "model/windows/windows_model.h"
#include "model/navigation/navigation_model.h"
#include "model/ticks/memo_ticks.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/motion/draw_ahead.h"
#include "ui/design/motion/motion.h"
#include "ui/design/motion/whole_fade.h"
#include "ui/songpage/page_fade.h"
#include "platform/eval_clock.h"
#include "songs/songs_model.h"
#include "ui/design/tokens/theme.h"

#include <QApplication>
#include <QLayout>
#include <QMetaObject>
#include <algorithm>
#include <cmath>

namespace vellory {
namespace {

constexpr qint64 kPageFadeFrameMs = 16;

bool leavesAQuickPage(const PageKey &key)
{
    using K = PageKey::Kind;
    return key.kind == K::home || key.kind == K::connections || key.kind == K::heard || key.kind == K::all;
}

// Counts a page in the model's pages on screen while it stands shown, for its tab; a page
// drawn ahead off screen is never counted.
class PageOnScreen : public QObject
{
public:
    PageOnScreen(AppModel &model, AppTab tab, QWidget *page) : QObject(page), m_model(&model), m_tab(tab)
    {
        page->installEventFilter(this);
        if (page->isVisible())
            mark(true);
    }
    ~PageOnScreen() override { mark(false); }

    static void attach(AppModel &model, const PageKey &key, QWidget *page)
    {
        static constexpr char kCounted[] = "vellory.pageOnScreen";
        if (!page || page->property(kCounted).toBool())
            return;
        page->setProperty(kCounted, true);
        new PageOnScreen(model, key.tab(), page);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *page = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::Show && !beingDrawnAhead(page))
            mark(true);
        else if (event->type() == QEvent::Hide)
            mark(false);
        return false;
    }

private:
    void mark(bool shown)
    {
        // A page outliving the model (the app closing) has nothing left to count in.
        if (shown == m_counted || !m_model)
            return;
        m_counted = shown;
        int &count = m_model->windows().pagesOnScreen[m_tab];
        count = std::max(0, count + (shown ? 1 : -1));
        if (shown && m_model->screen() == Screen::songs && !m_model->songs().memos().isEmpty())
            evalClockSongsOnScreen();
    }

    QPointer<AppModel> m_model;
    AppTab m_tab;
    bool m_counted = false;
};

} // namespace

PageTimings &pageTimings()
{
    static PageTimings timings;
    return timings;
}

PageStack::PageStack(AppModel &model, const PageKey &first, Pages pages, QWidget *parent)
    : QWidget(parent), m_model(model), m_pages(std::move(pages)), m_watched(first)
{
    setObjectName(QStringLiteral("PageStack"));
    m_layers.append(Layer{0, first, 0});
    if (isKept(first))
        m_warmed.insert(first.tab());
    QWidget *page = widgetFor(first);
    m_widgets.insert(0, page);
    if (page) {
        setWholeFade(page, 1);
        page->setGeometry(rect());
        page->show();
    }
    pageTimings().layerCount = int(m_layers.size());
    syncInput();
    connect(&model, &AppModel::changed, this, &PageStack::follow);
    connect(&model.windows().outsideDrop(), &OutsideDrop::effectChanged, this, &PageStack::placePages);
    warmSoon(warmAfterMs);
}

// Pending frames and settles are bound to the stack and go with it.
PageStack::~PageStack() = default;

bool PageStack::cutFromMemoScreen() const
{
    return m_model.navigation().memoScreenCut() && m_model.showingBigPlayer();
}

double PageStack::uptime() const { return m_model.clock().elapsedMs() / 1000.0; }

bool PageStack::isKept(const PageKey &key) const { return !key.isSong() && !key.isDemo(); }

QWidget *PageStack::widgetFor(const PageKey &key)
{
    QWidget *page = nullptr;
    if (isKept(key))
        page = m_pages.kept ? m_pages.kept(key.tab()) : nullptr;
    else
        page = m_pages.make ? m_pages.make(key) : nullptr;
    if (page && page->parentWidget() != this)
        page->setParent(this);
    PageOnScreen::attach(m_model, key, page);
    return page;
}

QWidget *PageStack::topPage() const { return m_layers.isEmpty() ? nullptr : m_widgets.value(m_layers.back().id); }

QWidget *PageStack::pageShowing(const PageKey &key) const
{
    if (!m_layers.isEmpty() && m_layers.back().key == key)
        return topPage();
    if (isKept(key) && m_pages.kept)
        return m_pages.kept(key.tab());
    return nullptr;
}

double PageStack::fadeDuration(const PageKey &leaving, const PageKey &coming)
{
    if (leavesAQuickPage(leaving) || leavesAQuickPage(coming))
        return 0.12;
    return 0.16;
}

double PageStack::fadeLength(double duration, double lag, bool atOnce)
{
    if (atOnce)
        return 0;
    // The fade ends about 25 ms before the ask time plus the duration, however long the build took.
    return std::max(0.0, std::min(duration + 0.03 - 0.055 - lag, duration));
}

qint64 PageStack::hardStopMs(double duration, double lag)
{
    return qint64(std::floor(std::max(0.0, duration + 0.03 - 0.012 - lag) * 1000.0 + 1e-9));
}

void PageStack::follow()
{
    const PageKey now = m_model.currentPage();
    if (now == m_watched)
        return;
    m_watched = now;
    pageChangeAsked(now);
}

void PageStack::pageChangeAsked(const PageKey &key)
{
    // The memos of the page left are no longer the ones Select All ticks; the new page's list
    // says its own once it stands shown.
    MemoTicks::of(m_model).setListOnScreen({});
    const double asked = uptime();
    pageTimings().askedAt = m_model.clock().now();
    pageTimings().settledAt.reset();
    // A cut from the memo screen shows the page in the change that asked for it, so the top
    // bar and the page move in one frame.
    if (cutFromMemoScreen()) {
        push(key, asked);
        return;
    }
    QMetaObject::invokeMethod(this, [this, key, asked] { push(key, asked); }, Qt::QueuedConnection);
}

void PageStack::push(const PageKey &key, double asked)
{
    // A later change made this request stale.
    if (!(m_model.currentPage() == key))
        return;
    if (!m_layers.isEmpty() && !m_revealed.contains(m_layers.back().id)) {
        if (m_layers.back().key == key)
            return;
        const QList<Layer> layers = m_layers;
        for (const Layer &layer : layers)
            if (!m_revealed.contains(layer.id))
                removeLayer(layer.id);
    }
    if (!m_layers.isEmpty() && m_layers.back().key == key)
        return;
    pageTimings().waits = {uptime() - asked};
    const int id = m_nextID++;
    m_layers.append(Layer{id, key, asked});
    pageTimings().layerCount = int(m_layers.size());
    // A page shown has had its first visit: nothing to draw ahead for it.
    if (isKept(key))
        m_warmed.insert(key.tab());
    QWidget *page = widgetFor(key);
    m_widgets.insert(id, page);
    if (page) {
        beginPageFade(page, 0);
        page->setGeometry(rect().translated(0, -lift(key)));
        page->show();
        page->raise();
    }
    syncInput();
    emit topChanged();
    if (cutFromMemoScreen()) {
        if (page) {
            page->ensurePolished();
            if (page->layout())
                page->layout()->activate();
        }
        layerAppeared(id);
        return;
    }
    // It comes into view once the main loop has drawn it.
    QMetaObject::invokeMethod(this, [this, id] { layerAppeared(id); }, Qt::QueuedConnection);
}

void PageStack::layerAppeared(int id)
{
    const auto at = std::find_if(m_layers.cbegin(), m_layers.cend(), [id](const Layer &l) { return l.id == id; });
    if (at == m_layers.cend() || m_revealed.contains(id))
        return;
    pageTimings().waits.append(uptime() - at->asked);
    if (m_layers.back().id == id)
        startReveal(id);
}

void PageStack::startReveal(int id)
{
    const Layer layer = m_layers.back();
    PageKey leaving = layer.key;
    for (auto it = m_layers.crbegin(); it != m_layers.crend(); ++it)
        if (m_revealed.contains(it->id)) {
            leaving = it->key;
            break;
        }
    const double duration = fadeDuration(leaving, layer.key);
    const double lag = uptime() - layer.asked;
    const bool cut = m_model.navigation().memoScreenCut();
    const double length = fadeLength(duration, lag, reduceMotion() || cut);
    PageTimings &timings = pageTimings();
    timings.revealedAt = m_model.clock().now();
    timings.lastRevealLag = lag;
    timings.lastRevealLength = length;
    if (timings.onPageReveal)
        timings.onPageReveal(layer.key);
    if (m_hardStop) {
        m_model.clock().cancel(*m_hardStop);
        m_hardStop.reset();
    }
    if (m_frame) {
        m_model.clock().cancel(*m_frame);
        m_frame.reset();
    }
    m_revealed.insert(id);
    syncInput();
    QWidget *page = m_widgets.value(id);
    if (length < 0.02) {
        if (page)
            setWholeFade(page, 1);
        // The memo screen and the page left go in the same change that shows the new page:
        // a frame drawn between them would show the new page over the old one.
        if (cut)
            m_model.navigation().leaveMemoScreen(false);
        settle(id);
        return;
    }
    fadeFrame(id, m_model.clock().elapsedMs(), length);
    m_hardStop = m_model.clock().schedule(hardStopMs(duration, lag), [this, id] {
        m_hardStop.reset();
        settle(id);
    }, this);
}

void PageStack::fadeFrame(int id, qint64 startMs, double length)
{
    m_frame.reset();
    QWidget *page = m_widgets.value(id);
    // Each step draws the fade as it will stand when its frame reaches the screen, a frame on:
    // the first step already shows the page coming, where a step at the start drew nothing.
    const double t =
        std::clamp((m_model.clock().elapsedMs() - startMs + kPageFadeFrameMs) / (length * 1000.0), 0.0, 1.0);
    if (page)
        setWholeFade(page, t >= 1 ? 1.0 : easeOut().valueForProgress(t));
    if (t >= 1) {
        settle(id);
        return;
    }
    m_frame = m_model.clock().schedule(kPageFadeFrameMs, [this, id, startMs, length] { fadeFrame(id, startMs, length); },
                                       this);
}

void PageStack::settle(int id)
{
    if (m_layers.isEmpty() || m_layers.back().id != id || m_settled == id)
        return;
    if (m_hardStop) {
        m_model.clock().cancel(*m_hardStop);
        m_hardStop.reset();
    }
    if (m_frame) {
        m_model.clock().cancel(*m_frame);
        m_frame.reset();
    }
    if (QWidget *page = m_widgets.value(id))
        setWholeFade(page, 1);
    m_settled = id;
    pageTimings().settledAt = m_model.clock().now();
    pageTimings().lastSettleLag = uptime() - m_layers.back().asked;
    const QList<Layer> layers = m_layers;
    for (const Layer &layer : layers)
        if (layer.id != id)
            removeLayer(layer.id);
    m_revealed = {id};
    syncInput();
}

void PageStack::removeLayer(int id)
{
    const auto at = std::find_if(m_layers.begin(), m_layers.end(), [id](const Layer &l) { return l.id == id; });
    if (at == m_layers.end())
        return;
    const PageKey key = at->key;
    m_layers.erase(at);
    m_revealed.remove(id);
    QPointer<QWidget> page = m_widgets.take(id);
    pageTimings().layerCount = int(m_layers.size());
    syncInput();
    if (!page)
        return;
    // A kept page another layer still shows stays.
    for (const Layer &layer : std::as_const(m_layers))
        if (m_widgets.value(layer.id) == page)
            return;
    // Keys stay with the page now shown: focus left inside a page that goes would pass to
    // whichever control comes next, and that control may take Space for itself.
    if (QWidget *focus = QApplication::focusWidget(); focus && page->isAncestorOf(focus) && !m_layers.isEmpty())
        if (QWidget *top = m_widgets.value(m_layers.back().id))
            top->setFocus(Qt::OtherFocusReason);
    if (isKept(key))
        page->hide();
    else
        page->deleteLater();
}

void PageStack::syncInput()
{
    // Between a push and its reveal no page takes clicks; below the top none ever does.
    const int top = m_layers.isEmpty() ? -1 : m_layers.back().id;
    for (const Layer &layer : std::as_const(m_layers))
        if (QWidget *page = m_widgets.value(layer.id)) { // the top comes last and has the last word
            page->setAttribute(Qt::WA_TransparentForMouseEvents, !(layer.id == top && m_revealed.contains(top)));
            // A screen reader reads the top page alone, from the moment it is pushed.
            setHiddenFromAccessibility(page, layer.id != top);
        }
}

int PageStack::lift(const PageKey &key) const
{
    // A song page rises a little while files dragged in from outside would drop into its song.
    if (!key.isSong() || reduceMotion() || m_model.windows().outsideDrop().targetSong() != key.id)
        return 0;
    return int(std::lround(2 * interfaceScale()));
}

void PageStack::placePages()
{
    for (const Layer &layer : std::as_const(m_layers))
        if (QWidget *page = m_widgets.value(layer.id))
            page->setGeometry(rect().translated(0, -lift(layer.key)));
}

void PageStack::warmSoon(qint64 delayMs)
{
    m_model.clock().schedule(delayMs, [this] { warmNextPage(); }, this);
}

void PageStack::warmNextPage()
{
    // Only at the stack's real size, and never under a change on its way.
    if (!isVisible() || m_layers.size() != 1 || m_settled != m_layers.back().id) {
        warmSoon(warmAfterMs);
        return;
    }
    for (AppTab tab : allAppTabs()) {
        if (m_warmed.contains(tab))
            continue;
        m_warmed.insert(tab);
        QWidget *page = m_pages.kept ? m_pages.kept(tab) : nullptr;
        if (!page || page->isVisible())
            continue;
        if (page->parentWidget() != this)
            page->setParent(this);
        page->setGeometry(rect());
        drawAhead(page);
        warmSoon(warmGapMs);
        return;
    }
}

void PageStack::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placePages();
}

} // namespace vellory
