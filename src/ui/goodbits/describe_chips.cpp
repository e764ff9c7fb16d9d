/*
 * Shows each reading of a search as a capsule with a remove button, and makes the whole row anew
 * whenever the readings or the interface scale change. Readings come in through setReadings; a
 * click on a cross only sends the reading's word out by signal. The capsule stays until the owner
 * passes in a list without it.
 */
#include "ui/goodbits/describe_chips.h"
#include "ui/goodbits/painted_text.h"

#include "ui/design/controls/focus_ring.h"
#include "ui/design/controls/plain_whole_button.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/interaction/pointer_shape.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/ink_colour.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/tint.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace vellory {

namespace {

// A capsule filled with the accent wash, outlined in ink, holding the text and the button.
class ChipCapsule : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double line = 1.5 * interfaceScale();
        // A pen is centred on its path, so the shape moves in by half the line, 0.75 at scale 1,
        // to keep the outline inside the widget.
        const QRectF r = QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2);
        painter.setBrush(Tint::shared().washColour().in(this));
        painter.setPen(QPen(inkColour(1).in(this), line));
        painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    }
};

// The small cross of the remove button, drawn in ink.
class CrossButton : public PlainWholeButton
{
public:
    using PlainWholeButton::PlainWholeButton;
    QSize sizeHint() const override
    {
        const int side = int(std::round(14 * interfaceScale()));
        return {side, side};
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The base class paints first so that the cross lies on top of whatever it draws.
        PlainWholeButton::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double s = interfaceScale();
        painter.setPen(QPen(inkColour(1).in(this), 1.6 * s, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = QRectF(rect()).center();
        // Half the cross: at scale 1 it spans 6 in the middle of a 14 square, and the whole square
        // takes the click.
        const double h = 3 * s;
        painter.drawLine(c + QPointF(-h, -h), c + QPointF(h, h));
        painter.drawLine(c + QPointF(-h, h), c + QPointF(h, -h));
    }
};

} // namespace

DescribeChips::DescribeChips(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // The layout has to exist by now, since rebuild casts layout() without a check. With no
    // readings yet, this call just hides the widget.
    rebuild();
    // The capsules are made at the scale of their moment: a new one makes them again.
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, &DescribeChips::rebuild);
}

// Joins the shown texts, as in "Searching for Keys, 120 bpm". An empty list would leave the bare
// opening words; rebuild returns before that case.
QString DescribeChips::accessibleText(const QList<Reading> &readings)
{
    QStringList texts;
    for (const Reading &r : readings)
        texts.append(r.text);
    return QStringLiteral("Searching for ") + texts.join(QStringLiteral(", "));
}

QList<QAbstractButton *> DescribeChips::removeButtons() const { return m_buttons; }

void DescribeChips::setReadings(const QList<Reading> &readings)
{
    // An unchanged list keeps the present buttons, and with them any keyboard focus.
    if (readings == m_readings)
        return;
    m_readings = readings;
    rebuild();
}

// Clears the row and fills it again from m_readings. It also decides visibility, so a hide() from
// outside lasts only until the next rebuild that has readings.
void DescribeChips::rebuild()
{
    auto *row = static_cast<QHBoxLayout *>(layout());
    // A layout item does not own its widget, so both are deleted; the closing stretch has no
    // widget, and deleting null does nothing. Each capsule takes its text and button with it,
    // which leaves the pointers in m_buttons stale until they are cleared below.
    while (QLayoutItem *item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_buttons.clear();
    setVisible(!m_readings.isEmpty());
    if (m_readings.isEmpty())
        return;
    const double s = interfaceScale();
    row->setSpacing(int(std::round(6 * s)));
    setAccessibleName(accessibleText(m_readings));
    for (qsizetype i = 0; i < m_readings.size(); ++i) {
        const Reading reading = m_readings[i];
        // Dots go between capsules only: three readings get two.
        if (i > 0) {
            auto *dot = new PaintedText(QStringLiteral("·"), appFont(Face::instrumentSansBold, 13 * s),
                                        [](const QWidget *w) { return inkColour(0.5).in(w); }, this);
            hideFromAccessibility(dot);
            row->addWidget(dot, 0, Qt::AlignVCenter);
        }
        auto *chip = new ChipCapsule(this);
        auto *inside = new QHBoxLayout(chip);
        // The right margin is half the left one because the cross already has about 4 of empty
        // space around it inside its button.
        inside->setContentsMargins(int(std::round(8 * s)), int(std::round(3 * s)), int(std::round(4 * s)), int(std::round(3 * s)));
        inside->setSpacing(int(std::round(4 * s)));
        auto *text = new PaintedText(reading.text, appFont(Face::instrumentSansSemiBold, 11 * s),
                                     [](const QWidget *w) { return inkColour(1).in(w); }, chip);
        inside->addWidget(text, 0, Qt::AlignVCenter);
        auto *remove = new CrossButton(chip);
        remove->setToolTip(QStringLiteral("Take ") + reading.word + QStringLiteral(" out of the search"));
        remove->setAccessibleName(QStringLiteral("Remove ") + reading.text);
        remove->setFocusPolicy(Qt::StrongFocus);
        handPointer(remove);
        focusRingModifier(remove, 6);
        // The word is captured by value, as the loop's reading is gone by the time of a click.
        connect(remove, &QAbstractButton::clicked, this, [this, word = reading.word] { Q_EMIT removeReading(word); });
        inside->addWidget(remove, 0, Qt::AlignVCenter);
        chip->setAccessibleName(reading.text);
        m_buttons.append(remove);
        row->addWidget(chip, 0, Qt::AlignVCenter);
    }
    // The stretch takes the spare width, so the capsules stay together at the leading edge.
    row->addStretch(1);
    // Children added to a shown widget would otherwise wait for the event loop to appear.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->show();
}

} // namespace vellory
