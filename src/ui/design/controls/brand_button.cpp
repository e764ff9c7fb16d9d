/*
 * Draws a push button whose face moves over a fixed hard shadow, lifting under the pointer and
 * sinking when pressed. Presses, hovering and enabling all lead to stateChanged, which works out
 * where the face and the danger colours should go and starts animations towards them. Their ticks
 * write the current offset and hotness and ask for a repaint. paintEvent hands a key and
 * paintButton to a kept picture, so whatever paintButton reads must also be part of faceKey. Size
 * and painting share faceSize, which remembers its last measurement.
 */
#include "ui/design/controls/brand_button.h"

#include "ui/design/art/hard_shadow.h"
#include "ui/design/controls/focus_ring.h"
#include "ui/design/environment/follow_design.h"
#include "ui/design/interaction/input_mode.h"
#include "ui/design/interaction/pointer_hover.h"
#include "ui/design/interaction/pointer_shape.h"
#include "ui/design/interaction/space_owner.h"
#include "ui/design/motion/motion.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/readable_colour.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <bit>
#include <cmath>

namespace vellory {

namespace {
const double kRadius = 10;
const double kOutline = 2;
const double kBrandLeadingGap = 10; // points between a leading picture and the text
const double kLift = 2;
const double kChevronGap = 6;  // points between the text and a trailing chevron
const double kChevronSize = 10; // the chevron's em square, at its bold 10-point size

// A bold down chevron filling the em square `box`: two strokes meeting below the middle.
void paintDownChevron(QPainter &painter, const QRectF &box, const QColor &colour)
{
    const double w = box.width();
    const QPointF c = box.center();
    painter.save();
    painter.setPen(QPen(colour, 0.18 * w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(QPolygonF({c + QPointF(-0.35 * w, -0.2 * w), c + QPointF(0, 0.2 * w),
                                    c + QPointF(0.35 * w, -0.2 * w)}));
    painter.restore();
}
} // namespace

BrandButton::BrandButton(const QString &text, Style style, bool compact, QWidget *parent)
    : QAbstractButton(parent), m_style(style), m_compact(compact)
{
    setText(text);
    // The button takes focus from the Tab key but not from a click.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    followDesign(this);

    // The duration is left open here because stateChanged picks it for each move.
    m_offsetMove.setEasingCurve(easeOut());
    connect(&m_offsetMove, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_offset = v.toPointF();
        // The focus ring surrounds the moving face, so it has to follow each tick. The pointer is
        // tested because the ring is attached last in this constructor.
        if (m_ring)
            m_ring->refresh();
        update();
    });
    m_hotFade.setEasingCurve(easeOut());
    m_hotFade.setDuration(120);
    connect(&m_hotFade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_hotness = v.toDouble();
        update();
    });

    // QAbstractButton updates isDown() before it sends these signals, so stateChanged reads the
    // new state.
    connect(this, &QAbstractButton::pressed, this, &BrandButton::stateChanged);
    connect(this, &QAbstractButton::released, this, &BrandButton::stateChanged);
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this] {
        // Offsets are in scaled units, so after a scale change the face jumps to its place instead
        // of travelling. The animation stops first, or its next tick would bring back an offset of
        // the old scale. The target is set too, since stateChanged compares against it.
        m_offsetMove.stop();
        m_offset = m_offsetTarget = targetOffset();
        if (m_ring)
            m_ring->refresh();
    });
    PointerHover::attach(this, false, [this](bool lit) {
        m_hovering = lit;
        stateChanged();
    });
    handPointer(this, true);
    // One test serves both the space key handling and the ring, so the two agree on when the
    // button has keyboard focus.
    const auto ringShown = [this] { return hasFocus() && keyboardNavigationOn(); };
    SpaceOwner::attach(this, ringShown);
    m_ring = FocusRing::attach(this, kRadius, ringShown, [this] { return faceRect(); });
}

// Serves as the shadow's depth, the distance a pressed face travels and the extra room in
// sizeHint, so the three stay equal.
double BrandButton::depth() const { return (m_compact ? 3 : 4) * interfaceScale(); }

// The frame keeps room above the face for its hover lift: a widget draws only inside its own
// rectangle, so a face lifted out of it would lose its top edge.
double BrandButton::liftRoom() const { return kLift * interfaceScale(); }

QFont BrandButton::labelFont() const
{
    return appFont(Face::instrumentSansSemiBold, (m_compact ? 13 : 16) * interfaceScale());
}

QSizeF BrandButton::faceSize() const
{
    // Asked on every move of the button and its focus ring; measuring the text is the dear part.
    const double s = interfaceScale();
    // Only text and scale are compared here. The picture and chevron also affect the size, so
    // their setters clear the remembered value.
    if (m_faceFor && m_faceFor->text == text() && m_faceFor->scale == s)
        return m_faceFor->size;
    const QFontMetricsF metrics(labelFont());
    const double padH = (m_compact ? 14 : 26) * s;
    const double padV = (m_compact ? 7 : 12) * s;
    const QSizeF lead = leadingSize();
    const QSizeF trail = trailingSize();
    // The parts share one row, so widths add up and the tallest sets the height. At scale 1, a
    // regular button with text 80.3 wide and 20 high gets a face of 81 + 52 = 133 by 20 + 24 = 44.
    const QSizeF size(std::ceil(metrics.horizontalAdvance(text()) + lead.width() + trail.width()) + 2 * padH,
                      std::ceil(std::max({metrics.height(), lead.height(), trail.height()})) + 2 * padV);
    m_faceFor = MeasuredFace{text(), s, size};
    return size;
}

QSize BrandButton::sizeHint() const
{
    const QSizeF face = faceSize();
    // Leaves room for every position of the face: lifted to the top edge, at rest, or sunk right
    // and down by the depth. A face of 133 by 44 at scale 1 in the regular size gives 137 by 50.
    return QSize(int(std::ceil(face.width() + depth())), int(std::ceil(liftRoom() + face.height() + depth())));
}

QSize BrandButton::minimumSizeHint() const { return sizeHint(); }

QRectF BrandButton::restingFaceRect() const
{
    // Rests below the top edge by exactly the lift, so a lifted face starts at 0.
    return QRectF(QPointF(0, liftRoom()), faceSize());
}

QRectF BrandButton::faceRect() const { return restingFaceRect().translated(m_offset); }

// A press counts even when the hover flag is off, and a disabled button is never hot.
bool BrandButton::hot() const { return m_style == Style::danger && isEnabled() && (isDown() || m_hovering); }

QPointF BrandButton::targetOffset() const
{
    // With Reduce Motion the face stays at rest in every state; paintOpacity then shows the press
    // by dimming.
    if (reduceMotion())
        return {};
    const double d = depth();
    // Tested before hovering, because a button pressed with the mouse is usually hovered too and
    // must sink, not lift.
    if (isDown())
        return {d, d};
    if (m_style != Style::danger && m_hovering && isEnabled())
        return {0, -liftRoom()};
    return {};
}

void BrandButton::stateChanged()
{
    const QPointF target = targetOffset();
    // Compares with the last target, not the current offset, so repeated events with the same goal
    // do not restart a move already under way.
    if (target != m_offsetTarget) {
        m_offsetTarget = target;
        // Presses, and every move of a danger button, take 80 milliseconds; lifting and returning
        // take 150.
        const bool fast = isDown() || m_style == Style::danger;
        m_offsetMove.stop();
        m_offsetMove.setDuration(fast ? 80 : 150);
        // Starts from where the face is now, so a move reversed halfway turns back without a jump.
        m_offsetMove.setStartValue(m_offset);
        m_offsetMove.setEndValue(target);
        m_offsetMove.start();
    }
    if (m_style == Style::danger) {
        const double hotTarget = hot() ? 1.0 : 0.0;
        const bool running = m_hotFade.state() == QAbstractAnimation::Running;
        // While a fade runs, its end value tells where the colour is going; at rest, the current
        // hotness does. Pressing a danger button that is already fully hot therefore starts no new
        // fade.
        const bool heading = running ? m_hotFade.endValue().toDouble() == hotTarget : m_hotness == hotTarget;
        // The colours fade under Reduce Motion too: it stills movement, not colour.
        if (!heading) {
            m_hotFade.stop();
            m_hotFade.setStartValue(m_hotness);
            m_hotFade.setEndValue(hotTarget);
            m_hotFade.start();
        }
    }
    // Some changes move nothing, such as the dimming of a disabled button, so a repaint is
    // requested in any case.
    update();
}

void BrandButton::finishMotion()
{
    for (QVariantAnimation *motion : {&m_offsetMove, &m_hotFade}) {
        // Setting the time to the end sends the final value through valueChanged, so offset, ring
        // and colours land as if the animation had run out.
        if (motion->state() == QAbstractAnimation::Running)
            motion->setCurrentTime(motion->duration());
    }
}

void BrandButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // Lift and hotness depend on being enabled, so a hovered button that is disabled has to settle
    // back.
    if (event->type() == QEvent::EnabledChange)
        stateChanged();
}

std::pair<QColor, QColor> BrandButton::faceColours() const
{
    switch (m_style) {
    case Style::primary:
        // An accent set for this widget's surroundings takes precedence over the shared one.
        return {accentOverride(this).value_or(Tint::shared().accentColour().in(this)), Theme::paper.in(this)};
    case Style::secondary:
        return {Theme::buttonFill.in(this), Theme::ink.in(this)};
    case Style::danger:
        // Fill and label are mixed by the same hotness, so they change in step during the fade.
        return {mixColours(Theme::buttonFill.in(this), Theme::danger.in(this), m_hotness),
                mixColours(Theme::danger.in(this), QColor(Qt::white), m_hotness)};
    }
    return {};
}

void BrandButton::paintButton(QPainter &painter)
{
    const double s = interfaceScale();
    const double d = depth();
    const double radius = kRadius * s;
    const QRectF rest = restingFaceRect();
    const QRectF face = faceRect();

    const auto [fill, label] = faceColours();

    // Uses the resting rectangle, not the moved one: the shadow stays put while the face slides
    // over it. It comes first so that the face covers it.
    paintHardShadow(painter, this, rest, d, radius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(continuousRoundedRect(face, radius));
    strokeInside(painter, face, radius, kOutline * s, Theme::ink.in(this));
    painter.setFont(labelFont());
    painter.setPen(label);
    // Text alone can be centred directly; with a picture or chevron the whole row has to be
    // centred instead.
    if (m_leading.isNull() && !m_chevron) {
        painter.drawText(face, Qt::AlignCenter, text());
        return;
    }
    // The picture, the text and the chevron as one row centred in the face.
    const QSizeF lead = leadingSize();
    const QSizeF trail = trailingSize();
    const double textWidth = QFontMetricsF(labelFont()).horizontalAdvance(text());
    // With no picture, text 60 wide and a chevron part of 16, the row is 76 wide and starts 38
    // left of the face's centre.
    const double left = face.center().x() - (lead.width() + textWidth + trail.width()) / 2;
    if (!m_leading.isNull()) {
        const QSizeF picture = m_leading.deviceIndependentSize();
        painter.drawPixmap(QPointF(left, face.center().y() - picture.height() / 2), m_leading);
    }
    // The leading width already includes the gap after the picture. The extra unit of width gives
    // slack to a fractional text width.
    painter.drawText(QRectF(left + lead.width(), face.top(), textWidth + 1, face.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
    if (m_chevron) {
        const double size = kChevronSize * s;
        // The gap and size here match what trailingSize reserves, so the row ends where the
        // measurement says.
        const double chevronLeft = left + lead.width() + textWidth + kChevronGap * s;
        paintDownChevron(painter, QRectF(chevronLeft, face.center().y() - size / 2, size, size), label);
    }
}

QSizeF BrandButton::leadingSize() const
{
    if (m_leading.isNull())
        return {};
    // Measured in points, not pixels: a pixmap 32 pixels wide with a ratio of 2 counts as 16.
    const QSizeF picture = m_leading.deviceIndependentSize();
    return {picture.width() + kBrandLeadingGap, picture.height()};
}

QSizeF BrandButton::trailingSize() const
{
    if (!m_chevron)
        return {};
    const double s = interfaceScale();
    // At scale 1 this reserves 16 by 10: a gap of 6 and the chevron's square of 10.
    return {(kChevronGap + kChevronSize) * s, kChevronSize * s};
}

void BrandButton::setTrailingChevron(bool shown)
{
    if (m_chevron == shown)
        return;
    m_chevron = shown;
    // The remembered size must go before updateGeometry, because the layout asks for the size hint
    // again and would get the old width.
    m_faceFor.reset();
    updateGeometry();
    update();
}

void BrandButton::setLeadingPicture(const QPixmap &picture)
{
    m_leading = picture;
    // A null pixmap takes the picture away again, and its gap with it. The size is forgotten for
    // the same reason as with the chevron.
    m_faceFor.reset();
    updateGeometry();
    update();
}

double BrandButton::paintOpacity() const
{
    double opacity = isEnabled() ? 1.0 : 0.4;
    // Stands in for the sinking face when motion is reduced. Danger buttons are left out because
    // their colours already show the press.
    if (m_style != Style::danger && isDown() && reduceMotion())
        opacity *= 0.75;
    return opacity;
}

// Everything the face's pixels follow but the size and pixel ratio, which the kept picture
// adds: the text, leading picture and chevron, the scale, where the face sits, the colours
// of this appearance and accent, the fade of a danger button and whether shadows show.
QString BrandButton::faceKey() const
{
    // The text, then the other inputs' exact bits.
    const auto [fill, label] = faceColours();
    // The length in front marks where the text ends, so no text can be mistaken for the values
    // after it. Style, chevron and compact share one number without overlap: style value 1 with a
    // chevron and not compact gives 6. Hotness needs no entry because the two colours carry it.
    return QString::number(text().size()) + u'|' + text()
           + keyFromBits({quint64(int(m_style) * 4 + (m_chevron ? 2 : 0) + (m_compact ? 1 : 0)),
                          std::bit_cast<quint64>(interfaceScale()), std::bit_cast<quint64>(m_offset.x()),
                          std::bit_cast<quint64>(m_offset.y()), fill.rgba(), label.rgba(), Theme::ink.in(this).rgba(),
                          hardShadowsHidden(this) ? 0u : Theme::shadowInk.in(this).rgba(),
                          m_leading.isNull() ? 0u : quint64(m_leading.cacheKey())});
}

void BrandButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Face and shadow are one picture, so dimmed the shadow never shows through the face.
    painter.setOpacity(paintOpacity());
    // Opacity sits on the outer painter and not in the key, so dimming can reuse the same picture.
    m_face.paint(painter, this, faceKey(), [this](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        paintButton(p);
    });
}

// Draws the same button without the kept picture, straight onto the given painter when nothing is
// dimmed.
void BrandButton::paintUncached(QPainter &painter)
{
    const double opacity = paintOpacity();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (opacity >= 1.0) {
        paintButton(painter);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // Dimming each shape by itself would let the shadow show through the face, so both are drawn
    // opaque into one image that is then dimmed as a whole. The image is sized in device pixels:
    // 100 by 40 at a ratio of 2 becomes 200 by 80.
    QImage group(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    group.setDevicePixelRatio(ratio);
    // A new QImage holds undefined pixels, so it is cleared before anything is painted.
    group.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the image is drawn onto the other one.
        QPainter groupPainter(&group);
        groupPainter.setRenderHint(QPainter::Antialiasing);
        groupPainter.setRenderHint(QPainter::TextAntialiasing);
        paintButton(groupPainter);
    }
    painter.setOpacity(opacity);
    painter.drawImage(QPointF(0, 0), group);
}

} // namespace vellory
