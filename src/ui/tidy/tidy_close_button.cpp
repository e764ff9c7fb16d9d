/*
 * Draws the cross that closes a tidy view and the outlined paper of a corner card. The button
 * fixes its square when made and again in rescale(), while each paint reads the interface scale
 * afresh, so after a scale change the square keeps its old size until rescale() runs.
 */
#include "ui/tidy/tidy_close_button.h"

#include "ui/design/controls/plain_control.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"

#include <QPainter>

namespace vellory {

TidyCloseButton::TidyCloseButton(const Look &look, QWidget *parent) : PlainWholeButton(parent), m_look(look)
{
    rescale();
    setAccessibleName(QStringLiteral("Close"));
    setUpPlainControl(this, {.help = QStringLiteral("Close"), .focus = Qt::StrongFocus, .ringRadius = m_look.ringRadius});
}

void TidyCloseButton::rescale()
{
    // The cast drops the fraction: a side of 28 at scale 1.1 is 30.8 and gives 30.
    const int side = int(m_look.side * interfaceScale());
    setFixedSize(side, side);
}

void TidyCloseButton::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_look.framed) {
        painter.fillPath(continuousRoundedRect(QRectF(rect()), 8 * s), Theme::paper.in(this));
        strokeInside(painter, QRectF(rect()), 8 * s, 1.5 * s, Theme::ink.in(this));
    }
    painter.setPen(QPen(Theme::ink.in(this), m_look.stroke * s, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = QRectF(rect()).center();
    // Both lines run through the centre, so an arm of 4 at scale 1 makes a cross 8 wide.
    const double r = m_look.arm * s;
    painter.drawLine(c + QPointF(-r, -r), c + QPointF(r, r));
    painter.drawLine(c + QPointF(-r, r), c + QPointF(r, -r));
}

void paintTidyCornerCard(QWidget &card)
{
    const double s = interfaceScale();
    QPainter painter(&card);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRect(QRectF(card.rect()), 14 * s), Theme::card.in(&card));
    strokeInside(painter, QRectF(card.rect()), 14 * s, 2 * s, Theme::ink.in(&card));
}

} // namespace vellory
