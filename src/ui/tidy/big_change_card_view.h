#pragma once
// The corner card of a big change: its text, Undo when it has a token, a close mark and
// "Don't show this again". Hidden while there is no card. Main thread.
#include "ui/tidy/corner_card_motion.h"

#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace vellory {

class BigChangeCards;
class BrandButton;
class PlainWholeButton;

class BigChangeCardView : public QWidget
{
    Q_OBJECT
public:
    // `undo` runs the card's Undo (it closes the card first).
    BigChangeCardView(BigChangeCards &cards, std::function<void()> undo, QWidget *parent = nullptr);

    QString text() const;
    BrandButton *undoButton() const { return m_undo; }
    PlainWholeButton *closeButton() const { return m_close; }
    QWidget *dontShowBox() const { return m_dontShow; }
    // The card's opacity now: a new card comes in from clear over 0.2 s, moving in from just
    // past the trailing edge, and a card that goes leaves the same way (a fade alone with
    // motion reduced).
    double opacity() const;
    // How far right of its place the card is drawn now, in pixels.
    double slideOffset() const;
    // True while the card is on its way out (still shown).
    bool leaving() const { return m_motion.leaving(); }
    // Jumps a running motion to `ms` into it, or to its end (still pictures, tests).
    void seekMotion(int ms);
    void finishMotion();

signals:
    // The card has finished going and is hidden: the corner's stack of cards is smaller.
    void gone();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    BigChangeCards &m_cards;
    QLabel *m_text;
    BrandButton *m_undo;
    PlainWholeButton *m_close;
    QWidget *m_dontShow;
    std::optional<QUuid> m_shownID;
    CornerCardMotion m_motion;
};

} // namespace vellory
