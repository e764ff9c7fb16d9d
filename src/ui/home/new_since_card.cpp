/*
 * Works out which memos count as new and shows up to six of them as rows. The card combines the
 * whole library, the ids remembered earlier in the run and the ids still unseen, then reuses its
 * rows by position. Each row reads its own state from the model in refresh(), which the card sets
 * off through setMemo(). Being shown, or a change of the unseen set while visible, makes the card
 * remember those ids, so memos stay listed once they are seen. On a row, the mouse leads to a drag
 * or, by double click, to the memo's study.
 */
#include "ui/home/new_since_card.h"

#include "model/windows/windows_model.h"
#include "model/app_model.h"
#include "model/relations/relations_model.h"
#include "model/arrivals/arrivals_model.h"
#include "model/home/home_texts.h"
#include "model/listening/listening_model.h"
#include "model/arrivals/new_since_list.h"
#include "model/navigation/navigation_model.h"
#include "model/study/export_actions.h"
#include "model/study/study_actions.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/play_button.h"
#include "ui/design/controls/quiet_link.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/ink_colour.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/export/memo_drag.h"
#include "ui/home/home_cards.h"
#include "ui/home/home_text.h"
#include "ui/menus/menu_entry.h"
#include "ui/newmemos/new_memo_marks.h"
#include "model/playing/playing_model.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {
namespace {
int sinceScaled(double design) { return int(std::lround(design * interfaceScale())); }
constexpr int kSinceRowsShown = 6;
// Unscaled too. A move of 5 is past kSinceClickTravel but short of this, so it cancels the opening
// and starts no drag.
constexpr int kSinceDragFrom = 6;
constexpr int kSinceClickTravel = 4; // points, not scaled

// The thin ink line between rows.
class SinceDivider : public QWidget
{
public:
    SinceDivider()
    {
        // At an interface scale of 0.4 the rounding gives 0; the minimum of 1 keeps the line
        // there.
        setFixedHeight(std::max(1, sinceScaled(1)));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), inkColour(0.18).in(this)); }
};
} // namespace

// The click and colour functions read m_memo when they run, so setMemo() can put another memo in
// the same row without new connections. Model and host are held by reference and must outlive the
// row.
NewSinceRow::NewSinceRow(AppModel &model, const Memo &memo, HomeHost &host, QWidget *parent)
    : QWidget(parent), m_model(model), m_memo(memo), m_host(host)
{
    const double s = interfaceScale();
    setObjectName(QStringLiteral("NewSinceRow"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(sinceScaled(6));
    auto *first = new QHBoxLayout;
    first->setSpacing(sinceScaled(10));
    m_play = new PlayButton(false, memo.title, 28 * s, [this] { m_model.playing().play(m_memo); }, this);
    first->addWidget(m_play);
    m_title = new HomeText(memo.title, appFont(Face::instrumentSansSemiBold, 14 * s), [this](const QWidget *w) {
        return m_model.player().currentID() == m_memo.id ? Tint::shared().accentColour().in(w) : Theme::ink.in(w);
    });
    first->addWidget(m_title, 1);
    m_new = new NewMemoPill(this);
    first->addWidget(m_new);
    first->addSpacing(sinceScaled(6));
    QFont lengthFont = appFont(Face::instrumentSansSemiBold, 12.5 * s);
    m_length = new HomeText(QString(), lengthFont, [](const QWidget *w) { return Tint::shared().accentColour().in(w); });
    m_length->setTabularDigits(true);
    first->addWidget(m_length);
    column->addLayout(first);
    auto *second = new QHBoxLayout;
    second->setSpacing(sinceScaled(8));
    m_listening = new ListeningState(this);
    second->addWidget(m_listening);
    m_where = new HomeText(QString(), appFont(Face::instrumentSansRegular, 12.5 * s),
                           [](const QWidget *w) { return inkColour(0.75).in(w); }, 2);
    second->addWidget(m_where, 1);
    m_add = new BrandButton(QStringLiteral("Add"), BrandButton::Style::secondary, true, this);
    connect(m_add, &QAbstractButton::clicked, this, [this] {
        if (m_suggested)
            m_model.songs().moveMemos({m_memo.id}, *m_suggested);
    });
    second->addWidget(m_add);
    column->addLayout(second);
    BrandMenuCatcher::attach(this, [this](QPointF) { return m_host.memoMenuItems(m_memo); });
    // Last, since refresh() writes to the widgets made above.
    refresh();
}

void NewSinceRow::setMemo(const Memo &memo)
{
    m_memo = memo;
    refresh();
}

QString NewSinceRow::whereText() const { return m_where->text(); }
bool NewSinceRow::showsListening() const { return !m_listening->isHidden(); }
bool NewSinceRow::showsNewMark() const { return !m_new->isHidden(); }

void NewSinceRow::refresh()
{
    filmMark(this, (QStringLiteral("home:new:row:") + m_memo.id).toUtf8().constData());
    filmMark(m_where, (QStringLiteral("home:new:where:") + m_memo.id).toUtf8().constData());
    filmMark(m_add, (QStringLiteral("home:new:add:") + m_memo.id).toUtf8().constData());
    m_play->setPlaying(m_model.player().currentID() == m_memo.id && m_model.player().playing());
    m_play->setTitle(m_memo.title);
    m_title->setText(m_memo.title);
    // The title's colour depends on the player's current memo, so it needs a repaint even when the
    // text is unchanged.
    m_title->update();
    m_new->setVisible(m_model.newMemos().unseenIDs().contains(m_memo.id));
    // Without a duration, or with an empty text from the host, the label is hidden and takes no
    // room.
    const QString length = m_memo.duration ? m_host.clockText(m_memo.duration) : QString();
    const bool hasLength = !length.isEmpty();
    m_length->setVisible(hasLength);
    if (hasLength)
        m_length->setText(length);
    const auto &songs = m_model.songs().songByMemo();
    const auto inSong = songs.constFind(m_memo.id);
    // Cleared first, so a memo that has since gone into a song loses its suggestion and the Add
    // button below. Being in a song wins: a likeness is looked up just for memos outside the
    // songs.
    m_suggested.reset();
    QString where = QStringLiteral("Not in a song yet.");
    if (inSong != songs.cend()) {
        where = QStringLiteral("Went into ") + m_model.songs().songName(inSong->first) + QLatin1Char('.');
    } else if (const auto looks = m_model.relations().looksLikeSong(m_memo.id)) {
        m_suggested = looks->first;
        const QString name = m_model.songs().songName(looks->first);
        where = QStringLiteral("Not in a song yet. Sounds like ") + name + QStringLiteral("? Add it.");
        m_add->setToolTip(QStringLiteral("Move it into ") + name);
        m_add->setAccessibleName(QStringLiteral("Add to ") + name);
    }
    m_where->setText(where);
    // For a memo among the arrivals the listening sign replaces the sentence. The sentence is
    // written all the same, so whereText() still answers, and Add depends on the suggestion alone.
    const bool listening = m_model.arrivals().arrivals().contains(m_memo.id);
    m_listening->setVisible(listening);
    m_where->setVisible(!listening);
    m_add->setVisible(m_suggested.has_value());
}

// Starts the gesture afresh. The event stays accepted, so the row gets the moves and the release
// that follow. Another button leaves m_press empty, which makes the move handler return at once.
void NewSinceRow::mousePressEvent(QMouseEvent *event)
{
    m_press = event->button() == Qt::LeftButton ? std::optional<QPoint>(event->position().toPoint()) : std::nullopt;
    m_dragged = false;
    m_moved = false;
    m_secondDown = false;
}

void NewSinceRow::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_press || m_dragged)
        return;
    const QPoint moved = event->position().toPoint() - *m_press;
    if (std::abs(moved.x()) >= kSinceClickTravel || std::abs(moved.y()) >= kSinceClickTravel)
        m_moved = true;
    // Either axis is enough: 6 across and 0 down starts a drag, 5 and 5 does not.
    if (std::abs(moved.x()) < kSinceDragFrom && std::abs(moved.y()) < kSinceDragFrom)
        return;
    // Set before the plan is asked for, so one press tries a drag once, even when there is no
    // plan, and its release won't open the memo.
    m_dragged = true;
    if (const std::optional<DragPlan> plan = memoDragPlan(m_model, m_memo))
        beginMemoDrag(m_model.windows().dragShelf(), this, plan->render, plan->kinds, plan->label);
}

// Qt sends this in place of the second press, so the press state is set up here as well.
// m_secondDown comes after, because mousePressEvent() clears it.
void NewSinceRow::mouseDoubleClickEvent(QMouseEvent *event)
{
    mousePressEvent(event);
    m_secondDown = m_press.has_value();
}

// The second click counts once it is released without having moved away.
void NewSinceRow::mouseReleaseEvent(QMouseEvent *event)
{
    const bool open = m_secondDown && event->button() == Qt::LeftButton && !m_moved && !m_dragged;
    m_secondDown = false;
    if (!open)
        return;
    // Runs from the event loop once this handler has returned. It holds a copy of the memo and
    // nothing of the row, which may be gone by then; the timer is dropped if the model is
    // destroyed first.
    QTimer::singleShot(0, &m_model, [model = QPointer<AppModel>(&m_model), memo = m_memo] {
        if (model)
            model->study().openMemoStudy(memo);
    });
}

NewSinceCard::NewSinceCard(AppModel &model, HomeHost &host, QWidget *parent)
    : QWidget(parent), m_model(model), m_host(host), m_column(new QVBoxLayout(this)),
      m_rowsBox(new QVBoxLayout)
{
    const double s = interfaceScale();
    setObjectName(QStringLiteral("NewSinceCard"));
    filmMark(this, "home:new");
    setAccessibleName(QStringLiteral("New since last time"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_column->setContentsMargins(sinceScaled(20), sinceScaled(20), sinceScaled(20), sinceScaled(20));
    m_column->setSpacing(0);
    auto *heading = new HomeText(QStringLiteral("New since last time"), appFont(Face::instrumentSansBold, 20 * s),
                                 [](const QWidget *w) { return Theme::ink.in(w); });
    markAsHeading(heading);
    m_column->addWidget(heading);
    m_column->addSpacing(sinceScaled(8));
    QFont summaryFont = appFont(Face::instrumentSansRegular, 13.5 * s);
    m_summary = new HomeText(QString(), summaryFont, [](const QWidget *w) { return inkColour(0.75).in(w); }, 0);
    m_summary->setTabularDigits(true);
    filmMark(m_summary, "home:new:count");
    m_column->addWidget(m_summary);
    m_rowsBox->setSpacing(0);
    m_column->addLayout(m_rowsBox);
    // Must stay the column's last item: refresh() inserts the link just before it. It takes up
    // spare height, so the rows keep to the top.
    m_column->addStretch(1);
    connect(&m_model.arrivals().newSinceList(), &NewSinceList::idsChanged, this, [this] { refresh(); });
    refresh();
}

QString NewSinceCard::summary() const { return m_summary->text(); }

int NewSinceCard::heightForWidth(int width) const { return m_column->heightForWidth(width); }

void NewSinceCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Coming on screen, the card keeps what it shows as new for the rest of the run.
    m_lastUnseen = m_model.newMemos().unseenIDs();
    // m_lastUnseen is set before this call: should it emit idsChanged, the refresh() that follows
    // finds the unseen set unchanged and doesn't remember it again.
    m_model.arrivals().newSinceList().remember(*m_lastUnseen);
}

void NewSinceCard::refresh() { refresh(m_model.songs().allMemos()); }

void NewSinceCard::refresh(QList<Memo> allMemos)
{
    // A damaged recording never arrives as new: nothing of it can be heard.
    allMemos.removeIf([this](const Memo &memo) { return m_model.listening().isDamaged(memo.id); });
    const double s = interfaceScale();
    const QSet<QString> unseen = m_model.newMemos().unseenIDs();
    // A hidden card remembers nothing; that waits for showEvent(), which also gives m_lastUnseen
    // its first value. This step comes before ids() is read, so ids remembered now already count
    // below.
    if (isVisible() && m_lastUnseen && unseen != *m_lastUnseen) {
        m_lastUnseen = unseen;
        m_model.arrivals().newSinceList().remember(unseen);
    }
    const QList<Memo> memos = newSinceMemos(allMemos, m_model.arrivals().newSinceList().ids(), unseen);
    const auto &songs = m_model.songs().songByMemo();
    // Counted over all the new memos, not just the rows: with 9 new and 4 of them in songs, the
    // summary is given 9 and 4 though six rows show.
    const qint64 inSongs = std::count_if(memos.cbegin(), memos.cend(), [&](const Memo &m) { return songs.contains(m.id); });
    m_summary->setText(newSinceSummary(memos.size(), inSongs));

    const int shown = int(std::min<qsizetype>(memos.size(), kSinceRowsShown));
    // m_rows and m_dividers run in parallel: entry i of m_dividers is the slot that is the parent
    // of row i. They must shrink together, or m_rows would keep a pointer to a deleted row.
    while (m_rows.size() > shown) {
        m_rows.removeLast();
        delete m_dividers.takeLast(); // the row's slot, the row with it
    }
    for (int i = 0; i < shown; ++i) {
        // Rows are matched by position, not by memo: a memo new at the head of the list moves the
        // others down one row, and a widget is made just for a place that has none.
        if (i < m_rows.size()) {
            m_rows[i]->setMemo(memos[i]);
            continue;
        }
        auto *slot = new QWidget;
        auto *slotColumn = new QVBoxLayout(slot);
        slotColumn->setContentsMargins(0, sinceScaled(14), 0, 0);
        slotColumn->setSpacing(sinceScaled(12));
        slotColumn->addWidget(new SinceDivider);
        auto *row = new NewSinceRow(m_model, memos[i], m_host, slot);
        slotColumn->addWidget(row);
        m_rowsBox->addWidget(slot);
        m_dividers.append(slot);
        m_rows.append(row);
    }
    // 9 memos give 3; 4 memos give -2, and then no link is made and an existing one goes.
    const qint64 more = memos.size() - kSinceRowsShown;
    const QString moreText = QStringLiteral("And %1 more in All.").arg(more);
    // The same count leaves the link in place. Another count replaces it together with its spacer,
    // which is a widget so that it can be deleted too.
    if (m_more && (more <= 0 || m_more->text() != moreText)) {
        delete m_moreRoom;
        delete m_more;
        m_more = nullptr;
        m_moreRoom = nullptr;
    }
    if (more > 0 && !m_more) {
        m_moreRoom = new QWidget;
        m_moreRoom->setFixedHeight(sinceScaled(14));
        m_more = new QuietLink(moreText, 13 * s, QStringLiteral("Open All"), QuietLink::accent(),
                               [this] { m_model.navigation().showTab(AppTab::all); });
        // count() - 1 is the place of the closing stretch. With five items the spacer goes in at 4
        // and pushes the stretch to 5; counted again, the link goes in at 5, between the two.
        m_column->insertWidget(m_column->count() - 1, m_moreRoom);
        m_column->insertWidget(m_column->count() - 1, m_more, 0, Qt::AlignLeft);
    }
    updateGeometry();
}

void NewSinceCard::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRect(QRectF(rect()), 14 * s), Theme::card.in(this));
    // Drawn after the fill, which would otherwise cover it.
    strokeInside(painter, QRectF(rect()), 14 * s, 2 * s, Theme::ink.in(this));
}

} // namespace vellory
