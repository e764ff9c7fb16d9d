/*
 * Shows one memo as a card in a list, with its name, key and tempo, date, length and whichever
 * chips and marks it calls for. build makes the lasting parts; refresh reads the models, has
 * ensurePart make the rarer parts on first need, and then measures what fits. setFields gives the
 * card new data or another memo altogether and ends in refresh too, so a card can be reused.
 * Clicks, drags and the chapter toggle leave through callbacks, while playing, starring and moving
 * go straight to the models. The face is painted from pictures shared by cards that look the same.
 */
#include "ui/memos/memo_card.h"

#include "analysis/features/analysis_result.h"
#include "model/app_model.h"
#include "model/memolist/memo_list_model.h"
#include "model/relations/relations_model.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "model/takes/goodbits_model.h"
#include "model/takes/takes_model.h"
#include "model/ticks/memo_ticks.h"
#include "songs/songs_model.h"
#include "ui/design/art/hard_shadow.h"
#include "ui/design/art/kept_picture.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/chip.h"
#include "ui/design/controls/play_button.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/pointer_hover.h"
#include "ui/design/interaction/stood_over.h"
#include "ui/design/motion/motion.h"
#include "ui/design/motion/shown_fade.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/song_colours.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/goodbits/good_bits_section.h"
#include "ui/library/recently_deleted_badge.h"
#include "ui/memos/memo_card_parts.h"
#include "ui/memos/row_click.h"
#include "ui/memos/tick_box.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/menus/menu_entry.h"
#include "ui/newmemos/new_memo_marks.h"
#include "ui/songs/song_link.h"
#include "ui/songs/sound_chip.h"
#include "ui/takes/take_star.h"
#include "ui/tour/tour_spots.h"
#include "model/listening/listening_model.h"
#include "model/playing/playing_model.h"

#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPixmap>
#include <QPixmapCache>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

namespace vellory {

namespace {

// Height, radius and shadow are design sizes, multiplied by the interface scale where they are
// used. The drag distance is compared with pointer movement as it is, unscaled.
constexpr double kMemoCardHeight = 56;
constexpr double kMemoCardRadius = 8;
constexpr double kMemoCardShadow = 3;
constexpr double kMemoCardDragStart = 6;
// The date and the key and tempo come and go easing out (quicker with Reduce Motion); the
// selection's fill eases quicker still.
constexpr int kMemoCardRoomFadeMs = 220;
constexpr int kMemoCardRoomFadeReducedMs = 120;
constexpr int kMemoCardSelectEaseMs = 120;

double memoCardScale() { return InterfaceScale::shared().value(); }
// Rounds to the nearest whole pixel: at scale 1.25 a 5 becomes 6 and a 3 becomes 4.
int memoCardPx(double design) { return int(std::lround(design * memoCardScale())); }

// The width estimate of one chip or text of n characters.
double memoCardChipWidth(qsizetype n) { return 6.3 * double(n) + 22; }

QColor memoCardInk(const QWidget *w, double opacity)
{
    QColor c = Theme::ink.in(w);
    // Replaces the ink's own alpha rather than multiplying it.
    c.setAlphaF(opacity);
    return c;
}

// A row of sound chips, one per label; one element for screen readers.
class MemoCardLabels : public QWidget
{
public:
    explicit MemoCardLabels(QWidget *parent) : QWidget(parent)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(memoCardPx(5));
        // A press on the chips lands on the card beneath, which can then take it as a click or the
        // start of a drag.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setToolTip(QStringLiteral("Sounds I heard in this memo"));
    }
    void setLabels(const QStringList &labels)
    {
        // Every refresh of the card comes through here, so the chips are rebuilt only when the
        // list really differs.
        if (labels == m_labels)
            return;
        m_labels = labels;
        // takeAt hands over the layout item alone. Its widget has to be deleted separately, and
        // before the item that leads to it.
        while (QLayoutItem *item = layout()->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const QString &label : labels)
            layout()->addWidget(new SoundChip(label, false, this));
        setAccessibleName(QStringLiteral("Labels: ") + labels.join(QStringLiteral(", ")));
    }

private:
    QStringList m_labels;
};

// "Jump to the good bit" with its diamond, in a capsule outline.
class MemoCardGoodBit : public PlainWholeButton
{
public:
    explicit MemoCardGoodBit(QWidget *parent) : PlainWholeButton(parent)
    {
        setToolTip(QStringLiteral("Jump to the good bit"));
        setAccessibleName(QStringLiteral("Jump to the good bit"));
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const double s = memoCardScale();
        const QFontMetricsF m(appFont(Face::instrumentSansSemiBold, 11 * s));
        // Margins of 8 on both sides, the diamond of 8 and a gap of 5: at scale 1 a text 110 wide
        // gives 139. paintEvent starts the text at 21, which leaves the right margin free.
        return QSize(int(std::ceil(16 * s + 8 * s + 5 * s + m.horizontalAdvance(text0()))),
                     int(std::ceil(m.height() + 6 * s)));
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        RowClick::claimPress();
        PlainWholeButton::mousePressEvent(event);
    }
    void paintEvent(QPaintEvent *) override
    {
        const double s = memoCardScale();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect());
        strokeInside(p, r, r.height() / 2, 1.5 * s, Theme::ink.in(this));
        // The diamond mark.
        const double d = 8 * s;
        const QPointF c(8 * s + d / 2, r.center().y());
        QPolygonF diamond({c + QPointF(0, -d / 2), c + QPointF(d / 2, 0), c + QPointF(0, d / 2), c + QPointF(-d / 2, 0)});
        p.setPen(Qt::NoPen);
        p.setBrush(Tint::shared().accentColour().in(this));
        p.drawPolygon(diamond);
        p.setFont(appFont(Face::instrumentSansSemiBold, 11 * s));
        p.setPen(Theme::ink.in(this));
        p.drawText(r.adjusted(8 * s + d + 5 * s, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text0());
    }

private:
    // Measured in sizeHint and drawn in paintEvent, so both have to use the one string.
    static QString text0() { return QStringLiteral("Jump to the good bit"); }
};

// Screen readers get the card's two actions: "Rename", and "Star" or "Remove Star".
class MemoCardAccessible : public QAccessibleWidget
{
public:
    explicit MemoCardAccessible(MemoCard *card) : QAccessibleWidget(card, QAccessible::ListItem) {}
    // The cast holds because the constructor takes nothing but a MemoCard. These names replace the
    // base class's actions rather than adding to them.
    QStringList actionNames() const override { return static_cast<MemoCard *>(widget())->accessibleActions(); }
    void doAction(const QString &name) override { static_cast<MemoCard *>(widget())->runAccessibleAction(name); }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.selected = static_cast<MemoCard *>(widget())->fields().isSelected;
        return s;
    }
};

// Qt passes the class name from the meta-object, namespace included, so renaming or moving the
// class means changing this text. Null leaves every other object to the remaining factories.
QAccessibleInterface *memoCardAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("vellory::MemoCard") && object && object->isWidgetType())
        return new MemoCardAccessible(static_cast<MemoCard *>(object));
    return nullptr;
}

} // namespace

// The second name follows the star as it is now, so the list is built anew at each call.
QStringList MemoCard::accessibleActions() const
{
    const bool starred = m_model.relations().takesModel().hasBestTakeStar(m_fields.memo.id);
    return {QStringLiteral("Rename"), starred ? QStringLiteral("Remove Star") : QStringLiteral("Star")};
}

// Both star names do the same thing: they flip the star as it stands at this moment, even if it
// changed after the names were read. "Rename" only records the memo's ID; restateRename opens the
// field when the card is next refreshed or shown. Other names do nothing.
void MemoCard::runAccessibleAction(const QString &name)
{
    if (name == QLatin1String("Rename"))
        m_model.songs().setRenamingMemoID(m_fields.memo.id);
    else if (name == QLatin1String("Star") || name == QLatin1String("Remove Star"))
        m_model.relations().takesModel().setStarred(!m_model.relations().takesModel().hasBestTakeStar(m_fields.memo.id), {m_fields.memo.id});
}

// Works from estimated widths in design units, so it needs no widgets. Take one label of 6
// characters and a summary of 14, with no star or other extras. The label counts 59.8, the fixed
// part 374 and the summary 104.4. Labels then fit from 433.8, the summary from 538.2 and the date
// from 690.2, so a card 600 wide shows all but the date.
MemoCard::Room MemoCard::whatFits(const RoomInputs &in, double available)
{
    double extras = 12.0 * double(in.labels.size()) + 24;
    // A reason of 10 characters adds 6.3 * 10 + 22 + 150 = 235.
    if (in.junkReason)
        extras += memoCardChipWidth(in.junkReason->size()) + 150;
    if (in.suggestion)
        extras += memoCardChipWidth(QStringLiteral("Might be ").size() + in.suggestion->size());
    if (in.chapterCount > 0)
        extras += memoCardChipWidth(QStringLiteral("%1 chapters").arg(in.chapterCount).size());
    if (in.goodBits)
        extras += memoCardChipWidth(22);
    if (in.deletedBadge)
        extras += memoCardChipWidth(QStringLiteral("Recently deleted").size()) + 96;
    double labelsWidth = 0;
    for (const QString &label : in.labels)
        labelsWidth += memoCardChipWidth(label.size());
    const double fixed = 22 + (in.star ? 256 : 220) + extras + 12 + 62 + 14 + 8;
    Room room;
    // No labels counts as fitting, which is why restateRoom also checks that there are some before
    // showing the row.
    room.labels = in.labels.isEmpty() || available >= labelsWidth + fixed;
    // Labels that don't fit give their width back to the summary and the date.
    const double used = fixed + (room.labels ? labelsWidth : 0) + (in.summary ? 6.6 * double(in.summary->size()) + 12 : 0);
    room.summary = available >= used;
    // build fixes the date at 140 with a row spacing of 12, together the 152 here. The date can't
    // fit where the summary doesn't.
    room.date = available >= used + 152;
    return room;
}

MemoCard::MemoCard(AppModel &model, MemoListHost &host, const Fields &fields, QWidget *parent)
    : QWidget(parent), m_model(model), m_host(host), m_fields(fields)
{
    // The self checks find memo rows to right-click by this mark.
    setProperty("memoRowCatcher", true);
    TourSpotMark::mark(this, QStringLiteral("memo:row"), 8);
    // A static local runs its initialiser once, so the factory is installed with the first card
    // and not again for each one.
    static const bool accessible = [] {
        QAccessible::installFactory(memoCardAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    RowClick::watchPresses();
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    // Has to come before the hover callback and refresh, which both use the tick and the info
    // button without checking for null.
    build();
    PointerHover::attach(this, true, [this](bool lit) { setHovering(lit); });
    // A right press opens the menu as on every other place that has one.
    BrandMenuCatcher::attach(this, [this](QPointF) { return menuItems ? menuItems() : BrandMenuItems{}; });
    filmMark(this, ("memo:" + fields.memo.id.toStdString()).c_str());
    refresh();
}

MemoCard::~MemoCard()
{
    if (m_glow)
        m_glow->deleteLater();
}

MemoRenameField *MemoCard::renameField() const { return m_rename.data(); }

QSize MemoCard::sizeHint() const { return QSize(memoCardPx(600), memoCardPx(kMemoCardHeight + kMemoCardShadow)); }

// The shadow's strip at the right and bottom stays free even when no shadow is drawn, so selecting
// a card doesn't change its face's size. At scale 1 a widget of 600 by 59 has a face of 597 by 56.
QRectF MemoCard::faceRect() const
{
    const double shadow = kMemoCardShadow * memoCardScale();
    return QRectF(0, 0, width() - shadow, height() - shadow);
}

void MemoCard::build()
{
    const double s = memoCardScale();
    const Memo &memo = m_fields.memo;
    m_row = new QHBoxLayout(this);
    // The shadow's 3 is added at the right and bottom, so the row is centred on the face and not
    // on the whole widget.
    m_row->setContentsMargins(memoCardPx(10), 0, memoCardPx(14 + kMemoCardShadow), memoCardPx(kMemoCardShadow));
    m_row->setSpacing(memoCardPx(12));

    m_tick = new TickSlot(m_model, memo.id, memo.title, this);
    m_tick->setFixedSize(m_tick->sizeHint());
    m_row->addWidget(m_tick);
    // Takes 4 off the usual spacing of 12, which leaves 8 between the tick and the play button.
    m_row->addSpacing(-memoCardPx(4));

    // The callback reads m_fields when it runs, so a reused card plays the memo it shows by then.
    // The title is handed over as text and is restated in refresh.
    m_play = new PlayButton(false, memo.title, 32 * s, [this] { m_model.playing().play(m_fields.memo); }, this);
    filmMark(m_play, ("play:" + memo.id.toStdString()).c_str());
    // A damaged recording's row has no play button; its title stays in line with the others.
    QSizePolicy playRoom = m_play->sizePolicy();
    playRoom.setRetainSizeWhenHidden(true);
    m_play->setSizePolicy(playRoom);
    m_row->addWidget(m_play);

    auto *names = new QWidget(this);
    m_names = names;
    names->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // The names take the stretch of the row and so give way first as the card narrows, but not
    // below this width.
    names->setMinimumWidth(memoCardPx(120));
    names->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_nameStack = new QVBoxLayout(names);
    m_nameStack->setContentsMargins(0, 0, 0, 0);
    m_nameStack->setSpacing(memoCardPx(2));
    // The two stretches keep the name in the middle of the card's height. The order is stretch,
    // title line, stretch, and later insertions count on it: the rename field goes in at 1 and the
    // song link at 2.
    m_nameStack->addStretch(1);
    m_titleLine = new QWidget(names);
    m_titleLine->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *titleRow = new QHBoxLayout(m_titleLine);
    m_titleRow = titleRow;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(memoCardPx(6));
    m_title = new CardText(Face::instrumentSansSemiBold, 15, [this](const QWidget *w) {
        const bool current = m_model.player().currentID() == m_fields.memo.id;
        return current ? Tint::shared().accentColour().in(w) : Theme::ink.in(w);
    });
    m_title->setToolTip(QStringLiteral("Double click to rename"));
    titleRow->addWidget(m_title, 1);
    titleRow->addStretch(0);
    m_nameStack->addWidget(m_titleLine);
    m_nameStack->addStretch(1);
    m_row->addWidget(names, 1);

    m_summary = new CardText(Face::instrumentSansMedium, 12, [](const QWidget *w) { return memoCardInk(w, 0.7); });
    m_summary->setToolTip(QStringLiteral("Key and tempo I heard"));
    m_row->addWidget(m_summary);
    m_date = new CardText(Face::instrumentSansRegular, 12, [](const QWidget *w) { return memoCardInk(w, 0.7); },
                          Qt::AlignRight);
    // A fixed width keeps the dates of all rows in one column, whatever their text.
    m_date->setFixedWidth(memoCardPx(140));
    m_row->addWidget(m_date);
    m_duration = new CardText(Face::instrumentSansSemiBold, 13,
                              [](const QWidget *w) { return Tint::shared().accentColour().in(w); }, Qt::AlignRight);
    m_duration->setFixedWidth(memoCardPx(62));
    m_duration->setEqualDigits(true);
    m_row->addWidget(m_duration);

    m_info = new InfoButton(m_model, memo.id, memo.title, [this] { return m_host.inputBlocked(); }, this);
    m_row->addSpacing(-memoCardPx(4));
    m_row->addWidget(m_info);
}

// The parts most memos lack are made the first time a memo needs them, so a long list
// builds its rows quickly.
void MemoCard::placeOptional(QWidget *part)
{
    // The order from left to right. A new part goes in front of the first part after it that
    // already exists: a good bit button made when only the chapters exist is placed before the
    // chapters. The caller must store the new part in its member first, or it isn't found here.
    const QWidget *order[] = {m_deleted, m_junk, m_keep, m_suggestion, m_add, m_goodBit, m_chapters, m_labels, m_summary};
    bool after = false;
    for (const QWidget *later : order) {
        if (later == part) {
            after = true;
            continue;
        }
        // Parts not made yet are null and are passed over.
        if (after && later) {
            m_row->insertWidget(m_row->indexOf(const_cast<QWidget *>(later)), part);
            return;
        }
    }
    // The summary ends the list and exists from build on, so this is reached only for a part that
    // isn't in the list.
    m_row->insertWidget(m_row->indexOf(m_summary), part);
}

// Makes a part once and does nothing on later calls. A part stays for the card's life and refresh
// only shows or hides it, so its handlers must read the current memo from m_fields and not keep
// the one they were made with.
void MemoCard::ensurePart(Part part)
{
    const Memo &memo = m_fields.memo;
    switch (part) {
    case Part::star:
        if (m_star)
            return;
        m_star = new TakeStar(this);
        // The star is visible only while the memo has one, so a click on it always means taking it
        // away.
        connect(m_star, &QAbstractButton::clicked, this,
                [this] { m_model.relations().takesModel().setStarred(false, {m_fields.memo.id}); });
            // Just before the names, which puts it after the play button.
            m_row->insertWidget(m_row->indexOf(m_names), m_star);

        return;
    case Part::newPill:
        if (m_newPill)
            return;
        m_newPill = new NewMemoPill(m_titleLine);
        filmMark(m_newPill, ("new:" + memo.id.toStdString()).c_str());
        // Index 1 is right after the title and before the closing stretch.
        m_titleRow->insertWidget(1, m_newPill);
        return;
    case Part::deleted:
        if (m_deleted)
            return;
        m_deleted = new RecentlyDeletedBadge(m_model.recentlyDeleted(), memo, this);
        placeOptional(m_deleted);
        return;
    case Part::junk:
        if (m_junk)
            return;
        m_junk = new Chip(QString(), Chip::Kind::part, false, this);
        m_junk->setToolTip(QStringLiteral("Why I set it aside"));
        placeOptional(m_junk);
        // Made together with the reason chip: refresh tests m_junk alone before it shows or hides
        // both.
        m_keep = new BrandButton(QStringLiteral("Wait, that's a song"), BrandButton::Style::secondary, true, this);
        m_keep->setToolTip(QStringLiteral("Put it back in Loose ideas"));
        connect(m_keep, &QAbstractButton::clicked, this, [this] {
            // The list may build this card anew once the memo is kept: nothing of it is used after.
            AppModel &model = m_model;
            model.listener().keepMemo(m_fields.memo.id);
            model.listening().refreshJunkReasons();
        });
        placeOptional(m_keep);
        return;
    case Part::suggestion:
        if (m_suggestion)
            return;
        m_suggestion = new ChipButton(QString(), Chip::Kind::suggestion, false, this);
        m_suggestion->setToolTip(QStringLiteral("This memo might belong to that song"));
        filmMark(m_suggestion, ("couldbe:" + memo.id.toStdString()).c_str());
        connect(m_suggestion, &QAbstractButton::clicked, this, [this] {
            // A refresh may have cleared the suggestion since the chip was last shown.
            if (!m_suggested)
                return;
            // Copies, because an item may be picked after the card has gone on to another memo or
            // been deleted. The guarded pointer covers the model in the same way.
            const auto [songID, name] = *m_suggested;
            const QString memoID = m_fields.memo.id;
            QPointer<AppModel> model(&m_model);
            BrandMenuItems items;
            BrandMenuItem move;
            move.title = QStringLiteral("Move to ") + name;
            move.kind = BrandMenuItem::Action{[model, memoID, songID] {
                if (model)
                    model->songs().moveMemos({memoID}, songID);
            }};
            BrandMenuItem notThis;
            notThis.title = QStringLiteral("Not this");
            notThis.kind = BrandMenuItem::Action{[model, memoID, songID] {
                if (model)
                    model->relations().connections().rejectSuggestion(memoID, songID);
            }};
            items << move << notThis;
            // The chip's lower left corner on the screen, so the menu hangs below it.
            const QPoint below = m_suggestion->mapToGlobal(QPoint(0, m_suggestion->height()));
            BrandMenuController::open(items, window(), std::nullopt, QPointF(below));
        });
        placeOptional(m_suggestion);
        // Made together with the suggestion chip, since refresh tests only m_suggestion before it
        // touches both.
        m_add = new BrandButton(QStringLiteral("Add"), BrandButton::Style::secondary, true, this);
        filmMark(m_add, ("couldbe:add:" + memo.id.toStdString()).c_str());
        connect(m_add, &QAbstractButton::clicked, this, [this] {
            // One undoable move, the memo renamed after the song's style unless named by hand.
            if (m_suggested)
                m_model.songs().moveMemos({m_fields.memo.id}, m_suggested->first);
        });
        placeOptional(m_add);
        return;
    case Part::goodBit:
        if (m_goodBit)
            return;
        m_goodBit = new MemoCardGoodBit(this);
        connect(static_cast<MemoCardGoodBit *>(m_goodBit), &QAbstractButton::clicked, this,
                [this] { m_model.goodBitsModel().playGoodBit(m_fields.memo); });
        placeOptional(m_goodBit);
        return;
    case Part::chapters:
        if (m_chapters)
            return;
        m_chapters = new ChipButton(QString(), Chip::Kind::part, false, this);
        connect(m_chapters, &QAbstractButton::clicked, this, [this] {
            // The callback is optional; without one the click does nothing.
            if (onToggleChapters)
                onToggleChapters();
        });
        placeOptional(m_chapters);
        return;
    case Part::labels:
        if (m_labels)
            return;
        m_labels = new MemoCardLabels(this);
        placeOptional(m_labels);
        return;
    }
}

void MemoCard::setFields(const Fields &fields)
{
    // Only the coming or going of a name counts. A song that is merely renamed keeps its link,
    // which refresh repaints.
    const bool songNameChanged = fields.songName.has_value() != m_fields.songName.has_value();
    const bool otherMemo = fields.memo.id != m_fields.memo.id;
    // Another memo's selection is no change of this one's, so a reused card takes its new fill at
    // once.
    const bool selectionChanged = !otherMemo && fields.isSelected != m_fields.isSelected;
    // Has to be read before m_fields is replaced, because faceFill looks at the selection there.
    // If an ease is running this is the colour on the screen at this moment.
    const QColor fillWas = faceFill();
    m_fields = fields;
    if (selectionChanged)
        easeFillFrom(fillWas);
    // A link exists only while there is a song name, so here the name has just gone.
    if (songNameChanged && m_songLink) {
        delete m_songLink;
        m_songLink = nullptr;
    }
    // A card shown for another memo points its song link there too.
    if (otherMemo && m_songLink)
        m_songLink->setMemoID(fields.memo.id);
    // Before refresh, which reads the flag set in there to decide whether anything may fade.
    if (otherMemo)
        showAnotherMemo();
    refresh();
}

void MemoCard::showAnotherMemo()
{
    const std::string id = m_fields.memo.id.toStdString();
    // What the card shows of the memo before is no part of this one.
    m_anotherMemo = true;
    // These are the fading remains of the last memo's summary and date, and would otherwise show
    // over the new one's.
    qDeleteAll(findChildren<FadingGhost *>(Qt::FindDirectChildrenOnly));
    if (m_fillEase)
        m_fillEase->stop();
    // A press begun on the last memo must not end as a click or a drag of this one.
    m_pressed = false;
    m_dragged = false;
    // Cleared by hand instead of through setHovering. The refresh that follows restates the info
    // button and repaints.
    if (m_hovering) {
        m_hovering = false;
        m_tick->setHovering(false);
    }
    // The tick and the info button hold an ID of their own. The buttons whose handlers read
    // m_fields need nothing here.
    m_tick->setMemoID(m_fields.memo.id);
    m_info->setMemoID(m_fields.memo.id);
    filmMark(this, ("memo:" + id).c_str());
    filmMark(m_play, ("play:" + id).c_str());
    if (m_newPill)
        filmMark(m_newPill, ("new:" + id).c_str());
    if (m_suggestion)
        filmMark(m_suggestion, ("couldbe:" + id).c_str());
    if (m_add)
        filmMark(m_add, ("couldbe:add:" + id).c_str());
}

void MemoCard::refresh()
{
    const Memo &memo = m_fields.memo;
    const PlayerSeam &player = m_model.player();
    // The player may be playing some other memo, so the button shows playing only if this memo is
    // also the current one.
    const bool current = player.currentID() == memo.id;
    m_play->setPlaying(current && player.playing());
    m_play->setTitle(memo.title);
    m_tick->setTitle(memo.title);
    m_tick->refresh();
    m_info->setTitle(memo.title);
    m_info->setShowing(m_hovering || m_fields.isSelected);
    m_title->setText(memo.title);
    m_title->update();

    // The optional parts below go by one pattern: made if the memo needs them, then shown or
    // hidden if they exist. The second step is what clears a part left from an earlier state or
    // memo.
    const bool star = m_model.relations().takesModel().hasBestTakeStar(memo.id);
    if (star)
        ensurePart(Part::star);
    if (m_star) {
        m_star->setVisible(star);
        // A visible star is drawn as picked only if the memo is among the picks.
        m_star->setPicked(star && m_model.relations().takesModel().bestTakeStars().picks.contains(memo.id));
    }
    const bool isNew = m_model.newMemos().unseenIDs().contains(memo.id);
    if (isNew)
        ensurePart(Part::newPill);
    if (m_newPill)
        m_newPill->setVisible(isNew);
    // Stored first, because placeGlow reads it, here and again whenever the card moves or resizes.
    m_isNew = isNew;
    placeGlow();

    if (m_fields.songName && !m_songLink) {
        SongLink::Look look;
        look.size = 11 * memoCardScale();
        look.place = QStringLiteral("row");
        m_songLink = new SongLink(m_model, memo.id, look, m_titleLine->parentWidget());
        m_nameStack->insertWidget(2, m_songLink, 0, Qt::AlignLeft);
    }
    if (m_songLink)
        m_songLink->update();

    const bool deletedBadge = memo.recentlyDeleted && m_model.recentlyDeleted().deletedChipShows();
    if (deletedBadge)
        ensurePart(Part::deleted);
    if (m_deleted) {
        m_deleted->setMemo(memo);
        m_deleted->setVisible(deletedBadge);
    }
    if (m_fields.junkReason)
        ensurePart(Part::junk);
    if (m_junk) {
        m_junk->setVisible(m_fields.junkReason.has_value());
        m_keep->setVisible(m_fields.junkReason.has_value());
    }
    if (m_fields.junkReason)
        m_junk->setText(*m_fields.junkReason);

    // Kept in a member because the chip's menu and the Add button read it when they are clicked.
    m_suggested = m_model.relations().looksLikeSong(memo.id);
    if (m_suggested)
        ensurePart(Part::suggestion);
    if (m_suggestion) {
        m_suggestion->setVisible(m_suggested.has_value());
        m_add->setVisible(m_suggested.has_value());
    }
    if (m_suggested) {
        const QString text = QStringLiteral("This could be ") + m_suggested->second;
        m_suggestion->chip()->setText(text);
        m_suggestion->setAccessibleName(text);
        // The text was set on the chip inside, so the button has to tell the layout that its own
        // size changed.
        m_suggestion->updateGeometry();
        m_add->setToolTip(QStringLiteral("Move it into ") + m_suggested->second);
    }

    const bool goodBits = !m_model.goodBitsModel().goodBits(memo).empty();
    if (goodBits)
        ensurePart(Part::goodBit);
    if (m_goodBit)
        m_goodBit->setVisible(goodBits);

    const int chapters = m_fields.chapterCount;
    if (chapters > 0)
        ensurePart(Part::chapters);
    if (m_chapters)
        m_chapters->setVisible(chapters > 0);
    if (chapters > 0) {
        const QString count = QStringLiteral("%1 chapters").arg(chapters);
        m_chapters->chip()->setText(count);
        m_chapters->chip()->setActive(m_fields.chaptersOpen);
        m_chapters->setToolTip(m_fields.chaptersOpen ? QStringLiteral("Hide this memo's chapters")
                                                     : QStringLiteral("Show this memo's chapters"));
        // With 3 chapters open this reads "Hide 3 chapters", so a screen reader hears both the
        // action and the count.
        m_chapters->setAccessibleName((m_fields.chaptersOpen ? QStringLiteral("Hide ") : QStringLiteral("Show ")) + count);
        m_chapters->updateGeometry();
    }

    // Filled from the same values that showed the parts above, since whatFits has to count what is
    // really there. They are kept so that a resize can measure again without asking the models.
    m_inputs = RoomInputs{};
    const bool damaged = m_model.listening().isDamaged(memo.id);
    // A recording that cannot be decoded shows as damaged, not as a sound not made out.
    m_inputs.labels = damaged ? QStringList() : m_model.listening().labels(memo);
    m_inputs.suggestion = m_suggested ? std::optional<QString>(m_suggested->second) : std::nullopt;
    // A damaged file gets its own line in the summary's place, and a memo without an analysis has
    // no summary at all.
    if (damaged)
        m_inputs.summary = damagedLine();
    else if (const std::optional<AnalysisResult> analysis = m_model.listening().analysis(memo))
        m_inputs.summary = analysis->summary();
    m_inputs.star = star;
    m_inputs.junkReason = m_fields.junkReason;
    m_inputs.chapterCount = chapters;
    m_inputs.goodBits = goodBits;
    m_inputs.deletedBadge = deletedBadge;
    if (!m_inputs.labels.isEmpty())
        ensurePart(Part::labels);
    if (m_labels)
        static_cast<MemoCardLabels *>(m_labels)->setLabels(m_inputs.labels);
    m_summary->setText(m_inputs.summary.value_or(QString()));
    m_date->setText(m_host.dateTimeText(memo.date));
    // A length a damaged file was once said to have is not one it can be played for.
    m_duration->setText(damaged ? QString() : m_host.clockText(memo.duration));
    m_play->setVisible(!damaged);
    // For another memo the changes come at once, as a fade would blend two memos. The flag is
    // cleared right after, so later refreshes of the same memo may fade again.
    restateRoom(!m_anotherMemo);
    m_anotherMemo = false;
    restateRename();
    setAccessibleName(memo.title);
    update();
}

qsizetype MemoCard::heardCount(const AppModel &model, const QList<Memo> &memos)
{
    return model.songs().counted(memos).size();
}

void MemoCard::restateRoom(bool fade)
{
    const Room was = m_room;
    // whatFits reckons in design units: a card 900 pixels wide at scale 1.5 is measured as 600.
    m_room = whatFits(m_inputs, width() / memoCardScale());
    if (m_labels)
        m_labels->setVisible(m_room.labels && !m_inputs.labels.isEmpty());
    // Only a change of what fits fades (a card in sight); anything else that shows or hides
    // them does so at once.
    const ControlPace pace{kMemoCardRoomFadeMs, easeOut(), kMemoCardRoomFadeReducedMs};
    // A null host for the fade means no fade. The text has to exist as well as fit, but only a
    // change of fit is faded.
    fadeShown(m_summary, m_room.summary && m_inputs.summary.has_value(),
              fade && was.summary != m_room.summary ? this : nullptr, 1, pace);
    fadeShown(m_date, m_room.date, fade && was.date != m_room.date ? this : nullptr, 1, pace);
    // What leaves fades under the parts that take its place, just over the card's face.
    for (FadingGhost *ghost : findChildren<FadingGhost *>(Qt::FindDirectChildrenOnly))
        ghost->lower();
}

QColor MemoCard::faceFill() const
{
    const bool lit = m_hovering || m_fields.isSelected;
    const QColor fill = lit ? Tint::shared().washColour().in(this) : Theme::card.in(this);
    // At rest the fill is simply the one that goes with hover and selection.
    if (!m_fillEase || m_fillEase->state() != QAbstractAnimation::Running)
        return fill;
    // The target is worked out again for each frame and only the starting colour is stored.
    // Halfway from a red of 0.2 to 0.6 gives 0.4, and the other channels and the alpha go the same
    // way.
    const double t = m_fillEase->currentValue().toDouble();
    return QColor::fromRgbF(float(m_fillFrom.redF() + (fill.redF() - m_fillFrom.redF()) * t),
                            float(m_fillFrom.greenF() + (fill.greenF() - m_fillFrom.greenF()) * t),
                            float(m_fillFrom.blueF() + (fill.blueF() - m_fillFrom.blueF()) * t),
                            float(m_fillFrom.alphaF() + (fill.alphaF() - m_fillFrom.alphaF()) * t));
}

void MemoCard::easeFillFrom(const QColor &was)
{
    // Stopped before the comparison below, because faceFill gives a mixture while an ease is
    // running and the resting fill is wanted there.
    if (m_fillEase)
        m_fillEase->stop();
    // Selecting a card under the pointer changes nothing, as it already has the wash, so no ease
    // is started.
    if (reduceMotion() || !isVisible() || faceFill() == was)
        return;
    if (!m_fillEase) {
        m_fillEase = new QVariantAnimation(this);
        m_fillEase->setObjectName(QStringLiteral("vellory.selectedFill"));
        m_fillEase->setDuration(kMemoCardSelectEaseMs);
        m_fillEase->setEasingCurve(easeOut());
        m_fillEase->setStartValue(0.0);
        m_fillEase->setEndValue(1.0);
        connect(m_fillEase, &QVariantAnimation::valueChanged, this, [this] { update(); });
        // One more repaint once the animation no longer counts as running, so the resting face
        // comes from the shared pictures.
        connect(m_fillEase, &QVariantAnimation::finished, this, [this] { update(); });
    }
    m_fillFrom = was;
    m_fillEase->start();
}

void MemoCard::restateRename()
{
    const bool renaming = m_model.songs().renamingMemoID() == m_fields.memo.id;
    // Only a card in sight opens the field: the same memo's card on a page out of sight would
    // take the keys from it.
    if (renaming && !m_rename && inSightForTyping(this)) {
        m_rename = new MemoRenameField(m_model, m_fields.memo, m_titleLine->parentWidget());
        // The field goes in where the title line stands, and that line is hidden until the
        // renaming ends.
        m_nameStack->insertWidget(1, m_rename);
        m_titleLine->hide();
    } else if (!renaming && m_rename) {
        // The field may be the one telling us (its Return): let it finish first.
        m_rename->hide();
        m_rename->deleteLater();
        // Cleared at once, so a call that comes before the deletion finds no field and may open a
        // new one.
        m_rename = nullptr;
        m_titleLine->show();
    }
}

void MemoCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A rename asked as its page came in (from a row shown elsewhere) opens once it is in sight.
    restateRename();
    placeGlow();
}

void MemoCard::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The glow is told separately to go when its card is hidden; showEvent places it again.
    if (m_glow)
        m_glow->setShown(false);
}

void MemoCard::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    placeGlow();
}

// Called on refresh, show, move and resize, because the glow has to follow both the card's
// geometry and whether the memo is new.
void MemoCard::placeGlow() { NewMemoGlow::keepBehind(m_glow, this, m_isNew, 8 * memoCardScale()); }

void MemoCard::setHovering(bool hovering)
{
    if (m_hovering == hovering)
        return;
    m_hovering = hovering;
    // The pointer's wash comes at once, also over a selection still easing.
    if (m_fillEase)
        m_fillEase->stop();
    m_tick->setHovering(hovering);
    // A selected card keeps its info button after the pointer has left.
    m_info->setShowing(hovering || m_fields.isSelected);
    update();
}

QString MemoCard::shownTitle() const { return m_title->shownText(); }
QString MemoCard::durationText() const { return m_duration->text(); }
QString MemoCard::dateText() const { return m_date->text(); }
bool MemoCard::dateShown() const { return m_room.date; }

// Gets the click count from mouseReleaseEvent and starts a rename from the second click on; a
// single click on the name does nothing here.
void MemoCard::titleClicked(int count)
{
    if (count < 2)
        return;
    MemoTicks &ticks = MemoTicks::of(m_model);
    // Asking only whether ticking is on now would let a rename through when the first click of the
    // pair had just ended it. So the state at the last tick click counts too, and the next line
    // also refuses right after the ticks were cleared.
    const bool tickWork = m_model.memoListArea().ticking() || (ticks.lastTickClick() && ticks.lastTickClick()->wasTicking);
    if (tickWork || ticks.justCleared())
        return;
    m_model.songs().setRenamingMemoID(m_fields.memo.id);
}

void MemoCard::paintEvent(QPaintEvent *)
{
    const double s = memoCardScale();
    // Everything that decides how the face looks is gathered here first, because all of it goes
    // into the key. A new feature of the face has to join the key too, or a card would be given
    // the picture of one that looks different. An absent shadow, ring or stripe counts as 0.
    const QColor fill = faceFill();
    const bool easing = m_fillEase && m_fillEase->state() == QAbstractAnimation::Running;
    const QColor ink = Theme::ink.in(this);
    const bool shadow = m_fields.isSelected && !hardShadowsHidden(this);
    const QColor shadowInk = shadow ? Theme::shadowInk.in(this) : QColor();
    const bool ring = m_fields.isSelected && m_fields.showsFocus;
    const QColor ringColour = ring ? Tint::shared().accentColour().in(this) : QColor();
    const QColor stripe = m_fields.songColour ? songColour(*m_fields.songColour) : QColor();
    const double dpr = devicePixelRatioF();
    // Cards of one size and look share one picture of their face: a list of many cards
    // scrolls without drawing the same rounded shapes again.
    const QString key = QStringLiteral("memocard|%1x%2|%3|%4|%5|%6|%7|%8|%9")
                            .arg(width())
                            .arg(height())
                            .arg(dpr)
                            .arg(s)
                            .arg(fill.rgba())
                            .arg(ink.rgba())
                            .arg(shadow ? shadowInk.rgba() : 0u)
                            .arg(ring ? ringColour.rgba() : 0u)
                            .arg(m_fields.songColour ? stripe.rgba() : 0u);
    // Kept with its opaque middle apart, which is copied rather than blended.
    // Held for the whole run and never torn down: pictures must not outlive the application.
    static auto &faces = *new QHash<QString, SplitPicture>;
    // The pictures are kept in two places: split ones in faces and whole ones in QPixmapCache. A
    // face dropped from the first can be split again from the second without being drawn.
    if (const auto kept = faces.constFind(key); kept != faces.cend()) {
        QPainter painter(this);
        kept->paint(painter, QPointF(0, 0));
        return;
    }
    // The in-between fills of an easing selection are drawn once each, never kept.
    QPixmap face;
    if (easing || !QPixmapCache::find(key, &face)) {
        // Rounded up to whole device pixels: 401 wide at a ratio of 1.5 is 601.5 and becomes 602,
        // so the last column isn't lost.
        face = QPixmap(QSize(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr))));
        face.setDevicePixelRatio(dpr);
        face.fill(Qt::transparent);
        QPainter p(&face);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF rect = faceRect();
        const double radius = kMemoCardRadius * s;
        // Painted from the back forward: shadow, fill, stripe, outline and ring. The shadow has to
        // come first, since the fill covers all of it but the strip at the right and bottom.
        if (shadow) {
            p.setPen(Qt::NoPen);
            p.setBrush(shadowInk);
            p.drawPath(continuousRoundedRect(rect.translated(kMemoCardShadow * s, kMemoCardShadow * s), radius));
        }
        p.fillPath(continuousRoundedRect(rect, radius), fill);
        if (m_fields.songColour) {
            const double inset = 1.5 * s;
            p.save();
            // The clip starts where the outline of 1.5 ends and follows the rounded corners, so
            // the stripe keeps to the card's shape. The right side needs no inset, as the stripe
            // is only 4 wide.
            p.setClipPath(continuousRoundedRect(rect.adjusted(inset, inset, 0, -inset), radius - inset));
            p.fillRect(QRectF(rect.left() + inset, rect.top() + inset, 4 * s, rect.height() - 2 * inset), stripe);
            p.restore();
        }
        strokeInside(p, rect, radius, 1.5 * s, ink);
        if (ring) {
            // A pen of 2 on a path set in by 1 covers the outer 2 of the face and stays within its
            // edge.
            p.setPen(QPen(ringColour, 2 * s));
            p.setBrush(Qt::NoBrush);
            p.drawPath(continuousRoundedRect(rect.adjusted(s, s, -s, -s), radius - s));
        }
        // The painter must let go of the pixmap before it is drawn or stored below.
        p.end();
        if (easing) {
            QPainter painter(this);
            painter.drawPixmap(0, 0, face);
            return;
        }
        QPixmapCache::insert(key, face);
    }
    // Emptied whole rather than one by one, and before the new entry, so no more than 64 are ever
    // held. Widths change with each step of a resize and would otherwise pile up.
    if (faces.size() >= 64)
        faces.clear();
    SplitPicture &split = faces[key];
    const double radius = kMemoCardRadius * s;
    // The middle leaves out the rounded corners and the outline. At scale 1 a face of 597 by 56
    // has its middle from 9 to 588 across and from 2 to 54 down.
    split.set(face, faceRect().adjusted(radius + 1, 2 * s, -(radius + 1), -2 * s));
    QPainter painter(this);
    split.paint(painter, QPointF(0, 0));
}

void MemoCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Measures with the inputs of the last refresh; only the width is new.
    restateRoom(true);
    placeGlow();
}

void MemoCard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_dragged = false;
    m_pressCount = 1;
    // Taken on the screen rather than in the card, so the distance stays right if the card itself
    // moves during the press.
    m_pressAt = event->globalPosition();
    // Only the name's own words rename; the empty rest of the line belongs to the row, whose
    // double click opens the memo.
    m_pressOnTitle = m_title->isVisible() && m_title->textRect().contains(m_title->mapFrom(this, event->position()));
    event->accept();
}

void MemoCard::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    mousePressEvent(event);
    // Qt sends this event in place of the second press, so the press is taken as usual and the
    // count raised afterwards, because mousePressEvent sets it to 1. The first release has already
    // reported a count of 1, and the second reports 2.
    m_pressCount = 2;
}

void MemoCard::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || m_dragged)
        return;
    const QPointF moved = event->globalPosition() - m_pressAt;
    const double slack = kMemoCardDragStart;
    // Each axis is judged by itself: a move of 5 and 5 is still a press, while 6 and 0 starts a
    // drag.
    if (std::abs(moved.x()) >= slack || std::abs(moved.y()) >= slack) {
        // Settled before the callback runs, so a move or release that arrives during it finds no
        // press going on and can't count as a click.
        m_dragged = true;
        m_pressed = false;
        if (onDragOut)
            onDragOut();
    }
}

void MemoCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    // A press that wandered too far for a click yet never became a drag ends here without effect.
    if (!RowClick::isClick(m_pressAt, event->globalPosition()))
        return;
    const int count = m_pressCount;
    if (m_pressOnTitle)
        titleClicked(count);
    // Hears of every click, those on the name included, so a double click there reaches
    // titleClicked first and then this.
    if (onClick)
        onClick(count);
}

void MemoCard::contextMenuEvent(QContextMenuEvent *event)
{
    // The right press has opened the menu already (Ctrl with a left click ticks); the menu key
    // opens it at the card.
    if (event->reason() != QContextMenuEvent::Mouse && menuItems) {
        const BrandMenuItems items = menuItems();
        // An empty list of items opens no menu.
        if (!items.isEmpty())
            BrandMenuController::open(items, window(), std::nullopt, event->globalPos());
    }
    // Accepted in each case, so the event doesn't travel on to the widgets that hold the card.
    event->accept();
}

} // namespace vellory
