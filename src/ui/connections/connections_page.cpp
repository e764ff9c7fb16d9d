#include "ui/connections/connections_page.h"

#include "model/app_model.h"
#include "model/relations/relations_model.h"
#include "model/connections/connections_model.h"
#include "platform/assert_main_thread.h"
#include "platform/clock.h"
#include "ui/connections/connection_card.h"
#include "ui/connections/connection_rules.h"
#include "ui/connections/connections_intro.h"
#include "ui/design/controls/empty_page_line.h"
#include "ui/design/controls/kept_scroll_bar.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/motion/breathing_dots.h"
#include "ui/design/motion/motion.h"
#include "ui/design/motion/whole_fade.h"
#include "ui/design/controls/tabular_text.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/kept_font.h"
#include "ui/design/tokens/page_column.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/tour/tour_spots.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

namespace vellory {

namespace {
int connPx(double design) { return int(std::lround(design * interfaceScale())); }
// A leaving card fades out over this, then its gap closes over the next.
constexpr qint64 kCardFadeMs = 150;
constexpr qint64 kGapCloseMs = 200;
constexpr qint64 kFadeFrameMs = 16;
// The fade under the list's top edge grows over this once the list is scrolled.
constexpr qint64 kTopFadeMs = 150;
// Entries this far (× s) above or below the visible part have their card too.
constexpr double kConnectionBuildMargin = 120;
// Cards scrolled away wait for an entry coming in, up to this many.
constexpr qsizetype kConnectionSpareCards = 8;

struct ConnectionEntryIDHash
{
    size_t operator()(const QString &id) const { return size_t(qHash(id)); }
};
QFont countUpFont() { return appFont(Face::instrumentSansSemiBold, 15 * interfaceScale()); }

// The ground of the page: paper, then the accent wash at 0.45.
QColor connectionsGround(const QWidget *context)
{
    const QColor paper = Theme::paper.in(context);
    const QColor wash = Tint::shared().washColour().in(context);
    const double a = 0.45 * wash.alphaF();
    return QColor::fromRgbF(float(paper.redF() * (1 - a) + wash.redF() * a), float(paper.greenF() * (1 - a) + wash.greenF() * a),
                            float(paper.blueF() * (1 - a) + wash.blueF() * a));
}

// A fade of the page's ground over the top of the scrolled list.
class ConnectionsTopFade : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QLinearGradient g(0, 0, 0, height());
        const QColor ground = connectionsGround(this);
        QColor clear = ground;
        clear.setAlphaF(0);
        g.setColorAt(0, ground);
        g.setColorAt(1, clear);
        painter.fillRect(rect(), g);
    }
};
} // namespace

// ---- the count line ---------------------------------------------------------------------------

CountUpLine::CountUpLine(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ConnectionsCountLine"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void CountUpLine::setNumbers(int finalTotal, int finalFresh, double share)
{
    assertMainThread();
    m_total = finalTotal;
    m_fresh = finalFresh;
    m_share = share;
    setAccessibleName(connectionsCountLabel(finalTotal, finalFresh));
    updateGeometry();
    update();
}

QString CountUpLine::text() const { return connectionsCountText(m_total * m_share, m_fresh * m_share, m_total, m_fresh); }

QSize CountUpLine::sizeHint() const
{
    const QFontMetricsF m(countUpFont());
    return QSize(int(std::ceil(tabularAdvance(m, connectionsCountText(m_total, m_fresh, m_total, m_fresh)))) + 4,
                 int(std::ceil(m.height())));
}

void CountUpLine::paintEvent(QPaintEvent *)
{
    // Digits of equal width, so the line does not jitter while it counts up.
    const QFont font = countUpFont();
    const QFontMetricsF m(font);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(Tint::shared().accentColour().in(this));
    drawTabular(painter, QPointF(0, (height() - m.height()) / 2 + m.ascent()), text());
}

// ---- the page ---------------------------------------------------------------------------------

// One entry of the list: its card's state and its place; the 14 × s gap below the card
// closes up with it while it leaves.
struct ConnectionsView::Entry
{
    QString id;
    std::optional<Connection> connection; // none: a leaving card whose connection is gone
    std::optional<QString> message;       // a leaving card's
    bool leaving = false;
    bool isNew = false;
    std::optional<int> drawOrder;
    // A card has shown the entry in this state; another one later draws its curve whole.
    bool drawn = false;
    ConnectionCardShape shape;
    int height = -1; // the card's, at the width of the page's text heights
    int y = 0;
    bool faded = false;
    bool collapsed = false;
    double opacity = 1;      // the card's, while it fades out
    qint64 fadeStartMs = -1; // on the model's clock, while the fade runs
    // Never run: holds the fade's length and curve, which its frames step through, and is
    // named as it starts, so the running app tells of it.
    std::unique_ptr<QVariantAnimation> fade;
    int maxHeight = QWIDGETSIZE_MAX; // with the gap below
    std::unique_ptr<QVariantAnimation> shrink;

    // The room the entry takes now, gap included.
    int room() const
    {
        if (!connection)
            return 0;
        return std::min(height + connPx(14), maxHeight);
    }
};

bool &ConnectionsView::connectionsCountedOnce()
{
    static bool counted = false;
    return counted;
}

// The intro hiding as the children go tells the model, which would call back into a view
// that is already half gone.
ConnectionsView::~ConnectionsView()
{
    disconnect(&m_model, nullptr, this, nullptr);
    m_scroll->viewport()->removeEventFilter(this);
    m_pool.clear();
}

ConnectionsView::ConnectionsView(AppModel &model, MemoRowMaker makeRow, QWidget *parent)
    : QWidget(parent), m_model(model), m_makeRow(std::move(makeRow)), m_dots(new BreathingDotsView(this)),
      m_count(new CountUpLine), m_scroll(new QScrollArea), m_column(new QWidget), m_topFade(nullptr), m_intro(nullptr),
      m_pool(ViewPool<QString, ConnectionCard>::Rules{{}, {}, kConnectionSpareCards})
{
    setObjectName(QStringLiteral("ConnectionsPage"));
    // The tour rings the cards under the page's heading and count, never through them.
    TourSpotMark::markArea(this, QStringLiteral("connections"), 14, 0, [this] {
        return QRectF(QRect(m_scroll->mapTo(this, QPoint(0, 0)), m_scroll->size()));
    });
    m_dots->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *page = new QVBoxLayout(this);
    const int side = int(std::lround(pageSideMargin()));
    page->setContentsMargins(side, connPx(22), side, 0);
    page->setSpacing(connPx(4));
    auto *title = new QLabel(QStringLiteral("Connections"));
    keepScaledFont(title, Face::instrumentSansBold, 30);
    title->setAccessibleName(QStringLiteral("Connections"));
    markAsHeading(title);
    page->addWidget(title);
    page->addWidget(m_count);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(false);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBar(new KeptScrollBar);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_column->setObjectName(QStringLiteral("ConnectionsCards"));
    m_cardsMark = filmMarkPart(m_column, QStringLiteral("connections:cards"));
    m_scroll->setWidget(m_column);
    // The page's own ground shows through the list.
    m_column->setAutoFillBackground(false);
    page->addWidget(m_scroll, 1);
    m_scroll->viewport()->installEventFilter(this);
    m_topFade = new ConnectionsTopFade(m_scroll);
    m_topFade->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_topFade->hide();
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        materialise();
        const bool scrolled = value > 1;
        if (scrolled != std::exchange(m_scrolled, scrolled))
            growTopFade(scrolled ? 1.0 : 0.0);
        placeTopFade();
    });
    m_empty = EmptyPageLine::attach(this, std::nullopt, 14 * interfaceScale(), BodyWeight::regular, 0.7);
    m_intro = new ConnectionsIntro(model, IntroState::Kind::connections, this);

    m_countUp.setDuration(600);
    m_countUp.setEasingCurve(easeOut());
    m_countUp.setStartValue(0.0);
    m_countUp.setEndValue(1.0);
    connect(&m_countUp, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_share = v.toDouble();
        refreshCount();
    });
    connect(&model, &AppModel::changed, this, &ConnectionsView::follow);
    // Cards made at one scale are made again at another.
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this] {
        m_pool.clear();
        rebuild();
    });
    rebuild();
}

QList<ConnectionCard *> ConnectionsView::cards() const
{
    QList<ConnectionCard *> out;
    for (const auto &entry : m_entries)
        if (ConnectionCard *card = m_pool.shownFor(entry->id))
            out << card;
    return out;
}

bool ConnectionsView::emptyLineShown() const { return m_empty && !m_empty->textRect().isEmpty(); }

void ConnectionsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QStringList ids;
    for (const Connection &c : m_model.relations().connections().shownConnections())
        ids << c.id;
    m_model.connectionsUI().beginVisit(ids);
    bool &counted = connectionsCountedOnce();
    if (reduceMotion() || counted) {
        m_share = 1;
    } else {
        m_share = 0;
        m_countUp.start();
    }
    counted = true;
    rebuild();
    m_intro->showIfNew();
}

void ConnectionsView::follow()
{
    if (!isVisible())
        return;
    const QList<Connection> shown = m_model.relations().connections().shownConnections();
    QStringList ids;
    for (const Connection &c : shown)
        ids << c.id;
    const bool idsChanged = ids != m_shownIDs;
    rebuild();
    if (idsChanged && isVisible())
        m_model.connectionsUI().noteNew(ids);
}

void ConnectionsView::refreshCount()
{
    const QStringList &fresh = m_model.connectionsUI().newThisVisit();
    int freshShown = 0;
    for (const QString &id : m_shownIDs)
        freshShown += fresh.contains(id) ? 1 : 0;
    m_count->setNumbers(int(m_shownIDs.size()), freshShown, m_share);
}

void ConnectionsView::rebuild()
{
    assertMainThread();
    // A hidden page builds its list when it shows.
    if (!isVisible())
        return;
    // Making cards may tell the model's change signal again: one pass at a time, then once more.
    if (m_rebuilding) {
        m_rebuildAgain = true;
        return;
    }
    m_rebuilding = true;
    do {
        m_rebuildAgain = false;
        rebuildOnce();
    } while (m_rebuildAgain);
    m_rebuilding = false;
}

void ConnectionsView::rebuildOnce()
{
    const QList<Connection> shown = m_model.relations().connections().shownConnections();
    const QList<LeavingCard> &leaving = m_model.connectionsUI().leaving();
    m_shownIDs.clear();
    for (const Connection &c : shown)
        m_shownIDs << c.id;
    const QList<ConnectionItem> items = connectionItems(shown, leaving);
    const QStringList &fresh = m_model.connectionsUI().newThisVisit();

    std::unordered_map<QString, std::unique_ptr<Entry>, ConnectionEntryIDHash> old;
    for (auto &entry : m_entries)
        old.emplace(entry->id, std::move(entry));
    std::vector<std::unique_ptr<Entry>> next;
    next.reserve(size_t(items.size()));
    for (const ConnectionItem &item : items) {
        const QString id = item.id();
        std::unique_ptr<Entry> entry;
        if (const auto it = old.find(id); it != old.end()) {
            entry = std::move(it->second);
            old.erase(it);
        } else {
            entry = std::make_unique<Entry>();
            entry->id = id;
        }
        const bool leavingNow = item.leaving();
        const bool newNow = !leavingNow && fresh.contains(id);
        if (entry->leaving != leavingNow || entry->isNew != newNow)
            entry->drawn = false;
        entry->leaving = leavingNow;
        entry->isNew = newNow;
        if (leavingNow) {
            const LeavingCard &card = std::get<LeavingCard>(item.what);
            entry->connection = card.connection;
            entry->message = card.message;
            entry->drawOrder.reset();
        } else {
            const Connection &c = std::get<Connection>(item.what);
            entry->connection = c;
            entry->message.reset();
            const qsizetype order = fresh.indexOf(c.id);
            entry->drawOrder = order >= 0 ? std::optional<int>(int(order)) : std::nullopt;
        }
        if (entry->connection) {
            ConnectionCardShape shape =
                ConnectionCard::shapeOf(m_model, *entry->connection, entry->message, entry->isNew);
            if (!(shape == entry->shape)) {
                entry->shape = std::move(shape);
                entry->height = -1;
            }
        }
        next.push_back(std::move(entry));
    }
    m_entries = std::move(next);
    // Entries that left the list go at once, with no fade of their own.
    old.clear();
    for (auto &entry : m_entries) {
        if (entry->leaving) {
            const auto found = std::find_if(leaving.cbegin(), leaving.cend(),
                                            [&](const LeavingCard &c) { return c.id == entry->id; });
            applyCollapse(*entry, found->fading, found->collapsing);
        } else {
            applyCollapse(*entry, false, false);
        }
    }
    relayout();
    const bool nothing = items.isEmpty();
    m_empty = EmptyPageLine::attach(
        this, nothing ? std::optional(QStringLiteral("Nothing new to connect right now. New ones show up as memos come in."))
                      : std::nullopt,
        14 * interfaceScale(), BodyWeight::regular, 0.7);
    refreshCount();
    m_intro->raise();
}

void ConnectionsView::applyCollapse(Entry &entry, bool faded, bool collapsed)
{
    if (const auto &hook = connectionCardMoveHook()) {
        if (faded && !entry.faded)
            hook(QStringLiteral("fade"));
        if (collapsed && !entry.collapsed)
            hook(QStringLiteral("close"));
    }
    if (collapsed && !entry.collapsed) {
        if (entry.height < 0 && entry.connection)
            entry.height = m_heights.heightFor(entry.shape, cardWidth());
        const int from = entry.room();
        if (reduceMotion()) {
            entry.maxHeight = 0;
        } else {
            if (!entry.shrink) {
                entry.shrink = std::make_unique<QVariantAnimation>();
                entry.shrink->setDuration(int(kGapCloseMs));
                entry.shrink->setEasingCurve(easeOut());
                Entry *shrinking = &entry;
                connect(entry.shrink.get(), &QVariantAnimation::valueChanged, this, [this, shrinking](const QVariant &v) {
                    shrinking->maxHeight = v.toInt();
                    relayout();
                });
            }
            entry.shrink->setStartValue(from);
            entry.shrink->setEndValue(0);
            entry.shrink->start();
        }
    } else if (!collapsed && entry.collapsed) {
        if (entry.shrink)
            entry.shrink->stop();
        entry.maxHeight = QWIDGETSIZE_MAX;
    }
    if (collapsed || !faded) {
        entry.fadeStartMs = -1;
        entry.opacity = collapsed ? 0 : 1;
    } else if (!entry.faded) {
        // The fade out eases over its time; with Reduce Motion the card is clear at once.
        if (reduceMotion()) {
            entry.opacity = 0;
        } else {
            const qint64 start = m_model.clock().elapsedMs();
            entry.fadeStartMs = start;
            entry.opacity = 1;
            if (!entry.fade) {
                entry.fade = std::make_unique<QVariantAnimation>();
                entry.fade->setDuration(int(kCardFadeMs));
                entry.fade->setEasingCurve(easeOut());
                entry.fade->setStartValue(1.0);
                entry.fade->setEndValue(0.0);
            }
            if (ConnectionCard *card = m_pool.shownFor(entry.id))
                nameFade(entry.fade.get(), card, false);
            const QString id = entry.id;
            m_model.clock().schedule(kFadeFrameMs, [this, id, start] { fadeFrame(id, start); }, this);
        }
    }
    entry.faded = faded;
    entry.collapsed = collapsed;
}

ConnectionsView::Entry *ConnectionsView::entryFor(const QString &id) const
{
    const auto at = std::find_if(m_entries.cbegin(), m_entries.cend(), [&](const auto &e) { return e->id == id; });
    return at == m_entries.cend() ? nullptr : at->get();
}

void ConnectionsView::fadeFrame(const QString &id, qint64 startMs)
{
    // The entry may have gone, come back live or started another fade meanwhile.
    Entry *entry = entryFor(id);
    if (!entry || entry->fadeStartMs != startMs)
        return;
    const qint64 gone = m_model.clock().elapsedMs() - startMs;
    const qint64 length = entry->fade->duration();
    const double t = std::clamp(double(gone) / double(length), 0.0, 1.0);
    entry->opacity = t >= 1 ? 0.0 : 1.0 - entry->fade->easingCurve().valueForProgress(t);
    if (t >= 1)
        entry->fadeStartMs = -1;
    if (ConnectionCard *card = m_pool.shownFor(id))
        setWholeFade(card, entry->opacity);
    // The last frame falls on the fade's end.
    if (t < 1)
        m_model.clock().schedule(std::min(kFadeFrameMs, length - gone), [this, id, startMs] { fadeFrame(id, startMs); },
                                 this);
}

void ConnectionsView::placeTopFade()
{
    const int height = int(std::lround(connPx(22) * m_topFadeShare));
    m_topFade->setGeometry(0, 0, m_scroll->viewport()->width(), height);
    m_topFade->setVisible(height > 0);
    m_topFade->raise();
}

void ConnectionsView::growTopFade(double to)
{
    // The fade under the top edge grows in as the list leaves the top and shrinks away as it
    // comes back, easing out; with Reduce Motion it changes at once.
    const double from = m_topFadeShare;
    const qint64 start = m_model.clock().elapsedMs();
    m_topFadeStartMs = start;
    if (reduceMotion()) {
        m_topFadeShare = to;
        placeTopFade();
        return;
    }
    topFadeFrame(from, to, start);
}

void ConnectionsView::topFadeFrame(double from, double to, qint64 startMs)
{
    // A later change of direction has taken over.
    if (m_topFadeStartMs != startMs)
        return;
    const qint64 gone = m_model.clock().elapsedMs() - startMs;
    const double t = std::clamp(double(gone) / double(kTopFadeMs), 0.0, 1.0);
    m_topFadeShare = from + (to - from) * easeOut().valueForProgress(t);
    placeTopFade();
    if (t < 1)
        m_model.clock().schedule(std::min(kFadeFrameMs, kTopFadeMs - gone),
                                 [this, from, to, startMs] { topFadeFrame(from, to, startMs); }, this);
}

int ConnectionsView::cardWidth() const { return std::max(0, m_scroll->viewport()->width() - connPx(4)); }

void ConnectionsView::relayout()
{
    // A hidden page's width is not settled: it lays out when it shows.
    if (!isVisible())
        return;
    // Sizing the column can show or hide the scroll bar, which resizes the viewport again.
    if (m_laying) {
        m_layAgain = true;
        return;
    }
    m_laying = true;
    for (int pass = 0; pass < 3; ++pass) {
        m_layAgain = false;
        const int width = cardWidth();
        if (width != m_textWidth || interfaceScale() != m_textScale) {
            m_textWidth = width;
            m_textScale = interfaceScale();
            for (auto &entry : m_entries)
                entry->height = -1;
        }
        const int top = connPx(14);
        int y = top;
        int end = top; // where the last card with room ends, short of the gap after it
        for (auto &entry : m_entries) {
            if (entry->connection && entry->height < 0)
                entry->height = m_heights.heightFor(entry->shape, width);
            entry->y = y;
            if (entry->room() > 0)
                end = y + std::min(entry->height, entry->room());
            y += entry->room();
        }
        // 14 between cards, and only the 24 below the last.
        y = end + connPx(24);
        const QWidget *viewport = m_scroll->viewport();
        m_column->resize(viewport->width(), std::max(y, viewport->height()));
        m_cardsMark->setGeometry(0, top, width, end - top);
        if (!m_layAgain)
            break;
    }
    m_laying = false;
    materialise();
}

void ConnectionsView::bindCard(ConnectionCard *card, Entry &entry)
{
    card->bind(*entry.connection, entry.message, entry.isNew, entry.drawn ? std::nullopt : entry.drawOrder);
    entry.drawn = true;
}

void ConnectionsView::materialise()
{
    if (m_laying)
        return;
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    const int margin = connPx(kConnectionBuildMargin);
    const int top = bar->value() - margin;
    const int bottom = bar->value() + m_scroll->viewport()->height() + margin;
    // Entries are found by binary search on their places.
    const auto first = std::lower_bound(m_entries.cbegin(), m_entries.cend(), top,
                                        [](const std::unique_ptr<Entry> &e, int at) { return e->y + e->room() < at; });
    QSet<QString> wanted;
    for (auto it = first; it != m_entries.cend() && (*it)->y <= bottom; ++it)
        if ((*it)->room() > 0)
            wanted.insert((*it)->id);
    // Entries that left first, so their cards can show the entries coming in.
    m_pool.keepOnly(wanted);
    bool stopsMoved = false;
    const int width = cardWidth();
    for (auto it = first; it != m_entries.cend() && (*it)->y <= bottom; ++it) {
        Entry &entry = **it;
        if (entry.room() <= 0)
            continue;
        bool entered = false;
        ConnectionCard *card = m_pool.viewFor(
            entry.id, [&](ConnectionCard *spare) { bindCard(spare, entry); },
            [&] {
                auto *made = new ConnectionCard(m_model, *entry.connection, entry.message, entry.isNew,
                                                entry.drawn ? std::nullopt : entry.drawOrder, m_makeRow, m_column);
                entry.drawn = true;
                return made;
            },
            &entered);
        if (!card)
            continue;
        // The entry turned leaving, or was new and no longer is: its card shows it anew.
        if (!entered && (card->leavingCard() != entry.leaving || card->isNew() != entry.isNew)) {
            bindCard(card, entry);
            stopsMoved = true;
        }
        stopsMoved = stopsMoved || entered;
        // The fade's effect draws its card through a picture of its own: only fading cards carry it.
        setWholeFade(card, entry.opacity);
        card->setGeometry(0, entry.y, width, std::max(0, std::min(entry.height, entry.maxHeight - connPx(14))));
        if (entered)
            card->show();
    }
    m_pool.settle();
    // With no card in it the scrolled area says nothing: a reader passes it by.
    setHiddenFromAccessibility(m_scroll, cards().isEmpty());
    // Tab goes through the cards in list order, whichever card was made first.
    if (stopsMoved) {
        QWidget *previous = nullptr;
        for (ConnectionCard *card : cards())
            for (QWidget *stop : card->tabStops()) {
                if (previous)
                    QWidget::setTabOrder(previous, stop);
                previous = stop;
            }
    }
}

void ConnectionsView::finishMotion()
{
    assertMainThread();
    if (m_topFadeStartMs >= 0) {
        m_topFadeStartMs = -1;
        m_topFadeShare = m_scrolled ? 1 : 0;
        placeTopFade();
    }
    if (m_countUp.state() == QAbstractAnimation::Running) {
        m_countUp.stop();
        m_share = 1;
        refreshCount();
    }
    bool moved = false;
    for (auto &entry : m_entries) {
        if (entry->fadeStartMs >= 0) {
            entry->fadeStartMs = -1;
            entry->opacity = 0;
            moved = true;
        }
        if (entry->shrink && entry->shrink->state() == QAbstractAnimation::Running) {
            entry->shrink->stop();
            entry->maxHeight = 0;
            moved = true;
        }
    }
    if (moved)
        relayout();
    for (ConnectionCard *card : cards())
        card->finishDrawing();
    m_intro->finishMotion();
}

bool ConnectionsView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        relayout();
    return QWidget::eventFilter(watched, event);
}

void ConnectionsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_dots->setGeometry(rect());
    m_dots->lower();
}

void ConnectionsView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), connectionsGround(this));
}

} // namespace vellory
