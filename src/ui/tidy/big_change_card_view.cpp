/*
 * Shows the current card of a BigChangeCards and hands the user's clicks back to it. The card's
 * state flows one way: a button or the box changes the model, or runs the undo callback, and
 * currentChanged then leads to refresh, which fills the widgets and picks the motion.
 * CornerCardMotion does the showing, sliding and hiding, and its gone signal is passed on as this
 * view's own.
 */
#include "ui/tidy/big_change_card_view.h"

#include "songs/big_change_cards.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/brand_checkbox.h"
#include "ui/design/controls/plain_whole_button.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/motion/motion.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/tidy/tidy_close_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace vellory {

BigChangeCardView::BigChangeCardView(BigChangeCards &cards, std::function<void()> undo, QWidget *parent)
    : QWidget(parent), m_cards(cards), m_motion(*this, {200, easeOut()}, {200, easeOut()})
{
    const double s = interfaceScale();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(int(14 * s), int(10 * s), int(14 * s), int(10 * s));
    column->setSpacing(int(8 * s));
    auto *row = new QHBoxLayout;
    row->setSpacing(int(12 * s));
    m_text = new QLabel(this);
    m_text->setFont(appFont(Face::instrumentSansBold, 15 * s));
    row->addWidget(m_text, 0, Qt::AlignVCenter);
    m_undo = new BrandButton(QStringLiteral("Undo"), BrandButton::Style::primary, true, this);
    m_undo->setToolTip(QStringLiteral("Put it back as it was"));
    row->addWidget(m_undo, 0, Qt::AlignVCenter);
    m_close = new TidyCloseButton({22, 3.5, 2.2, 6}, this);
    row->addWidget(m_close, 0, Qt::AlignVCenter);
    column->addLayout(row);
    auto *box = new BrandCheckbox(QStringLiteral("Don't show this again"), m_cards.switchedOff(), true, this);
    box->setToolTip(QStringLiteral("No more of these cards. Ctrl+Z still undoes."));
    m_dontShow = box;
    column->addWidget(box);

    filmMark(this, "bigchange:card");
    filmMark(m_undo, "bigchange:undo");
    filmMark(box, "bigchange:dontshow");
    // The callback is moved into the slot, which owns it from here on; an empty one makes the
    // click do nothing.
    connect(m_undo, &QAbstractButton::clicked, this, [undo = std::move(undo)] {
        if (undo)
            undo();
    });
    connect(m_close, &QAbstractButton::clicked, this, [this] { m_cards.close(); });
    // Once ticked the cards are off for good; unticking does nothing.
    connect(box, &QAbstractButton::toggled, this, [this](bool on) {
        if (on)
            m_cards.dontShowAgain();
    });
    connect(&m_motion, &CornerCardMotion::gone, this, &BigChangeCardView::gone);
    connect(&m_cards, &BigChangeCards::currentChanged, this, &BigChangeCardView::refresh);
    // Without a card this first call hides the view, so it starts in step with the model.
    refresh();
}

double BigChangeCardView::opacity() const { return m_motion.opacity(); }

double BigChangeCardView::slideOffset() const { return m_motion.slideOffset(); }

void BigChangeCardView::seekMotion(int ms) { m_motion.seek(ms); }

void BigChangeCardView::finishMotion() { m_motion.finish(); }

QString BigChangeCardView::text() const { return m_text->text(); }

void BigChangeCardView::refresh()
{
    const auto &card = m_cards.current();
    if (!card) {
        // The card leaves showing what it said.
        if (m_shownID)
            m_motion.leave();
        else if (!m_motion.leaving())
            m_motion.hideNow();
        // With the id forgotten, another refresh during the way out finds no shown card and a
        // motion that is leaving, so it neither restarts that motion nor cuts it short.
        m_shownID.reset();
        return;
    }
    m_text->setText(card->text);
    // Set before the size is worked out, since a layout leaves hidden widgets out of its hint.
    m_undo->setVisible(card->token.has_value());
    setAccessibleName(card->text);
    // Has to come before enter(), because the slide starts from the card's own width.
    adjustSize();
    // A new card (a new id) replaces the one shown by coming in from clear.
    if (m_motion.leaving() || m_shownID != card->id) {
        // An empty id differs from every card's id, so the first card after none also takes this
        // path.
        m_shownID = card->id;
        m_motion.enter();
        return;
    }
    // The same card again: its words and Undo are brought up to date in place, and a motion still
    // bringing it in runs on undisturbed.
    setVisible(true);
}

void BigChangeCardView::paintEvent(QPaintEvent *)
{ paintTidyCornerCard(*this); }

} // namespace vellory
