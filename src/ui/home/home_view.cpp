#include "ui/home/home_view.h"

#include "model/finish/finish_model.h"

#include "model/app_model.h"
#include "model/listening/listening_model.h"
#include "model/arrivals/arrivals_model.h"
#include "model/takes/goodbits_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/relations/relations_model.h"
#include "model/songspage/songs_page_model.h"
#include "playback/waveform_overview.h"
#include "ui/design/environment/laid_out_frames.h"
#include "model/navigation/navigation_model.h"
#include "model/connections/connections_model.h"
#include "model/home/greeting.h"
#include "model/home/home_texts.h"
#include "model/wrapped/wrapped_stats.h"
#include "model/home/pick_up.h"
#include "model/arrivals/new_since_list.h"
#include "model/ticks/memo_ticks.h"
#include "model/windows/windows_model.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "study/pick_to_finish.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/kept_scroll_bar.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/design/controls/quiet_link.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/motion/motion.h"
#include "ui/design/motion/whole_fade.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/ink_colour.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/home/compact_memo_row.h"
#include "ui/home/home_cards.h"
#include "ui/home/home_text.h"
#include "ui/home/new_since_card.h"
#include "ui/home/pick_up_card.h"
#include "ui/home/side_or_under.h"
#include "ui/home/waiting_line.h"
#include "ui/memos/memo_card.h"
#include "ui/songs/quiet_tile.h"
#include "ui/songs/song_card.h"

#include <QGridLayout>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {
namespace {
int homeScaled(double design) { return int(std::lround(design * interfaceScale())); }
const QUuid kHomeNothingID(QStringLiteral("00000000-0000-0000-0000-000000000004"));
constexpr int kHomeLatest = 5;

// The paper behind the page. It covers its whole rectangle, so nothing behind it is painted.
class HomePaper : public QWidget
{
public:
    HomePaper() { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Theme::paper.in(this)); }
};

// A section title: bold 20, a heading, 34 above and 12 below.
QWidget *homeSection(const QString &title)
{
    auto *text = new HomeText(title, appFont(Face::instrumentSansBold, 20 * interfaceScale()),
                              [](const QWidget *w) { return Theme::ink.in(w); });
    text->setContentsMargins(0, 0, 0, 0);
    markAsHeading(text);
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, homeScaled(34), 0, homeScaled(12));
    column->addWidget(text);
    box->setAccessibleName(title);
    return box;
}

QColor homeAccent(const QWidget *w) { return Tint::shared().accentColour().in(w); }
} // namespace

HomeView::HomeView(AppModel &model, HomeHost &host, SongViewHost &songHost, QWidget *parent)
    : QWidget(parent), m_model(model), m_host(host), m_songHost(songHost),
      m_scroll(new QScrollArea(this)), m_content(new HomePaper), m_emptyPage(new HomePaper)
{
    setObjectName(QStringLiteral("HomeView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    layout->addWidget(m_emptyPage);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBar(new KeptScrollBar);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setWidget(m_content);
    buildFull();

    m_emptyColumn = new QVBoxLayout(m_emptyPage);
    m_emptyColumn->setContentsMargins(0, 0, 0, 0);
    m_emptyColumn->setSpacing(0);
    buildEmpty();

    connect(&model, &AppModel::changed, this, &HomeView::refreshSoon);
    connect(&model.newMemos(), &NewMemos::fileChanged, this, &HomeView::refreshSoon);
    connect(&model, &AppModel::loadedMemoChanged, this, &HomeView::refreshSoon);
    connect(&model.finish().pickUpStore(), &PickUpStore::changed, this, &HomeView::refreshSoon);
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this] {
        rebuildEmpty();
        rebuildFull();
    });
}

void HomeView::buildEmpty()
{
    m_waiting = new WaitingToSortCard(m_model, [this](qint64 count) { return m_host.waitingMemosText(count); });
    m_waiting->setMaximumWidth(homeScaled(1100));
    auto *waitingRow = new QHBoxLayout;
    waitingRow->setContentsMargins(homeScaled(28), homeScaled(26), homeScaled(28), 0);
    waitingRow->addWidget(m_waiting);
    m_emptyColumn->addLayout(waitingRow);
    m_emptyColumn->addStretch(1);
    m_empty = new HomeEmptyCard(m_model);
    m_emptyColumn->addWidget(m_empty, 0, Qt::AlignHCenter);
    m_emptyColumn->addStretch(1);
}

void HomeView::rebuildEmpty()
{
    // The empty form's sizes are read as it is built, like the full form's: its cards are made
    // again at the new scale, and shown as the form shows now.
    delete m_waiting;
    delete m_empty;
    while (QLayoutItem *item = m_emptyColumn->takeAt(0))
        delete item;
    buildEmpty();
    m_waiting->setVisible(m_form == Form::waitingAndEmpty);
    m_empty->show();
}

HomeView::~HomeView() = default;

void HomeView::rebuildFull()
{
    // Every size of the full form is read as it is built: a new scale builds it again, and the
    // old one goes with the widget that held it.
    m_building = nullptr;
    m_top = nullptr;
    m_headingBox = nullptr;
    m_heading = nullptr;
    m_headingSize = 0;
    m_status = nullptr;
    m_newSong = nullptr;
    m_pickUpRoom = nullptr;
    m_pickUp = nullptr;
    m_closestSection = nullptr;
    m_seeAll = nullptr;
    m_seeAllRow = nullptr;
    m_closestGrid = nullptr;
    m_closest.clear();
    m_leavingClosest.clear();
    m_closestFilled = false;
    m_waitingLine = nullptr;
    m_latestIDs.clear();
    m_connectionIDs.clear();
    m_newSince = nullptr;
    m_latestBox = nullptr;
    m_latest.clear();
    m_connectionsColumn = nullptr;
    m_connectionsBox = nullptr;
    m_connectionCards.clear();
    m_connectionsLink = nullptr;
    m_connectionsBuilt = false;
    m_looseTile = nullptr;
    m_nothingTile = nullptr;
    m_wrappedTile = nullptr;
    m_wrappedText.clear();
    m_tilesRow = nullptr;
    m_content = new HomePaper;
    m_scroll->setWidget(m_content);
    buildFull();
    refreshSoon();
}

void HomeView::buildFull()
{
    const double s = interfaceScale();
    auto *outer = new QHBoxLayout(m_content);
    outer->setContentsMargins(homeScaled(28), homeScaled(26), homeScaled(28), homeScaled(24));
    auto *page = new QWidget;
    filmMark(page, "home:content");
    page->setMaximumWidth(int(std::lround(homeColumnWidth(s))));
    outer->addStretch(0);
    outer->addWidget(page, 1);
    outer->addStretch(0);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Made in the page: a card that sets its own visibility as it is made never stands alone
    // as a window of its own for a moment.
    m_building = new StillBuildingCard(m_model, [this] { m_host.startTour(); }, page);
    column->addWidget(m_building);
    m_waitingLine = new WaitingLine(m_model, [this](qint64 count) { return m_host.waitingMemosText(count); }, page);
    column->addWidget(m_waitingLine);

    // The top column beside (or above) the new-since card.
    auto *top = new QWidget;
    m_top = new QVBoxLayout(top);
    m_top->setContentsMargins(0, 0, 0, 0);
    m_top->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setSpacing(homeScaled(16));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(homeScaled(8));
    m_headingBox = new QWidget;
    auto *headingLayout = new QVBoxLayout(m_headingBox);
    headingLayout->setContentsMargins(0, 0, 0, 0);
    // Whether this is the first visit is fixed as the page is made, before its first showing
    // stores that Home was seen; the line itself waits for the first refresh.
    homeFirstVisit(m_model.defaults());
    titles->addWidget(m_headingBox);
    QFont statusFont = appFont(Face::instrumentSansMedium, 15 * s);
    m_status = new HomeText(QString(), statusFont, [](const QWidget *w) { return inkColour(0.75).in(w); });
    m_status->setTabularDigits(true);
    titles->addWidget(m_status);
    header->addLayout(titles, 1);
    header->addSpacing(homeScaled(8));
    m_newSong = new BrandButton(QStringLiteral("+ New song"), BrandButton::Style::primary);
    m_newSong->setToolTip(QStringLiteral("Start a new, empty song (Ctrl+N)"));
    connect(m_newSong, &QAbstractButton::clicked, this, [this] { m_model.windows().makeNewSong(); });
    header->addWidget(m_newSong, 0, Qt::AlignBottom);
    m_top->addLayout(header);

    m_pickUpRoom = new QWidget;
    filmMark(m_pickUpRoom, "home:pickup");
    auto *pickUpColumn = new QVBoxLayout(m_pickUpRoom);
    pickUpColumn->setContentsMargins(0, homeScaled(26), homeScaled(6), 0);
    m_top->addWidget(m_pickUpRoom);

    m_closestSection = new QWidget;
    auto *closestColumn = new QVBoxLayout(m_closestSection);
    closestColumn->setContentsMargins(0, 0, 0, 0);
    closestColumn->setSpacing(0);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(homeSection(QStringLiteral("Songs closest to finished")), 0, Qt::AlignBottom);
    titleRow->addStretch(1);
    titleRow->addSpacing(homeScaled(12));
    m_seeAll = new QuietLink(QString(), 14 * s, QStringLiteral("Open Songs"), QuietLink::accent(), [this] {
        m_model.setShowingSongPage(false);
        m_model.navigation().showTab(AppTab::songs);
    });
    filmMark(m_seeAll, "home:seeall");
    titleRow->addWidget(m_seeAll, 0, Qt::AlignBottom);
    m_seeAllRow = titleRow;
    titleRow->addSpacing(homeScaled(6));
    closestColumn->addLayout(titleRow);
    auto *grid = new QWidget;
    filmMark(grid, "home:closest");
    m_closestGrid = new QGridLayout(grid);
    // Room above the cards for the 2 point lift of a card a drag from outside is over: its
    // accent edge would be cut off at the top otherwise.
    m_closestGrid->setContentsMargins(0, homeScaled(2), homeScaled(6), 0);
    m_closestGrid->setHorizontalSpacing(homeScaled(20));
    m_closestGrid->setVerticalSpacing(homeScaled(20));
    for (int c = 0; c < 3; ++c) {
        m_closestGrid->setColumnStretch(c, 1);
        m_closestGrid->setColumnMinimumWidth(c, homeScaled(220));
    }
    closestColumn->addWidget(grid);
    m_top->addWidget(m_closestSection);

    auto *sideOrUnder = new SideOrUnder;
    sideOrUnder->addWidget(top);
    m_newSince = new NewSinceCard(m_model, m_host, page);
    sideOrUnder->addWidget(m_newSince);
    column->addLayout(sideOrUnder);

    // The lower block: Latest beside Connections, then the tiles.
    auto *lower = new QWidget;
    lower->setMaximumWidth(homeScaled(1100));
    auto *lowerColumn = new QVBoxLayout(lower);
    lowerColumn->setContentsMargins(0, 0, 0, 0);
    lowerColumn->setSpacing(0);
    auto *pair = new QHBoxLayout;
    pair->setSpacing(homeScaled(28));
    auto *latest = new QVBoxLayout;
    latest->setSpacing(0);
    latest->addWidget(homeSection(QStringLiteral("Latest")));
    m_latestBox = new QVBoxLayout;
    m_latestBox->setSpacing(homeScaled(8));
    latest->addLayout(m_latestBox);
    latest->addStretch(1);
    pair->addLayout(latest, 1);
    m_connectionsColumn = new QWidget;
    auto *connections = new QVBoxLayout(m_connectionsColumn);
    connections->setContentsMargins(0, 0, 0, 0);
    connections->setSpacing(0);
    connections->addWidget(homeSection(QStringLiteral("Connections")));
    m_connectionsBox = new QVBoxLayout;
    m_connectionsBox->setSpacing(homeScaled(14));
    m_connectionsBox->setContentsMargins(0, 0, homeScaled(4), 0);
    connections->addLayout(m_connectionsBox);
    connections->addStretch(1);
    pair->addWidget(m_connectionsColumn, 1);
    lowerColumn->addLayout(pair);
    lowerColumn->addSpacing(homeScaled(34));
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(homeScaled(20));
    m_looseTile = new QuietTile(QStringLiteral("Loose ideas"), 0, QStringLiteral("Ideas without a song yet."), true,
                                [this] { m_model.songsPage().goToSong(SongsModel::looseIdeasID()); });
    filmMark(m_looseTile, "tile:loose");
    m_songHost.takeDrops(m_looseTile, SongsModel::looseIdeasID(), 14);
    m_nothingTile = new QuietTile(QStringLiteral("Probably nothing"), 0,
                                  QStringLiteral("Pocket recordings, silence and talking."), true,
                                  [this] { m_model.songsPage().goToSong(kHomeNothingID); });
    tiles->addWidget(m_looseTile, 1, Qt::AlignTop);
    tiles->addWidget(m_nothingTile, 1, Qt::AlignTop);
    m_tilesRow = tiles;
    lowerColumn->addLayout(tiles);
    // Up to 1100 wide, leading: the room beyond stays empty.
    auto *lowerRow = new QHBoxLayout;
    lowerRow->addWidget(lower, 1);
    lowerRow->addStretch(0);
    column->addLayout(lowerRow);
    column->addStretch(1);
}

QString HomeView::greeting() const { return m_greeting; }
QString HomeView::statusLine() const { return m_status ? m_status->text() : QString(); }

QList<QuietTile *> HomeView::tiles() const { return {m_looseTile, m_nothingTile, m_wrappedTile}; }

void HomeView::refreshSoon()
{
    // A page out of sight only notes that it is out of date; it looks again when shown.
    m_stale = true;
    if (m_refreshQueued || !isVisible())
        return;
    m_refreshQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_refreshQueued = false;
        refresh();
    });
    // A frame that comes first shows the page refreshed, not as it was.
    layOutBeforeNextFrames(this);
}

void HomeView::refresh()
{
    m_refreshQueued = false;
    m_stale = false;
    const bool hasMemos = m_model.songs().allMemosCount() > 0;
    m_form = hasMemos ? Form::full
                      : (m_model.arrivals().sortWaiting() && m_model.count() > 0 ? Form::waitingAndEmpty : Form::empty);
    m_scroll->setVisible(m_form == Form::full);
    m_emptyPage->setVisible(m_form != Form::full);
    m_waiting->setVisible(m_form == Form::waitingAndEmpty);
    m_waiting->refresh();
    if (m_form == Form::full)
        refreshFull();
    // What this made is laid out before the frames that show it.
    layOutBeforeNextFrames(this);
}

void HomeView::fitGreeting()
{
    // The line is chosen at the first refresh; a resize before it has nothing to fit.
    if (m_greeting.isEmpty())
        return;
    const double s = interfaceScale();
    // The first of three forms that fits: 34 on one line, 28, then 28 shrunk as far as 0.7.
    const int room = m_headingBox->width() > 0 ? m_headingBox->width() : homeScaled(600);
    double size = 34 * s;
    const auto widthAt = [this](double points) {
        PixelHeading probe(m_greeting, points);
        return probe.sizeHint().width();
    };
    if (widthAt(size) > room) {
        size = 28 * s;
        if (widthAt(size) > room)
            size = std::max(28 * s * 0.7, 28 * s * double(room) / std::max(1, widthAt(size)));
    }
    if (m_heading && std::abs(size - m_headingSize) < 0.01 && m_heading->text() == m_greeting)
        return;
    delete m_heading;
    m_headingSize = size;
    m_heading = new PixelHeading(m_greeting, size, m_headingBox);
    // Asked at each drawing: the greeting follows a change of theme or accent while shown.
    m_heading->setColour(std::function<QColor(const QWidget *)>(homeAccent));
    markAsHeading(m_heading);
    m_headingBox->layout()->addWidget(m_heading);
    m_headingBox->setMinimumHeight(m_heading->sizeHint().height());
}

void HomeView::refreshFull()
{
    // A damaged recording is not among the memos counted.
    const qint64 memos = MemoCard::heardCount(m_model, m_model.songs().allMemos());
    const qint64 songs = m_model.songs().state().songs.size();
    const qint64 connections = m_model.windows().shownConnections();
    m_status->setText(homeStatusLine(memos, songs, connections));
    m_building->refresh();
    m_waitingLine->refresh();

    // Latest and New since list memos as the count counts them: a damaged recording is none.
    const QList<Memo> all = m_model.songs().counted(m_model.songs().allMemos());
    const QList<QUuid> candidates = unfinishedSongsByCloseness(m_model);
    const PickUpStore &store = m_model.finish().pickUpStore();
    const std::optional<QUuid> pickUp = pickUpChoice(store.picked(), store.touched(), candidates, m_model.clock().now());
    m_pickUpRoom->setVisible(pickUp.has_value());
    if (pickUp) {
        if (!m_pickUp) {
            m_pickUp = new PickUpCard(m_model, *pickUp, m_host);
            m_pickUpRoom->layout()->addWidget(m_pickUp);
        }
        m_pickUp->setSong(*pickUp);
        m_pickUp->refresh();
    }
    refreshClosest(closestSongsOf(candidates, pickUp));
    m_newSince->refresh(all);
    // Chosen once the card beside it knows whether anything is new.
    if (m_greeting.isEmpty())
        m_greeting = homeGreeting(m_model.defaults(), m_model.clock().now(), m_newSince->rows().isEmpty());
    fitGreeting();
    refreshLatest(all);
    refreshConnections();

    qint64 loose = 0;
    const QList<SongsModel::SidebarItem> items = m_model.songs().sidebarItems();
    for (auto it = items.crbegin(); it != items.crend(); ++it)
        if (it->id == SongsModel::looseIdeasID()) {
            loose = it->count;
            break;
        }
    m_looseTile->setCount(loose);
    m_nothingTile->setCount(m_model.goodBitsModel().junkReasons().size());
    const bool wrappedOn = memos >= 20 && songs >= 1;
    const QString wrappedLine = wrappedOn ? songsSoFarText(songs) : QStringLiteral("Comes alive at 20 memos.");
    const QString wrappedText = QuietTile::accessibleText(QStringLiteral("Your Wrapped"), std::nullopt, wrappedLine);
    if (!m_wrappedTile || m_wrappedTile->isEnabled() != wrappedOn || m_wrappedText != wrappedText) {
        QuietTile *old = m_wrappedTile;
        m_wrappedText = wrappedText;
        m_wrappedTile = new QuietTile(QStringLiteral("Your Wrapped"), std::nullopt, wrappedLine, wrappedOn,
                                      [this] { m_model.navigation().setShowingWrapped(true); });
        if (old)
            delete m_tilesRow->replaceWidget(old, m_wrappedTile);
        else
            m_tilesRow->addWidget(m_wrappedTile, 1, Qt::AlignTop);
        delete old;
    }
}

void HomeView::refreshClosest(const QList<QUuid> &ids)
{
    m_closestSection->setVisible(!ids.isEmpty());
    const QString seeAll = seeAllSongsText(m_model.songs().state().songs.size());
    if (m_seeAll->text() != seeAll) {
        auto *link = new QuietLink(seeAll, 14 * interfaceScale(), QStringLiteral("Open Songs"), QuietLink::accent(), [this] {
            m_model.setShowingSongPage(false);
            m_model.navigation().showTab(AppTab::songs);
        });
        filmMark(link, "home:seeall");
        delete m_seeAllRow->replaceWidget(m_seeAll, link);
        delete m_seeAll;
        m_seeAll = link;
    }
    // Few and drawn in the page's first frame: their best takes' kept waveforms are read now.
    for (const QUuid &id : ids)
        if (const std::optional<Memo> take = m_model.songsPage().bestTake(id))
            m_model.waveforms().readKeptNow(*take);
    QList<QUuid> shown;
    for (SongCard *card : std::as_const(m_closest))
        shown.append(card->songID());
    if (shown == ids) {
        // Now, not soon: a frame drawn before a queued refresh would show the cards as they
        // were, the waveforms just read missing from their art.
        for (SongCard *card : std::as_const(m_closest))
            card->refresh();
        return;
    }
    // Cards that stay keep their place in line; one that comes fades in and one that goes
    // fades out where it stood (not on the first fill, nor while the page is out of sight).
    const bool fade = m_closestFilled && isVisible();
    QList<SongCard *> next;
    for (const QUuid &id : ids) {
        SongCard *card = nullptr;
        for (SongCard *old : std::as_const(m_closest))
            if (old->songID() == id)
                card = old;
        if (card) {
            m_closestGrid->removeWidget(card);
        } else {
            card = new SongCard(m_model, id, m_songHost);
            if (fade)
                fadeClosestCard(card, true);
        }
        next.append(card);
    }
    for (SongCard *old : std::as_const(m_closest)) {
        if (next.contains(old))
            continue;
        if (!fade) {
            delete old;
            continue;
        }
        const QRect stood = old->geometry();
        m_closestGrid->removeWidget(old);
        old->setGeometry(stood);
        old->setAttribute(Qt::WA_TransparentForMouseEvents);
        old->setAccessibleName(QString());
        m_leavingClosest.append(old);
        fadeClosestCard(old, false);
    }
    m_closest = next;
    for (int i = 0; i < m_closest.size(); ++i)
        m_closestGrid->addWidget(m_closest[i], 0, i, Qt::AlignTop);
    m_closestFilled = true;
}

void HomeView::fadeClosestCard(QWidget *card, bool in)
{
    fadeWhole(card, in, [this, card, in] {
        if (in)
            return;
        m_leavingClosest.removeOne(card);
        card->deleteLater();
    });
}

void HomeView::refreshLatest(const QList<Memo> &all)
{
    const QList<Memo> latest = all.mid(0, kHomeLatest);
    QStringList ids;
    for (const Memo &memo : latest)
        ids.append(memo.id);
    m_latestIDs = ids;
    publishListOnScreen();
    while (m_latest.size() > latest.size())
        delete m_latest.takeLast();
    for (int i = 0; i < latest.size(); ++i) {
        if (i < m_latest.size()) {
            m_latest[i]->setMemo(latest[i], latest);
            continue;
        }
        auto *row = new CompactMemoRow(m_model, latest[i], latest, m_host);
        m_latestBox->addWidget(row);
        m_latest.append(row);
    }
}

// The latest memos are the list on screen while the full page shows; another page that
// showed meanwhile wrote its own.
void HomeView::publishListOnScreen()
{
    // A page still standing under Home while it comes in may write its own list meanwhile;
    // each look at the model while Home is the page shown writes Home's again.
    if (m_form == Form::full && isVisible() && m_model.tab() == AppTab::home)
        MemoTicks::of(m_model).setListOnScreen(m_latestIDs);
}

void HomeView::refreshConnections()
{
    const qint64 count = m_model.windows().shownConnections();
    m_connectionsColumn->setVisible(count > 0);
    QStringList ids;
    if (count > 0)
        for (const Connection &connection : m_model.relations().connections().shownConnections().mid(0, 2))
            ids.append(connection.id);
    ids.append(QString::number(count));
    if (m_connectionsBuilt && ids == m_connectionIDs)
        return;
    m_connectionsBuilt = true;
    m_connectionIDs = ids;
    qDeleteAll(m_connectionCards);
    m_connectionCards.clear();
    delete m_connectionsLink;
    m_connectionsLink = nullptr;
    if (count <= 0)
        return;
    for (int i = 0; i < std::min<qint64>(count, 2); ++i)
        if (QWidget *card = m_host.connectionCard(i)) {
            m_connectionsBox->addWidget(card);
            m_connectionCards.append(card);
        }
    m_connectionsLink = new QuietLink(count == 1 ? QStringLiteral("See it in Connections")
                                                 : QStringLiteral("See all %1").arg(count),
                                      14 * interfaceScale(), QStringLiteral("Open Connections"), QuietLink::accent(),
                                      [this] { m_model.navigation().showTab(AppTab::connections); });
    m_connectionsBox->addWidget(m_connectionsLink, 0, Qt::AlignLeft);
}

void HomeView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_stale)
        refresh();
    publishListOnScreen();
    if (!m_model.arrivals().sortWaiting() && m_model.songs().allMemosCount() > 0)
        m_model.defaults().setValue(QStringLiteral("homeSeen"), true);
    m_model.cornerCards().scheduleConnectionsNudge();
}

void HomeView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_form == Form::full)
        QTimer::singleShot(0, this, [this] { fitGreeting(); });
}

} // namespace vellory
