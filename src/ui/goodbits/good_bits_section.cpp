/*
 * Lists a memo's good bits as clickable rows under a header, followed by one button for the best
 * bit. A new set of starts rebuilds the whole column, while a new tint only repaints it. Clicks
 * leave as signals, and nothing here plays audio. With no starts the section hides and holds no
 * children.
 */
#include "ui/goodbits/good_bits_section.h"
#include "ui/goodbits/painted_text.h"

#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/focus_ring.h"
#include "ui/design/controls/plain_whole_button.h"
#include "ui/design/controls/section_header.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/interaction/pointer_shape.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/ink_colour.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/tint.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {

GoodBitDiamond::GoodBitDiamond(QWidget *parent) : QWidget(parent)
{
    hideFromAccessibility(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize GoodBitDiamond::sizeHint() const
{
    const int side = int(std::ceil(8 * interfaceScale()));
    return {side, side};
}

void GoodBitDiamond::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = interfaceScale();
    // Moving the origin to the centre before turning makes the square rotate about its own middle;
    // the rectangle is then given around zero.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(45);
    painter.fillRect(QRectF(-3 * s, -3 * s, 6 * s, 6 * s), Tint::shared().accentColour().in(this));
}

GoodBitsSection::GoodBitsSection(QWidget *parent) : QWidget(parent)
{
    new QVBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
    // The diamonds and times look up the accent as they paint, so a repaint is enough to recolour
    // them.
    connect(&Tint::shared(), &Tint::tintChanged, this, qOverload<>(&QWidget::update));
    rebuild();
}

QString GoodBitsSection::clockText(double seconds)
{
    // Rounding comes before the split so that it carries over: 59.6 becomes 60 and reads 1:00, and
    // 3599.5 reads 1:00:00. Negative times count as zero.
    const qint64 total = std::llround(std::max(seconds, 0.0));
    const qint64 h = total / 3600, m = total / 60 % 60, s = total % 60;
    // Minutes get a leading zero only after an hour: 3725 splits into 1, 2 and 5 and reads
    // 1:02:05, while 64 reads 1:04.
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}

// The number counts from one; rebuild adds one to its index.
QString GoodBitsSection::rowText(int number, int count) { return QStringLiteral("Good bit %1 of %2").arg(number).arg(count); }

QString GoodBitsSection::rowAccessibleName(int number, int count, double start)
{
    return rowText(number, count) + QStringLiteral(", ") + clockText(start);
}

void GoodBitsSection::setStarts(const std::vector<double> &starts)
{
    // The comparison is exact, so a start that moves by a fraction of a second still rebuilds the
    // rows, even if its clock text stays the same.
    if (starts == m_starts)
        return;
    m_starts = starts;
    rebuild();
}

// Deletes the old header, rows and button and makes them again in that order. Visibility is set
// here as well, so the section reappears by itself once there are starts.
void GoodBitsSection::rebuild()
{
    QLayout *column = layout();
    // Taking an item out of the layout does not delete its widget, so both need deleting. Deleting
    // a row also deletes its diamond and labels.
    while (QLayoutItem *item = column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    setVisible(!m_starts.empty());
    if (m_starts.empty())
        return;
    const double s = interfaceScale();
    static_cast<QVBoxLayout *>(column)->setSpacing(int(std::round(8 * s)));
    column->addWidget(new SectionHeader(QStringLiteral("Good bits"), this));

    const int count = int(m_starts.size());
    for (int i = 0; i < count; ++i) {
        const double start = m_starts[std::size_t(i)];
        auto *row = new PlainWholeButton(this);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, int(std::round(3 * s)), 0, int(std::round(3 * s)));
        line->setSpacing(int(std::round(10 * s)));
        line->addWidget(new GoodBitDiamond(row), 0, Qt::AlignVCenter);
        auto *text = new PaintedText(rowText(i + 1, count), appFont(Face::instrumentSansMedium, 13 * s),
                                     [](const QWidget *w) { return inkColour(1).in(w); }, row);
        line->addWidget(text, 0, Qt::AlignVCenter);
        // The face's figures are all one width, so the times line up.
        auto *time = new PaintedText(clockText(start), appFont(Face::instrumentSansSemiBold, 13 * s),
                                     [](const QWidget *w) { return Tint::shared().accentColour().in(w); }, row);
        line->addWidget(time, 0, Qt::AlignVCenter);
        line->addStretch(1);
        for (QWidget *label : {static_cast<QWidget *>(text), static_cast<QWidget *>(time)}) {
            // The labels cover part of the row; without this they, and not the button beneath,
            // would be the target of the mouse.
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            hideFromAccessibility(label); // the row speaks for them
        }
        row->setToolTip(QStringLiteral("Play this good bit"));
        row->setAccessibleName(rowAccessibleName(i + 1, count, start));
        row->setFocusPolicy(Qt::StrongFocus);
        handPointer(row);
        focusRingModifier(row, 6);
        // The exact start is sent, not the rounded one on show: a row that reads 1:05 may play
        // from 64.6 seconds.
        connect(row, &QAbstractButton::clicked, this, [this, start] { Q_EMIT playFrom(start); });
        column->addWidget(row);
    }
    auto *jump = new BrandButton(QStringLiteral("Jump to the good bit"), BrandButton::Style::secondary, true, this);
    jump->setToolTip(QStringLiteral("Jump to the good bit"));
    // This signal carries no time, so the receiver has to know which bit is the best.
    connect(jump, &QAbstractButton::clicked, this, &GoodBitsSection::jumpToGoodBit);
    column->addWidget(jump);
    // Without an alignment the layout could stretch the button across the whole column.
    static_cast<QVBoxLayout *>(column)->setAlignment(jump, Qt::AlignLeading);
    // Children added to a shown widget would otherwise wait for the event loop to appear.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->show();
}

} // namespace vellory
