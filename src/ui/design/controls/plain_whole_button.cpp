/*
 * Dims a whole button through one opacity effect, whose strength restateDim works out again from
 * the press and the fade whenever either changes.
 */
#include "ui/design/controls/plain_whole_button.h"

#include <QGraphicsOpacityEffect>
#include <algorithm>

namespace vellory {

PlainWholeButton::PlainWholeButton(QWidget *parent) : QAbstractButton(parent), m_dim(new QGraphicsOpacityEffect(this))
{
    m_dim->setOpacity(0.75);
    m_dim->setEnabled(false);
    setGraphicsEffect(m_dim);
    connect(this, &QAbstractButton::pressed, this, &PlainWholeButton::restateDim);
    connect(this, &QAbstractButton::released, this, &PlainWholeButton::restateDim);
}

void PlainWholeButton::setLabelFade(double fade)
{
    m_fade = std::clamp(fade, 0.0, 1.0);
    restateDim();
}

void PlainWholeButton::restateDim()
{
    const bool down = isDown();
    m_dim->setOpacity(m_fade * (down ? 0.75 : 1.0));
    // At full opacity the effect is switched off, so the button paints directly. A fade of 0.5
    // while pressed gives 0.5 × 0.75 = 0.375.
    m_dim->setEnabled(down || m_fade < 1);
}

double PlainWholeButton::labelOpacity() const { return m_dim->isEnabled() ? m_dim->opacity() : 1.0; }

void PlainWholeButton::paintEvent(QPaintEvent *) {}

} // namespace vellory
