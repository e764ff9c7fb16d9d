/*
 * Builds the head row and the labelled values of the detail panels. A click on the header's close
 * button only clears the model's detail; the header itself hides nothing. A labelled value picks
 * its look once, from its number flag, and later changes replace just its texts and the accessible
 * name joined from them. The close button reads the interface scale at each paint and size
 * request, while a labelled value reads it only as it is made.
 */
#include "ui/panels/panel_parts.h"

#include "model/app_model.h"
#include "ui/design/controls/equal_digits_label.h"
#include "ui/design/controls/plain_control.h"
#include "ui/design/controls/section_header.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/kept_colour.h"
#include "ui/design/tokens/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace vellory {
namespace {

double panelScaled(double design) { return design * interfaceScale(); }

} // namespace

PanelCloseButton::PanelCloseButton(QWidget *parent) : PlainWholeButton(parent)
{
    // The cross is painted, not set as text, so the button's name has to be given here.
    setAccessibleName(QStringLiteral("Close"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setUpPlainControl(this, {.help = QStringLiteral("Close the panel"), .ringRadius = 8});
}

QSize PanelCloseButton::sizeHint() const
{
    // Rounded to whole pixels: at a scale of 1.1 the side is 30.8, so 31. With the fixed size
    // policy the layout can neither stretch nor squeeze it.
    const int side = int(std::lround(panelScaled(28)));
    return {side, side};
}

void PanelCloseButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const double radius = panelScaled(8);
    painter.fillPath(continuousRoundedRect(box, radius), Theme::buttonFill.in(this));
    strokeInside(painter, box, radius, panelScaled(1.5), Theme::ink.in(this));
    // The cross, bold, 12 × s across.
    const double arm = panelScaled(4.5);
    QPen pen(Theme::ink.in(this), panelScaled(2));
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const QPointF c = box.center();
    painter.drawLine(c + QPointF(-arm, -arm), c + QPointF(arm, arm));
    painter.drawLine(c + QPointF(arm, -arm), c + QPointF(-arm, arm));
}

PanelHeader::PanelHeader(AppModel &model, const QString &title, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Made without a parent: the row is already this widget's layout, so adding a widget to it
    // makes the header its parent and owner.
    row->addWidget(new SectionHeader(title), 0, Qt::AlignVCenter);
    row->addStretch(1);
    m_close = new PanelCloseButton;
    row->addWidget(m_close, 0, Qt::AlignVCenter);
    AppModel *m = &model;
    // The connection ends with the header, but the model is held as a bare pointer and must
    // outlive it.
    connect(m_close, &QAbstractButton::clicked, this, [m] { m->setDetail(std::nullopt); });
}

Fact::Fact(const QString &label, const QString &value, bool number, QWidget *parent) : QWidget(parent), m_number(number)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(std::lround(panelScaled(2))));
    m_label = new QLabel(label);
    // Plain text is set outright, since a QLabel left to itself would render text that looks like
    // rich text as formatted.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(appFont(Face::instrumentSansSemiBold, panelScaled(11)));
    // A number keeps its digits in cells of one width, so a length beside another lines up.
    if (number) {
        m_value = new EqualDigitsLabel;
        m_value->setText(value);
    } else {
        m_value = new QLabel(value);
        m_value->setTextFormat(Qt::PlainText);
        m_value->setWordWrap(true);
    }
    m_value->setFont(appFont(number ? Face::instrumentSansSemiBold : Face::instrumentSansMedium, panelScaled(14)));
    column->addWidget(m_label);
    column->addWidget(m_value);
    // A label "Length" with the value "3:05" is read as "Length, 3:05".
    setAccessibleName(label + QStringLiteral(", ") + value);
    // Kept in the appearance and accent of the moment: a panel left open through a theme
    // change redraws its facts in the new one.
    keepColour(m_label, QPalette::WindowText, Theme::ink, 0.6);
    if (number)
        keepAccentColour(m_value, QPalette::WindowText);
    else
        keepColour(m_value, QPalette::WindowText, Theme::ink);
}

void Fact::setValue(const QString &value)
{
    m_value->setText(value);
    // The accessible name is a string of its own and does not follow the labels, so each setter
    // joins it again with the half that stayed.
    setAccessibleName(m_label->text() + QStringLiteral(", ") + value);
}

void Fact::setLabel(const QString &label)
{
    m_label->setText(label);
    setAccessibleName(label + QStringLiteral(", ") + m_value->text());
}

QString Fact::value() const { return m_value->text(); }

} // namespace vellory
