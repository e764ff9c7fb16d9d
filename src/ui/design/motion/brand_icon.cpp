/*
 * Describes small icons as values, draws them and plays their short moves. A move is a table of
 * five timed keyframes, which moveValuesAt turns into an angle, a shift and a scale for a given
 * moment. The view runs an animation through that function when it becomes active and repaints
 * with the result. The cassette's reels work apart from this: a frame timer only asks for
 * repaints, and the angle comes from the clock while painting. Reduce Motion keeps both from
 * starting.
 */
#include "ui/design/motion/brand_icon.h"

#include "platform/clock.h"
#include "platform/desktop_settings.h"
#include "ui/design/art/drawn_pictures.h"
#include "ui/design/art/symbol_image.h"
#include "ui/design/environment/follow_design.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/motion/motion.h"
#include "ui/design/tokens/interface_scale.h"

#include <QPainter>
#include <cmath>

namespace vellory {

namespace {

const QColor kGold(255, 197, 61);

// Fills one or two tracks of a keyframe table. The lists should hold five entries, one for each
// segment moveValuesAt walks. The second track may stay null because its empty list means it is
// never used.
MoveKeyframes makeKeyframes(std::initializer_list<double> durations, double MoveValues::*track,
                            std::initializer_list<double> values, double MoveValues::*second = nullptr,
                            std::initializer_list<double> secondValues = {})
{
    MoveKeyframes k{}; // a track not named holds its rest value at every keyframe
    int i = 0;
    for (double d : durations)
        k.durations[i++] = d;
    i = 0;
    for (double v : values)
        k.values[i++].*track = v;
    i = 0;
    for (double v : secondValues)
        k.values[i++].*second = v;
    return k;
}

// One track through its keyframes on a cubic Hermite curve: it leaves the rest value
// and arrives at the last keyframe with no speed, and passes every keyframe at the end
// of its segment.
double trackAt(const double times[6], const double values[6], double t)
{
    // Finds the segment holding t and stops at the last one. For wiggle the times begin 0, 0.07,
    // 0.16, so t = 0.1 gives k = 1.
    int k = 0;
    while (k < 4 && t > times[k + 1])
        ++k;
    // The speed at an inner keyframe is that of the straight line between its two neighbours. At
    // wiggle's first keyframe this is (12 - 0) / (0.16 - 0) = 75 degrees a second, though the
    // value there is -14.
    auto slope = [&](int i) {
        if (i == 0 || i == 5)
            return 0.0;
        return (values[i + 1] - values[i - 1]) / (times[i + 1] - times[i - 1]);
    };
    const double h = times[k + 1] - times[k];
    // How far into the segment t lies, from 0 to 1: for t = 0.1 above it is 0.03 / 0.09, a third.
    // A segment of no length would divide by zero here, so moveValuesAt returns early for the move
    // that has them.
    const double u = std::clamp((t - times[k]) / h, 0.0, 1.0);
    const double u2 = u * u, u3 = u2 * u;
    // The slopes are per second while u runs from 0 to 1, hence the factor h. At u = 0 the sum is
    // values[k] and at u = 1 it is values[k + 1], so neighbouring segments meet without a jump.
    return (2 * u3 - 3 * u2 + 1) * values[k] + (u3 - 2 * u2 + u) * h * slope(k) + (-2 * u3 + 3 * u2) * values[k + 1]
        + (u3 - u2) * h * slope(k + 1);
}

} // namespace

MoveKeyframes moveKeyframes(IconMove move)
{
    const auto shortFive = {0.05, 0.06, 0.06, 0.06, 0.07};
    switch (move) {
    case IconMove::none: return makeKeyframes({0, 0, 0, 0, 0}, &MoveValues::angle, {0, 0, 0, 0, 0});
    case IconMove::wiggle: return makeKeyframes({0.07, 0.09, 0.08, 0.06, 0.06}, &MoveValues::angle, {-14, 12, -8, 5, 0});
    // Fifths of a turn. The end at 360 degrees looks the same as 0, so the reset after the move
    // does not show.
    case IconMove::spin: return makeKeyframes({0.06, 0.06, 0.06, 0.06, 0.06}, &MoveValues::angle, {72, 144, 216, 288, 360});
    case IconMove::dip: return makeKeyframes(shortFive, &MoveValues::y, {1.5, 2.5, 2, 1, 0});
    case IconMove::tiltTwice:
        return makeKeyframes({0.10, 0.13, 0.13, 0.13, 0.10}, &MoveValues::angle, {-14, 14, -14, 14, 0});
    case IconMove::brushTwice:
        // The sideways shift runs against the angle's sign at the same keyframes, and paint turns
        // this move about the top of the box instead of its centre.
        return makeKeyframes({0.10, 0.14, 0.14, 0.14, 0.10}, &MoveValues::angle, {18, -18, 18, -18, 0}, &MoveValues::x,
                             {-1.5, 1.5, -1.5, 1.5, 0});
    case IconMove::lift: return makeKeyframes(shortFive, &MoveValues::y, {-2, -3, -2, -1, 0});
    case IconMove::nudge: return makeKeyframes(shortFive, &MoveValues::x, {2, 3, 2, 1, 0});
    // Ends at 1.0 where the other tracks end at 0, because 1.0 is the scale that changes nothing.
    case IconMove::pop: return makeKeyframes(shortFive, &MoveValues::scale, {1.15, 1.25, 1.15, 1.05, 1.0});
    }
    return {};
}

// The length in seconds is summed from the table, so changing a keyframe's time needs no second
// edit. Wiggle takes 0.07 + 0.09 + 0.08 + 0.06 + 0.06 = 0.36.
double moveDuration(IconMove move)
{
    const MoveKeyframes k = moveKeyframes(move);
    double total = 0;
    for (double d : k.durations)
        total += d;
    return total;
}

MoveValues moveValuesAt(IconMove move, double seconds)
{
    const double total = moveDuration(move);
    // Outside the move the icon is at rest, and so it is at both exact ends.
    if (move == IconMove::none || seconds <= 0 || seconds >= total)
        return {};
    const MoveKeyframes k = moveKeyframes(move);
    // Durations become points in time: for wiggle 0, 0.07, 0.16, 0.24, 0.30 and 0.36.
    double times[6] = {0};
    for (int i = 0; i < 5; ++i)
        times[i + 1] = times[i] + k.durations[i];
    MoveValues out;
    const MoveValues rest;
    for (double MoveValues::*track : {&MoveValues::angle, &MoveValues::x, &MoveValues::y, &MoveValues::scale}) {
        // Keyframe 0 is the rest value, which the table does not store; the loop fills in the
        // other five.
        double values[6] = {rest.*track};
        for (int i = 0; i < 5; ++i)
            values[i + 1] = k.values[i].*track;
        out.*track = trackAt(times, values, seconds);
    }
    return out;
}

BrandIcon BrandIcon::symbol(const QString &name, IconMove move)
{
    BrandIcon icon(Kind::symbol);
    icon.m_name = name;
    icon.m_move = move;
    return icon;
}

BrandIcon BrandIcon::star(bool slashed)
{
    BrandIcon icon(Kind::star);
    icon.m_slashed = slashed;
    return icon;
}

// Without a colour, paint draws only the ring.
BrandIcon BrandIcon::colourDot(std::optional<QColor> colour)
{
    BrandIcon icon(Kind::colourDot);
    icon.m_colour = colour;
    return icon;
}

BrandIcon BrandIcon::none() { return BrandIcon(Kind::none); }
BrandIcon BrandIcon::cassettePlus() { return BrandIcon(Kind::cassettePlus); }
BrandIcon BrandIcon::magnifierQuestion() { return BrandIcon(Kind::magnifierQuestion); }
BrandIcon BrandIcon::broom() { return BrandIcon(Kind::broom); }

// Only a symbol carries a move of its own; for the other kinds it follows from the kind.
IconMove BrandIcon::move() const
{
    switch (m_kind) {
    case Kind::symbol: return m_move;
    case Kind::star: return IconMove::spin;
    case Kind::magnifierQuestion: return IconMove::tiltTwice;
    case Kind::broom: return IconMove::brushTwice;
    default: return IconMove::none;
    }
}

bool operator==(const BrandIcon &a, const BrandIcon &b)
{
    if (a.m_kind != b.m_kind)
        return false;
    // Compares just the fields the kind uses. A new field must be added here, or setIcon would
    // take a changed icon for the same one and not repaint.
    switch (a.m_kind) {
    case BrandIcon::Kind::symbol: return a.m_name == b.m_name && a.m_move == b.m_move;
    case BrandIcon::Kind::star: return a.m_slashed == b.m_slashed;
    case BrandIcon::Kind::colourDot: return a.m_colour == b.m_colour;
    default: return true;
    }
}

BrandIconView::BrandIconView(const BrandIcon &icon, QColor tint, QWidget *parent)
    : QWidget(parent), m_icon(icon), m_tint(tint)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    hideFromAccessibility(this);
    // The mouse goes through to the widget beneath, so the icon does not get in the way of its
    // clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    followDesign(this);
    // reduceMotion() reads these settings, so a change may have to start or stop the reels.
    connect(&DesktopSettings::shared(), &DesktopSettings::changed, this, [this] {
        updateReels();
        update();
    });
    // The animation runs over the share of the move done, not over seconds. Halfway through a
    // wiggle, 0.5 * 0.36 samples the table at 0.18 seconds.
    m_play.setStartValue(0.0);
    m_play.setEndValue(1.0);
    connect(&m_play, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        const IconMove move = m_icon.move();
        m_values = moveValuesAt(move, v.toDouble() * moveDuration(move));
        update();
    });
    // Comes only when the animation reaches its end; stop() does not send it, which is why setIcon
    // resets the values itself.
    connect(&m_play, &QVariantAnimation::finished, this, [this] {
        m_values = MoveValues();
        update();
    });
    // About sixty repaints a second while the reels turn.
    m_frames.setInterval(16);
    connect(&m_frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

QSize BrandIconView::sizeHint() const
{
    // The same 22 points that paintEvent centres its drawing on; at a scale of 1.25 this is 27.5,
    // rounded to 28.
    const int side = int(std::round(22 * interfaceScale()));
    return QSize(side, side);
}

void BrandIconView::setIcon(const BrandIcon &icon)
{
    // Setting an equal icon again leaves a move that is playing undisturbed.
    if (icon == m_icon)
        return;
    m_icon = icon;
    m_play.stop();
    m_values = MoveValues();
    updateReels();
    update();
}

void BrandIconView::setTint(const QColor &tint)
{
    m_tint = tint;
    update();
}

void BrandIconView::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    // Only becoming active sets a move off; one still playing when the view turns inactive runs to
    // its end.
    if (active && !reduceMotion()) {
        ++m_trigger;
        const IconMove move = m_icon.move();
        if (move != IconMove::none) {
            // A move set off again while playing starts over from rest.
            m_play.stop();
            // Seconds to whole milliseconds, rounded because a sum of fractions can fall just
            // short and would lose one if cut off.
            m_play.setDuration(int(std::round(moveDuration(move) * 1000)));
            m_play.start();
        }
    }
    updateReels();
    update();
}

void BrandIconView::updateReels()
{
    // The one place that decides about the frame timer. Whatever changes one of these conditions
    // must call this, or the timer would run on for nothing or the reels stand still.
    const bool turn = m_icon.kind() == BrandIcon::Kind::cassettePlus && m_active && !reduceMotion() && isVisible();
    if (turn && !m_frames.isActive())
        m_frames.start();
    else if (!turn)
        m_frames.stop();
}

void BrandIconView::showEvent(QShowEvent *) { updateReels(); }
void BrandIconView::hideEvent(QHideEvent *) { updateReels(); }

// Works from its arguments alone and reads nothing of the view's state. The square it draws in is
// 22 points wide, and s turns points into painter units.
void BrandIconView::paint(QPainter &painter, const QPointF &topLeft, double s, const BrandIcon &icon, const QColor &tint,
                          bool active, const MoveValues &values, double reelAngle)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A box of 16 points with a margin of 3 on either side makes up the 22.
    const QRectF box(topLeft + QPointF(3 * s, 3 * s), QSizeF(16 * s, 16 * s));
    const QPointF pivot = icon.move() == IconMove::brushTwice ? QPointF(box.center().x(), box.top()) : box.center();
    // Rotate about the pivot, then shift (plain points), then scale about the box's centre.
    painter.translate(box.center());
    // The painter applies the last call first to what is drawn, so these calls stand in the
    // reverse of the order they take effect in.
    painter.scale(values.scale, values.scale);
    painter.translate(-box.center());
    painter.translate(values.x, values.y);
    painter.translate(pivot);
    painter.rotate(values.angle);
    painter.translate(-pivot);

    const QRectF symbolBox(box.center() - QPointF(6.5 * s, 6.5 * s), QSizeF(13 * s, 13 * s));
    switch (icon.kind()) {
    case BrandIcon::Kind::symbol:
        paintSymbol(painter, icon.symbolName(), symbolBox, tint);
        break;
    case BrandIcon::Kind::star: {
        const QString name = icon.slashed() ? QStringLiteral("star.slash.fill") : QStringLiteral("star.fill");
        // The shadow has to be drawn before the star, which then covers all but its shifted edge.
        if (active)
            paintSymbol(painter, name, symbolBox.translated(0.5 * s, 0.5 * s), QColor(0, 0, 0, 64));
        paintSymbol(painter, name, symbolBox, kGold);
        break;
    }
    case BrandIcon::Kind::colourDot: {
        const QRectF dot(box.center() - QPointF(5.5 * s, 5.5 * s), QSizeF(11 * s, 11 * s));
        painter.setPen(Qt::NoPen);
        painter.setBrush(icon.colour().value_or(Qt::transparent));
        painter.drawEllipse(dot);
        const double line = 1.5 * s;
        painter.setPen(QPen(tint, line));
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so half its width is taken off at each side. With a line
        // of 1.5 points the inset is 0.75, and the ring's outer edge stays on the 11 point dot.
        painter.drawEllipse(dot.adjusted(line / 2, line / 2, -line / 2, -line / 2));
        break;
    }
    case BrandIcon::Kind::none:
        break;
    case BrandIcon::Kind::cassettePlus:
        paintCassettePlus(painter, box.topLeft(), s, tint, reelAngle);
        break;
    case BrandIcon::Kind::magnifierQuestion:
        paintMagnifierQuestion(painter, box.topLeft(), s, tint);
        break;
    case BrandIcon::Kind::broom:
        paintBroom(painter, box.topLeft(), s, tint);
        break;
    }
    painter.restore();
}

void BrandIconView::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter painter(this);
    // Centres the square when a layout gives the view another size: at scale 1 a width of 30
    // leaves 4 on the left.
    const QPointF topLeft((width() - 22 * s) / 2, (height() - 22 * s) / 2);
    const bool spinning = m_active && !reduceMotion();
    // The angle is worked out from the clock at each paint and not added up per frame, so late or
    // missed frames do not slow the reels. Only the cassette uses it.
    paint(painter, topLeft, s, m_icon, m_tint, m_active, m_values, cassetteReelAngle(spinning, Clock::shared().now()));
}

} // namespace vellory
