/*
 * Draws a rounded choice button with an optional icon before its title. The owner decides which
 * button is selected and calls setSelected; a click changes no mark here. sizeHint, placeIcon and
 * paintEvent share the label font and the gap of 6 between icon and text, so these have to change
 * together.
 */
#include "ui/settings/choice_button.h"

#include "ui/design/controls/plain_control.h"
#include "ui/design/environment/follow_design.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace vellory {

namespace {
const double kRadius = 10;
} // namespace

ChoiceButton::ChoiceButton(const QString &title, bool selected, QWidget *icon, QWidget *parent)
    : PlainWholeButton(parent), m_selected(selected), m_icon(icon)
{
    setText(title);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Told here as well, because setSelected returns early when the value is the one already held.
    setAccessibleSelected(this, selected);
    if (icon) {
        icon->setParent(this);
        // The icon lies over the button and would otherwise take the clicks meant for it.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        icon->show();
    }
    followDesign(this);
    // The icon's place depends on the scale as well as on the button's size, so it is worked out
    // again even if no resize follows.
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, &ChoiceButton::placeIcon);
    setUpPlainControl(this, {.help = QStringLiteral("Choose ") + title, .ringRadius = kRadius});
}

void ChoiceButton::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    setAccessibleSelected(this, selected);
    update();
}

QFont ChoiceButton::labelFont() const { return appFont(Face::instrumentSansSemiBold, 13 * interfaceScale()); }

QSize ChoiceButton::sizeHint() const
{
    const double s = interfaceScale();
    const QFontMetricsF metrics(labelFont());
    double width = metrics.horizontalAdvance(text());
    double height = metrics.height();
    if (m_icon) {
        const QSize icon = m_icon->sizeHint();
        width += icon.width() + 6 * s;
        height = std::max<double>(height, icon.height());
    }
    // Rounded up so a fraction of a pixel never cuts the text. At scale 1 a title 50 wide and 16
    // high, with no icon, gives 78 by 32.
    return QSize(int(std::ceil(width + 28 * s)), int(std::ceil(height + 16 * s)));
}

void ChoiceButton::resizeEvent(QResizeEvent *) { placeIcon(); }

void ChoiceButton::placeIcon()
{
    if (!m_icon)
        return;
    const double s = interfaceScale();
    const QFontMetricsF metrics(labelFont());
    const QSize icon = m_icon->sizeHint();
    const double content = icon.width() + 6 * s + metrics.horizontalAdvance(text());
    // Icon, gap and text are centred as one block: a width of 98 with an icon of 14 and text of 50
    // leaves (98 - 70) / 2 = 14.
    const double left = (width() - content) / 2;
    m_icon->setGeometry(int(std::round(left)), int(std::round((height() - icon.height()) / 2.0)), icon.width(), icon.height());
}

void ChoiceButton::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF shape(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_selected ? Tint::shared().accentColour().in(this) : Theme::card.in(this));
    painter.drawPath(continuousRoundedRect(shape, kRadius * s));
    strokeInside(painter, shape, kRadius * s, 2 * s, Theme::ink.in(this));
    painter.setFont(labelFont());
    painter.setPen(m_selected ? Theme::paper.in(this) : Theme::ink.in(this));
    QRectF label = shape;
    if (m_icon)
        label.setLeft(m_icon->geometry().right() + 1 + 6 * s);
    painter.drawText(label, (m_icon ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

} // namespace vellory
