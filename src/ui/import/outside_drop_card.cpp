/*
 * The host card's events drive this overlay: a move, resize or show ends in report(), which emits
 * placed when the frame differs from the last one sent, and a hide emits gone. setTarget() works
 * the other half, showing the overlay so paintEvent() can stroke its edge and shifting the card
 * through setLift(), which reports the new frame in turn.
 */
#include "ui/import/outside_drop_card.h"

#include "ui/design/motion/motion.h"
#include "ui/design/tokens/dynamic_colour.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/tint.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

namespace vellory {

OutsideDropCard *OutsideDropCard::attach(QWidget *card, double radius) { return new OutsideDropCard(card, radius); }

OutsideDropCard::OutsideDropCard(QWidget *card, double radius) : QWidget(card), m_card(card), m_radius(radius)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(card->rect());
    hide();
    card->installEventFilter(this);
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, qOverload<>(&QWidget::update));
}

OutsideDropCard::~OutsideDropCard()
{
    // A card that was hidden first has already sent gone and cleared the flag, so gone is not sent
    // twice.
    if (m_registered)
        Q_EMIT gone(m_id);
}

void OutsideDropCard::setTarget(bool target)
{
    if (target == m_target)
        return;
    m_target = target;
    setVisible(target);
    raise();
    // At a scale of 1.25 the lift is 2.5, rounded to 3 pixels.
    setLift(target && !reduceMotion() ? int(std::lround(2 * interfaceScale())) : 0);
}

void OutsideDropCard::setLift(int lift)
{
    if (lift == m_lift)
        return;
    // The card moves by the difference, not to a stored place: going from 0 to 3 gives -3, which
    // is up, and going back gives 3.
    const int by = m_lift - lift;
    m_lift = lift;
    m_card->move(m_card->pos() + QPoint(0, by));
    report(); // the registry holds the frame the user sees
}

bool OutsideDropCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_card) {
        switch (event->type()) {
        case QEvent::Resize:
            setGeometry(m_card->rect());
            report();
            break;
        case QEvent::Move:
        case QEvent::Show:
            report();
            break;
        case QEvent::Hide:
            if (m_registered)
                Q_EMIT gone(m_id);
            // With the flag cleared, the next show emits placed even when the frame is the same as
            // before.
            m_registered = false;
            m_reported = {};
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void OutsideDropCard::report()
{
    if (!m_card->isVisible())
        return;
    // In the window's coordinates, as the page area and the pointer are: a window standing
    // anywhere on the desktop hits the same cards.
    const QRectF frame(QRectF(m_card->mapTo(m_card->window(), QPoint(0, 0)), QSizeF(m_card->size())));
    if (m_registered && frame == m_reported)
        return;
    m_reported = frame;
    m_registered = true;
    Q_EMIT placed(m_id, frame);
}

void OutsideDropCard::paintEvent(QPaintEvent *)
{
    if (!m_target)
        return;
    const double s = interfaceScale();
    const double width = 3 * s;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Tint::shared().accentColour().resolve(isDarkAppearance(this)), width);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen straddles its path, so the path sits half a width inside and its radius shrinks as
    // much: 12 at scale 1 becomes 10.5.
    const double radius = std::max(0.0, m_radius * s - width / 2);
    painter.drawRoundedRect(QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2), radius, radius);
}

} // namespace vellory
