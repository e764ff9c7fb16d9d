#include "ui/tour/tour_overlay.h"

#include "model/app_model.h"
#include "platform/defaults.h"
#include "ui/design/motion/motion.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/tour/tour_card.h"
#include "ui/tour/tour_geometry.h"
#include "ui/tour/tour_spots.h"
#include "ui/tour/tour_state.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>

namespace vellory {

TourOverlay::TourOverlay(AppModel &model, QWidget *host) : QWidget(host), m_model(&model), m_host(host)
{
    setObjectName(QStringLiteral("TourOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    m_card = new TourCard(model.defaults(), host);
    m_card->hide();
    hide();
    host->installEventFilter(this);

    // The spot is measured where it is now: pages scroll and resize under the tour.
    m_follow = new QTimer(this);
    m_follow->setInterval(40);
    connect(m_follow, &QTimer::timeout, this, &TourOverlay::relayout);

    m_breathe = new QVariantAnimation(this);
    m_breathe->setStartValue(0.55);
    m_breathe->setEndValue(1.0);
    m_breathe->setDuration(1200);
    m_breathe->setEasingCurve(QEasingCurve::InOutSine);
    connect(m_breathe, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_glow = v.toDouble();
        update();
    });
    connect(m_breathe, &QVariantAnimation::finished, this, [this] {
        m_breathe->setDirection(m_breathe->direction() == QAbstractAnimation::Forward ? QAbstractAnimation::Backward
                                                                                       : QAbstractAnimation::Forward);
        if (TourState::shared().running())
            m_breathe->start();
    });

    TourState &tour = TourState::shared();
    for (auto signal : {&TourState::runningChanged, &TourState::indexChanged, &TourState::shownChanged,
                        &TourState::stopsChanged})
        connect(&tour, signal, this, &TourOverlay::follow);
    // The welcome, greeting, sorting or starting screen taking over ends the tour as skipped.
    connect(&model, &AppModel::screenChanged, this, [this] {
        if (m_model && m_model->screen() != Screen::songs)
            TourState::shared().end(false);
    });
    connect(&model, &AppModel::changed, this, [this] {
        if (TourState::shared().running())
            relayout();
    });
    follow();
}

void TourOverlay::follow()
{
    const bool running = TourState::shared().running();
    if (running) {
        setGeometry(m_host->rect());
        show();
        raise();
        m_follow->start();
        if (!reduceMotion() && m_breathe->state() != QAbstractAnimation::Running) {
            m_breathe->setDirection(QAbstractAnimation::Forward);
            m_breathe->start();
        }
        relayout();
    } else {
        m_follow->stop();
        m_breathe->stop();
        m_ring.reset();
        m_card->hide();
        hide();
    }
}

bool TourOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded) &&
        TourState::shared().running()) {
        setGeometry(m_host->rect());
        raise();
        m_card->raise();
        relayout();
    }
    return QWidget::eventFilter(watched, event);
}

void TourOverlay::relayout()
{
    TourState &tour = TourState::shared();
    const auto stop = tour.currentStop();
    if (!tour.running() || !stop || !m_model) {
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
        const QPoint origin = mapFrom(window, QPoint(0, 0));
        spotHere = spot->rect.translated(origin);
        m_radius = spot->radius;
    } else {
        m_radius = 14 * s;
    }
    const AppModel &model = *m_model;
    const bool place = tour.placeIsShowing(model);
    const bool big = model.showingBigPlayer();
    const QRectF area = tourSpotArea(big, model.playingMemoID().has_value() && !big, size, s);
    const bool memoStop = *stop == TourState::Stop::memo || *stop == TourState::Stop::keep;
    std::optional<QRectF> ring;
    if (spotHere && place && tourSpotIsVisible(*spotHere, size, s) && big == memoStop)
        ring = tourRingClip(*spotHere, spot->inset, area, s);
    m_ring = ring;
    tour.ring = ring ? std::optional<QRectF>(ring->translated(mapTo(window, QPoint(0, 0)))) : std::nullopt;
    if (ring)
        tour.sawSpot = true;

    const bool hidden = !ring && tour.sawSpot && !tour.spotKeys().isEmpty() && place;
    if (hidden || !tour.shown()) {
        m_card->hide();
    } else {
        m_card->refresh();
        const int fallback = int((*stop == TourState::Stop::sortSwitch ? 220 : 176) * s);
        const int ch = m_card->sizeHint().height();
        m_cardHeights.insert(int(*stop), ch > 0 ? ch : fallback);
        const QPointF centre = tourCardCentre(ring, *stop == TourState::Stop::sortSwitch, size,
                                              m_cardHeights.value(int(*stop), fallback), s);
        const QSize cardSize(int(360 * s), m_cardHeights.value(int(*stop), fallback));
        const QPoint topLeft = (centre - QPointF(cardSize.width() / 2.0, cardSize.height() / 2.0)).toPoint() + pos();
        m_card->setGeometry(QRect(topLeft, cardSize));
        if (!m_card->isVisible()) {
            m_card->show();
            m_card->refresh();
        }
        m_card->raise();
    }
    update();
}

void TourOverlay::paintEvent(QPaintEvent *)
{
    TourState &tour = TourState::shared();
    if (!tour.running())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor dim(0, 0, 0, int(0.3 * 255));
    const QRectF all = rect();
    if (!m_ring || !tour.shown()) {
        p.fillRect(all, dim);
        return;
    }
    const double s = interfaceScale();
    QPainterPath holed;
    holed.setFillRule(Qt::OddEvenFill);
    holed.addRect(all);
    holed.addPath(continuousRoundedRect(*m_ring, m_radius));
    p.fillPath(holed, dim);

    // The glow: a soft accent halo outside the ring (never over the spot) and an edge inside it.
    const double opacity = reduceMotion() ? 0.8 : m_glow;
    QColor accent = Tint::shared().accentColour().in(this);
    p.save();
    p.setClipPath(holed);
    for (int i = 0; i < 6; ++i) {
        QColor halo = accent;
        halo.setAlphaF(opacity * 0.22 * (6 - i) / 6.0);
        const double grow = (1 + i * 1.4) * s;
        p.setPen(QPen(halo, 3 * s));
        p.setBrush(Qt::NoBrush);
        p.drawPath(continuousRoundedRect(m_ring->adjusted(-grow, -grow, grow, grow), m_radius + grow));
    }
    p.restore();
    QColor edge = accent;
    edge.setAlphaF(0.6 * opacity);
    strokeInside(p, *m_ring, m_radius, 2 * s, edge);
}

} // namespace vellory
