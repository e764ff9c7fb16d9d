#pragma once
// The corner card of a big change: its text, Undo when it has a token, a close mark and
// "Don't show this again". Hidden while there is no card. Main thread.
#include <QUuid>
#include <QVariantAnimation>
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
    // The card's opacity now: a new card comes in from clear over 0.2 s.
    double opacity() const;
    // Jumps a running fade to its end (still pictures, tests).
    void finishMotion();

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
    QVariantAnimation m_fadeIn;
};

} // namespace vellory
