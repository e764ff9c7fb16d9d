/*
 * Counts the labels in the model, leaves out the song parts and shows the rest as a grid of
 * clickable cards in a scroll area. rebuild() compares the new rows with the ones last built,
 * sorts the old cards into kept, leaving and deleted, and hands over to placeCards(), which makes
 * cards in row order and sets their places. Scrolling, resizing and a move of the grid call
 * placeCards() again without reading the model. A model change while the page is hidden only marks
 * it stale, and showEvent() then rebuilds before it turns to the intro.
 */
#include "ui/connections/sounds_page.h"
#include "model/listening/listening_model.h"
#include "model/memolist/memo_list_model.h"

#include "analysis/listening/listen_progress.h"
#include "model/navigation/navigation_model.h"
#include "platform/assert_main_thread.h"
#include "songs/songs_model.h"
#include "ui/connections/connections_intro.h"
#include "ui/design/art/cached_face.h"
#include "ui/design/art/hard_shadow.h"
#include "ui/design/controls/count_line.h"
#include "ui/design/controls/empty_page_line.h"
#include "ui/design/controls/focus_ring.h"
#include "ui/design/controls/page_heading.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/design/controls/section_header.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/pointer_shape.h"
#include "ui/design/motion/motion.h"
#include "ui/design/motion/whole_fade.h"
#include "ui/design/tokens/kept_colour.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/kept_font.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/page_column.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/songs/sound_chip.h"
#include "ui/tour/tour_spots.h"

#include <QEnterEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace vellory {

namespace {
int soundsPx(double design) { return int(std::lround(design * interfaceScale())); }
// Room in design units at the right and bottom of a card for its hard shadow. sizeHint() adds it,
// while painting and placeContent() take it off, so all three must use the same value.
constexpr double kLabelCardDepth = 4;
// Cards this far (× s) below the view are made too.
constexpr double kLabelCardsAhead = 120;
const QString kSoundsBusyLine = QStringLiteral("I'm still going through your memos.");

// The grid of cards, laid out again whenever its width or its place changes.
class SoundsGrid : public QWidget
{
public:
    // Can also be called from inside placeCards(), whose setFixedHeight() resizes the grid, so the
    // handler has to bear being entered again.
    std::function<void()> placed;

protected:
    void resizeEvent(QResizeEvent *) override
    {
        if (placed)
            placed();
    }
    // placeCards() counts the view's reach from the grid's y, so a move alone, as when a line
    // above it hides, can bring other rows into reach.
    void moveEvent(QMoveEvent *) override
    {
        if (placed)
            placed();
    }
};
} // namespace

SoundsRows soundsRows(const AppModel &model)
{
    SoundsRows rows;
    rows.all = model.listening().labelCounts();
    // Song parts stay in `all`. A library with nothing but parts therefore has an empty `shown`
    // and a filled `all`: the grid hides, yet no empty line is set.
    for (LabelCount row : rows.all)
        if (!row.isPart)
            rows.shown << row;
    // Either sign is enough. With no labels at all, this decides between the busy line and "No
    // memos yet."
    rows.busy = model.listener().progress().phase != ListenProgress::Phase::Idle || !model.songs().memos().isEmpty();
    return rows;
}

// ---- one card ---------------------------------------------------------------------------------

LabelCard::LabelCard(AppModel &model, const LabelCount &item, QWidget *parent)
    : QAbstractButton(parent), m_model(model), m_item(item), m_content(new QWidget(this))
{
    setObjectName(QStringLiteral("LabelCard"));
    const QByteArray mark = ("sound:" + item.label).toUtf8();
    filmMark(this, mark.constData());
    setToolTip(QStringLiteral("Show memos with this label"));
    setAccessibleName(item.label + QStringLiteral(", ") + QString::number(item.count) + QStringLiteral(" memos"));
    setFocusPolicy(Qt::StrongFocus);
    handPointer(this);
    focusRingModifier(this, 14);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(soundsPx(18), soundsPx(18), soundsPx(18), soundsPx(18));
    column->setSpacing(soundsPx(10));
    column->addWidget(new SoundChip(item.label, false, m_content), 0, Qt::AlignLeft);
    auto *name = new PixelHeading(item.label, 28 * interfaceScale(), m_content);
    name->setColour(accentInk());
    name->setOneLine(0.7);
    column->addWidget(name, 0, Qt::AlignLeft);
    column->addWidget(new CountLine(item.count, QStringLiteral("memo"), QStringLiteral("memos"), {}, m_content), 0,
                      Qt::AlignLeft);
    // Hover and presses over the chip, name or count go to the button itself.
    m_content->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(this, &QAbstractButton::clicked, this, &LabelCard::showMemos);
    m_liftMove.setDuration(150);
    m_liftMove.setEasingCurve(easeOut());
    // The content moves with the painted face at each step, so the texts rise together with the
    // card.
    connect(&m_liftMove, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_lift = v.toDouble();
        placeContent();
        update();
    });
}

// The filter and the search are both set by the time the tab changes. A search left standing would
// go on narrowing the label's memos.
void LabelCard::showMemos()
{
    assertMainThread();
    m_model.memoListArea().setActiveFilters({m_item.label});
    m_model.memoListArea().setSearch(QString());
    m_model.navigation().showTab(AppTab::all);
}

// Adds what placeContent() takes off again. At scale 1, content 100 high gives a card 106 high: 4
// for the shadow and 2 for the room above the resting face.
QSize LabelCard::sizeHint() const
{
    const QSize inner = m_content->sizeHint();
    const int depth = soundsPx(kLabelCardDepth);
    return QSize(inner.width() + depth, inner.height() + depth + soundsPx(2));
}

void LabelCard::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    if (reduceMotion())
        return;
    m_liftMove.stop();
    // Starts from the present lift, so a pointer that comes back halfway through the fall causes
    // no jump.
    m_liftMove.setStartValue(m_lift);
    // Equal to the room above the resting face: a fully lifted face has its top at 0 and is not
    // cut off by the widget's edge.
    m_liftMove.setEndValue(2.0 * interfaceScale());
    m_liftMove.start();
}

// Does not ask for reduced motion, so a card already lifted when that is switched on still comes
// down. A card that never rose runs from 0 to 0.
void LabelCard::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_liftMove.stop();
    m_liftMove.setStartValue(m_lift);
    m_liftMove.setEndValue(0.0);
    m_liftMove.start();
}

void LabelCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = interfaceScale();
    const double depth = kLabelCardDepth * s;
    const auto draw = [&](QPainter &p) {
        const QRectF face = QRectF(0, 2 * s - m_lift, width() - depth, height() - depth - 2 * s);
        // Adding the lift back keeps the shadow where it is at rest while the face rises. At scale
        // 1 and full lift the face's top is at 0 and the shadow is still worked out from 2.
        paintHardShadow(p, this, face.translated(0, m_lift), depth, 14 * s);
        p.fillPath(continuousRoundedRect(face, 14 * s), Theme::card.in(this));
        strokeInside(p, face, 14 * s, 2 * s, Theme::ink.in(this));
    };
    // Every card at rest looks alike; a lifting card is drawn as it moves.
    if (m_lift != 0) {
        draw(painter);
        return;
    }
    // The key holds the scale and each colour that `draw` uses, so a change of theme or scale asks
    // for another picture. It holds no lift, which is why only a card at rest may use it.
    const QString key = QStringLiteral("labelcard|%1|%2|%3|%4")
                            .arg(s)
                            .arg(Theme::card.in(this).rgba())
                            .arg(Theme::ink.in(this).rgba())
                            .arg(hardShadowsHidden(this) ? 0u : Theme::shadowInk.in(this).rgba());
    paintCachedFace(painter, this, key, draw);
}

// Follows the face in paintEvent(), but in whole pixels: at scale 1 and a lift of 1.3 the face's
// top is at 0.7 and the content's at 1.
void LabelCard::placeContent()
{
    const double s = interfaceScale();
    const int depth = soundsPx(kLabelCardDepth);
    m_content->setGeometry(0, int(std::lround(2 * s - m_lift)), width() - depth, height() - depth - soundsPx(2));
}

void LabelCard::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    placeContent();
}

// ---- the page ---------------------------------------------------------------------------------

HeardView::HeardView(AppModel &model, QWidget *parent)
    : QWidget(parent), m_model(model), m_heading(new PageHeading(QStringLiteral("Sounds"), 0, QStringLiteral("sound"),
                                                                  QStringLiteral("sounds"))),
      m_subtitle(new QLabel(QStringLiteral("I listened to every memo. Click a label to see its memos."))),
      m_section(new SectionHeader(QStringLiteral("Heard"))), m_scroll(new QScrollArea), m_grid(new SoundsGrid),
      m_intro(nullptr)
{
    setObjectName(QStringLiteral("SoundsPage"));
    // The tour rings the page's content under its heading and line, so the ring never runs
    // through the words above it.
    TourSpotMark::markArea(this, QStringLiteral("sounds"), 14, 0, [this] {
        // mapTo() takes the scrolling into account. With the section scrolled to y = -40 the top
        // is held at 0 and the area is the whole page.
        const int top = std::max(0, m_section->mapTo(this, QPoint(0, 0)).y() - soundsPx(10));
        return QRectF(0, top, width(), std::max(0, height() - top));
    });
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QScrollArea *scroll = m_scroll;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // A bar that came and went could change the grid's width, with it the cards per row and the
    // grid's height, and so whether the bar is needed.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("SoundsContent"));
    filmMarkLaidOut(content, QStringLiteral("heard:content"));
    auto *column = new QVBoxLayout(content);
    const int side = int(std::lround(pageSideMargin()));
    column->setContentsMargins(side, soundsPx(22), side, soundsPx(24));
    column->setSpacing(soundsPx(8));
    column->addWidget(m_heading);
    // 15 at the interface size, like every text of the page: a line kept at a plain 15 would be
    // the one text that Large leaves small.
    keepScaledFont(m_subtitle, Face::instrumentSansRegular, 15);
    keepColour(m_subtitle, QPalette::WindowText, Theme::ink, 0.75);
    column->addWidget(m_subtitle);
    column->addSpacing(soundsPx(26));
    column->addWidget(m_section);
    column->addSpacing(soundsPx(6));
    column->addWidget(m_grid);
    column->addStretch(1);
    scroll->setWidget(content);
    // The cast holds because the constructor makes m_grid as a SoundsGrid. The header knows it
    // only as a QWidget, since the class is local to this file.
    static_cast<SoundsGrid *>(m_grid)->placed = [this] { placeCards(); };
    scroll->viewport()->installEventFilter(this);
    // Scrolling down makes further rows. Scrolling up removes none: cards once made stay until the
    // rows or the scale change.
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeCards(); });
    m_intro = new ConnectionsIntro(model, IntroState::Kind::sounds, this);
    // Counting the labels reads every memo: a hidden page counts again only when it shows.
    connect(&model, &AppModel::changed, this, [this] {
        if (isVisible())
            rebuild();
        else
            m_stale = true;
    });
    // Cards made at one scale are made again at another, each as tall as its texts now are.
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this] {
        qDeleteAll(m_cards);
        m_cards.clear();
        m_cardHeight = 0;
        // With m_built empty, rebuild() sees the rows as changed and fades nothing. On a hidden
        // page it also makes placeCards() stop early until the page shows.
        m_built.clear();
        if (isVisible())
            rebuild();
        else
            m_stale = true;
    });
    rebuild();
}

void HeardView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_stale)
        rebuild();
    m_intro->showIfNew();
}

// Brings the heading, section, cards and empty line to the model's present rows. When the rows
// equal m_built in content and order, the cards are left alone.
void HeardView::rebuild()
{
    assertMainThread();
    m_stale = false;
    const SoundsRows rows = soundsRows(m_model);
    m_heading->setCount(rows.shown.size());
    m_subtitle->setVisible(!rows.all.isEmpty() || rows.busy);
    const bool grid = !rows.all.isEmpty() && !rows.shown.isEmpty();
    m_section->setVisible(grid);
    m_grid->setVisible(grid);
    if (rows.shown != m_built) {
        // A label's card stays where its label does (made anew only when its count changed);
        // a card that comes fades in and one that goes fades out where it stood, once the
        // page has been filled and while it is on screen.
        const bool fade = !m_built.isEmpty() && isVisible();
        // Taken from the rows and not from the cards, so a label whose card was never reached by
        // the view does not count as new and does not fade in later.
        QSet<QString> before;
        for (const LabelCount &row : std::as_const(m_built))
            before.insert(row.label);
        for (LabelCard *card : std::as_const(m_cards)) {
            // Three outcomes. An equal row keeps its card. A label that is gone fades out, or is
            // deleted at once when fades are off. A label going from 3 memos to 4 is still there
            // but no longer an equal row: its card is deleted and make() builds another, without a
            // fade because `before` holds the label.
            const bool stays = std::any_of(rows.shown.cbegin(), rows.shown.cend(),
                                           [card](const LabelCount &row) { return row.label == card->item().label; });
            if (stays && std::find(rows.shown.cbegin(), rows.shown.cend(), card->item()) != rows.shown.cend()) {
                m_keptCards.insert(card->item().label, card);
            } else if (!stays && fade) {
                // The card stays visible during its fade but takes no more clicks or focus. It is
                // in neither m_cards nor m_keptCards, so placeCards() does not move it.
                card->setAttribute(Qt::WA_TransparentForMouseEvents);
                card->setFocusPolicy(Qt::NoFocus);
                card->setAccessibleName(QString());
                m_leavingCards.append(card);
                fadeWhole(card, false, [this, card] {
                    m_leavingCards.removeOne(card);
                    // Deferred, so the card lives until the fade's call has returned.
                    card->deleteLater();
                });
            } else {
                delete card;
            }
        }
        // No leak here: each card was just kept, put among the leaving ones or deleted.
        m_cards.clear();
        m_fadeInLabels.clear();
        if (fade)
            for (const LabelCount &row : std::as_const(rows.shown))
                if (!before.contains(row.label))
                    m_fadeInLabels.insert(row.label);
        // Must come before placeCards(), which reads its rows from m_built.
        m_built = rows.shown;
        placeCards();
        // Kept cards now past the view's reach are made again when it reaches them.
        qDeleteAll(m_keptCards);
        // A later scroll runs make() again, which would otherwise take a deleted card from here.
        m_keptCards.clear();
    }
    if (rows.all.isEmpty())
        m_emptyText = rows.busy ? kSoundsBusyLine : QStringLiteral("No memos yet.");
    else
        m_emptyText.reset();
    m_empty = EmptyPageLine::attach(this, m_emptyText, 18 * interfaceScale(), BodyWeight::semibold, 0.6);
    // The empty line shares this parent, so the intro is brought back above it.
    m_intro->raise();
}

// One adaptive column: as many cards a row as fit at 210 × s, each at most 300 × s wide.
// Every card is as tall as the others (its chip, name and count are one line each), so the
// grid's height is known before its cards are made.
void HeardView::placeCards()
{
    if (m_built.isEmpty()) {
        m_grid->setFixedHeight(0);
        return;
    }
    const int gap = soundsPx(20);
    const int width = std::max(1, m_grid->width());
    // A row of n cards has n - 1 gaps, so one gap is added to the width before dividing. At scale
    // 1 a width of 700 gives 720 / 230 = 3 cards, each (700 - 40) / 3 = 220 wide. A width of 400
    // gives one card, held at 300.
    const int perRow = std::max(1, (width + gap) / (soundsPx(210) + gap));
    const int cardWidth = std::min(soundsPx(300), (width - gap * (perRow - 1)) / perRow);
    // m_cards is always the beginning of m_built, so its size is the index of the next row to
    // make. The size is read afresh on each turn, which counts in cards added by a nested call.
    const auto make = [this](qsizetype upTo) {
        while (m_cards.size() <= upTo) {
            const LabelCount &row = m_built[m_cards.size()];
            LabelCard *card = m_keptCards.take(row.label);
            if (!card) {
                card = new LabelCard(m_model, row, m_grid);
                // Removing the label lets it fade in once, when its card is first made, even if
                // that is only after scrolling down to it.
                if (m_fadeInLabels.remove(row.label))
                    fadeWhole(card, true, {});
            }
            // Kept and new cards are created at different times; without this, Tab would not
            // follow the order of the rows.
            if (!m_cards.isEmpty())
                QWidget::setTabOrder(m_cards.last(), card);
            // Counted before it shows: showing it can place the cards again, which comes back here.
            m_cards << card;
            card->show();
        }
    };
    // One card is needed for measuring before the height of the grid and the rows in reach can be
    // known.
    make(0);
    if (m_cardHeight <= 0)
        m_cardHeight = m_cards.first()->sizeHint().height();
    const int h = m_cardHeight;
    // Rounded up: 7 cards at 3 a row give 3 rows. With h = 100 and a gap of 20 the grid is 340
    // high, so the scroll range covers the cards not yet made too.
    const qsizetype rows = (m_built.size() + perRow - 1) / perRow;
    m_grid->setFixedHeight(int(rows * h + (rows - 1) * gap));
    // Down to a little below the view, in the grid's own terms.
    const int reach = m_scroll->verticalScrollBar()->value() + m_scroll->viewport()->height() - m_grid->y()
                      + soundsPx(kLabelCardsAhead);
    // A reach of 250 with rows 120 apart gives row 2, so cards up to index 8 are wanted, cut to 6
    // when there are 7. A grid wholly below the reach still gets its first row.
    const qsizetype lastRow = std::clamp<qsizetype>(reach / (h + gap), 0, rows - 1);
    make(std::min<qsizetype>(m_built.size(), (lastRow + 1) * perRow) - 1);
    for (int i = 0; i < m_cards.size(); ++i)
        m_cards[i]->setGeometry((i % perRow) * (cardWidth + gap), (i / perRow) * (h + gap), cardWidth, h);
}

// A taller view can reach more rows while the grid keeps its size, so the grid's own events are
// not enough. The event is passed on as usual.
bool HeardView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        placeCards();
    return QWidget::eventFilter(watched, event);
}

void HeardView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCards();
}

} // namespace vellory
