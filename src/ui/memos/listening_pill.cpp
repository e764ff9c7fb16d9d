/*
 * Draws the listening capsule and keeps it in step with the listener's progress. A change in the
 * app model or in the test override calls refresh, which stores a fresh progress with the done and
 * shown flags; the texts, the size hint and the painting read those stored values. The size set
 * from outside picks the text, and the text decides the width. The pill doesn't hide itself: it
 * emits shownChanged and leaves the rest to whoever holds it.
 */
#include "ui/memos/listening_pill.h"

#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "ui/design/controls/brand_checkbox.h"
#include "ui/design/controls/focus_ring.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/pointer_hover.h"
#include "ui/design/interaction/pointer_shape.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/motion/pulse_layers.h"
#include "ui/design/controls/tabular_text.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace vellory {

QString listeningPillLine(int done, int total)
{
    return QStringLiteral("Listening ") + listeningPillShortLine(done, total);
}

QString listeningPillShortLine(int done, int total)
{
    // A count that runs past the total reads as complete: 250 of 245 gives "245 of 245".
    return QStringLiteral("%1 of %2").arg(std::min(done, total)).arg(total);
}

bool listeningPillTextsSelfCheck()
{
    return listeningPillLine(139, 245) == QStringLiteral("Listening 139 of 245")
           && listeningPillShortLine(139, 245) == QStringLiteral("139 of 245")
           && listeningPillLine(245, 245) == QStringLiteral("Listening 245 of 245")
           && ListeningPill::stillListeningHint().startsWith(QStringLiteral("Still listening."));
}

PillForTest &PillForTest::shared()
{
    // Made on first use and never deleted, so no pill outlives the object it is connected to.
    static PillForTest *pill = new PillForTest;
    return *pill;
}

void PillForTest::set(const std::optional<ListenProgress> &progress)
{
    // Two empty values count as the same. The has_value comparison comes first, so neither side is
    // read when only one of them is set.
    const bool same = progress.has_value() == m_progress.has_value()
                      && (!progress || (progress->phase == m_progress->phase && progress->done == m_progress->done
                                        && progress->total == m_progress->total));
    // Stored before the signal, because the pills read progress() while handling it.
    m_progress = progress;
    if (!same)
        emit changed();
}

QString ListeningPill::stillListeningHint()
{
    return QStringLiteral("Still listening. Keys, tempos and connections keep arriving, and songs may shuffle a little.");
}

ListeningPill::ListeningPill(AppModel &model, QWidget *parent)
    : PlainWholeButton(parent), m_model(model), m_ring(new RingLayer(this))
{
    m_ring->setStroke(2.5);
    // The ring is a child lying over the pill and would otherwise take the clicks meant for the
    // button.
    m_ring->setAttribute(Qt::WA_TransparentForMouseEvents);
    hideFromAccessibility(m_ring);
    setObjectName(QStringLiteral("ListeningPill"));
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_NoMousePropagation);
    handPointer(this, true);
    focusRingModifier(this, 12);
    filmMark(this, "listening");
    setAccessibleDescription(stillListeningHint());
    PointerHover::attach(this, false, [this](bool lit) {
        m_hovering = lit;
        update();
    });
    connect(this, &QAbstractButton::clicked, this, [this] { m_model.navigation().showTab(AppTab::home); });
    connect(&m_model, &AppModel::changed, this, &ListeningPill::refresh);
    connect(&PillForTest::shared(), &PillForTest::changed, this, &ListeningPill::refresh);
    // Nobody can be connected to shownChanged yet, so the holder has to read shown() for the first
    // state.
    refresh();
}

bool listeningPillShows(const ListenProgress &progress, bool paused)
{
    return progress.phase != ListenProgress::Phase::Idle && (progress.phase == ListenProgress::Phase::Done || !paused);
}

ListenProgress ListeningPill::progressNow() const
{
    if (const std::optional<ListenProgress> &forced = PillForTest::shared().progress())
        return *forced;
    return m_model.listener().progress();
}

void ListeningPill::refresh()
{
    m_progress = progressNow();
    m_done = m_progress.phase == ListenProgress::Phase::Done;
    const bool was = m_shown;
    // A forced progress shows whatever its phase, even idle, and even while the listener is
    // paused.
    m_shown = PillForTest::shared().progress().has_value() || listeningPillShows(m_progress, m_model.listener().paused());
    setAccessibleName(line());
    setToolTip(m_done ? QStringLiteral("Every memo has been listened to")
                      : QStringLiteral("I'm still listening to your memos. Click for Home."));
    // A sliver always shows; the check takes the ring's place once every memo is in.
    m_ring->setVisible(!m_done);
    // A fraction of 0.004 goes in as 0.02, while 0.57 passes unchanged. Once done, the hidden ring
    // keeps its last fraction.
    if (!m_done)
        m_ring->setFraction(std::max(m_progress.fraction, 0.02), true);
    // The top bar shows or hides it with the rest of its group.
    update();
    // Sent only when the answer flips, and last, so a handler finds the new texts and flags in
    // place.
    if (m_shown != was)
        emit shownChanged();
}

void ListeningPill::setSize(Size size)
{
    if (m_size == size)
        return;
    m_size = size;
    // The size hint depends on the chosen text, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QString ListeningPill::line() const
{
    return m_done ? QStringLiteral("All in") : listeningPillLine(m_progress.done, m_progress.total);
}

QString ListeningPill::shownText() const
{
    switch (m_size) {
    case Size::full: return line();
    case Size::shortPill: return m_done ? QStringLiteral("All in") : listeningPillShortLine(m_progress.done, m_progress.total);
    case Size::ring: break;
    }
    // The ring alone has no text; sizeHint and paintEvent both take an empty string as that case.
    return {};
}

QSize ListeningPill::sizeHint() const
{
    const double s = interfaceScale();
    const QFontMetricsF metrics(appFont(Face::instrumentSansSemiBold, 12 * s));
    const QString text = shownText();
    // At scale 1 the ring alone is 7 + 14 + 7 = 28 wide; a text 120 wide makes it 7 + 14 + 6 + 120
    // + 10 = 157. The height is 24 either way.
    const double width = 7 * s + 14 * s + (text.isEmpty() ? 7 * s : 6 * s + tabularAdvance(metrics, text) + 10 * s);
    return QSize(int(std::ceil(width)), int(std::ceil(14 * s + 10 * s)));
}

QRectF ListeningPill::pillRect() const
{
    const QSize ideal = sizeHint();
    // The widget may be given more room than it asked for: in a height of 40 the 24 high pill
    // starts at 8, at the left edge.
    return QRectF(0, (height() - ideal.height()) / 2.0, std::min(width(), ideal.width()), ideal.height());
}

QRectF ListeningPill::ringRect() const
{
    const double s = interfaceScale();
    const QRectF pill = pillRect();
    return QRectF(pill.left() + 7 * s, pill.center().y() - 7 * s, 14 * s, 14 * s);
}

void ListeningPill::resizeEvent(QResizeEvent *event)
{
    PlainWholeButton::resizeEvent(event);
    // The aligned rectangle grows outward to whole pixels, so the ring isn't cut at its edge.
    m_ring->setGeometry(ringRect().toAlignedRect());
}

void ListeningPill::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = pillRect();
    QColor wash = Tint::shared().washColour().in(this);
    if (m_hovering)
        wash.setAlphaF(wash.alphaF() * 0.7);
    const double radius = pill.height() / 2;
    p.fillPath(continuousRoundedRect(pill, radius), wash);
    strokeInside(p, pill, radius, 1.5 * s, Theme::ink.in(this));
    const QRectF ring = ringRect();
    // The ring layer is hidden by now, so the disc and its tick are painted here in the same
    // rectangle.
    if (m_done) {
        p.setPen(Qt::NoPen);
        p.setBrush(Tint::shared().accentColour().in(this));
        p.drawEllipse(ring);
        const double m = 7.5 * s;
        paintTickMark(p, QRectF(ring.center() - QPointF(m / 2, m / 2), QSizeF(m, m)), Theme::paper.in(this));
    }
    const QString text = shownText();
    if (text.isEmpty())
        return;
    // The figures in cells of equal width: the count ticks over without the pill jiggling.
    const QFont font = appFont(Face::instrumentSansSemiBold, 12 * s);
    const QFontMetricsF metrics(font);
    p.setFont(font);
    p.setPen(Theme::ink.in(this));
    // This puts the middle of the letters on the pill's middle: with an ascent of 12 and a descent
    // of 3 the baseline lies 4.5 below the centre.
    drawTabular(p, QPointF(ring.right() + 6 * s, pill.center().y() + (metrics.ascent() - metrics.descent()) / 2), text);
}

} // namespace vellory
