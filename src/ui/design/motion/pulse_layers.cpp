/*
 * Paints three small activity indicators in the accent colour: a progress ring, a group of pulsing
 * squares and three moving bars. The ring slides a stored fraction towards its target, while
 * squares and bars use a timer only to ask for repaints and work out their look from a clock as
 * they paint, so a late tick never slows the motion. Both stop their timer when hidden and start
 * their cycle over when shown. With motion reduced, the ring jumps to new values, the squares stay
 * opaque and the bars hold fixed heights.
 */
#include "ui/design/motion/pulse_layers.h"

#include "platform/desktop_settings.h"
#include "ui/design/environment/follow_design.h"
#include "ui/design/motion/motion.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

// Shared by all rings: set when any ring takes its first fraction, and not cleared afterwards.
bool g_ringPlacedWithoutFill = false;

// Ease in and out over one half of a reversing cycle, as a 0 … 1 position.
double reversingPosition(double seconds, double half)
{
    const double cycle = 2 * half;
    double t = std::fmod(seconds, cycle);
    if (t < 0)
        t += cycle;
    // The second half mirrors the first: with half = 0.6, 0.9 s lies halfway back and gives 0.5.
    const double linear = t < half ? t / half : (cycle - t) / half;
    return easeInEaseOut().valueForProgress(linear);
}

} // namespace

// Ring

RingLayer::RingLayer(QWidget *parent) : QWidget(parent)
{
    followDesign(this);
    m_slide.setDuration(500);
    m_slide.setEasingCurve(easeOut());
    connect(&m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_drawn = v.toDouble();
        update();
    });
}

bool RingLayer::placedWithoutFill() { return g_ringPlacedWithoutFill; }

void RingLayer::setStroke(double designWidth)
{
    if (designWidth == m_stroke)
        return;
    m_stroke = designWidth;
    update();
}

void RingLayer::setFraction(double fraction, bool animated)
{
    // The lower bound keeps a dot of about 1.4 degrees visible even at zero progress.
    const double f = std::clamp(fraction, 0.004, 1.0);
    bool animate = false;
    if (!m_placed) {
        // A ring shown with work already done shows it at once.
        m_placed = true;
        g_ringPlacedWithoutFill = true;
    } else if (f == m_shown) {
        return;
    } else {
        animate = animated && !reduceMotion();
    }
    // m_shown is the target and m_drawn what is painted. Comparing against the target lets a
    // repeated value leave a running slide undisturbed.
    m_shown = f;
    m_slide.stop();
    if (animate) {
        // Starting from what is drawn now keeps a new target in mid-slide from making the ring
        // jump.
        m_slide.setStartValue(m_drawn);
        m_slide.setEndValue(f);
        m_slide.start();
    } else {
        m_drawn = f;
        update();
    }
}

void RingLayer::paintEvent(QPaintEvent *)
{
    const double line = m_stroke * interfaceScale();
    // The pen is centred on its path, so half its width is taken off each side to keep the stroke
    // inside the widget.
    const QRectF r = QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2);
    const double radius = std::min(r.width(), r.height()) / 2;
    if (radius <= 0)
        return;
    const QRectF circle(r.center() - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor track = Theme::ink.in(this);
    track.setAlphaF(0.14f);
    painter.setPen(QPen(track, line, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
    // A fraction of 0.25 draws from 1440 over -1440 sixteenths of a degree, the quarter from
    // twelve to three o'clock.
    painter.setPen(QPen(Tint::shared().accentColour().in(this), line, Qt::SolidLine, Qt::RoundCap));
    // From twelve o'clock, clockwise (Qt's angles run counter-clockwise in 1/16 degrees).
    if (m_drawn >= 1.0)
        painter.drawEllipse(circle);
    else
        painter.drawArc(circle, 90 * 16, -int(std::round(m_drawn * 360 * 16)));
}

// Squares

PulsingSquares::PulsingSquares(QWidget *parent) : QWidget(parent)
{
    followDesign(this);
    m_frames.setInterval(16);
    connect(&m_frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    // A scale change passes the current values back in; only the differing scale makes apply
    // rebuild the path.
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this] { apply(m_squares, m_columns, m_pulsing); });
    connect(&DesktopSettings::shared(), &DesktopSettings::changed, this, [this] { apply(m_squares, m_columns, !reduceMotion()); });
}

void PulsingSquares::setSquares(const QList<int> &squares, int columns) { apply(squares, columns, !reduceMotion()); }

// Rebuilds the path only when squares, columns or scale differ, and touches the clock only when
// pulsing turns on, so new squares do not disturb a running pulse.
void PulsingSquares::apply(const QList<int> &squares, int columns, bool pulse)
{
    const double s = interfaceScale();
    // At least one column, since the cell positions divide by it.
    const int cols = std::max(columns, 1);
    if (squares != m_squares || cols != m_columns || s != m_drawnScale) {
        m_drawnScale = s;
        m_squares = squares;
        m_columns = cols;
        m_path = QPainterPath();
        for (int n : squares) {
            // Cells are 10 wide on a pitch of 13: square 5 in 3 columns goes to column 2, row 1,
            // at (26, 13) before scaling.
            const QRectF cell(13 * s * (n % cols), 13 * s * (n / cols), 10 * s, 10 * s);
            m_path.addRoundedRect(cell, 2 * s, 2 * s);
        }
        ++m_builds;
        update();
    }
    if (pulse != m_pulsing) {
        m_pulsing = pulse;
        if (pulse)
            m_clock.restart();
        runFrames();
        update();
    }
}

// Swings from 1.0 down to 0.4 and back in 1.2 s; at 0.3 s it is 0.7. Starting at 1.0, a restarted
// clock begins from the standing look.
double PulsingSquares::pulseOpacity(double seconds) { return 1.0 - 0.6 * reversingPosition(seconds, 0.6); }

void PulsingSquares::runFrames()
{
    // Qt updates visibility before it delivers show and hide events, so this one check serves both
    // handlers.
    if (m_pulsing && isVisible())
        m_frames.start();
    else
        m_frames.stop();
}

void PulsingSquares::showEvent(QShowEvent *)
{
    // Coming back into view starts the pulse over.
    if (m_pulsing)
        m_clock.restart();
    runFrames();
}

void PulsingSquares::hideEvent(QHideEvent *) { runFrames(); }

void PulsingSquares::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_pulsing)
        painter.setOpacity(pulseOpacity(m_clock.isValid() ? m_clock.elapsed() / 1000.0 : 0));
    painter.fillPath(m_path, Tint::shared().accentColour().in(this));
}

// Bars

BarsLayer::BarsLayer(QWidget *parent) : QWidget(parent)
{
    followDesign(this);
    m_frames.setInterval(16);
    connect(&m_frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    connect(&DesktopSettings::shared(), &DesktopSettings::changed, this, &BarsLayer::refresh);
    refresh();
}

void BarsLayer::refresh() { setMoving(!reduceMotion()); }

void BarsLayer::setMoving(bool moving)
{
    if (m_moving == moving) {
        // With the state unchanged there is still work to do if the bars should move and are
        // visible but their timer is stopped.
        if (!moving || m_frames.isActive() || !isVisible())
            return;
    }
    m_moving = moving;
    m_clock.restart();
    if (moving && isVisible())
        m_frames.start();
    else
        m_frames.stop();
    update();
}

// At 0 s bar 0 is at its lowest, 0.36, while bars 1 and 2 are equally high, one rising and the
// other falling.
double BarsLayer::barScale(int index, double seconds, bool moving)
{
    if (!moving) {
        static const double standing[] = {0.55, 0.92, 0.7};
        return standing[std::clamp(index, 0, 2)];
    }
    // Each bar runs 0.28 s further into its 0.84 s cycle than the one before.
    return 0.36 + 0.64 * reversingPosition(seconds + 0.28 * index, 0.42);
}

// The bar's box at full height. Centres fall at 3.5, 10 and 16.5 before scaling, which fits the 20
// wide size hint.
QRectF BarsLayer::barRect(int index) const
{
    const double s = interfaceScale();
    const double bottom = height() - 0.5 * s;
    const double centre = (3.5 + 6.5 * index) * s;
    return QRectF(centre - 2 * s, bottom - 13 * s, 4 * s, 13 * s);
}

QSize BarsLayer::sizeHint() const
{
    const double s = interfaceScale();
    // Rounded up so a fractional scale does not clip the bars: at 1.25 the height of 17.5 becomes
    // 18.
    return QSize(int(std::ceil(20 * s)), int(std::ceil(14 * s)));
}

void BarsLayer::showEvent(QShowEvent *)
{
    // Coming back into view starts the rise over.
    if (m_moving.value_or(false)) {
        // Emptied first so setMoving sees a change and restarts the clock even if the timer is
        // still running.
        m_moving.reset();
        setMoving(true);
    }
}

// m_moving keeps its value, which is how showEvent knows to start again.
void BarsLayer::hideEvent(QHideEvent *) { m_frames.stop(); }

void BarsLayer::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    const bool moving = m_moving.value_or(false);
    // Read once per paint, so all three bars are drawn for the same moment.
    const double seconds = m_clock.isValid() ? m_clock.elapsed() / 1000.0 : 0;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Tint::shared().accentColour().in(this));
    for (int i = 0; i < 3; ++i) {
        const QRectF full = barRect(i);
        const double h = full.height() * barScale(i, seconds, moving);
        // The bottom edge stays put and the top moves: at scale 0.36 a 13 high box gives a bar
        // 4.68 high.
        const QRectF bar(full.left(), full.bottom() - h, full.width(), h);
        painter.drawRoundedRect(bar, 1.5 * s, 1.5 * s);
    }
}

} // namespace vellory
