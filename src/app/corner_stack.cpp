/*
 * Keeps a column of cards in the bottom-right corner of its page, clear of the bars and the side
 * panel. Model changes, a new interface scale, cards coming or going and page resizes lead to
 * place(), which measures the stack, works out its padding and either glides or jumps to the new
 * bottom distance. stand() does the actual move from m_bottom and the current padding, so glide
 * steps and late size changes can use it without starting over.
 */
#include "app/corner_stack.h"

#include "model/app_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "app/tidy_shell_source.h"
#include "model/navigation/navigation_model.h"
#include "model/windows/windows_model.h"
#include "songs/big_change_cards.h"
#include "songs/song_renames.h"
#include "ui/tidy/big_change_card_view.h"
#include "ui/tidy/song_rename_card.h"
#include "ui/connections/connections_nudge_card.h"
#include "ui/home/corner_card_host.h"
#include "model/windows/windows_model.h"
#include "model/tour/tour_state.h"
#include "ui/design/motion/motion.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/environment/film_mark.h"

#include <QEvent>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {
namespace {
// Overwritten by each cornerStackPadding() call, including those stand() makes during a glide.
double g_lastInset = 0;
}

double cornerBottomInset(bool barShowing, bool selectionShowing, double s)
{
    // At scale 1, a bar with a selection gives 84 + 64 = 148, and neither gives 20.
    return (barShowing ? 84 * s : 20 * s) + (selectionShowing ? 64 * s : 0);
}

QMargins cornerStackPadding(bool playerBar, bool selectionShowing, bool sidePanelRoom, double s)
{
    const double inset = cornerBottomInset(playerBar, selectionShowing, s);
    g_lastInset = inset;
    // The bar's own 84 comes off again, so with a bar the padding is 0, or 64 * s with a
    // selection; without one it is 20 * s or 84 * s.
    const double bottom = inset - (playerBar ? 84 * s : 0);
    const double trailing = 20 * s + (sidePanelRoom ? 340 * s : 0);
    return QMargins(0, 0, int(std::lround(trailing)), int(std::lround(bottom)));
}

double cornerStackLastInset() { return g_lastInset; }

bool CornerStack::dragShelfUp() const { return m_model && m_model->windows().dragShelf().showing(); }

bool CornerStack::tourRunning() const { return m_model && m_model->tour().running(); }

QWidget *CornerStack::connectionsCard(int count, QWidget *parent)
{
    AppModel *model = m_model;
    // The callback captures the model rather than this, so it does not depend on the stack still
    // existing.
    return new ConnectionsNudgeCard(*model, count, [model] { model->cornerCards().showWaitingCornerCard(); }, parent);
}

CornerStack::CornerStack(AppModel *model, TidyShellSource *tidy, QWidget *page) : QWidget(page), m_model(model)
{
    setObjectName(QStringLiteral("corner:stack"));
    filmMark(this, "corner:stack");
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The layout holds the stack at its size hint, so a card that shows or hides resizes it and
    // leads to resizeEvent().
    column->setSizeConstraint(QLayout::SetFixedSize);
    Q_ASSERT(model);
    if (tidy) {
        // These callbacks keep the bare tidy pointer, so it must stay alive as long as the cards
        // can call them.
        m_rename = new SongRenameCard(
            tidy->songRenames(), [tidy](const QUuid &song) { return tidy->songName(song); },
            [tidy](const QUuid &song, const QString &oldName) { tidy->applySongRename(song, oldName); }, this);
        m_rename->setObjectName(QStringLiteral("SongRenameCard"));
        column->addWidget(m_rename, 0, Qt::AlignRight);
        m_bigChange = new BigChangeCardView(tidy->bigChangeCards(), [tidy] { tidy->undoBigChange(); }, this);
        m_bigChange->setObjectName(QStringLiteral("BigChangeCardView"));
        column->addWidget(m_bigChange, 0, Qt::AlignRight);
        // A card coming or going changes the stack's size: stand in the corner again.
        connect(&tidy->songRenames(), &SongRenames::askingChanged, this, &CornerStack::place);
        connect(&tidy->bigChangeCards(), &BigChangeCards::currentChanged, this, &CornerStack::place);
        connect(m_rename, &SongRenameCard::gone, this, &CornerStack::place);
        connect(m_bigChange, &BigChangeCardView::gone, this, &CornerStack::place);
    }
    {
        m_cornerCard = new CornerCardHost(*model, *this, this);
        // The card hides while the shelf is up or the tour runs, and comes back after.
        connect(&model->tour(), &TourState::runningChanged, m_cornerCard, &CornerCardHost::follow);
        connect(&model->windows().dragShelf(), &DragShelfState::showingChanged, m_cornerCard, &CornerCardHost::follow);
        column->addWidget(m_cornerCard, 0, Qt::AlignRight);
    }
    // The page's resizes are not delivered to its children, so the stack watches for them in
    // eventFilter().
    page->installEventFilter(this);
    m_glide.setDuration(160);
    m_glide.setEasingCurve(easeOut());
    connect(&m_glide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_bottom = value.toDouble();
        stand();
    });
    connect(model, &AppModel::changed, this, &CornerStack::follow);
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, &CornerStack::place);
    // m_selection is still empty here, so this first placing jumps instead of gliding.
    follow();
}

void CornerStack::follow()
{
    // The rename offer shows only on the main pages.
    if (m_rename)
        m_rename->refresh(m_model && m_model->screen() == Screen::songs);
    place();
}

void CornerStack::setPlayerBar(bool on)
{
    m_playerBar = on;
    place();
}

QMargins CornerStack::padding() const
{
    const bool mainPages = m_model && m_model->screen() == Screen::songs;
    const bool selection = mainPages && m_model->windows().selectionShowing();
    // A narrow window gets no side panel room even with a detail open.
    const bool panelRoom = mainPages && m_model->detail().has_value() && !m_model->navigation().narrowWindow();
    return cornerStackPadding(m_playerBar, selection, panelRoom, interfaceScale());
}

int CornerStack::shownBottom() const { return int(std::lround(m_bottom)); }

void CornerStack::finishGlide()
{
    // Moving the clock to the end sends the final value through valueChanged, which updates
    // m_bottom and moves the stack; stop() would leave it partway.
    if (m_glide.state() == QAbstractAnimation::Running)
        m_glide.setCurrentTime(m_glide.duration());
}

void CornerStack::place()
{
    QWidget *page = parentWidget();
    if (!page)
        return;
    // Measured first, because stand() positions by the stack's own width and height.
    adjustSize();
    const QMargins pad = padding();
    const bool selection = m_model && m_model->screen() == Screen::songs && m_model->windows().selectionShowing();
    // Ticking memos or clearing the ticks glides the stack up or down; other changes move it at once.
    if (m_selection && *m_selection != selection && !reduceMotion() && isVisible()) {
        // Restarting from m_bottom lets a change made mid-glide turn round from where the stack
        // is. At scale 1 with no bar, ticking glides from 20 to 84.
        m_glide.stop();
        m_glide.setStartValue(m_bottom);
        m_glide.setEndValue(double(pad.bottom()));
        m_glide.start();
    } else if (m_glide.state() != QAbstractAnimation::Running) {
        m_bottom = pad.bottom();
    } else {
        // Only the target moves here, so a page resize during a glide does not cut it short.
        m_glide.setEndValue(double(pad.bottom()));
    }
    // Stored after the comparison above; stored earlier, the two would always match and nothing
    // would glide.
    m_selection = selection;
    stand();
    raise();
}

void CornerStack::stand()
{
    // For a 1000 by 700 page and a 300 by 120 stack with both paddings at 20, the stack lands at
    // 680, 560.
    if (QWidget *page = parentWidget())
        move(page->width() - width() - padding().right(), page->height() - height() - shownBottom());
}

void CornerStack::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The column settles its size on a later turn (a card's text wrapping, a card coming in):
    // stand in the corner at the new size, or the grown part runs past the page's edge.
    stand();
}

bool CornerStack::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    // The resize is only observed, so the page still handles it.
    return false;
}

} // namespace vellory
