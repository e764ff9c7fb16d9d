/*
 * Draws a capsule button with a chevron and title, and keeps its fixed size in step with both the
 * title and the interface scale. Renaming and scale changes go through refreshSize, which sets the
 * spoken name, the size and a repaint together. Hovering changes only the fill, so it needs just a
 * repaint. Painting and hit testing build the same capsule, so clicks follow the visible outline.
 */
#include "ui/design/controls/back_pill.h"

#include "ui/design/controls/plain_control.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace vellory {

namespace {

// The chevron's box at 11 × s, and its stroke.
constexpr double backChevronWidth = 7;
constexpr double backChevronHeight = 11;
// These three are lengths at scale 1 and are multiplied by the scale where they are used.
constexpr double backChevronLine = 2;

// Made anew on each call so that it follows the scale. Measuring and painting both use it, which
// keeps the title within the width reserved for it.
QFont backPillFont() { return appFont(Face::instrumentSansSemiBold, 13 * interfaceScale()); }

QPainterPath backPillCapsule(const QRectF &rect)
{
    QPainterPath path;
    const double r = rect.height() / 2;
    path.addRoundedRect(rect, r, r);
    return path;
}

} // namespace

BackPill::BackPill(const QString &title, Colour colour, const QString &help, std::optional<QString> accessibility,
                   std::function<void()> action, QWidget *parent)
    : PlainWholeButton(parent), m_title(title), m_colour(std::move(colour)), m_accessibility(std::move(accessibility))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The fill changes at once, without animation.
    const auto hovered = [this](bool lit) {
        m_hovering = lit;
        update();
    };
    setUpPlainControl(this, {.help = help, .ringRadius = 12, .hovered = hovered, .action = std::move(action)});
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, &BackPill::refreshSize);
    // The connection above reports only later changes, so the first name and size are set here.
    refreshSize();
}

void BackPill::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    refreshSize();
}

void BackPill::refreshSize()
{
    // A label given by the caller stays as it is when the title changes; only the default follows
    // the new title.
    setAccessibleName(m_accessibility ? *m_accessibility : QStringLiteral("Back to ") + m_title);
    setFixedSize(sizeHint());
    update();
}

QSize BackPill::sizeHint() const
{
    const double s = interfaceScale();
    const QFontMetricsF metrics(backPillFont());
    // Chevron, gap and text in a row: at scale 1 a title 60 wide needs 7 + 5 + 60 = 72, and the
    // padding of 10 on each side makes the pill 92 wide.
    const double content = backChevronWidth * s + 5 * s + metrics.horizontalAdvance(m_title);
    const double tall = std::max(backChevronHeight * s, metrics.height());
    return QSize(int(std::ceil(content + 20 * s)), int(std::ceil(tall + 10 * s)));
}

bool BackPill::hitButton(const QPoint &pos) const
{
    // A mouse position names a pixel by its corner, so half a pixel is added to test its centre.
    // Clicks in the corners outside the round ends miss.
    return backPillCapsule(QRectF(rect())).contains(QPointF(pos) + QPointF(0.5, 0.5));
}

void BackPill::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    const QColor colour = m_colour ? m_colour(this) : QColor(Qt::black);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());

    QColor fill = colour;
    // Multiplies the colour's own alpha instead of replacing it: a half-clear colour under the
    // pointer fills at 0.5 × 0.22 = 0.11.
    fill.setAlphaF(float(colour.alphaF() * fillOpacity()));
    painter.fillPath(backPillCapsule(frame), fill);
    const double line = 1.5 * s;
    QColor edge = colour;
    edge.setAlphaF(float(colour.alphaF() * 0.6));
    painter.setPen(QPen(edge, line));
    painter.setBrush(Qt::NoBrush);
    // A stroke straddles its path, so the path moves in by half the line and the outline's outer
    // edge meets the frame without being clipped.
    painter.drawPath(backPillCapsule(frame.adjusted(line / 2, line / 2, -line / 2, -line / 2)));

    // The chevron, then the title, centred on the pill's middle line.
    const double midY = frame.height() / 2;
    const double left = 10 * s;
    QPen chevronPen(colour, backChevronLine * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(chevronPen);
    const double w = backChevronWidth * s;
    const double h = backChevronHeight * s;
    // Half the stroke plus a little air keeps the round ends inside the chevron's box. At scale 1
    // this is 1.5, so the tips stand 3.5 above and below the middle.
    const double inset = backChevronLine * s / 2 + 0.5 * s;
    QPainterPath chevron;
    chevron.moveTo(left + w - inset, midY - h / 2 + inset + 0.5 * s);
    chevron.lineTo(left + inset, midY);
    chevron.lineTo(left + w - inset, midY + h / 2 - inset - 0.5 * s);
    painter.drawPath(chevron);

    painter.setPen(colour);
    painter.setFont(backPillFont());
    // Uses the same padding, chevron width and gap as sizeHint; change them together or the title
    // no longer fits.
    const double textLeft = left + w + 5 * s;
    painter.drawText(QRectF(textLeft, 0, frame.width() - textLeft - 10 * s + 1, frame.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_title);
}

} // namespace vellory
