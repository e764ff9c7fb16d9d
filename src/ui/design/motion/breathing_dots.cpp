#include "ui/design/motion/breathing_dots.h"
#include "ui/design/interaction/accessibility.h"

#include "platform/desktop_settings.h"
#include "ui/design/environment/dev_switches.h"
#include "ui/design/environment/environment.h"
#include "ui/design/motion/motion.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QSet>
#include <QWindow>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <numbers>

namespace vellory {

namespace {

// A premultiplied pixel times an alpha, each channel rounded as the painter rounds it.
// All four channels at once, each in a 16-bit lane, so no channel carries into the next.
quint32 dotFieldTimesAlpha(quint32 pixel, quint32 alpha)
{
    constexpr quint64 lanes = 0x00ff00ff00ff00ffULL;
    quint64 t = ((quint64(pixel) | (quint64(pixel) << 24)) & lanes) * alpha;
    t = ((t + ((t >> 8) & lanes) + 0x0080008000800080ULL) >> 8) & lanes;
    return quint32(t) | quint32(t >> 24);
}


const double kPitch = 20;           // tile side
const double kSmallRadius = 1.4;
const double kBigRadius = 1.4 * 1.3;
const double kStillOpacity = 0.16;
const double kBreathingOpacity = 0.55 * 0.16;
const double kBigOpacity = 0.16;
const double kSpacing = 480;
const double kAngle = -std::numbers::pi / 6;
const int kStopsPerBand = 32;
const double kLoopSeconds = 5;

QSet<BreathingDotsView *> &liveViews()
{
    static QSet<BreathingDotsView *> views;
    return views;
}

int bandsAcross(double period, double diagonal) { return int(std::ceil((2 * period + diagonal) / period)); }

} // namespace

BreathingDotsView::BreathingDotsView(QWidget *parent) : QWidget(parent), m_period(kSpacing * interfaceScale())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hideFromAccessibility(this); // motion only: the line beside it says what goes on
    liveViews().insert(this);
    m_frames.setInterval(16);
    connect(&m_frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this] { recheck(); });
    connect(&DesktopSettings::shared(), &DesktopSettings::changed, this, [this] { recheck(); });
    connect(&AppAppearance::shared(), &AppAppearance::changed, this, [this] {
        refreshColours();
        update();
    });
    refreshColours();
}

BreathingDotsView::~BreathingDotsView() { liveViews().remove(this); }

QList<BreathingDotsView *> BreathingDotsView::live() { return liveViews().values(); }

bool BreathingDotsView::shouldBreathe() const
{
    if (!isVisible() || !window()->windowHandle())
        return false;
    if (reduceMotion())
        return false;
    if (QGuiApplication::applicationState() != Qt::ApplicationActive)
        return false;
    const QWidget *win = window();
    if (!win->isVisible() || win->isMinimized())
        return false;
    if (!win->windowHandle()->isExposed())
        return false;
    return !devShotsAreOn();
}

double BreathingDotsView::backingScale() const
{
    return isVisible() && window()->windowHandle() ? devicePixelRatioF() : 2.0;
}

QImage BreathingDotsView::dotPattern(double radius, double opacity, double b) const
{
    const double tile = kPitch * interfaceScale();
    const int n = int(b * tile);
    if (n <= 0)
        return {};
    QImage image(n, n, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QColor ink = Theme::ink.in(this);
    ink.setAlphaF(float(opacity));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(b, b);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawEllipse(QPointF(tile / 2, tile / 2), radius, radius);
    painter.end();
    image.setDevicePixelRatio(b);
    return image;
}

void BreathingDotsView::refreshColours()
{
    const double s = interfaceScale();
    const double b = backingScale();
    // Whether the band should run now, not whether it ran before: a layout may be
    // about to start it.
    m_smallOpacity = shouldBreathe() ? kBreathingOpacity : kStillOpacity;
    m_smallTile = dotPattern(kSmallRadius * s, m_smallOpacity, b);
    m_bigTile = dotPattern(kBigRadius * s, kBigOpacity, b);
}

QSizeF BreathingDotsView::bandSize() const
{
    const double diagonal = std::hypot(width(), height());
    return QSizeF(bandsAcross(m_period, diagonal) * m_period, 2 * m_period + diagonal);
}

int BreathingDotsView::gradientStopCount() const
{
    return kStopsPerBand * bandsAcross(m_period, std::hypot(width(), height())) + 1;
}

bool BreathingDotsView::breathingThirdHolds()
{
    const int steps = 3600;
    int above = 0;
    for (int i = 0; i < steps; ++i) {
        const double raised = (1 - std::cos(2 * std::numbers::pi * i / steps)) / 2;
        if (raised * raised > 0.5)
            ++above;
    }
    return std::abs(double(above) / steps - 1.0 / 3.0) <= 0.04;
}

void BreathingDotsView::restartBand()
{
    m_frames.stop();
    m_breathing = false;
    if (!shouldBreathe() || width() <= 0)
        return;
    m_breathing = true;
    m_bandClock.restart();
    m_frames.start();
}

void BreathingDotsView::recheck()
{
    if (shouldBreathe() == m_breathing)
        return;
    restartBand();
    // The small dots fade back while the band passes over them.
    refreshColours();
    update();
}

void BreathingDotsView::watchWindow()
{
    QWindow *handle = window()->windowHandle();
    if (handle == m_watchedWindow)
        return;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    if (window() != this)
        window()->installEventFilter(this);
    m_watchedWindow = handle;
    if (handle)
        handle->installEventFilter(this);
}

bool BreathingDotsView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Expose:
    case QEvent::WindowStateChange:
    case QEvent::Show:
    case QEvent::Hide:
        if (watched == m_watchedWindow || watched == window())
            QMetaObject::invokeMethod(this, [this] { recheck(); }, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return false;
}

void BreathingDotsView::showEvent(QShowEvent *)
{
    watchWindow();
    refreshColours();
    recheck();
}

void BreathingDotsView::hideEvent(QHideEvent *) { recheck(); }

void BreathingDotsView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ParentChange) {
        watchWindow();
        refreshColours();
        recheck();
    }
}

bool BreathingDotsView::event(QEvent *event)
{
    // A new appearance or pixel density re-renders the dots; a running band keeps running.
    if (event->type() == environmentChangeEvent() || event->type() == QEvent::ScreenChangeInternal) {
        refreshColours();
        update();
    }
    return QWidget::event(event);
}

void BreathingDotsView::resizeEvent(QResizeEvent *)
{
    // Every layout starts the band over from its starting place.
    m_period = kSpacing * interfaceScale();
    refreshColours();
    restartBand();
    update();
}

void BreathingDotsView::renderAt(QPainter &painter, double seconds, bool breathing) const
{
    const double s = interfaceScale();
    const double b = backingScale();
    paintField(painter, dotPattern(kSmallRadius * s, breathing ? kBreathingOpacity : kStillOpacity, b),
               dotPattern(kBigRadius * s, kBigOpacity, b), seconds, breathing);
}

const QGradientStops &BreathingDotsView::bandStops(int bands) const
{
    // The stops only change with the number of bands across: made once, not on every frame.
    if (m_bandStopsFor != bands) {
        const int stops = kStopsPerBand * bands;
        m_bandStops.clear();
        m_bandStops.reserve(stops + 1);
        for (int i = 0; i <= stops; ++i) {
            const double raised = (1 - std::cos(2 * std::numbers::pi * i / kStopsPerBand)) / 2;
            m_bandStops.append({double(i) / stops, QColor::fromRgbF(1, 1, 1, float(raised * raised))});
        }
        m_bandStopsFor = bands;
    }
    return m_bandStops;
}

QLinearGradient BreathingDotsView::bandGradient(double seconds) const
{
    // A gradient along the axis turned −30°, moving one spacing in five seconds so the loop
    // has no seam.
    const double s = interfaceScale();
    const double period = kSpacing * s;
    const double diagonal = std::hypot(width(), height());
    const int u = bandsAcross(period, diagonal);
    const QPointF axis(std::cos(kAngle), std::sin(kAngle));
    const double phase = std::fmod(seconds, kLoopSeconds) / kLoopSeconds;
    const QPointF centre = QRectF(rect()).center() + axis * (-period / 2 + phase * period);
    QLinearGradient band(centre - axis * (u * period / 2), centre + axis * (u * period / 2));
    band.setStops(bandStops(u));
    return band;
}

void BreathingDotsView::maskBand(QImage &big, double seconds, const QList<QRect> &strips, QPainter::CompositionMode mode) const
{
    // The big dots, masked by the band.
    const QLinearGradient band = bandGradient(seconds);
    QPainter layer(&big);
    layer.setCompositionMode(mode);
    if (strips.isEmpty()) {
        layer.fillRect(rect(), band);
        return;
    }
    // Whole rows, from the left edge: the gradient is worked out along each row from where
    // its run starts, so a row filled in part could differ from a row filled whole.
    // One brush for every strip: the painter sets up a brush's gradient table again for each
    // brush it has not just used.
    const QBrush brush(band);
    const qreal ratio = big.devicePixelRatio();
    for (const QRect &strip : strips)
        layer.fillRect(QRectF(0, strip.top() / ratio, width(), strip.height() / ratio), brush);
}

const std::array<quint8, 1024> &BreathingDotsView::bandAlphas(int bands) const
{
    // The painter's own table of the band's colours, read back from a row it fills: the
    // gradient runs from the middle of the first pixel to just short of the middle of the
    // last, so the painter's step along the row is exactly one entry a pixel.
    if (m_bandAlphasFor != bands) {
        QImage row(1024, 1, QImage::Format_ARGB32_Premultiplied);
        row.fill(Qt::transparent);
        QLinearGradient table(QPointF(0.5, 0), QPointF(1023.5 - 1e-6, 0));
        table.setStops(bandStops(bands));
        QPainter painter(&row);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(row.rect(), table);
        painter.end();
        const auto *line = reinterpret_cast<const quint32 *>(row.constScanLine(0));
        for (int i = 0; i < 1024; ++i)
            m_bandAlphas[size_t(i)] = quint8(qAlpha(line[i]));
        m_bandAlphasFor = bands;
    }
    return m_bandAlphas;
}

bool BreathingDotsView::maskInkedDots(double seconds, qreal ratio)
{
    // Where the painter would put the band on each inked pixel, worked out as it does: per
    // run of a row, the band's place at the run's first pixel middle in floating point, then
    // fixed-point steps of 1/256 of an entry from there, runs being cut every 2048 pixels.
    const QLinearGradient band = bandGradient(seconds);
    const double s = interfaceScale();
    const std::array<quint8, 1024> &alphas =
        bandAlphas(bandsAcross(kSpacing * s, std::hypot(width(), height())));
    const double m = 1 / ratio;
    double dx = band.finalStop().x() - band.start().x();
    double dy = band.finalStop().y() - band.start().y();
    const double l = dx * dx + dy * dy;
    if (l == 0)
        return false;
    dx /= l;
    dy /= l;
    const double off = -dx * band.start().x() - dy * band.start().y();
    const double inc = (dx * m + dy * 0.0) * 1023;
    constexpr double fixedMax = double(INT_MAX >> 9);
    constexpr int runLength = 2048;
    const int width = m_bigField.width();
    const int stride = int(m_bigField.bytesPerLine() / 4);
    if (std::abs(inc) >= fixedMax || (inc > -1e-5 && inc < 1e-5))
        return false;
    const int incFixed = int(inc * 256);
    const auto *field = reinterpret_cast<const quint32 *>(m_bigField.constBits());
    auto *out = reinterpret_cast<quint32 *>(m_bandFrame.bits());
    for (const InkedRun &inked : m_bigInkedRuns) {
        const int run = inked.x / runLength * runLength;
        const int y = inked.y;
        const double rx = 0.0 * (y + 0.5) + m * (run + 0.5) + 0.0;
        const double ry = m * (y + 0.5) + 0.0 * (run + 0.5) + 0.0;
        const double t = (dx * rx + dy * ry + off) * 1023;
        const int length = std::min(runLength, width - run);
        if (std::abs(t) >= fixedMax || std::abs(t + inc * length) >= fixedMax)
            return false;
        // The fixed-point place of the run's pixel 0, and each inked pixel's from it.
        const int startFixed = int(t * 256) - run * incFixed + 128;
        const qsizetype line = qsizetype(y) * stride;
        for (quint32 k = inked.from; k < inked.to; ++k) {
            const int x = m_bigInkedX[k];
            const int entry = std::clamp((startFixed + x * incFixed) >> 8, 0, 1023);
            out[line + x] = dotFieldTimesAlpha(field[line + x], alphas[size_t(entry)]);
        }
    }
    return true;
}

QImage BreathingDotsView::tiledField(const QImage &tile, qreal ratio) const
{
    QImage field((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    field.setDevicePixelRatio(ratio);
    field.fill(Qt::transparent);
    QPainter painter(&field);
    painter.fillRect(rect(), QBrush(tile));
    return field;
}

void BreathingDotsView::paintField(QPainter &painter, const QImage &small, const QImage &bigTile, double seconds,
                                   bool breathing) const
{
    painter.fillRect(rect(), QBrush(small));
    if (!breathing || width() <= 0)
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    QImage big = tiledField(bigTile, ratio);
    maskBand(big, seconds);
    painter.drawImage(QPointF(0, 0), big);
}

namespace {

// The runs of rows of `field` that hold any pixel that is not wholly clear, in device pixels.
QList<QRect> dotFieldInkedStrips(const QImage &field)
{
    QList<QRect> strips;
    int from = -1;
    for (int y = 0; y <= field.height(); ++y) {
        bool inked = false;
        if (y < field.height()) {
            const auto *line = reinterpret_cast<const quint32 *>(field.constScanLine(y));
            inked = std::any_of(line, line + field.width(), [](quint32 pixel) { return pixel != 0; });
        }
        if (inked && from < 0) {
            from = y;
        } else if (!inked && from >= 0) {
            strips << QRect(0, from, field.width(), y - from);
            from = -1;
        }
    }
    return strips;
}

// Draws the rows of `strip` of `field` where the whole field would put them; the picture is
// read in place, not copied.
void drawDotFieldStrip(QPainter &painter, const QImage &field, const QRect &strip)
{
    QImage rows(field.constScanLine(strip.top()), field.width(), strip.height(), field.bytesPerLine(), field.format());
    rows.setDevicePixelRatio(field.devicePixelRatio());
    painter.drawImage(QPointF(0, strip.top() / field.devicePixelRatio()), rows);
}

} // namespace

void BreathingDotsView::paintFrameAt(QPainter &painter, double seconds)
{
    // Both dot fields are the same picture on every frame: only the band's mask moves. Only
    // the rows that hold dots are drawn, masked and copied.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (m_smallField.size() != pixels || m_smallField.devicePixelRatio() != ratio ||
        m_smallFieldTile != m_smallTile.cacheKey()) {
        m_smallField = tiledField(m_smallTile, ratio);
        m_smallFieldTile = m_smallTile.cacheKey();
        m_smallStrips = dotFieldInkedStrips(m_smallField);
    }
    for (const QRect &strip : std::as_const(m_smallStrips))
        drawDotFieldStrip(painter, m_smallField, strip);
    if (!m_breathing || width() <= 0)
        return;
    if (m_bigField.size() != pixels || m_bigField.devicePixelRatio() != ratio || m_bigFieldTile != m_bigTile.cacheKey()) {
        m_bigField = tiledField(m_bigTile, ratio);
        m_bigFieldTile = m_bigTile.cacheKey();
        m_bigStrips = dotFieldInkedStrips(m_bigField);
        m_bigInked.clear();
        m_bigInkedX.clear();
        m_bigInkedRuns.clear();
        const auto *field = reinterpret_cast<const quint32 *>(m_bigField.constBits());
        const int fieldWidth = m_bigField.width();
        for (int y = 0; y < m_bigField.height(); ++y) {
            // Each row's inked pixels, one list for each of the painter's runs of it.
            const quint32 *line = field + qsizetype(y) * fieldWidth;
            for (int x = 0; x < fieldWidth; ++x) {
                if (line[x] == 0)
                    continue;
                m_bigInked.push_back(quint32(qsizetype(y) * fieldWidth + x));
                if (m_bigInkedRuns.empty() || m_bigInkedRuns.back().y != y || m_bigInkedRuns.back().x / 2048 != x / 2048)
                    m_bigInkedRuns.push_back({y, x, quint32(m_bigInkedX.size()), quint32(m_bigInkedX.size())});
                m_bigInkedX.push_back(x);
                m_bigInkedRuns.back().to = quint32(m_bigInkedX.size());
            }
        }
        // Kept buffers: fresh ones a frame cost more than the work. The masked copy starts as
        // the field, so its clear pixels stay clear; only the inked ones are written a frame.
        m_bandFrame = m_bigField.copy();
        m_bandFrame.setDevicePixelRatio(ratio);
        m_bandMask = QImage();
    }
    if (m_bigStrips.isEmpty())
        return;
    // Each inked pixel takes the band's alpha the painter would give it there, times each
    // channel and rounded as the painter's keep-under-source step does. Where the painter
    // would work the band out in some other way, it lays the band down itself, in whole rows
    // from the left edge, so each pixel gets the very value it would get in a whole fill.
    if (!maskInkedDots(seconds, ratio)) {
        if (m_bandMask.size() != m_bigField.size()) {
            m_bandMask = QImage(m_bigField.size(), QImage::Format_ARGB32_Premultiplied);
            m_bandMask.setDevicePixelRatio(ratio);
        }
        maskBand(m_bandMask, seconds, m_bigStrips, QPainter::CompositionMode_Source);
        const auto *field = reinterpret_cast<const quint32 *>(m_bigField.constBits());
        const auto *mask = reinterpret_cast<const quint32 *>(m_bandMask.constBits());
        auto *out = reinterpret_cast<quint32 *>(m_bandFrame.bits());
        for (const quint32 i : m_bigInked)
            out[i] = dotFieldTimesAlpha(field[i], qAlpha(mask[i]));
    }
    for (const QRect &strip : std::as_const(m_bigStrips))
        drawDotFieldStrip(painter, m_bandFrame, strip);
}

void BreathingDotsView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintFrameAt(painter, m_bandClock.elapsed() / 1000.0);
}

} // namespace vellory
