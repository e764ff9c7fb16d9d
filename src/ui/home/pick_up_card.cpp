/*
 * Shows one song with its cover, name, status line and three actions, and builds the menu for
 * picking another. refresh() reads the song from the model again at construction, on a change of
 * song and when the awaited waveform arrives. The card has no layout of its own: resizeEvent()
 * places the waveform and the details, while heightForWidth() foretells the height with the same
 * stacking rule, so the two must stay in agreement. Drop handling comes from the host and is taken
 * anew for another song. Cover colour, shadow and frame are painted by the card itself.
 */
#include "ui/home/pick_up_card.h"

#include "model/app_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/finish/finish_model.h"
#include "model/home/home_texts.h"
#include "model/home/pick_up.h"
#include "model/navigation/navigation_model.h"
#include "playback/waveform_overview.h"
#include "study/pick_to_finish.h"
#include "ui/design/art/hard_shadow.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/plain_control.h"
#include "ui/design/controls/plain_whole_button.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/ink_colour.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/song_colours.h"
#include "ui/design/tokens/theme.h"
#include "ui/finish/song_progress_bar.h"
#include "ui/home/home_text.h"
#include "ui/menus/menu_entry.h"
#include "ui/songs/cover_waveform.h"
#include "ui/songs/song_ink.h"
#include "ui/songs/song_menu.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPointer>
#include <cmath>

namespace vellory {
namespace {
int pickScaled(double design) { return int(std::lround(design * interfaceScale())); }
constexpr double kPickCoverWidth = 220;
// The shadow lies inside the widget: at scale 1 a card 706 wide has 706 - 220 - 4 = 482 left for
// the details.
constexpr double kPickShadow = 4;

// The "more" button: a bold ellipsis in a 24 × s square.
class PickMoreButton : public PlainWholeButton
{
public:
    explicit PickMoreButton(QWidget *parent) : PlainWholeButton(parent)
    {
        setFixedSize(pickScaled(24), pickScaled(24));
        setAccessibleName(QStringLiteral("Pick another song"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const double s = interfaceScale();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::ink.in(this));
        const QPointF c = QRectF(rect()).center();
        // Centres 5 × s apart and a radius of 1.6 × s make the dots span 13.2 × s of the 24 × s
        // square.
        for (int i = -1; i <= 1; ++i)
            painter.drawEllipse(c + QPointF(i * 5 * s, 0), 1.6 * s, 1.6 * s);
    }
};
} // namespace

// Choosing a song writes it to the pick-up store and touches no card; a card changes its song
// through setSong().
BrandMenuItems pickAnotherSongMenu(AppModel &model, const std::optional<QUuid> &current)
{
    BrandMenuItems items{BrandMenuItem::headingRow(QStringLiteral("Pick another song"))};
    for (const QUuid &song : closestSongs(model, current)) {
        const QString name = song == SongsModel::looseIdeasID() ? QStringLiteral("Loose ideas") : model.songs().songName(song);
        items.append(BrandMenuItem::action(name, BrandIcon::symbol(QStringLiteral("music.note"), IconMove::pop),
                                           [store = &model.finish().pickUpStore(), song] { store->pick(song); }));
    }
    items.append(BrandMenuItem::divider());
    items.append(BrandMenuItem::action(QStringLiteral("See all songs"),
                                       BrandIcon::symbol(QStringLiteral("square.grid.2x2"), IconMove::nudge),
                                       [weak = QPointer<AppModel>(&model)] {
                                           // The entry may be chosen after the model is gone; the
                                           // weak pointer then makes it do nothing.
                                           if (!weak)
                                               return;
                                           if (weak->showingSongPage())
                                               weak->setShowingSongPage(false);
                                           weak->navigation().showTab(AppTab::songs);
                                       }));
    return items;
}

// The buttons' functions read m_songID when pressed, so setSong() needs no new connections. Model
// and host are held by reference and must outlive the card.
PickUpCard::PickUpCard(AppModel &model, const QUuid &songID, HomeHost &host, QWidget *parent)
    : QWidget(parent), m_model(model), m_songID(songID), m_host(host), m_details(new QWidget(this))
{
    const double s = interfaceScale();
    setObjectName(QStringLiteral("PickUpCard"));
    setAccessibleName(QStringLiteral("Pick up where you left off"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // With no layout on the card itself, this flag tells a parent layout that the height depends
    // on the width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    m_wave = new CoverWaveform({}, QColor(), this);
    hideFromAccessibility(m_wave);

    auto *column = new QVBoxLayout(m_details);
    column->setContentsMargins(pickScaled(24), pickScaled(20), pickScaled(24), pickScaled(20));
    column->setSpacing(pickScaled(8));
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    QFont small = appFont(Face::instrumentSansBold, 11.5 * s);
    small.setLetterSpacing(QFont::AbsoluteSpacing, 0.8 * s);
    auto *kicker = new HomeText(QStringLiteral("Pick up where you left off").toUpper(), small,
                                [](const QWidget *w) { return inkColour(0.7).in(w); });
    kicker->setAccessibleName(QStringLiteral("Pick up where you left off"));
    markAsHeading(kicker);
    header->addWidget(kicker, 0, Qt::AlignTop);
    header->addStretch(1);
    header->addSpacing(pickScaled(8));
    m_more = new PickMoreButton(m_details);
    setUpPlainControl(m_more, {.help = QStringLiteral("Pick another song"), .ringRadius = 6,
                               .action = [this] { openMoreMenu(); }});
    filmMark(m_more, "home:pickup:menu");
    header->addWidget(m_more, 0, Qt::AlignTop);
    // The negative top margin lifts the header 4 scaled points into the column's top padding of
    // 20.
    header->setContentsMargins(0, -pickScaled(4), 0, 0);
    column->addLayout(header);

    m_name = new HomeText(QString(), appFont(Face::instrumentSansBold, 28 * s),
                          [](const QWidget *w) { return Theme::ink.in(w); });
    filmMark(m_name, "home:pickup:name");
    column->addWidget(m_name);
    m_line = new HomeText(QString(), appFont(Face::instrumentSansRegular, 14 * s),
                          [](const QWidget *w) { return inkColour(0.8).in(w); }, 2);
    filmMark(m_line, "home:pickup:line");
    column->addWidget(m_line);
    column->addSpacing(pickScaled(2));
    m_progress = new SongProgressBar(0, false, 4 * s);
    column->addWidget(m_progress);

    m_hear = new BrandButton(QStringLiteral("Hear it as a song"), BrandButton::Style::primary);
    filmMark(m_hear, "home:pickup:hear");
    connect(m_hear, &QAbstractButton::clicked, this, [this] { m_host.hearAsSong(m_songID); });
    m_help = new BrandButton(QStringLiteral("Help me finish"), BrandButton::Style::secondary);
    m_help->setToolTip(QStringLiteral("See the bits that could fit it"));
    filmMark(m_help, "home:pickup:help");
    connect(m_help, &QAbstractButton::clicked, this, [this] { m_model.finish().openHelpFinish(m_songID); });
    m_open = new BrandButton(QStringLiteral("Open song"), BrandButton::Style::secondary);
    m_open->setToolTip(QStringLiteral("Open this song"));
    filmMark(m_open, "home:pickup:open");
    connect(m_open, &QAbstractButton::clicked, this, [this] { m_model.openSong(m_songID, true); });
    m_actions = new QBoxLayout(QBoxLayout::LeftToRight);
    m_actions->setSpacing(pickScaled(10));
    for (BrandButton *button : {m_hear, m_help, m_open})
        m_actions->addWidget(button, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_actions->addStretch(1);
    column->addSpacing(pickScaled(8));
    column->addLayout(m_actions);
    column->addSpacing(pickScaled(4));

    // A right click anywhere on the card opens the song's own menu.
    BrandMenuCatcher::attach(this, [this](QPointF) { return songMenuItems(m_model, m_songID); });
    takeDrops();
    // The signal names one memo. The card refreshes for the take it last looked up and lets the
    // others pass.
    connect(&m_model.waveforms(), &WaveformOverviews::waveformsChanged, this, [this](const QString &memoID) {
        if (m_askedWaveformFor == memoID)
            refresh();
    });
    refresh();
}

// The same song returns at once; to have its data read again, call refresh(). For another one the
// drops are renewed too, since the host was given the former id.
void PickUpCard::setSong(const QUuid &songID)
{
    if (songID == m_songID)
        return;
    m_songID = songID;
    takeDrops();
    refresh();
}

void PickUpCard::takeDrops()
{
    // A part may have been deleted elsewhere already; its QPointer is then null, and deleting null
    // does nothing.
    for (const QPointer<QObject> &part : std::as_const(m_dropParts))
        delete part.data();
    m_dropParts.clear();
    // What the host adds is found by comparing the card's children before and after its call. The
    // list is taken after the deletes, because a new object can get a freed one's address and
    // would pass for an old child.
    const QObjectList before = children();
    m_host.takeDrops(this, m_songID, 14);
    for (QObject *child : children())
        if (!before.contains(child))
            m_dropParts.append(child);
}

QString PickUpCard::shownName() const { return m_name->text(); }
QString PickUpCard::statusLine() const { return m_line->text(); }

void PickUpCard::refresh()
{
    const QString name = m_model.songs().songName(m_songID);
    m_name->setText(name.isEmpty() ? QStringLiteral("New song") : name);
    const FinishLine::Progress progress = m_model.finish().finishProgress(m_songID);
    // Memos the list couldn't show are not missing: the line says why they aren't here.
    m_line->setText(m_model.songs().hasMemosOutOfSight(m_songID)
                        ? SongsModel::outOfSightLine() + QLatin1Char('.')
                        : songStatusLine(int(m_model.songs().counted(m_model.songs().memosOfSong(m_songID)).size()), progress));
    m_progress->setFraction(progress.fraction());
    const bool canHear = m_host.canHearAsSong(m_songID);
    m_hear->setEnabled(canHear);
    m_hear->setToolTip(canHear ? QStringLiteral("Play its parts in song order")
                               : QStringLiteral("Label two parts to hear it as a song."));
    m_hear->setAccessibleDescription(canHear ? QString() : QStringLiteral("Label two parts to hear it as a song."));
    const SongColour colour = m_model.songsPage().songColour(m_songID);
    // Kept in a member because paintEvent() fills the cover with it; the update() at the end
    // brings a new colour on screen.
    m_cover = songColour(colour);
    filmMark(this, (QStringLiteral("card:") + m_songID.toString(QUuid::WithoutBraces).toUpper()).toUtf8().constData());
    const std::optional<Memo> best = m_model.songsPage().bestTake(m_songID);
    std::optional<Waveform> levels;
    if (best) {
        // Drawn in Home's first frame: the kept waveform is read now.
        m_model.waveforms().readKeptNow(*best);
        // Looked up after the read above, so what that brought in is found. If there is still
        // nothing, loading is asked for once: while m_askedWaveformFor holds this take's id, later
        // refreshes don't ask again.
        const auto found = m_model.waveforms().waveforms().constFind(best->id);
        if (found != m_model.waveforms().waveforms().cend())
            levels = *found;
        else if (m_askedWaveformFor != best->id)
            m_model.loadWaveform(*best, true);
        // Noted also when the levels were found, so a later change to this take's waveform still
        // refreshes the card.
        m_askedWaveformFor = best->id;
    } else {
        // With no take to draw, waveform signals match nothing, and a take that appears later is
        // asked for afresh.
        m_askedWaveformFor.reset();
    }
    m_wave->setVisible(levels.has_value());
    if (levels) {
        m_wave->setLevels(*levels);
        m_wave->setColour(songInkColour(colour));
    }
    // A new name or line can wrap differently and so need another height.
    updateGeometry();
    update();
}

void PickUpCard::openMoreMenu()
{
    // The menu opens on the window, so the button's rectangle is turned into window coordinates.
    const QRect frame(m_more->mapTo(window(), QPoint(0, 0)), m_more->size());
    openBrandMenu(pickAnotherSongMenu(m_model, m_songID), QRectF(frame), window());
}

bool PickUpCard::actionsStacked() const { return m_actions->direction() == QBoxLayout::TopToBottom; }

QRect PickUpCard::coverRect() const
{
    const int shadow = pickScaled(kPickShadow);
    return QRect(0, 0, pickScaled(kPickCoverWidth), height() - shadow);
}

// An exact fit stays a row. At scale 1, buttons of 150, 130 and 110 need 390 + 48 + 20 = 458: a
// width of 458 keeps the row, 457 stacks them.
bool PickUpCard::stacksAt(int detailsWidth) const
{
    // The row's buttons with their spacing, and the details' side padding.
    int rowWidth = pickScaled(48) + 2 * pickScaled(10);
    for (BrandButton *button : {m_hear, m_help, m_open})
        rowWidth += button->sizeHint().width();
    return rowWidth > detailsWidth;
}

// Const so that heightForWidth() can try a direction out: it changes the layout behind the
// pointer, not the card's own members.
void PickUpCard::setActionsStacked(bool stack) const
{
    const QBoxLayout::Direction direction = stack ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    if (m_actions->direction() == direction)
        return;
    m_actions->setDirection(direction);
    m_actions->setSpacing(pickScaled(stack ? 8 : 10));
    // The column keeps the height it worked out for a width until it is told.
    m_details->layout()->invalidate();
}

int PickUpCard::heightForWidth(int width) const
{
    const int detailsWidth = width - pickScaled(kPickCoverWidth) - pickScaled(kPickShadow);
    // The height is the one of the actions as they will stand at this width: asked with them
    // in a row while a narrower card stacks them, it would leave the card too short.
    const bool stood = actionsStacked();
    // A card narrower than cover and shadow gives a negative width, for example 200 - 220 - 4 =
    // -24. That counts as stacked, and the layout is then asked for a width of 1.
    setActionsStacked(stacksAt(detailsWidth));
    const int height = m_details->layout()->heightForWidth(std::max(detailsWidth, 1)) + pickScaled(kPickShadow);
    // Put back, because asking about a width must not change the card on screen; resizeEvent()
    // settles the direction for the width it really gets.
    setActionsStacked(stood);
    return height;
}

QSize PickUpCard::sizeHint() const
{
    const int width = pickScaled(706);
    return {width, heightForWidth(width)};
}

// The height of 0 sets no least height here. The least width is the cover plus 200, or 420 at
// scale 1.
QSize PickUpCard::minimumSizeHint() const { return {pickScaled(kPickCoverWidth + 200), 0}; }

void PickUpCard::resizeEvent(QResizeEvent *)
{
    const int shadow = pickScaled(kPickShadow);
    const int detailsWidth = width() - pickScaled(kPickCoverWidth) - shadow;
    // The three actions stand in a row when they fit, else one under the other.
    setActionsStacked(stacksAt(detailsWidth));
    // The direction is settled before this, so the details are laid out with the buttons as they
    // will stand. A card that is too narrow gives them no width instead of a negative one.
    m_details->setGeometry(pickScaled(kPickCoverWidth), 0, std::max(detailsWidth, 0), height() - shadow);
    placeCover();
}

void PickUpCard::placeCover()
{
    // At scale 1 a card 240 high has a cover of 220 by 236; insets of 28 and 52 on each side leave
    // the waveform 164 by 132.
    m_wave->setGeometry(coverRect().adjusted(pickScaled(28), pickScaled(52), -pickScaled(28), -pickScaled(52)));
}

void PickUpCard::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0, 0, -kPickShadow * s, -kPickShadow * s);
    paintHardShadow(painter, this, card, kPickShadow * s, 14 * s);
    const QPainterPath shape = continuousRoundedRect(card, 14 * s);
    painter.fillPath(shape, Theme::card.in(this));
    painter.save();
    // The cover is a plain rectangle, and without the clip its left corners would stick out of the
    // rounded card. The restore lifts the clip before the outline is drawn.
    painter.setClipPath(shape);
    painter.fillRect(QRectF(coverRect()), m_cover);
    // QRect::right() is one less than the true edge: for a cover 220 wide it is 219, so at scale 1
    // the line runs from 218 to 220, inside the cover.
    painter.fillRect(QRectF(coverRect().right() + 1 - 2 * s, 0, 2 * s, card.height()), Theme::ink.in(this));
    painter.restore();
    strokeInside(painter, card, 14 * s, 2 * s, Theme::ink.in(this));
}

} // namespace vellory
