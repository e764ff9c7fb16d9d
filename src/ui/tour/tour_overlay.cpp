/*
 * Dims the host, cuts a glowing hole round the current stop's spot and places the card next to it.
 * Tour signals reach follow(), which runs a timer that calls relayout(); that measures the spot
 * anew, sets m_ring and moves the card, and paintEvent() draws from the result. Two progress
 * values read from the clock shape what is seen: presence() for the whole layer and fade() for the
 * card and the ring, with fadeFrame() asking for frames while either moves. When the tour ends the
 * last layout fades out, and leave() then clears it.
 */
#include "ui/tour/tour_overlay.h"

#include "ui/design/interaction/accessibility.h"

#include "model/app_model.h"
#include "model/windows/windows_model.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "ui/design/motion/motion.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/tour/tour_card.h"
#include "ui/tour/tour_geometry.h"
#include "ui/tour/tour_spots.h"
#include "model/tour/tour_state.h"

#include <QEvent>
#include <algorithm>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>

namespace vellory {
namespace {

constexpr qint64 kTourFadeInMs = 180;
// The whole layer comes in when a tour starts and goes when it ends.
constexpr qint64 kTourPresenceMs = 200;
// The ghost's timetable: 300 ms after the ring first shows the row is copied, it rests for 30 ms,
// then slides and fades for 900 ms, so it is gone after about 1230 ms.
constexpr qint64 kTourGhostWaitMs = 300;
constexpr qint64 kTourGhostPauseMs = 30;
constexpr qint64 kTourGhostGoneMs = 900;

// The standard ease-in, (0.42, 0, 1, 1).
QEasingCurve tourEaseIn()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(1, 1), QPointF(1, 1));
    return curve;
}

} // namespace

TourOverlay::TourOverlay(AppModel &model, QWidget *host)
    : QWidget(host), m_model(&model), m_tour(model.tour()), m_host(host)
{
    setObjectName(QStringLiteral("TourOverlay"));
    // Clicks and scrolling go through the dimming to the page below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // The dimming, the glow and the ghost are drawn here: a reader meets the card alone.
    hideFromAccessibility(this);
    // The card is the host's child and not the layer's: mouse transparency covers a widget's
    // children too, so a card inside the layer could not be clicked. In return it must be raised,
    // hidden and faded separately, and its geometry is in the host's coordinates.
    m_card = new TourCard(m_tour, model.defaults(), host);
    m_card->hide();
    hide();
    host->installEventFilter(this);

    // The spot is measured where it is now: pages scroll and resize under the tour.
    m_follow = new QTimer(this);
    m_follow->setInterval(40);
    connect(m_follow, &QTimer::timeout, this, &TourOverlay::relayout);

    // Frames while the card fades or the ghost slides; their progress is the clock's.
    m_frames = new QTimer(this);
    m_frames->setInterval(16);
    connect(m_frames, &QTimer::timeout, this, &TourOverlay::fadeFrame);
    // fade() and the ghost's functions read curves and values from these two animations but take
    // the elapsed time from the clock.
    m_cardFade = new QVariantAnimation(this);
    m_ghostFade = new QVariantAnimation(this);
    m_ghostFade->setDuration(int(kTourGhostGoneMs));
    m_ghostFade->setEasingCurve(easeOut());
    m_ghostFade->setStartValue(0.6);
    m_ghostFade->setEndValue(0.0);

    m_breathe = new QVariantAnimation(this);
    const TourGlowLook &glow = tourGlowLook();
    m_breathe->setStartValue(glow.dimmest);
    m_breathe->setEndValue(glow.brightest);
    m_breathe->setDuration(glow.oneWayMs);
    m_breathe->setEasingCurve(QEasingCurve::InOutSine);
    connect(m_breathe, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_glow = v.toDouble();
        update();
    });
    // Each run goes one way, so the direction is turned and the animation started again: 1200 ms
    // up and 1200 ms down make one breath. The running test ends the loop with the tour.
    connect(m_breathe, &QVariantAnimation::finished, this, [this] {
        m_breathe->setDirection(m_breathe->direction() == QAbstractAnimation::Forward ? QAbstractAnimation::Backward
                                                                                       : QAbstractAnimation::Forward);
        if (m_tour.running())
            m_breathe->start();
    });

    TourState &tour = m_tour;
    for (auto signal : {&TourState::runningChanged, &TourState::indexChanged, &TourState::shownChanged,
                        &TourState::stopsChanged})
        connect(&tour, signal, this, &TourOverlay::follow);
    // At the end the card goes with the rest of the layer rather than on its own.
    connect(&tour, &TourState::shownChanged, this, [this] {
        if (m_tour.running())
            startFade(m_tour.shown());
    });
    // The welcome, greeting, sorting or starting screen taking over ends the tour as skipped.
    connect(&model, &AppModel::screenChanged, this, [this] {
        if (m_model && m_model->screen() != Screen::songs)
            m_tour.end(false);
    });
    connect(&model, &AppModel::changed, this, [this] {
        if (m_tour.running())
            relayout();
    });
    // Picks up a tour that is already running when the layer is made.
    follow();
}

// Called for four different signals, so it must bear repeating: the layer's own fade starts only
// when running has flipped, and a breath under way is left alone.
void TourOverlay::follow()
{
    const bool running = m_tour.running();
    if (running != m_present) {
        m_present = running;
        startPresence(running);
    }
    if (running) {
        setGeometry(m_host->rect());
        show();
        raise();
        m_follow->start();
        if (!reduceMotion() && m_breathe->state() != QAbstractAnimation::Running) {
            // The last tour may have stopped on the way down; a new one begins from the dimmest
            // again.
            m_breathe->setDirection(QAbstractAnimation::Forward);
            m_breathe->start();
        }
        relayout();
    } else {
        m_follow->stop();
        m_breathe->stop();
        // The follow timer is off now, so the frames timer started by startPresence() carries the
        // fade-out to its end.
        relayout();
    }
}

// Reached once the layer has faded out completely. Zeroing both ends and the length makes fade()
// return 0, so the next tour's card starts from nothing.
void TourOverlay::leave()
{
    m_frames->stop();
    m_fadeFrom = m_fadeTo = 0;
    m_fadeMs = 0;
    // The generation outlives the ghost: a copy still scheduled for an old ghost must not find its
    // number in use again by a new one.
    m_ghost = Ghost{false, m_ghost.generation};
    m_ring.reset();
    m_card->setGraphicsEffect(nullptr);
    m_card->hide();
    hide();
}

// Computed from the clock at each call, so it is right no matter how many frames were drawn. A
// length of 0, or a time past the end, gives the target value; 50 ms into a 200 ms fade t is 0.25,
// which the curve then bends.
double TourOverlay::presence() const
{
    const qint64 now = (m_model ? m_model->clock() : Clock::shared()).elapsedMs();
    if (m_presenceMs <= 0 || now >= m_presenceStart + m_presenceMs)
        return m_presenceTo;
    const double t = std::clamp(double(now - m_presenceStart) / double(m_presenceMs), 0.0, 1.0);
    return m_presenceFrom + (m_presenceTo - m_presenceFrom) * easeInEaseOut().valueForProgress(t);
}

void TourOverlay::startPresence(bool in)
{
    // Must be read before the fields below are overwritten. A fade turned round on its way then
    // goes on from the opacity on screen instead of jumping.
    m_presenceFrom = presence();
    m_presenceTo = in ? 1.0 : 0.0;
    m_presenceStart = (m_model ? m_model->clock() : Clock::shared()).elapsedMs();
    m_presenceMs = reduceMotion() ? 0 : kTourPresenceMs;
    m_frames->start();
}

double TourOverlay::fade() const
{
    const qint64 now = (m_model ? m_model->clock() : Clock::shared()).elapsedMs();
    if (m_fadeMs <= 0 || now >= m_fadeStart + m_fadeMs)
        return m_fadeTo;
    const double t = std::clamp(double(now - m_fadeStart) / double(m_fadeMs), 0.0, 1.0);
    return m_fadeFrom + (m_fadeTo - m_fadeFrom) * m_cardFade->easingCurve().valueForProgress(t);
}

void TourOverlay::startFade(bool in)
{
    // Taken first for the same reason as in startPresence(), and also because fade() uses the
    // easing curve that is replaced further down.
    const double from = fade();
    m_fadeFrom = from;
    m_fadeTo = in ? 1.0 : 0.0;
    m_fadeStart = (m_model ? m_model->clock() : Clock::shared()).elapsedMs();
    m_fadeMs = reduceMotion() ? 0 : (in ? kTourFadeInMs : kTourFadeOutMs);
    // In on the ease-in, out on the ease-out.
    m_cardFade->setDuration(int(m_fadeMs));
    m_cardFade->setEasingCurve(in ? tourEaseIn() : easeOut());
    m_cardFade->setStartValue(from);
    m_cardFade->setEndValue(m_fadeTo);
    if (m_fadeMs > 0)
        nameFade(m_cardFade, m_card, in);
    m_frames->start();
    // Applies the new state at once instead of after the first 16 ms. With Reduce Motion the
    // length is 0 and the card is already at its target here.
    fadeFrame();
}

// Three movements share one timer: the card's fade, the ghost's slide and the layer's presence. It
// stops when none is left, but relayout() still runs after that, which puts the final values on
// screen and, at the end of a tour, is the call that finds presence at 0 and leaves.
void TourOverlay::fadeFrame()
{
    const qint64 now = (m_model ? m_model->clock() : Clock::shared()).elapsedMs();
    const bool fading = m_fadeMs > 0 && now < m_fadeStart + m_fadeMs;
    const bool sliding = m_ghost.goneAt && now < *m_ghost.goneAt + m_ghostFade->duration();
    const bool coming = m_presenceMs > 0 && now < m_presenceStart + m_presenceMs;
    if (!fading && !sliding && !coming)
        m_frames->stop();
    relayout();
}

double TourOverlay::ghostOpacity() const
{
    if (m_ghost.copy.isNull())
        return 0;
    // A copy still resting over the row is drawn at 0.6, the value its fade starts from, so
    // nothing jumps when the fade begins.
    if (!m_ghost.goneAt)
        return 0.6;
    const qint64 now = (m_model ? m_model->clock() : Clock::shared()).elapsedMs();
    const double t = std::clamp(double(now - *m_ghost.goneAt) / double(m_ghostFade->duration()), 0.0, 1.0);
    const double from = m_ghostFade->startValue().toDouble();
    const double to = m_ghostFade->endValue().toDouble();
    return from + (to - from) * m_ghostFade->easingCurve().valueForProgress(t);
}

double TourOverlay::ghostShift() const
{
    // A still ghost, made under Reduce Motion, fades without moving; the others travel 60 points
    // to the right over the same time.
    if (m_ghost.copy.isNull() || !m_ghost.goneAt || m_ghost.still)
        return 0;
    const qint64 now = (m_model ? m_model->clock() : Clock::shared()).elapsedMs();
    const double t = std::clamp(double(now - *m_ghost.goneAt) / double(m_ghostFade->duration()), 0.0, 1.0);
    return 60 * interfaceScale() * m_ghostFade->easingCurve().valueForProgress(t);
}

// Called from each relayout of a running stop, many times a second. The active flag makes the
// first call with a ring schedule the copy and the later ones return; leaving the stop clears it,
// so coming back starts afresh.
void TourOverlay::followGhost(bool wanted)
{
    TourState &tour = m_tour;
    const bool atDrag = tour.currentStop() == TourState::Stop::drag && tour.shown();
    if (!atDrag) {
        // Each visit of the drag stop makes a new ghost.
        if (m_ghost.active)
            m_ghost = Ghost{false, m_ghost.generation};
        return;
    }
    if (!wanted || m_ghost.active)
        return;
    m_ghost = Ghost{true, m_ghost.generation + 1, {}, reduceMotion(), std::nullopt};
    const int generation = m_ghost.generation;
    (m_model ? m_model->clock() : Clock::shared())
        .schedule(kTourGhostWaitMs, [this, generation] { takeGhostCopy(generation); }, this);
}

void TourOverlay::takeGhostCopy(int generation)
{
    // The stop may have been left, or left and entered again, during the wait. The generation
    // tells this ghost from a later one.
    if (!m_ghost.active || m_ghost.generation != generation || !m_ghost.copy.isNull())
        return;
    QWidget *window = m_host->window();
    QWidget *view = m_spotView;
    // No window on screen, no row, no ring: no copy, and nothing counted.
    if (!view || !window || !window->isVisible() || !m_ring)
        return;
    const QPoint here = mapTo(window, QPoint(0, 0));
    // The ring is in the layer's coordinates and grab() wants the view's, so it goes by way of the
    // window. With the layer at (0, 40) and the view at (100, 140) the ring moves by (-100, -100):
    // a corner at (120, 130) becomes (20, 30).
    const QRect inView = m_ring->translated(here - view->mapTo(window, QPoint(0, 0))).toAlignedRect();
    const QPixmap copy = view->grab(inView);
    if (copy.isNull())
        return;
    m_ghost.copy = copy;
    TourState &tour = m_tour;
    ++tour.ghostRuns;
    tour.ghostSlid = !m_ghost.still;
    update();
    (m_model ? m_model->clock() : Clock::shared())
        .schedule(
            kTourGhostPauseMs,
            [this, generation] {
                // Checked again, as the stop can change during the short rest too.
                if (!m_ghost.active || m_ghost.generation != generation)
                    return;
                m_ghost.goneAt = (m_model ? m_model->clock() : Clock::shared()).elapsedMs();
                // Sliding away as it fades, or fading in place when still: as long either way.
                nameFade(m_ghostFade, QStringLiteral("tourGhost"), false);
                m_frames->start();
            },
            this);
}

// A widget newly added to the host is stacked on top, so the layer is raised and then the card, in
// that order, to keep the card uppermost. The event itself is passed on.
bool TourOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded) &&
        m_tour.running()) {
        setGeometry(m_host->rect());
        raise();
        m_card->raise();
        relayout();
    }
    return QWidget::eventFilter(watched, event);
}

// The one place that decides ring, card position and card visibility. It runs from timers, signals
// and the host's events, so it derives everything anew and leaves the tour's stop as it is.
void TourOverlay::relayout()
{
    TourState &tour = m_tour;
    const auto stop = tour.currentStop();
    if (!tour.running()) {
        // The layer fades out as it was last laid out, taking no clicks, then goes.
        if (presence() <= 0) {
            leave();
            return;
        }
        m_card->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        cardOpacity(fade() * presence());
        update();
        return;
    }
    if (!stop || !m_model) {
        m_ring.reset();
        m_card->hide();
        update();
        return;
    }
    const double s = interfaceScale();
    const QSizeF size = this->size();
    QWidget *window = m_host->window();
    std::optional<TourSpot> spot = TourSpotMark::findFirst(tour.spotKeys(), window);
    std::optional<QRectF> spotHere;
    if (spot) {
        // The spot is measured in the window's coordinates; adding the window origin as seen from
        // the layer turns it into the layer's own.
        const QPoint origin = mapFrom(window, QPoint(0, 0));
        spotHere = spot->rect.translated(origin);
        m_radius = spot->radius;
        m_spotView = spot->view;
    } else {
        m_radius = 14 * s;
        m_spotView = nullptr;
    }
    const AppModel &model = *m_model;
    const bool place = tour.placeIsShowing(model);
    const bool big = model.showingBigPlayer();
    // The playback bar's strip is kept free when a memo is playing outside the big player; with
    // the big player up, the top strip is opened as well.
    const QRectF area = tourSpotArea(big, model.windows().playingMemoID().has_value() && !big, size, s);
    const bool memoStop = *stop == TourState::Stop::memo || *stop == TourState::Stop::keep;
    std::optional<QRectF> ring;
    // The ring needs the spot found, its place on show, enough of it in view, and the right
    // screen: the memo and keep stops want the big player, the others want it closed.
    if (spotHere && place && tourSpotIsVisible(*spotHere, size, s) && big == memoStop)
        ring = tourRingClip(*spotHere, spot->inset, area, s);
    m_ring = ring;
    // The tour gets the ring in window coordinates, while m_ring stays in the layer's for
    // painting.
    tour.ring = ring ? std::optional<QRectF>(ring->translated(mapTo(window, QPoint(0, 0)))) : std::nullopt;
    if (ring)
        tour.sawSpot = true;

    followGhost(ring.has_value());
    // The card's opacity follows the fade; a whole card is drawn without an effect, which
    // would cost a picture of it on every frame.
    cardOpacity(fade() * presence());
    // Once a spot has been seen, losing it on its own screen, for instance by scrolling it away,
    // hides the card until it is back. Before the first sight, or with another place showing, the
    // card stays up without a ring.
    const bool hidden = !ring && tour.sawSpot && !tour.spotKeys().isEmpty() && place;
    // While it fades out the card stays where it is, taking no clicks.
    m_card->setAttribute(Qt::WA_TransparentForMouseEvents, !tour.shown());
    if (hidden || (!tour.shown() && fade() <= 0)) {
        m_card->hide();
    } else if (!tour.shown()) {
        m_card->raise();
    } else {
        // The texts have to be the new stop's before the height is asked for. The height is kept
        // per stop, with a fixed guess in case the hint gives none.
        m_card->refresh();
        const int fallback = int((*stop == TourState::Stop::sortSwitch ? 220 : 176) * s);
        const int ch = m_card->sizeHint().height();
        m_cardHeights.insert(int(*stop), ch > 0 ? ch : fallback);
        const QPointF centre = tourCardCentre(ring, *stop == TourState::Stop::sortSwitch, size,
                                              m_cardHeights.value(int(*stop), fallback), s);
        const QSize cardSize(int(360 * s), m_cardHeights.value(int(*stop), fallback));
        // The centre is in the layer's coordinates and the card lives in the host's, hence pos().
        // A 360 × 176 card centred at (500, 402) has its corner at (320, 314) before that.
        const QPoint topLeft = (centre - QPointF(cardSize.width() / 2.0, cardSize.height() / 2.0)).toPoint() + pos();
        m_card->setGeometry(QRect(topLeft, cardSize));
        if (!m_card->isVisible()) {
            m_card->show();
            // Repeated because the card takes the keyboard focus only when visible, which it was
            // not in the refresh above.
            m_card->refresh();
        }
        m_card->raise();
    }
    update();
}

// The effect is looked up on the card rather than remembered: setting another one or none deletes
// it, so a stored pointer would dangle.
void TourOverlay::cardOpacity(double f)
{
    if (f >= 1.0) {
        if (m_card->graphicsEffect())
            m_card->setGraphicsEffect(nullptr);
        return;
    }
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_card->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(m_card);
        m_card->setGraphicsEffect(effect);
    }
    effect->setOpacity(f);
}

void TourOverlay::paintEvent(QPaintEvent *)
{
    TourState &tour = m_tour;
    const double present = presence();
    if (present <= 0 || (!tour.running() && !isVisible()))
        return;
    QPainter p(this);
    p.setOpacity(present);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor dim(0, 0, 0, int(0.3 * 255));
    const QRectF all = rect();
    const double s = interfaceScale();
    // The card's soft shadow, 6 down, under the card (which lies above this layer).
    const auto cardShadow = [&] {
        if (!m_card->isVisible())
            return;
        // Brings the card's geometry from the host's coordinates into the layer's, then 6 points
        // down.
        const QRectF card = QRectF(m_card->geometry()).translated(-QPointF(pos())).translated(0, 6 * s);
        QColor shade = Theme::shadowInk.in(this);
        const double cardOpacity = tour.shown() ? std::max(fade(), 0.0) : fade();
        // Seven faint shapes, each 2 points larger all round, lie over one another: under the card
        // all of them add up to nearly 0.18, and towards the edge, 12 points out, fewer and fewer
        // overlap.
        for (int i = 0; i < 7; ++i) {
            const double grow = i * 2 * s;
            shade.setAlphaF(0.18 * cardOpacity / 7.0);
            p.fillPath(continuousRoundedRect(card.adjusted(-grow, -grow, grow, grow), 8 * s + grow), shade);
        }
    };
    const double f = m_ring ? fade() : 0.0;
    if (!m_ring || f <= 0) {
        p.fillRect(all, dim);
        cardShadow();
        return;
    }
    // With the odd-even rule the ring's shape inside the full rectangle becomes a hole. The same
    // path serves as the halo's clip below.
    QPainterPath holed;
    holed.setFillRule(Qt::OddEvenFill);
    holed.addRect(all);
    holed.addPath(continuousRoundedRect(*m_ring, m_radius));
    p.fillPath(holed, dim);
    // The hole clears as the card fades in, and dims again as it fades out.
    if (f < 1) {
        QColor hole = dim;
        // At f = 0.5 the hole still has a dim of 0.15. Near 0 it comes to 0.3 like the rest, so it
        // meets the plain dimming of the branch above without a jump.
        hole.setAlphaF(0.3 * (1 - f));
        p.fillPath(continuousRoundedRect(*m_ring, m_radius), hole);
    }

    // The glow: a soft accent halo outside the ring (never over the spot) and an edge inside it.
    const TourGlowLook &look = tourGlowLook();
    const double opacity = (reduceMotion() ? look.still : m_glow) * f;
    QColor accent = Tint::shared().accentColour().in(this);
    p.save();
    p.setClipPath(holed);
    // Six fading strokes stand for the blur, reaching out as far as it does.
    for (int i = 0; i < 6; ++i) {
        QColor halo = accent;
        halo.setAlphaF(opacity * 0.22 * (6 - i) / 6.0);
        // At scale 1 the strokes lie 1 to 9 points outside the ring, with their strength falling
        // from 0.22 to about 0.04 of the glow.
        const double grow = (1 + i * (look.blurRadius + 1) / 5.0) * s;
        p.setPen(QPen(halo, 3 * s));
        p.setBrush(Qt::NoBrush);
        p.drawPath(continuousRoundedRect(m_ring->adjusted(-grow, -grow, grow, grow), m_radius + grow));
    }
    p.restore();
    QColor edge = accent;
    edge.setAlphaF(look.edgeOpacity * opacity);
    strokeInside(p, *m_ring, m_radius, look.edgeWidth * s, edge);

    // The drag stop's copy of the row, exactly over it, then sliding away as it fades.
    if (m_ghost.active && !m_ghost.copy.isNull() && tour.shown()) {
        // The clip moves along with the copy, so the row keeps its rounded corners while it
        // slides.
        const QRectF box = m_ring->translated(ghostShift(), 0);
        p.save();
        p.setClipPath(continuousRoundedRect(box, m_radius));
        p.setOpacity(ghostOpacity());
        p.drawPixmap(box, m_ghost.copy, QRectF(m_ghost.copy.rect()));
        p.restore();
    }
    cardShadow();
}

} // namespace vellory
