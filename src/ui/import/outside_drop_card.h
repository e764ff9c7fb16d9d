#pragma once
// Makes a song card a target for files dragged in from outside: reports the card's frame in
// global coordinates whenever it changes (and when the card goes), and while its song is the
// target draws an accent edge around the card and lifts it by 2 × s (not with reduce motion).
// Lives as a child over the card, taking no pointer events.
#include <QRectF>
#include <QUuid>
#include <QWidget>

namespace vellory {

class OutsideDropCard : public QWidget
{
    Q_OBJECT
public:
    // Attaches to `card`, whose corners have `radius` (before the interface scale). Connect
    // `placed` and `gone`, then call report() so a card already on screen registers.
    static OutsideDropCard *attach(QWidget *card, double radius);
    ~OutsideDropCard() override;

    // The card's frame in the window, each time it changes while the card shows.
    Q_SIGNAL void placed(const QUuid &card, const QRectF &globalFrame);
    // The card was hidden or went away after being placed.
    Q_SIGNAL void gone(const QUuid &card);

    // The card's own id in the registry, made once.
    const QUuid &cardID() const { return m_id; }
    void setTarget(bool target);
    bool isTarget() const { return m_target; }
    // How far the card is raised now, in pixels.
    int lift() const { return m_lift; }
    // Tells the registry the card's frame in the window when it changed since it last did.
    void report();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    OutsideDropCard(QWidget *card, double radius);
    void setLift(int lift);

    QWidget *m_card;
    double m_radius;
    QUuid m_id = QUuid::createUuid();
    bool m_target = false;
    bool m_registered = false;
    int m_lift = 0;
    QRectF m_reported;
};

} // namespace vellory
