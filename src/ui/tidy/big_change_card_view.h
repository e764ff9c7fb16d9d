#pragma once
// The corner card of a big change: its text, Undo when it has a token, a close mark and
// "Don't show this again". Hidden while there is no card. Main thread.
#include <QWidget>
#include <functional>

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

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    BigChangeCards &m_cards;
    QLabel *m_text;
    BrandButton *m_undo;
    PlainWholeButton *m_close;
    QWidget *m_dontShow;
};

} // namespace vellory
