#include "ui/design/controls/plain_whole_button.h"

#include <QGraphicsOpacityEffect>

namespace vellory {

PlainWholeButton::PlainWholeButton(QWidget *parent) : QAbstractButton(parent), m_dim(new QGraphicsOpacityEffect(this))
{
    m_dim->setOpacity(0.75);
    m_dim->setEnabled(false);
    setGraphicsEffect(m_dim);
    connect(this, &QAbstractButton::pressed, this, [this] { m_dim->setEnabled(true); });
    connect(this, &QAbstractButton::released, this, [this] { m_dim->setEnabled(false); });
}

double PlainWholeButton::labelOpacity() const { return m_dim->isEnabled() ? m_dim->opacity() : 1.0; }

void PlainWholeButton::paintEvent(QPaintEvent *) {}

} // namespace vellory
