/*
 * Draws one memo row and turns mouse gestures on it into playing, selecting, ticking, dragging and
 * opening. The constructor builds the child widgets once, and refresh() copies the state of the
 * memo, model and host into them, so one row can be handed another memo through setMemo().
 * Selection and ticks live in the model, while the row keeps just its hover and press state. A
 * press, its moves and its release are read together: far enough becomes a drag, otherwise the
 * release may become a click. The anchor for ranges is shared between rows, so a range can start
 * on one row and end on another.
 */
#include "ui/home/compact_memo_row.h"

#include "model/windows/windows_model.h"
#include "model/app_model.h"
#include "model/memolist/memo_list_model.h"
#include "model/relations/relations_model.h"
#include "model/arrivals/arrivals_model.h"
#include "model/study/export_actions.h"
#include "model/study/study_actions.h"
#include "model/takes/takes_model.h"
#include "model/ticks/memo_ticks.h"
#include "platform/clock.h"
#include "ui/design/art/hard_shadow.h"
#include "ui/design/controls/play_button.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/ink_colour.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/export/memo_drag.h"
#include "ui/home/home_cards.h"
#include "ui/home/home_text.h"
#include "ui/memos/memo_card_parts.h"
#include "ui/memos/row_click.h"
#include "ui/memos/tick_box.h"
#include "ui/menus/menu_entry.h"
#include "ui/newmemos/new_memo_marks.h"
#include "ui/songs/song_link.h"
#include "ui/takes/take_star.h"
#include "model/playing/playing_model.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleHints>
#include <QTimer>
#include <cmath>

namespace vellory {
namespace {
// Rounds a design size to whole pixels at the current scale: 14 at scale 1.25 is 17.5 and becomes
// 18.
int rowScaled(double design) { return int(std::lround(design * interfaceScale())); }
// In widget pixels, not scaled, and measured on each axis by itself: a move of (5, 5) is still no
// drag, (6, 0) is one.
constexpr int kRowDragFrom = 6;

} // namespace

// Holds a memo's ID rather than a row or an index, so it stays meaningful when rows are reused or
// the list is reordered. It is empty until a click sets it.
std::optional<QString> &CompactMemoRow::anchorID()
{
    static std::optional<QString> anchor;
    return anchor;
}

// The model and the host are kept by reference and must outlive the row. The play, star, title and
// menu callbacks read m_memo when they run, so they follow a reused row without being connected
// again.
CompactMemoRow::CompactMemoRow(AppModel &model, const Memo &memo, QList<Memo> list, HomeHost &host, QWidget *parent)
    : QWidget(parent), m_model(model), m_memo(memo), m_list(std::move(list)), m_host(host)
{
    const double s = interfaceScale();
    setObjectName(QStringLiteral("CompactMemoRow"));
    setFixedHeight(rowScaled(48));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(rowScaled(4), 0, rowScaled(14), 0);
    row->setSpacing(rowScaled(10));
    // The same tick slot as every memo row: a click on it ticks by the lists' rules.
    m_tick = new TickSlot(model, memo.id, memo.title, this);
    m_tick->setFixedSize(m_tick->sizeHint());
    row->addWidget(m_tick);
    // The negative spacer takes 4 off the row's spacing of 10, which leaves a gap of 6 at scale 1.
    row->addSpacing(-rowScaled(4));
    m_play = new PlayButton(false, memo.title, 32 * s, [this] { m_model.playing().play(m_memo); }, this);
    row->addWidget(m_play);
    m_star = new TakeStar(this);
    // A click can just take the star off, since refresh() hides the star on a memo that has none.
    connect(m_star, &QAbstractButton::clicked, this,
            [this] { m_model.relations().takesModel().setStarred(false, {m_memo.id}); });
    row->addWidget(m_star);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(rowScaled(6));
    m_title = new HomeText(memo.title, appFont(Face::instrumentSansSemiBold, 14 * s),
                           [this](const QWidget *w) {
                               return m_model.player().currentID() == m_memo.id ? Tint::shared().accentColour().in(w)
                                                                               : Theme::ink.in(w);
                           });
    titleRow->addWidget(m_title, 1);
    m_new = new NewMemoPill(this);
    titleRow->addWidget(m_new);
    row->addLayout(titleRow, 1);
    m_listening = new ListeningState(this);
    row->addWidget(m_listening);
    // "Loose" at 0.7, not 0.55: at 0.55 the word reads 3.89:1 on the light page, under the
    // 4.5:1 every text of the app is held to.
    m_song = new SongLink(model, memo.id,
                          {.size = 12 * s, .weight = BodyWeight::medium, .opacity = 0.75, .loose = QStringLiteral("Loose"),
                           .looseOpacity = 0.7, .place = QStringLiteral("row")},
                          this);
    m_song->setMaximumWidth(rowScaled(150));
    row->addWidget(m_song, 0, Qt::AlignRight | Qt::AlignVCenter);
    m_day = new HomeText(QString(), appFont(Face::instrumentSansRegular, 12 * s),
                         [](const QWidget *w) { return inkColour(0.7).in(w); });
    // One fixed width with the text set to the right keeps the days in a straight column from row
    // to row.
    m_day->setFixedWidth(rowScaled(86));
    m_day->setAlignment(Qt::AlignRight);
    row->addWidget(m_day);
    m_info = new InfoButton(model, memo.id, memo.title, [this] { return m_host.inputBlocked(); }, this);
    row->addWidget(m_info);
    row->addSpacing(-rowScaled(4));
    BrandMenuCatcher::attach(this, [this](QPointF) { return m_host.memoMenuItems(m_memo); });
    // Comes last because refresh() uses all the child widgets made above.
    refresh();
}

// `list` must be in the order shown on the page, since a Shift-click range is cut out of it by
// position.
void CompactMemoRow::setMemo(const Memo &memo, QList<Memo> list)
{
    m_memo = memo;
    m_list = std::move(list);
    refresh();
}

bool CompactMemoRow::selected() const { return m_model.songs().selectedMemoIDs().contains(m_memo.id); }
QString CompactMemoRow::dayShown() const { return m_day->text(); }
// Asks isHidden() and not isVisible(), so the answer holds even while the page around the row is
// not on screen.
bool CompactMemoRow::showsListening() const { return !m_listening->isHidden(); }
bool CompactMemoRow::showsNewMark() const { return !m_new->isHidden(); }

// The row itself connects to no change of the model, so its owner has to call this after one.
// Hovering and setMemo() call it too.
void CompactMemoRow::refresh()
{
    const bool current = m_model.player().currentID() == m_memo.id;
    // A paused memo is still the current one: its button shows it as not playing while its title
    // keeps the accent colour.
    m_play->setPlaying(current && m_model.player().playing());
    m_play->setTitle(m_memo.title);
    m_tick->setMemoID(m_memo.id);
    // A reused row stands for another memo: its song and info button follow.
    m_song->setMemoID(m_memo.id);
    m_info->setMemoID(m_memo.id);
    m_info->setTitle(m_memo.title);
    m_tick->setTitle(m_memo.title);
    m_tick->setHovering(m_hovering);
    m_tick->refresh();
    TakesModel &takes = m_model.relations().takesModel();
    m_star->setVisible(takes.hasBestTakeStar(m_memo.id));
    // The app's pick reads "Best take" even when the user starred it too.
    m_star->setPicked(takes.bestTakeStars().picks.contains(m_memo.id));
    m_title->setText(m_memo.title);
    // The title's colour depends on which memo is current, which can change while the text stays
    // the same, so a repaint is asked for outright.
    m_title->update();
    m_new->setVisible(m_model.newMemos().unseenIDs().contains(m_memo.id));
    const bool listening = m_model.arrivals().arrivals().contains(m_memo.id);
    m_listening->setVisible(listening);
    // The song and the listening pill share one place in the row, and exactly one of them is
    // shown.
    m_song->setVisible(!listening);
    m_day->setText(m_host.dayText(m_memo.date));
    m_info->setShowing(selected() || m_hovering);
    setAccessibleName(m_memo.title);
    update();
}

QSize CompactMemoRow::sizeHint() const { return {rowScaled(500), rowScaled(48)}; }

void CompactMemoRow::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The right and bottom edges give up 3 each for the shadow: at scale 1 a 500 × 48 row has a
    // face of 497 × 45.
    const QRectF face = QRectF(rect()).adjusted(0, 0, -3 * s, -3 * s);
    const bool on = selected();
    paintHardShadow(painter, this, face, 3 * s, 8 * s, on);
    // Hovered and selected rows share the wash fill; what tells them apart here is the flag given
    // to the shadow.
    const QColor fill = on || m_hovering ? Tint::shared().washColour().in(this) : Theme::panel.in(this);
    painter.fillPath(continuousRoundedRect(face, 8 * s), fill);
    strokeInside(painter, face, 8 * s, 1.5 * s, Theme::ink.in(this));
}

void CompactMemoRow::enterEvent(QEnterEvent *)
{
    m_hovering = true;
    refresh();
}

void CompactMemoRow::leaveEvent(QEvent *)
{
    m_hovering = false;
    refresh();
}

void CompactMemoRow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_press = event->position().toPoint();
    // Stored because the release must know how the press began, whatever pressClaimed() says by
    // then.
    m_pressClaimed = RowClick::pressClaimed();
    m_dragged = false;
}

void CompactMemoRow::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_press || m_dragged || m_pressClaimed || RowClick::pressClaimed())
        return;
    const QPoint moved = event->position().toPoint() - *m_press;
    if (std::abs(moved.x()) < kRowDragFrom && std::abs(moved.y()) < kRowDragFrom)
        return;
    // Set before the plan is asked for: with no plan nothing is dragged, yet the release still
    // does not count as a click and later moves do not ask again.
    m_dragged = true;
    if (const std::optional<DragPlan> plan = memoDragPlan(m_model, m_memo))
        beginMemoDrag(m_model.windows().dragShelf(), this, plan->render, plan->kinds, plan->label);
}

void CompactMemoRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_press)
        return QWidget::mouseReleaseEvent(event);
    const QPointF from = *m_press;
    // Cleared before the checks below, so each way out ends the gesture. Qt sends a second release
    // after a double click; it finds no press here and does not run singleClick() again.
    m_press.reset();
    if (m_dragged || m_pressClaimed || !RowClick::isClick(from, event->position()))
        return;
    singleClick(event->modifiers());
}

void CompactMemoRow::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !RowClick::pressClaimed())
        doubleClick();
}

// Ctrl wins over Shift, and while ticking a plain click toggles as Ctrl does. Shift alone asks for
// a range even while ticking.
void CompactMemoRow::singleClick(Qt::KeyboardModifiers modifiers)
{
    MemoTicks &ticks = MemoTicks::of(m_model);
    ticks.noteTickClick();
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    if (ctrl || (!shift && m_model.memoListArea().ticking())) {
        ticks.toggleTick(m_memo.id);
        anchorID() = m_memo.id;
        return;
    }
    if (shift && anchorID()) {
        const auto indexOf = [this](const QString &id) {
            for (int i = 0; i < m_list.size(); ++i)
                if (m_list[i].id == id)
                    return i;
            return -1;
        };
        // The anchor's memo may no longer be in this list, which gives -1 and falls through to a
        // plain selection.
        const int from = indexOf(*anchorID()), to = indexOf(m_memo.id);
        if (from >= 0 && to >= 0) {
            QSet<QString> range;
            // Works in both directions, ends included: anchor at 5 and click at 2 takes the four
            // memos 2 to 5. The anchor stays put, so the next Shift-click measures from the same
            // end.
            for (int i = std::min(from, to); i <= std::max(from, to); ++i)
                range.insert(m_list[i].id);
            m_model.songs().setSelectedMemoIDs(range);
            m_model.memoListArea().setTicking(true);
            return;
        }
    }
    // Also reached by a Shift-click without a usable anchor, which then makes this memo the
    // anchor.
    m_model.songs().setSelectedMemoIDs({m_memo.id});
    anchorID() = m_memo.id;
}

// The first click of the pair has already gone through singleClick(), so the memo may have been
// selected or toggled by now.
void CompactMemoRow::doubleClick()
{
    MemoTicks &ticks = MemoTicks::of(m_model);
    // A double click while ticking ends ticking instead of opening the memo.
    if (ticks.untickOnDoubleClick(QGuiApplication::styleHints()->mouseDoubleClickInterval()) || ticks.justCleared())
        return;
    // Opens the memo from the event loop, after the mouse handler has returned. The memo is copied
    // and the row is not captured, so the row may be reused or deleted in between.
    QTimer::singleShot(0, &m_model, [model = QPointer<AppModel>(&m_model), memo = m_memo] {
        if (model)
            model->study().openMemoStudy(memo);
    });
}

} // namespace vellory
