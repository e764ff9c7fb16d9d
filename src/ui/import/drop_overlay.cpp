/*
 * Paints the last view handed to setView, in two layers: the whole-window dimming, governed by
 * m_opacity, and the page or song hint. Only a change of `big` starts a fade; any other change
 * just repaints. tagRect and pillRect work out the hint shapes for the painting as well as for
 * callers, so both agree. Sizes are worked out from the interface scale at each use, and nothing
 * measured is stored.
 */
#include "ui/import/drop_overlay.h"

#include "ui/design/controls/pixel_heading.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/motion/motion.h"
#include "ui/design/tokens/dynamic_colour.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/tint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace vellory {

namespace {
const DynamicColour kPage(QColor(0xF5, 0xEE, 0xDD), QColor(0x0E, 0x14, 0x30));
const DynamicColour kInk(QColor(0x0E, 0x14, 0x30), QColor(0xF5, 0xEE, 0xDD));
const DynamicColour kCard(QColor(0xFB, 0xF7, 0xEC), QColor(0x1B, 0x26, 0x5B));

// An edge drawn inside `rect`.
void dropEdgeInside(QPainter &painter, const QRectF &rect, double radius, const QColor &colour, double width,
                  const QList<qreal> &dashes = {})
{
    // Flat caps keep each dash at its stated length; Qt's default square caps would lengthen it at
    // both ends and eat into the gaps.
    QPen pen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    if (!dashes.isEmpty())
        pen.setDashPattern({dashes[0] / width, dashes[1] / width}); // the pattern stays in points
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A stroke straddles its path, so the path moves in by half the width. The radius shrinks by
    // the same amount to keep the outer corner at `radius`, and stops at 0.
    const QRectF inner = rect.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    painter.drawRoundedRect(inner, std::max(0.0, radius - width / 2), std::max(0.0, radius - width / 2));
}

// Measuring and drawing must both use this font, or the text would not fit the shape sized for it.
QFont tagFont(double s)
{
    QFont font = appFont(Face::instrumentSansSemiBold, 13 * s);
    font.setStyleHint(QFont::SansSerif);
    return font;
}
} // namespace

DropOverlay::DropOverlay(QWidget *parent) : QWidget(parent), m_fade(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Nothing is erased behind the painting, so the window underneath stays visible.
    setAttribute(Qt::WA_NoSystemBackground);
    // One element whose words follow the drag.
    markAsFrequentlyUpdating(this);
    m_fade->setDuration(150);
    m_fade->setEasingCurve(easeOut());
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toDouble();
        update();
    });
    // A repaint is enough, since paintEvent and the rectangles read the scale again.
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, qOverload<>(&QWidget::update));
}

void DropOverlay::setView(const DropOverlayView &view)
{
    if (view == m_view)
        return;
    const bool wasBig = m_view.big;
    m_view = view;
    if (view.big != wasBig) {
        // Stopping first keeps the old run from writing m_opacity again. The new one starts at the
        // present value: a drag that leaves at 0.4 fades from 0.4 to 0 without a jump.
        m_fade->stop();
        // With less motion asked for, the window dims and clears at once.
        if (reduceMotion()) {
            m_opacity = view.big ? 1.0 : 0.0;
        } else {
            m_fade->setStartValue(m_opacity);
            m_fade->setEndValue(view.big ? 1.0 : 0.0);
            m_fade->start();
        }
    }
    // The tag is announced only for a song hint in the small view; otherwise the line is.
    setAccessibleName(view.big ? view.line : view.hint == DropOverlayView::Hint::song ? view.tag : view.line);
    update();
}

void DropOverlay::finishMotion()
{
    // Jumping to the full duration ends the run and sends its last value; the assignment below
    // also covers a view with no fade running.
    if (m_fade->state() == QAbstractAnimation::Running)
        m_fade->setCurrentTime(m_fade->duration());
    m_opacity = m_view.big ? 1.0 : 0.0;
    update();
}

QString DropOverlay::elidedTag(double s) const
{
    // The 20 is the tag's padding, 10 on either side as in paintHint, which leaves 186 for text at
    // scale 1.
    const double room = kTagMaxWidth * s - 20 * s;
    return QFontMetricsF(tagFont(s)).elidedText(m_view.tag, Qt::ElideRight, room);
}

QRectF DropOverlay::tagRect() const
{
    if (m_view.big || m_view.hint != DropOverlayView::Hint::song)
        return {};
    const double s = interfaceScale();
    const QFontMetricsF metrics(tagFont(s));
    const QSizeF size(std::min(metrics.horizontalAdvance(elidedTag(s)) + 20 * s, kTagMaxWidth * s),
                      metrics.height() + 10 * s);
    // Right of and below the pointer, but held back near the far edges. At scale 1 in a window
    // 1000 wide, a pointer at 900 gives 780 rather than 914, so even the widest tag, 206, ends at
    // 986.
    const double x = std::min(m_view.pointer.x() + 14 * s, width() - 220 * s);
    const double y = std::min(m_view.pointer.y() + 18 * s, height() - 40 * s);
    return {QPointF(x, y), size};
}

QRectF DropOverlay::pillRect() const
{
    if (m_view.big || m_view.hint != DropOverlayView::Hint::page || m_view.pageArea.width() <= 0)
        return {};
    const double s = interfaceScale();
    QFont font = tagFont(s);
    const QFontMetricsF metrics(font);
    const QSizeF size(metrics.horizontalAdvance(m_view.line) + 28 * s, metrics.height() + 14 * s);
    const QRectF &p = m_view.pageArea;
    // Centred across the page, with its top 54 × s above the page's lower edge.
    return {QPointF(p.left() + (p.width() - size.width()) / 2, p.bottom() - 54 * s), size};
}

void DropOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = interfaceScale();
    // Tests the opacity and not `big`, so the dimming goes on being drawn while it fades out. The
    // hint is then already painted over it.
    if (m_opacity > 0)
        paintBig(painter, s);
    if (!m_view.big)
        paintHint(painter, s);
}

void DropOverlay::paintBig(QPainter &painter, double s)
{
    const bool dark = isDarkAppearance(this);
    // The saved state keeps this opacity from carrying over to the hint drawn next.
    painter.save();
    painter.setOpacity(m_opacity);
    QColor dim = kPage.resolve(dark);
    // Multiplies with the painter's opacity: halfway through a fade the page colour covers at 0.4.
    dim.setAlphaF(0.8);
    painter.fillRect(rect(), dim);
    const QColor accent = Tint::shared().accentColour().resolve(dark);
    dropEdgeInside(painter, QRectF(rect()).adjusted(8 * s, 8 * s, -8 * s, -8 * s), 14 * s, accent, 2 * s, {8, 6});
    const double size = 28 * s;
    QFont font = appFont(Face::dotoExtraBold, size);
    const double textWidth = QFontMetricsF(font).horizontalAdvance(m_view.line);
    const QPointF origin((width() - textWidth) / 2, height() / 2.0 + QFontMetricsF(font).ascent() / 3);
    PixelHeading::paint(painter, origin, m_view.line, size, accent);
    painter.restore();
}

void DropOverlay::paintHint(QPainter &painter, double s)
{
    const bool dark = isDarkAppearance(this);
    const QColor accent = Tint::shared().accentColour().resolve(dark);
    const QRectF &p = m_view.pageArea;
    // The same condition as in pillRect, so the pill is never drawn from an empty rectangle.
    if (m_view.hint == DropOverlayView::Hint::page && p.width() > 0) {
        dropEdgeInside(painter, QRectF(p.left() + 6 * s, p.top() + 6 * s, p.width() - 12 * s, p.height() - 12 * s), 12 * s,
                     accent, 1.5 * s, {6, 5});
        const QRectF pill = pillRect();
        painter.setPen(Qt::NoPen);
        painter.setBrush(kCard.resolve(dark));
        painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        dropEdgeInside(painter, pill, pill.height() / 2, accent, 1.5 * s);
        painter.setFont(tagFont(s));
        painter.setPen(kInk.resolve(dark));
        painter.drawText(pill, Qt::AlignCenter, m_view.line);
    } else if (m_view.hint == DropOverlayView::Hint::song) {
        // The edge needs a reported page area; the tag below is drawn with or without it.
        if (m_view.songPageOpen && p.width() > 0)
            dropEdgeInside(painter, QRectF(p.left() + 4 * s, p.top() + 4 * s, p.width() - 8 * s, p.height() - 8 * s), 12 * s,
                         accent, 3 * s);
        const QRectF tag = tagRect();
        painter.setPen(Qt::NoPen);
        painter.setBrush(kCard.resolve(dark));
        painter.drawRoundedRect(tag, 8 * s, 8 * s);
        dropEdgeInside(painter, tag, 8 * s, accent, 1.5 * s);
        painter.setFont(tagFont(s));
        painter.setPen(kInk.resolve(dark));
        painter.drawText(tag.adjusted(10 * s, 0, -10 * s, 0), Qt::AlignVCenter | Qt::AlignLeft, elidedTag(s));
    }
}

} // namespace vellory
