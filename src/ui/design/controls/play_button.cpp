/*
 * Draws a round play/pause button, with two turning reels laid over it as a child widget. Changes
 * of playing, title, hover and desktop settings go through refreshFace, which restates the texts,
 * shows or hides the reels and asks for a repaint. The disc and its still symbol come from a kept
 * picture found by faceKey, while the reels repaint themselves from a timer started and stopped by
 * their show and hide events. Symbols and lines follow the interface scale, but the disc keeps the
 * diameter given at construction.
 */
#include "ui/design/controls/play_button.h"
#include "ui/design/interaction/accessibility.h"

#include "platform/clock.h"
#include "platform/desktop_settings.h"
#include "ui/design/art/cached_face.h"
#include "ui/design/controls/plain_control.h"
#include "ui/design/motion/motion.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QPainter>
#include <QPixmap>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <bit>
#include <cmath>

namespace vellory {

namespace {

// The play and pause symbols are 12 × s whatever the disc's size.
constexpr double playSymbolHeight = 10;
constexpr double playSymbolWidth = 8.7;
constexpr double pauseBarWidth = 3.2;
constexpr double pauseBarGap = 3;

void paintPlayTriangle(QPainter &painter, QPointF centre, double s)
{
    // Moved 1 × s right so that the triangle looks centred.
    const double h = playSymbolHeight * s;
    const double w = playSymbolWidth * s;
    const QPointF c = centre + QPointF(1 * s, 0);
    QPainterPath path;
    path.moveTo(c.x() - w / 2, c.y() - h / 2);
    path.lineTo(c.x() + w / 2, c.y());
    path.lineTo(c.x() - w / 2, c.y() + h / 2);
    path.closeSubpath();
    painter.drawPath(path);
}

void paintPauseBars(QPainter &painter, QPointF centre, double s)
{
    const double h = playSymbolHeight * s;
    const double w = pauseBarWidth * s;
    const double gap = pauseBarGap * s;
    const double radius = 0.8 * s;
    // At s = 1 the bars cover 4.7 to 1.5 left of the centre and 1.5 to 4.7 right of it.
    painter.drawRoundedRect(QRectF(centre.x() - gap / 2 - w, centre.y() - h / 2, w, h), radius, radius);
    painter.drawRoundedRect(QRectF(centre.x() + gap / 2, centre.y() - h / 2, w, h), radius, radius);
}

// A missing screen, or a reported rate of 1 or less, counts as 60 Hz. Rounding down keeps the
// timer from lagging behind the display: 60 Hz gives 16 ms, 144 Hz gives 6. The lower bound of 1
// matters because a zero interval would fire on every pass of the event loop.
int reelFrameIntervalMs(const QWidget *widget)
{
    const QScreen *screen = widget->screen();
    const double rate = screen && screen->refreshRate() > 1 ? screen->refreshRate() : 60.0;
    return std::max(1, int(std::floor(1000.0 / rate)));
}

} // namespace

void Reel::paint(QPainter &painter, QPointF centre, double angle, double scale, const QColor &colour)
{
    const double s = scale;
    const double side = Reel::side(s);
    const double line = 1.5 * s;
    painter.save();
    // The origin moves to the centre before the rotation, so the reel turns about itself and not
    // about the widget's corner.
    painter.translate(centre);
    painter.rotate(angle);
    // The ring, stroked inside the reel's edge.
    painter.setPen(QPen(colour, line));
    painter.setBrush(Qt::NoBrush);
    // A pen straddles its path, so half the line is taken off: at s = 1 the radius is (11 - 1.5) /
    // 2 = 4.75 and the outer edge lies at 5.5.
    const double r = (side - line) / 2;
    painter.drawEllipse(QPointF(0, 0), r, r);
    // Three spokes, 2 × s up from the centre, a third of a turn apart.
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const QRectF spoke(-0.75 * s, -1.75 * s - 2 * s, 1.5 * s, 3.5 * s);
    for (int i = 0; i < 3; ++i) {
        painter.save();
        painter.rotate(i * 120.0);
        painter.drawRoundedRect(spoke, 0.75 * s, 0.75 * s);
        painter.restore();
    }
    painter.restore();
}

TurningReels::TurningReels(QWidget *parent) : QWidget(parent), m_frames(new QTimer(this))
{
    // The reels cover part of the play button, so mouse events have to fall through to it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hideFromAccessibility(this); // the play button it turns in is named
    setAttribute(Qt::WA_NoSystemBackground);
    m_frames->setTimerType(Qt::PreciseTimer);
    connect(m_frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this] {
        setFixedSize(sizeHint());
        update();
    });
    setFixedSize(sizeHint());
}

double TurningReels::angleAt(double seconds) { return std::fmod(seconds, 2.0) / 2.0 * 360.0; }

double TurningReels::angle() const { return angleAt(toReferenceSeconds(Clock::shared().now())); }

bool TurningReels::turning() const { return m_frames->isActive(); }

QSize TurningReels::sizeHint() const
{
    const double s = interfaceScale();
    return QSize(int(std::ceil(25 * s)), int(std::ceil(Reel::side(s))));
}

void TurningReels::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The screen's rate is read again at each showing, not while the reels stay shown.
    m_frames->start(reelFrameIntervalMs(this));
}

void TurningReels::hideEvent(QHideEvent *event)
{
    m_frames->stop();
    QWidget::hideEvent(event);
}

void TurningReels::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    const double side = Reel::side(s);
    const double gap = 3 * s;
    const QColor colour = Theme::paper.in(this);
    const double a = angle();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // sizeHint rounds up to whole pixels, and the spare part is split between both sides: at s =
    // 1.25 the reels need 31.25 of 32, so left is 0.375.
    const double left = (width() - (2 * side + gap)) / 2;
    const double y = height() / 2.0;
    Reel::paint(painter, QPointF(left + side / 2, y), a, s, colour);
    Reel::paint(painter, QPointF(left + side * 1.5 + gap, y), a, s, colour);
}

PlayButton::PlayButton(bool isPlaying, const QString &title, double size, std::function<void()> action,
                       QWidget *parent)
    : PlainWholeButton(parent), m_playing(isPlaying), m_title(title), m_size(size), m_reels(new TurningReels(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(sizeHint());
    // The face switches at once, without animation.
    const auto hovered = [this](bool lit) {
        m_hovering = lit;
        refreshFace();
    };
    // The ring radius is stated at scale 1, so the scaled disc radius is divided back: a 48 pixel
    // disc at scale 1.5 gives 24 / 1.5 = 16.
    setUpPlainControl(this,
                      {.ringRadius = m_size * 0.5 / interfaceScale(), .hovered = hovered, .action = std::move(action)});
    connect(&DesktopSettings::shared(), &DesktopSettings::changed, this, &PlayButton::refreshFace);
    // Slots run in the order they were connected. The reels connected theirs in their own
    // constructor, so they already have their new size when they are centred here.
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this] {
        placeReels();
        update();
    });
    placeReels();
    refreshFace();
}

void PlayButton::setPlaying(bool isPlaying)
{
    // Callers repeat this on each refresh, so an unchanged value must not cost a repaint.
    if (m_playing == isPlaying)
        return;
    m_playing = isPlaying;
    refreshFace();
}

void PlayButton::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    refreshFace();
}

PlayButton::Face PlayButton::face() const
{
    if (!m_playing)
        return Face::play;
    // Hovering matters only while playing; an idle button has already returned the triangle.
    return reduceMotion() || m_hovering ? Face::pause : Face::reels;
}

// Has to be called after any change to what face() reads, since nothing watches m_playing or
// m_hovering.
void PlayButton::refreshFace()
{
    setToolTip(m_playing ? QStringLiteral("Pause") : QStringLiteral("Play this memo"));
    setAccessibleName((m_playing ? QStringLiteral("Pause ") : QStringLiteral("Play ")) + m_title);
    // The reels, and their frame timer, exist on screen only while they are the face.
    m_reels->setVisible(face() == Face::reels);
    update();
}

QSize PlayButton::sizeHint() const
{
    const int side = int(std::ceil(m_size));
    return QSize(side, side);
}

bool PlayButton::onDisc(const QPointF &pos) const
{
    const QPointF d = pos - QPointF(width() / 2.0, height() / 2.0);
    const double r = m_size / 2;
    // Squared distances avoid a root, and a point exactly on the edge counts as a hit.
    return d.x() * d.x() + d.y() * d.y() <= r * r;
}

// A pixel is tested at its middle. On a 32 pixel disc, (0, 0) becomes (0.5, 0.5), 15.5 from the
// centre both ways; 480.5 exceeds 16 × 16 = 256, so the corner misses.
bool PlayButton::hitButton(const QPoint &pos) const { return onDisc(QPointF(pos) + QPointF(0.5, 0.5)); }

void PlayButton::resizeEvent(QResizeEvent *event)
{
    PlainWholeButton::resizeEvent(event);
    placeReels();
}

void PlayButton::placeReels() { m_reels->move((width() - m_reels->width()) / 2, (height() - m_reels->height()) / 2); }

// Whatever paintFace draws from must be part of this key, or a button could go on showing an
// outdated picture. The doubles go in as their exact bits, so sizes that differ only slightly get
// different keys.
QString PlayButton::faceKey() const
{
    return keyFromBits({std::bit_cast<quint64>(m_size), std::bit_cast<quint64>(interfaceScale()),
                        Tint::shared().accentColour().in(this).rgba(), Theme::ink.in(this).rgba(),
                        Theme::paper.in(this).rgba(), quint64(face())});
}

void PlayButton::paintEvent(QPaintEvent *)
{
    // The still face is kept; only the reels, a child of their own, move over it.
    // A button made for a new row takes the picture its look shares with the others.
    QPainter painter(this);
    const QString key = faceKey();
    // The button's own picture is asked first, and its drawing step turns to the shared cache. The
    // prefix keeps these keys apart from those of other controls.
    m_face.paint(painter, this, key, [&](QPainter &p) {
        paintCachedFace(p, this, QStringLiteral("playbutton|") + key, [this](QPainter &face) { paintFace(face); });
    });
}

void PlayButton::paintFace(QPainter &painter)
{
    const double s = interfaceScale();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc((width() - m_size) / 2, (height() - m_size) / 2, m_size, m_size);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Tint::shared().accentColour().in(this));
    painter.drawEllipse(disc);
    // The outline lies inside the disc's edge, so the ring does not grow it.
    const double line = 1.5 * s;
    painter.setPen(QPen(Theme::ink.in(this), line));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(disc.adjusted(line / 2, line / 2, -line / 2, -line / 2));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::paper.in(this));
    switch (face()) {
    case Face::play:
        paintPlayTriangle(painter, disc.center(), s);
        break;
    case Face::pause:
        paintPauseBars(painter, disc.center(), s);
        break;
    // The disc stays bare here because the child widget draws the reels, so their turning never
    // changes the key.
    case Face::reels:
        break;
    }
}

} // namespace vellory
