#include "ui/connections/connections_page.h"

#include "model/app_model.h"
#include "model/connections/connections_model.h"
#include "ui/connections/connection_rules.h"
#include "ui/connections/connections_intro.h"
#include "ui/design/controls/empty_page_line.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/motion/breathing_dots.h"
#include "ui/design/motion/motion.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/page_column.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/tour/tour_spots.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

namespace vellory {

namespace {
int connPx(double design) { return int(std::lround(design * interfaceScale())); }
// How many cards the first picture makes, and how many are made at a time after it while the
// list nears its end: small steps spread the making over the scroll frames.
constexpr int kConnectionCardsFirst = 4;
constexpr int kConnectionCardsBatch = 1;
// "Near the end": within this many screens of it.
constexpr int kConnectionCardsAhead = 3;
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
    return QSize(int(std::ceil(m.horizontalAdvance(connectionsCountText(m_total, m_fresh, m_total, m_fresh)))) + 4,
                 int(std::ceil(m.height())));
}

void CountUpLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(countUpFont());
    painter.setPen(Tint::shared().accentColour().in(this));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
}

// ---- the page ---------------------------------------------------------------------------------

// One entry of the list: the card and the 14 × s gap below it, which close up together.
struct ConnectionsView::Holder
{
    QString id;
    bool leaving = false;
    bool isNew = false;
    bool faded = false;
    bool collapsed = false;
    QWidget *box = nullptr;
    ConnectionCard *card = nullptr;
    QGraphicsOpacityEffect *opacity = nullptr;
    QVariantAnimation *shrink = nullptr;
    int measured = 0;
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
    // The holders are our own book-keeping; the widgets they point at go with the view.
    qDeleteAll(m_holders);
}

ConnectionsView::ConnectionsView(AppModel &model, MemoRowMaker makeRow, QWidget *parent)
    : QWidget(parent), m_model(model), m_makeRow(std::move(makeRow)), m_dots(new BreathingDotsView(this)),
      m_count(new CountUpLine), m_scroll(new QScrollArea), m_column(new QWidget), m_cards(new QVBoxLayout(m_column)),
      m_topFade(nullptr), m_intro(nullptr)
{
    setObjectName(QStringLiteral("ConnectionsPage"));
    TourSpotMark::mark(this, QStringLiteral("connections"), 14);
    m_dots->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *page = new QVBoxLayout(this);
    const int side = int(std::lround(pageSideMargin()));
    page->setContentsMargins(side, connPx(22), side, 0);
    page->setSpacing(connPx(4));
    auto *title = new QLabel(QStringLiteral("Connections"));
    title->setFont(appFont(Face::instrumentSansBold, 30 * interfaceScale()));
    title->setAccessibleName(QStringLiteral("Connections"));
    page->addWidget(title);
    page->addWidget(m_count);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_column->setObjectName(QStringLiteral("ConnectionsCards"));
    filmMark(m_column, "connections:cards");
    m_cards->setContentsMargins(0, connPx(14), connPx(4), connPx(24));
    m_cards->setSpacing(0);
    m_cards->addStretch(1);
    m_scroll->setWidget(m_column);
    // The page's own ground shows through the list.
    m_column->setAutoFillBackground(false);
    page->addWidget(m_scroll, 1);
    m_topFade = new ConnectionsTopFade(m_scroll);
    m_topFade->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_topFade->hide();
    const auto makeMoreNearTheEnd = [this] {
        const QScrollBar *bar = m_scroll->verticalScrollBar();
        if (m_madeLimit < m_holders.size()
            && bar->value() + kConnectionCardsAhead * std::max(bar->pageStep(), 1) >= bar->maximum()) {
            m_madeLimit += kConnectionCardsBatch;
            rebuild();
        }
    };
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, makeMoreNearTheEnd, Qt::QueuedConnection);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, makeMoreNearTheEnd);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        m_scrolled = value > 1;
        m_topFade->setGeometry(0, 0, m_scroll->viewport()->width(), connPx(22));
        m_topFade->setVisible(m_scrolled);
        m_topFade->raise();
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
    rebuild();
}

QList<ConnectionCard *> ConnectionsView::cards() const
{
    QList<ConnectionCard *> out;
    for (const Holder *h : m_holders)
        if (h->card)
            out << h->card;
    return out;
}

bool ConnectionsView::emptyLineShown() const { return m_empty && !m_empty->textRect().isEmpty(); }

void ConnectionsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QStringList ids;
    for (const Connection &c : m_model.connections().shownConnections())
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
    const QList<Connection> shown = m_model.connections().shownConnections();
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
    const QList<Connection> shown = m_model.connections().shownConnections();
    const QList<LeavingCard> &leaving = m_model.connectionsUI().leaving();
    m_shownIDs.clear();
    for (const Connection &c : shown)
        m_shownIDs << c.id;
    const QList<ConnectionItem> items = connectionItems(shown, leaving);
    const QStringList &fresh = m_model.connectionsUI().newThisVisit();

    QHash<QString, Holder *> old;
    for (Holder *h : m_holders)
        old.insert(h->id, h);
    QList<Holder *> next;
    // Cards are made in batches as the list is scrolled towards its end: a long page opens
    // with only the first screens made.
    m_madeLimit = std::max(m_madeLimit, kConnectionCardsFirst);
    int index = -1;
    for (const ConnectionItem &item : items) {
        ++index;
        const QString id = item.id();
        Holder *h = old.take(id);
        if (!h) {
            h = new Holder;
            h->id = id;
            h->box = new QWidget(m_column);
            h->box->setObjectName(QStringLiteral("ConnectionsItem"));
            auto *boxLayout = new QVBoxLayout(h->box);
            boxLayout->setContentsMargins(0, 0, 0, connPx(14));
            h->shrink = new QVariantAnimation(h->box);
            h->shrink->setDuration(200);
            h->shrink->setEasingCurve(easeOut());
            QWidget *box = h->box;
            connect(h->shrink, &QVariantAnimation::valueChanged, box, [box](const QVariant &v) { box->setMaximumHeight(v.toInt()); });
        }
        const bool leavingNow = item.leaving();
        const bool newNow = !leavingNow && fresh.contains(id);
        if (index >= m_madeLimit && !h->card) {
            h->box->hide();
            next << h;
            continue;
        }
        const bool needsCard = !h->card || h->leaving != leavingNow || h->isNew != newNow;
        if (needsCard) {
            if (h->card) {
                h->measured = h->box->height();
                h->box->layout()->removeWidget(h->card);
                h->card->hide();
                h->card->deleteLater();
                h->card = nullptr;
            }
            if (leavingNow) {
                const LeavingCard &card = std::get<LeavingCard>(item.what);
                if (card.connection)
                    h->card = new ConnectionCard(m_model, *card.connection, card.message, false, std::nullopt, m_makeRow, h->box);
            } else {
                const Connection &c = std::get<Connection>(item.what);
                const qsizetype order = fresh.indexOf(c.id);
                h->card = new ConnectionCard(m_model, c, std::nullopt, order >= 0,
                                             order >= 0 ? std::optional<int>(int(order)) : std::nullopt, m_makeRow, h->box);
            }
            if (h->card) {
                h->box->layout()->addWidget(h->card);
                h->card->show();
            }
            h->leaving = leavingNow;
            h->isNew = newNow;
            // A leaving card whose connection is gone takes no room.
            h->box->setVisible(h->card != nullptr);
        }
        if (leavingNow) {
            const LeavingCard &card = std::get<LeavingCard>(item.what);
            applyCollapse(*h, card.fading, card.collapsing);
        } else {
            applyCollapse(*h, false, false);
        }
        next << h;
    }
    // Entries that left the list go at once, with no fade of their own.
    for (Holder *gone : std::as_const(old)) {
        m_cards->removeWidget(gone->box);
        gone->box->hide();
        gone->box->deleteLater();
        delete gone;
    }
    // The column is laid out again only when the entries or their order changed.
    const bool reorder = next != m_holders;
    m_holders = next;
    if (reorder)
        for (int i = 0; i < m_holders.size(); ++i) {
            m_cards->removeWidget(m_holders[i]->box);
            m_cards->insertWidget(i, m_holders[i]->box);
        }
    const bool nothing = items.isEmpty();
    m_empty = EmptyPageLine::attach(
        this, nothing ? std::optional(QStringLiteral("Nothing new to connect right now. New ones show up as memos come in."))
                      : std::nullopt,
        14 * interfaceScale(), BodyWeight::regular, 0.7);
    refreshCount();
    m_intro->raise();
}

void ConnectionsView::applyCollapse(Holder &h, bool faded, bool collapsed)
{
    // The fade's effect draws its box through a picture of its own: only leaving cards carry it.
    if (faded || collapsed) {
        if (!h.opacity) {
            h.opacity = new QGraphicsOpacityEffect(h.box);
            h.box->setGraphicsEffect(h.opacity);
        }
        h.opacity->setOpacity(0);
    } else if (h.opacity) {
        h.box->setGraphicsEffect(nullptr); // deletes the effect
        h.opacity = nullptr;
    }
    if (collapsed && !h.collapsed) {
        const int from = h.box->height() > 0 ? h.box->height() : h.box->sizeHint().height();
        if (reduceMotion()) {
            h.box->setMaximumHeight(0);
        } else {
            h.shrink->setStartValue(from);
            h.shrink->setEndValue(0);
            h.shrink->start();
        }
    } else if (!collapsed && h.collapsed) {
        h.shrink->stop();
        h.box->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    h.faded = faded;
    h.collapsed = collapsed;
}

void ConnectionsView::finishMotion()
{
    if (m_countUp.state() == QAbstractAnimation::Running) {
        m_countUp.stop();
        m_share = 1;
        refreshCount();
    }
    for (Holder *h : m_holders) {
        if (h->shrink->state() == QAbstractAnimation::Running) {
            h->shrink->stop();
            h->box->setMaximumHeight(0);
        }
        if (h->card)
            h->card->finishDrawing();
    }
    m_intro->finishMotion();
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
