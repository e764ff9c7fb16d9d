/*
 * Draws one pickable naming style as a card with a radio mark, and holds its title and example in
 * child labels. setState() is the way in for changes: it keeps the full example in m_example and
 * the choice in m_selected, then updates the check, the accessible name, the label and the
 * painting. The label shows a shortened copy, cut again at every resize from the full text. The
 * radio mark is painted, not a widget, so the constructor, sizeHint() and paintEvent() share the
 * constants that place it.
 */
#include "ui/names/scheme_row.h"

#include "ui/design/controls/chip.h"
#include "ui/design/controls/plain_control.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace vellory {

namespace {

constexpr double kRadio = 18;
constexpr double kMargin = 12;
constexpr double kGap = 12;

} // namespace

SchemeRow::SchemeRow(NamingScheme option, QWidget *parent) : PlainWholeButton(parent), m_option(option)
{
    const double s = interfaceScale();
    setUpPlainControl(this, {.help = QStringLiteral("Name files like this"), .focus = Qt::StrongFocus, .ringRadius = 8});

    auto *row = new QHBoxLayout(this);
    // The left margin keeps the painted radio mark's column free: 12 + 18 + 12 = 42 before
    // scaling.
    row->setContentsMargins(int((kMargin + kRadio + kGap) * s), int(kMargin * s), int(kMargin * s), int(kMargin * s));
    row->setSpacing(int(kGap * s));
    auto *column = new QVBoxLayout;
    column->setSpacing(int(3 * s));
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(int(8 * s));
    m_title = new QLabel(title(option), this);
    m_title->setFont(appFont(Face::instrumentSansSemiBold, 14 * s));
    titleRow->addWidget(m_title, 0, Qt::AlignVCenter);
    if (option == NamingScheme::songPartKeyBPM)
        titleRow->addWidget(new Chip(QStringLiteral("Recommended"), Chip::Kind::sound, false, this), 0, Qt::AlignVCenter);
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    m_exampleLabel = new QLabel(this);
    m_exampleLabel->setFont(appFont(Face::instrumentSansRegular, 12 * s));
    // Lets the layout make the label narrower than its text; otherwise a long example would hold
    // the row wide.
    m_exampleLabel->setMinimumWidth(1);
    auto *dim = new QGraphicsOpacityEffect(m_exampleLabel);
    dim->setOpacity(0.65);
    m_exampleLabel->setGraphicsEffect(dim);
    column->addWidget(m_exampleLabel);
    row->addLayout(column, 1);
    // Clicks on the text fall through to the row, which is the button.
    for (QLabel *label : {m_title, m_exampleLabel})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qualified, because the member example() hides the free function of that name.
    setState(vellory::example(option), false);
}

void SchemeRow::setState(const QString &exampleName, bool selected)
{
    m_example = exampleName;
    m_selected = selected;
    // Qt ignores setChecked() on a button that is not checkable, so this comes first.
    setCheckable(true);
    setChecked(selected);
    setAccessibleSelected(this, selected);
    // Screen readers get the full example, not the shortened one on show.
    setAccessibleName(title(m_option) + (m_option == NamingScheme::songPartKeyBPM ? QStringLiteral(", Recommended") : QString()) +
                      QStringLiteral(", ") + exampleName);
    m_exampleLabel->setText(shownExample());
    update();
}

QString SchemeRow::shownExample() const
{
    const QFontMetrics metrics(m_exampleLabel->font());
    const int room = std::max(1, m_exampleLabel->width());
    return metrics.elidedText(m_example, Qt::ElideMiddle, room);
}

QSize SchemeRow::sizeHint() const
{
    const double s = interfaceScale();
    const QSize inner = layout()->sizeHint();
    // At least 42 high before scaling (18 + 2 * 12), so the radio mark fits with its margins even
    // beside short text.
    return QSize(std::max(inner.width(), int(320 * s)), std::max(inner.height(), int((kRadio + 2 * kMargin) * s)));
}

void SchemeRow::resizeEvent(QResizeEvent *event)
{
    PlainWholeButton::resizeEvent(event);
    m_exampleLabel->setText(shownExample());
}

void SchemeRow::paintEvent(QPaintEvent *event)
{
    {
        // The inner block ends this painter before the base class gets the event, as Qt allows one
        // active painter per widget.
        const double s = interfaceScale();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ink = Theme::ink.in(this);
        const double line = 1.5 * s;
        const QRectF card = QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2);
        painter.setPen(QPen(ink, line));
        painter.setBrush(m_selected ? Tint::shared().washColour().in(this) : Theme::card.in(this));
        painter.drawPath(continuousRoundedRect(card, 8 * s));
        const QRectF radio(kMargin * s, kMargin * s, kRadio * s, kRadio * s);
        painter.setPen(QPen(ink, 2 * s));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(radio.adjusted(s, s, -s, -s));
        if (m_selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Tint::shared().accentColour().in(this));
            // An inset of 4 on each side leaves a dot 10 across inside the 18 of the ring, before
            // scaling.
            painter.drawEllipse(radio.adjusted(4 * s, 4 * s, -4 * s, -4 * s));
        }
        const QColor text = ink;
        // The labels follow the appearance; set only on a change, so painting stays still.
        for (QLabel *label : {m_title, m_exampleLabel}) {
            if (label->palette().color(QPalette::WindowText) == text)
                continue;
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, text);
            label->setPalette(palette);
        }
    }
    PlainWholeButton::paintEvent(event);
}

} // namespace vellory
