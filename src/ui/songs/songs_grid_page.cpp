#include "ui/songs/songs_grid_page.h"

#include "model/app_model.h"
#include "model/takes/goodbits_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/arrivals/arrivals_model.h"
#include "model/finish/finish_model.h"
#include "platform/clock.h"
#include "songs/songs_model.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/kept_scroll_bar.h"
#include "ui/design/controls/page_heading.h"
#include "ui/design/controls/section_header.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/motion/draw_ahead.h"
#include "ui/design/motion/motion.h"
#include "ui/design/motion/whole_fade.h"
#include "ui/design/tokens/kept_colour.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/page_column.h"
#include "ui/design/tokens/theme.h"
#include "ui/finish/finish_card.h"
#include "ui/menus/menu_entry.h"
#include "ui/songs/quiet_tile.h"
#include "ui/songs/song_card.h"
#include "model/playing/playing_model.h"
#include "model/windows/windows_model.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace vellory {

namespace {
constexpr double kMinColumn = 260;
constexpr double kGap = 20;

const QList<SongSort> &allSongSorts()
{
    static const QList<SongSort> all{SongSort::recent, SongSort::closest, SongSort::name};
    return all;
}
} // namespace

// ---- the grid --------------------------------------------------------------------------

SongCardGrid::SongCardGrid(AppModel &model, SongViewHost &host, QWidget *parent)
    : QWidget(parent), m_model(model), m_host(host),
      // A card whose song leaves may go on to show another: the keyboard focus the user gave
      // its song stays with the grid instead of passing to that other song.
      m_cards(ViewPool<QUuid, SongCard>::Rules{{}, [this](SongCard *card) {
          if (QWidget *focused = QApplication::focusWidget(); focused && (focused == card || card->isAncestorOf(focused)))
              setFocus(Qt::OtherFocusReason);
      }})
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The rows' height and the cards' frames follow the scale: the grid asks its new height
    // and lays its cards out again at once, hidden or not and whether or not its size then changes.
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this] {
        updateGeometry();
        place();
    });
}

double SongCardGrid::sideMargin() const { return pageSideMargin(width(), interfaceScale()); }

int SongCardGrid::columns() const
{
    const double s = interfaceScale();
    const double inner = width() - 2 * sideMargin() - 6 * s;
    return std::max(1, int(std::floor((inner + kGap * s) / ((kMinColumn + kGap) * s))));
}

int SongCardGrid::heightForWidth(int width) const
{
    const double s = interfaceScale();
    const double inner = width - 2 * pageSideMargin(width, s) - 6 * s;
    const int cols = std::max(1, int(std::floor((inner + kGap * s) / ((kMinColumn + kGap) * s))));
    const qsizetype rows = (m_songs.size() + cols - 1) / cols;
    if (rows == 0)
        return 0;
    const double m = SongCard::outerMargin(s);
    return int(std::ceil(20 * s + rows * SongCard::cardHeight(s) + (rows - 1) * kGap * s + m));
}

QSize SongCardGrid::sizeHint() const { return QSize(int(600 * interfaceScale()), heightForWidth(int(600 * interfaceScale()))); }

void SongCardGrid::setSongs(const QList<QUuid> &songs)
{
    if (songs == m_songs)
        return;
    // A song that comes fades its card in; one that goes leaves a picture of its card fading
    // where it stood, while the card itself may go on to show another song. The first filling
    // and a new order alone do not fade.
    if (!m_songs.isEmpty() && isVisible() && !reduceMotion()) {
        const QSet<QUuid> before(m_songs.cbegin(), m_songs.cend());
        const QSet<QUuid> after(songs.cbegin(), songs.cend());
        for (const QUuid &id : songs)
            if (!before.contains(id))
                m_fadingIn.insert(id);
        for (const QUuid &id : std::as_const(m_songs))
            if (SongCard *card = m_cards.shownFor(id); card && card->isVisible() && !after.contains(id))
                leaveFading(card);
    }
    m_songs = songs;
    updateGeometry();
    place();
}

void SongCardGrid::leaveFading(SongCard *card)
{
    fadeAwayPictureOf(card, this, QStringLiteral("leavingSongCard"));
}

void SongCardGrid::setVisibleArea(const QRect &area)
{
    if (area == m_visible)
        return;
    m_visible = area;
    place();
}

void SongCardGrid::resizeEvent(QResizeEvent *) { place(); }

bool SongCardGrid::event(QEvent *event)
{
    // A card's hints changed (its size, its texts): the cards are laid out again.
    if (event->type() == QEvent::LayoutRequest)
        place();
    return QWidget::event(event);
}

void SongCardGrid::paintEvent(QPaintEvent *)
{
    if (m_drawn)
        return;
    m_drawn = true;
    QTimer::singleShot(0, this, [this] { place(); });
}

void SongCardGrid::placeSoon()
{
    if (m_aheadQueued)
        return;
    m_aheadQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_aheadQueued = false;
        place();
    });
}

QList<SongCard *> SongCardGrid::cardsInOrder() const
{
    QList<SongCard *> out;
    for (const QUuid &id : m_songs)
        if (SongCard *card = m_cards.shownFor(id))
            out.append(card);
    return out;
}

QRect SongCardGrid::cardFrame(qsizetype index) const
{
    const double s = interfaceScale();
    const double m = SongCard::outerMargin(s);
    const int cols = columns();
    const double side = sideMargin();
    const double inner = width() - 2 * side - 6 * s;
    const double cardW = (inner - (cols - 1) * kGap * s) / cols;
    const double rowH = SongCard::cardHeight(s) + kGap * s;
    const double top = 20 * s + double(index / cols) * rowH;
    return QRectF(side + double(index % cols) * (cardW + kGap * s) - m, top - m, cardW + 2 * m,
                  SongCard::cardHeight(s) + 2 * m)
        .toRect();
}

void SongCardGrid::place()
{
    // A hidden page drawn ahead stands marked shown while it is drawn, and this pass may run
    // then: a card made in it would never come up when the page does. The cards already there
    // take their frames; the rest are made in a pass once the drawing is over.
    if (beingDrawnAhead(this)) {
        for (qsizetype i = 0; i < m_songs.size(); ++i)
            if (SongCard *card = m_cards.shownFor(m_songs.at(i)))
                card->setGeometry(cardFrame(i));
        placeSoon();
        return;
    }
    const double s = interfaceScale();
    const int cols = columns();
    const double rowH = SongCard::cardHeight(s) + kGap * s;
    // Rows within one visible height above and below are made ahead of the scroll, once the
    // grid has been drawn: the first picture waits only for the rows it shows.
    const QRect area = m_visible.isNull() ? rect() : m_visible;
    const double ahead = m_drawn ? area.height() : 0;
    const double from = area.top() - ahead;
    const double to = area.bottom() + ahead;
    const double top0 = 20 * s;
    const qsizetype firstRow = std::max<qsizetype>(0, qsizetype(std::floor((from - top0 - SongCard::cardHeight(s)) / rowH)));
    // Rows on screen get their cards at once. Of the rows ahead that have none yet, one row
    // gets them in a pass that gave none to rows on screen, and another pass comes soon: a
    // first scroll is not held up by making a screenful of cards at once.
    QList<qsizetype> inRange;
    QList<qsizetype> aheadMissing;
    bool onScreenMissing = false;
    for (qsizetype i = firstRow * cols; i < m_songs.size(); ++i) {
        const double top = top0 + double(i / cols) * rowH;
        if (top > to)
            break;
        if (top + SongCard::cardHeight(s) < from)
            continue;
        const bool onScreen = top <= area.bottom() && top + SongCard::cardHeight(s) >= area.top();
        const bool hasCard = m_cards.shownFor(m_songs.at(i)) != nullptr;
        if (onScreen || hasCard) {
            inRange.append(i);
            onScreenMissing = onScreenMissing || (onScreen && !hasCard);
        } else {
            aheadMissing.append(i);
        }
    }
    bool moreAhead = false;
    for (const qsizetype i : std::as_const(aheadMissing)) {
        if (onScreenMissing || i / cols != aheadMissing.first() / cols) {
            moreAhead = true;
            continue;
        }
        inRange.append(i);
    }
    std::sort(inRange.begin(), inRange.end());
    if (moreAhead)
        placeSoon();
    QSet<QUuid> wanted;
    for (const qsizetype i : std::as_const(inRange))
        wanted.insert(m_songs.at(i));
    m_cards.keepOnly(wanted);
    bool entered = false;
    for (const qsizetype i : std::as_const(inRange)) {
        const QUuid &id = m_songs.at(i);
        bool fresh = false;
        SongCard *card = m_cards.viewFor(
            id,
            [&](SongCard *spare) {
                spare->rebind(id);
                ++m_rebound;
            },
            [&] {
                ++m_made;
                auto *made = new SongCard(m_model, id, m_host, this);
                // Known apart from Home's song cards where their fades are read.
                made->setObjectName(QStringLiteral("songsGridCard"));
                return made;
            },
            &fresh);
        card->setGeometry(cardFrame(i));
        if (fresh) {
            card->show();
            entered = true;
        }
        if (m_fadingIn.remove(id))
            fadeWhole(card, true, {});
    }
    // Only the pass that follows a change fades: a card scrolled into view later comes whole.
    m_fadingIn.clear();
    m_cards.settle();
    // Tab goes through the cards in the grid's order.
    if (entered) {
        const QList<SongCard *> shown = cardsInOrder();
        for (qsizetype i = 1; i < shown.size(); ++i)
            QWidget::setTabOrder(shown[i - 1], shown[i]);
    }
}

// ---- the page --------------------------------------------------------------------------

BrandMenuItems SongsGridPage::sortMenuItems(AppModel &model)
{
    BrandMenuItems items;
    const SongSort current = model.songsPage().songSort();
    AppModel *m = &model;
    for (const SongSort sort : allSongSorts()) {
        BrandMenuItem item;
        item.title = storedText(sort);
        item.icon = BrandIcon::symbol(sort == current ? QStringLiteral("checkmark") : QStringLiteral("circle.dotted"),
                                      IconMove::pop);
        item.kind = BrandMenuItem::Action{[m, sort] { m->songsPage().setSongSort(sort); }};
        items.append(item);
    }
    return items;
}

SongsGridPage::SongsGridPage(AppModel &model, SongViewHost &host, QWidget *parent)
    : QScrollArea(parent), m_model(model), m_host(host)
{
    setObjectName(QStringLiteral("SongsGridPage"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBar(new KeptScrollBar);
    viewport()->setAutoFillBackground(false);
    m_content = new QWidget;
    m_content->setAutoFillBackground(false);
    filmMarkLaidOut(m_content, QStringLiteral("songs:content"));
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const double s = interfaceScale();
    // Rows that keep the page's side margins and their gap above (in points, placed at the
    // scale of the moment); the grid keeps its sides itself, to leave its cards room for their
    // shadows.
    const auto sided = [&](QBoxLayout *inner, double top) {
        auto *holder = new QWidget(m_content);
        auto *row = new QVBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addLayout(inner);
        m_sided.append({row, top});
        column->addWidget(holder);
        return holder;
    };

    m_headerRow = new QHBoxLayout;
    m_headerRow->setSpacing(int(12 * s));
    m_heading = new PageHeading(QStringLiteral("Songs"), 0, QStringLiteral("song"), QStringLiteral("songs"));
    m_headerRow->addWidget(m_heading, 1);
    m_headerRow->addSpacing(int(8 * s));
    auto *newSong = new BrandButton(QStringLiteral("+ New song"), BrandButton::Style::primary, true);
    newSong->setToolTip(QStringLiteral("Start a new, empty song"));
    newSong->setAccessibleName(QStringLiteral("+ New song"));
    connect(newSong, &QAbstractButton::clicked, this, [this] { m_model.windows().makeNewSong(); });
    m_headerRow->addWidget(newSong);
    sided(m_headerRow, 22);
    rebuildSortButton();

    m_cardsColumn = new QVBoxLayout;
    m_cardsColumn->setSpacing(0);
    sided(m_cardsColumn, 0);

    auto *emptyRow = new QVBoxLayout;
    m_empty = new QLabel(QStringLiteral("No songs yet. Memos that belong together will show up here."));
    m_empty->setWordWrap(true);
    emptyRow->addWidget(m_empty);
    m_emptyHolder = sided(emptyRow, 28);
    placeEmptyLine();

    m_grid = new SongCardGrid(model, m_host, m_content);
    column->addWidget(m_grid);

    auto *headerRow = new QVBoxLayout;
    headerRow->addWidget(new SectionHeader(QStringLiteral("Not in a song yet")));
    sided(headerRow, 34);

    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(int(20 * s));
    tiles->setAlignment(Qt::AlignTop);
    m_loose = new QuietTile(QStringLiteral("Loose ideas"), 0, QStringLiteral("Ideas without a song yet."), true,
                            [this] { m_model.songsPage().goToSong(SongsModel::looseIdeasID()); });
    filmMark(m_loose, "tile:loose");
    m_host.takeDrops(m_loose, SongsModel::looseIdeasID(), 14);
    m_nothing = new QuietTile(QStringLiteral("Probably nothing"), 0, QStringLiteral("Pocket recordings, silence and talking."),
                              true, [this] { m_model.songsPage().goToSong(SongsModel::nothingPageID()); });
    m_sortedAway = new QuietTile(QStringLiteral("Sorted while you were away"), 0, QStringLiteral("New memos I put into songs."),
                                 true, [this] { m_model.songsPage().goToSong(SongsModel::sortedAwayID()); });
    tiles->addWidget(m_loose, 1, Qt::AlignTop);
    tiles->addWidget(m_nothing, 1, Qt::AlignTop);
    tiles->addWidget(m_sortedAway, 1, Qt::AlignTop);
    sided(tiles, 10);
    column->addSpacing(int(24 * s));
    column->addStretch(1);
    setWidget(m_content);

    connect(&model, &AppModel::changed, this, &SongsGridPage::refreshSoon);
    connect(&model.finish(), &FinishModel::weekCardClosedChanged, this, &SongsGridPage::refreshSoon);
    // Made at the scale of their moment, the empty line and the rows' gaps are set again at a new one.
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this] {
        placeEmptyLine();
        placeMargins();
        refresh();
    });
    refresh();
}

QList<QuietTile *> SongsGridPage::tiles() const
{
    QList<QuietTile *> out{m_loose, m_nothing};
    if (!m_sortedAway->isHidden())
        out.append(m_sortedAway);
    return out;
}

bool SongsGridPage::showsEmptyText() const { return m_empty->isVisibleTo(m_content); }

void SongsGridPage::refreshSoon()
{
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_refreshQueued = false;
        refresh();
    });
}

void SongsGridPage::rebuildSortButton()
{
    const SongSort sort = m_model.songsPage().songSort();
    if (m_sort && m_sortShown == int(sort))
        return;
    m_sortShown = int(sort);
    const QString text = storedText(sort);
    auto *button = new BrandMenuButton(text, QStringLiteral("Change the order of your songs"),
                                       [this] { return sortMenuItems(m_model); }, QStringLiteral("Order: ") + text,
                                       QStringLiteral("sort:songs"));
    const int at = m_headerRow->indexOf(m_heading) + 2;
    if (m_sort) {
        const bool hadFocus = m_sort->hasFocus();
        delete m_headerRow->replaceWidget(m_sort, button);
        m_sort->deleteLater();
        if (hadFocus)
            button->setFocus();
    } else {
        m_headerRow->insertWidget(at, button);
    }
    m_sort = button;
}

void SongsGridPage::rebuildFinishCards()
{
    FinishModel &finish = m_model.finish();
    // Both cards read every memo: worked out again only when what they read changed.
    const ProgressFile &progress = m_model.progress();
    const QString stamp = QString::number(m_model.songs().revision()) + QLatin1Char('|')
                          + m_model.clock().now().toString(Qt::ISODate).left(10) + QLatin1Char('|')
                          + QString::number(finish.weekCardClosed()) + QLatin1Char('|')
                          + progress.weekShown.value_or(QString()) + QLatin1Char('|')
                          + progress.onThisDayClosed.value_or(QString()) + QLatin1Char('|')
                          + QString::number(m_model.weekCardDue()) + QLatin1Char('|')
                          + m_model.player().currentID().value_or(QString()) + QString::number(m_model.player().playing());
    // Made at the scale of their moment, the cards are made again at a new one.
    const bool rescaled = m_finishScale != interfaceScale();
    if (stamp == m_finishStamp && !rescaled)
        return;
    m_finishStamp = stamp;
    m_finishScale = interfaceScale();
    const QString week = finish.thisWeekLine().value_or(QString());
    if (week != m_weekLine || (!week.isEmpty() && (!m_weekCard || rescaled))) {
        m_weekLine = week;
        delete m_weekCard;
        if (!week.isEmpty()) {
            m_weekCard = makeThisWeekCard(week, [this] { m_model.finish().closeWeekCard(); },
                                          [this] { m_model.finish().markWeekShown(); });
            m_weekCard->setContentsMargins(0, int(14 * interfaceScale()), 0, 0);
            m_cardsColumn->insertWidget(0, m_weekCard);
        }
    }
    const std::optional<OnThisDay> day = finish.onThisDay();
    const QString dayLine = day ? day->line : QString();
    if (dayLine != m_dayLine || (day && (!m_dayCard || rescaled))) {
        m_dayLine = dayLine;
        delete m_dayCard;
        if (day) {
            const Memo memo = day->memo;
            const bool playing = m_model.player().currentID() == memo.id && m_model.player().playing();
            m_dayCard = makeOnThisDayCard(day->line, memo.title, playing, [this, memo] { m_model.playing().play(memo); },
                                          [this] { m_model.finish().closeOnThisDay(); });
            m_dayCard->setContentsMargins(0, int(8 * interfaceScale()), 0, 0);
            m_cardsColumn->addWidget(m_dayCard);
        }
    }
}

void SongsGridPage::refresh()
{
    const QList<SongsModel::SidebarItem> ordered = m_model.songsPage().orderedSongs(m_model.songsPage().songSort());
    QList<QUuid> ids;
    ids.reserve(ordered.size());
    for (const SongsModel::SidebarItem &item : ordered)
        ids.append(item.id);
    m_heading->setCount(ids.size());
    rebuildSortButton();
    rebuildFinishCards();
    const bool empty = ids.isEmpty();
    m_emptyHolder->setVisible(empty);
    if (empty) {
        keepColour(m_empty, QPalette::WindowText, Theme::ink, 0.7f);
    }
    m_grid->setVisible(!empty);
    m_grid->setSongs(ids);

    const QList<SongsModel::SidebarItem> sidebar = m_model.songs().sidebarItems();
    qint64 loose = 0;
    for (auto it = sidebar.crbegin(); it != sidebar.crend(); ++it)
        if (it->id == SongsModel::looseIdeasID()) {
            loose = it->count;
            break;
        }
    m_loose->setCount(loose);
    m_nothing->setCount(m_model.goodBitsModel().junkReasons().size());
    m_sortedAway->setCount(m_model.arrivals().autoSorted().size());
    m_sortedAway->setVisible(!m_model.arrivals().autoSorted().isEmpty());
    placeMargins();
    followVisible();
}

void SongsGridPage::placeEmptyLine() { m_empty->setFont(appFont(Face::instrumentSansRegular, 15 * interfaceScale())); }

void SongsGridPage::placeMargins()
{
    const double s = interfaceScale();
    const int side = int(pageSideMargin(viewport()->width(), s));
    for (const auto &[row, top] : std::as_const(m_sided)) {
        const QMargins placed(side, int(top * s), side, 0);
        if (row->contentsMargins() != placed)
            row->setContentsMargins(placed);
    }
}

void SongsGridPage::followVisible()
{
    const QRect visible(QPoint(0, verticalScrollBar()->value()), viewport()->size());
    m_grid->setVisibleArea(visible.translated(0, -m_grid->y()));
}

void SongsGridPage::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    placeMargins();
    followVisible();
}

void SongsGridPage::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    followVisible();
}

} // namespace vellory
