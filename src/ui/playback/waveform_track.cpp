/*
 * Paints a memo's waveform and turns pointer, keyboard and assistive input into signals; it does
 * not move playback itself. The owner hands in a whole new state through setState, which remakes
 * the good bit markers when needed, places them and starts or stops the shimmer. A left press
 * begins a scrub in dragTo, moves continue it and the release ends it; meanwhile the dragged
 * fraction replaces the playhead from the state. Pausing and resuming around a scrub rest on the
 * owner reporting isPlaying back through setState.
 */
#include "ui/playback/waveform_track.h"

#include "ui/design/interaction/accessibility.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/goodbits/good_bits_section.h"
#include "ui/playback/good_bit_marker.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDateTime>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vellory {

namespace {
QString trackClock(double seconds) { return GoodBitsSection::clockText(seconds); }
QFont trackLabelFont() { return appFont(Face::instrumentSansSemiBold, 11 * interfaceScale()); }

// The whole track is one adjustable element: its name and value, five seconds a step.
class WaveformTrackAccessible : public SteppedSliderAccessible
{
public:
    // Goes through step(), so assistive tools, like the arrow keys, do nothing on a memo that is
    // not loaded.
    explicit WaveformTrackAccessible(WaveformTrack *track)
        : SteppedSliderAccessible(track, [track](int direction) { track->step(direction); }, true)
    {
    }
};

QAccessibleInterface *waveformTrackAccessible(const QString &className, QObject *object)
{
    // The name has to be the qualified one from the meta-object, and the widget check comes before
    // the cast. Null leaves the object to other factories.
    if (className == QLatin1String("vellory::WaveformTrack") && object && object->isWidgetType())
        return new WaveformTrackAccessible(static_cast<WaveformTrack *>(object));
    return nullptr;
}
} // namespace

std::vector<float> waveformBars(const std::vector<float> &values, int count)
{
    std::vector<float> out;
    if (count <= 0 || values.empty())
        return out;
    const qint64 n = qint64(values.size());
    out.reserve(size_t(count));
    // Slices are cut in 64-bit whole numbers so that n * i cannot overflow an int. Five values in
    // two bars give slices 0 to 1 and 2 to 4. Two values in four bars give a = 0, 0, 1, 1, where a
    // + 1 keeps a slice from being empty; max_element would then return an end that must not be
    // read.
    for (qint64 i = 0; i < count; ++i) {
        const qint64 a = n * i / count;
        const qint64 b = std::min(n, std::max(a + 1, n * (i + 1) / count));
        out.push_back(*std::max_element(values.begin() + a, values.begin() + b));
    }
    return out;
}

WaveformTrack::WaveformTrack(double height, QWidget *parent) : QWidget(parent), m_height(height)
{
    // A static local is initialised once, so the factory is installed with the first track and not
    // again for later ones.
    static const bool accessible = [] {
        QAccessible::installFactory(waveformTrackAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    // Without tracking, moves arrive only while a button is held, and the hover label would not
    // follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(QString::fromLatin1(kHelp));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(std::round((height + 16) * interfaceScale())));
    m_shimmer.setInterval(33);
    connect(&m_shimmer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    updateAccessibility();
}

QSize WaveformTrack::sizeHint() const { return QSize(int(600 * interfaceScale()), height()); }

void WaveformTrack::setState(const WaveformTrackState &state)
{
    // Stored first, because everything below reads it. Markers are placed even when they were not
    // remade, since a new duration moves them.
    m_state = state;
    remakeMarkers();
    placeMarkers();
    if (shimmering() && !m_state.reduceMotion)
        m_shimmer.start();
    else
        m_shimmer.stop();
    updateAccessibility();
    update();
}

void WaveformTrack::remakeMarkers()
{
    // Each diamond is fixed at its size when made, so a new scale makes them again.
    QString key = QStringLiteral("%1|%2").arg(interfaceScale()).arg(m_state.hideMarkers);
    // Only the start goes into the key because the marker's label is made from it; a changed end
    // shows in the painted band alone.
    for (const auto &[start, end] : m_state.goodBits)
        key += QStringLiteral("|%1").arg(start);
    if (key == m_markersFor)
        return;
    m_markersFor = key;
    for (GoodBitMarker *marker : m_markers)
        delete marker;
    m_markers.clear();
    if (m_state.hideMarkers)
        return;
    const int count = int(m_state.goodBits.size());
    for (int i = 0; i < count; ++i) {
        const QString label = GoodBitsSection::rowText(i + 1, count) + QStringLiteral(", ")
                              + trackClock(m_state.goodBits[size_t(i)].first);
        auto *marker = new GoodBitMarker(label, [this, i] { emit playGoodBit(i); }, [this, i] { emit dismissGoodBit(i); },
                                         this);
        marker->show();
        m_markers.push_back(marker);
    }
}

void WaveformTrack::placeMarkers()
{
    const double L = length();
    for (size_t i = 0; i < m_markers.size() && i < m_state.goodBits.size(); ++i) {
        // Centred on the bit's start, 8 points down whatever the scale; a larger diamond is
        // kept inside the track's top edge, where it would be cut off.
        const double x = m_state.goodBits[i].first / L * width();
        const QSize size = m_markers[i]->sizeHint();
        const int top = std::max(0, int(std::lround(8 - size.height() / 2.0)));
        m_markers[i]->setGeometry(int(std::lround(x - size.width() / 2.0)), top, size.width(), size.height());
        m_markers[i]->raise();
    }
}

void WaveformTrack::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeMarkers();
}

// Times are divided by this, so it is never zero: an unknown, zero or negative duration counts as
// 0.001 s.
double WaveformTrack::length() const
{
    const double d = m_state.duration.value_or(0);
    return d > 0.001 ? d : 0.001;
}

// A scrub wins over the reported time, so the bars follow the pointer without waiting for the
// player. A memo that is not loaded stands at 0, and a time past the end is held at 1.
double WaveformTrack::fraction() const
{
    if (m_dragFraction)
        return *m_dragFraction;
    return std::min((m_state.isCurrent ? m_state.time : 0.0) / length(), 1.0);
}

bool WaveformTrack::shimmering() const { return !m_state.values.has_value(); }

QString WaveformTrack::hoverText() const
{
    if (!m_hover)
        return QString();
    const double t = *m_hover / std::max(1.0, double(width())) * length();
    QString text = trackClock(t);
    // Walking back from the last chapter, the first hit is the one that contains t, which needs
    // the chapters in ascending order of start. Before the first start only the time is shown.
    for (auto it = m_state.chapters.rbegin(); it != m_state.chapters.rend(); ++it) {
        if (it->start <= t) {
            text += QStringLiteral("  ") + it->label;
            break;
        }
    }
    return text;
}

QRectF WaveformTrack::hoverLabelRect() const
{
    if (!m_hover)
        return {};
    const double s = interfaceScale();
    const QFontMetricsF metrics(trackLabelFont());
    const double w = metrics.horizontalAdvance(hoverText()) + 12 * s;
    const double h = metrics.height() + 4 * s;
    const double g = 14 * s;
    // The label sits left of the pointer if it fits there, else right of it and held inside the
    // right edge. At scale 1 with a 60 point label, a pointer at 100 gives 26 to 86; at 50 the
    // left side would begin at -24, so it goes to 64 to 124.
    const double centre = *m_hover - g - w >= 0 ? *m_hover - g - w / 2 : std::min(width() - w / 2, *m_hover + g + w / 2);
    return QRectF(centre - w / 2, 8 * s - h / 2, w, h);
}

void WaveformTrack::updateAccessibility()
{
    setAccessibleName(QStringLiteral("Position in ") + m_state.title);
    const QString total = m_state.duration ? trackClock(*m_state.duration) : QString(QChar(0x2013));
    setAccessibleDescription(trackClock(m_state.isCurrent ? m_state.time : 0.0) + QStringLiteral(" of ") + total);
}

void WaveformTrack::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    const double w = width();
    const double H = m_height * s;
    const double top = 16 * s;
    const double L = length();
    const bool dark = isDarkAppearance(this);
    const QColor ink = Theme::ink.resolve(dark);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    if (!m_state.hideMarkers) {
        // Painted before the bars so that they lie on top; the 2 point minimum keeps a very short
        // bit visible.
        for (const auto &[start, end] : m_state.goodBits)
            painter.fillRect(QRectF(start / L * w, top, std::max(2 * s, (end - start) / L * w), H),
                             Tint::shared().washColour().resolve(dark));
    }

    if (m_state.values) {
        const double pitch = 3 * s;
        // At scale 1 a width of 600 gives 200 bars, each 2 points wide with a 1 point gap. At
        // fraction 0.5 `played` is 300, so bars 0 to 99 take the accent and bar 100, starting at
        // 300, stays faint.
        const int count = int(w / pitch);
        const std::vector<float> heights = waveformBars(*m_state.values, count);
        const double played = w * fraction();
        QColor faint = ink;
        faint.setAlphaF(0.35f);
        const QColor accent = Tint::shared().accentColour().resolve(dark);
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < int(heights.size()); ++i) {
            const double h = std::max(2 * s, double(heights[size_t(i)]) * H);
            const double x = i * pitch;
            painter.setBrush(x < played ? accent : faint);
            painter.drawPath(continuousRoundedRect(QRectF(x, top + (H - h) / 2, 2 * s, h), s));
        }
    } else {
        // One sweep lasts 1.4 s. The phase comes from the clock and not from counted ticks, so
        // late ticks do not slow it; with motion reduced the highlight rests in the middle.
        const double phase = m_state.reduceMotion
                                 ? 0.5
                                 : std::fmod(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0, 1.4) / 1.4;
        QLinearGradient gradient(0, 0, w, 0);
        QColor soft = ink, bright = ink;
        soft.setAlphaF(0.08f);
        bright.setAlphaF(0.18f);
        // Gradient stops must lie between 0 and 1, hence the clamps: phase 0.1 puts them at 0, 0.1
        // and 0.3.
        gradient.setColorAt(std::max(phase - 0.2, 0.0), soft);
        gradient.setColorAt(phase, bright);
        gradient.setColorAt(std::min(phase + 0.2, 1.0), soft);
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawPath(continuousRoundedRect(QRectF(0, top, w, H), 4 * s));
    }

    for (const WaveformChapter &chapter : m_state.chapters) {
        if (chapter.start > 0)
            painter.fillRect(QRectF(chapter.start / L * w - s, top + H - 10 * s, 2 * s, 10 * s), ink);
    }

    if (m_hover) {
        const QRectF label = hoverLabelRect();
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::panel.resolve(dark));
        painter.drawPath(continuousRoundedRect(label, 4 * s));
        strokeInside(painter, label, 4 * s, 1.5 * s, ink);
        painter.setFont(trackLabelFont());
        painter.setPen(ink);
        painter.drawText(label, Qt::AlignCenter, hoverText());
    }
}

// The pointer can leave the widget during a drag, so positions outside count as the nearest end.
double WaveformTrack::fractionAt(double x) const { return std::clamp(x / std::max(1.0, double(width())), 0.0, 1.0); }

void WaveformTrack::dragTo(double f)
{
    // An unset drag fraction marks the first call of a scrub, so playback is toggled once and not
    // again on each move. The fraction must therefore be set after this check.
    if (!m_dragFraction && m_state.isCurrent && m_state.isPlaying) {
        m_resumeAfterScrub = true;
        emit togglePlay();
    }
    m_dragFraction = f;
    if (m_state.isCurrent)
        emit seekToFraction(f);
    update();
}

void WaveformTrack::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    dragTo(fractionAt(event->position().x()));
}

void WaveformTrack::mouseMoveEvent(QMouseEvent *event)
{
    m_hover = event->position().x();
    if (m_dragFraction && (event->buttons() & Qt::LeftButton))
        dragTo(fractionAt(event->position().x()));
    update();
}

void WaveformTrack::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_dragFraction)
        return QWidget::mouseReleaseEvent(event);
    const double f = fractionAt(event->position().x());
    if (m_state.isCurrent) {
        emit seekToFraction(f);
        // Resumes only if this scrub did the pausing and the state says paused, since a toggle
        // would otherwise stop a playing memo.
        if (m_resumeAfterScrub && !m_state.isPlaying)
            emit togglePlay();
    } else {
        const double d = m_state.duration.value_or(0);
        // Kept half a second short of the end so that something is left to play: the far right of
        // a 60 s memo asks for 59.5, that of a 0.3 s memo for 0. An unknown duration asks for 0
        // too.
        emit playMemoFrom(d > 0.001 ? std::min(f * d, std::max(d - 0.5, 0.0)) : 0.0);
    }
    m_resumeAfterScrub = false;
    m_dragFraction.reset();
    update();
}

void WaveformTrack::leaveEvent(QEvent *)
{
    m_hover.reset();
    update();
}

void WaveformTrack::keyPressEvent(QKeyEvent *event)
{
    if (m_state.isCurrent && (event->key() == Qt::Key_Right || event->key() == Qt::Key_Left)) {
        step(event->key() == Qt::Key_Right ? 1 : -1);
        return;
    }
    QWidget::keyPressEvent(event);
}

void WaveformTrack::step(int direction)
{
    if (m_state.isCurrent && direction != 0)
        emit skipBy(direction > 0 ? 5.0 : -5.0);
}

} // namespace vellory
