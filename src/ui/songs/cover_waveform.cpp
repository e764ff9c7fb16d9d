/*
 * Draws a row of thin waveform bars into a pixmap and copies that pixmap to the widget on later
 * repaints. The setters store new levels or a new colour and ask for a repaint; paintEvent then
 * decides whether the kept picture still fits, looks for a shared one in Qt's pixmap cache, and
 * otherwise builds it from bars(). Size, scale, pixel ratio and colour are compared through a text
 * key, while the levels are followed by dropping the picture and by a hash.
 */
#include "ui/songs/cover_waveform.h"

#include "playback/waveform_levels.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <cmath>
#include <limits>

namespace vellory {

namespace {

size_t coverWaveformLevelsHash(const std::vector<float> &levels)
{
    return qHashBits(levels.data(), levels.size() * sizeof(float), levels.size());
}

} // namespace

CoverWaveform::CoverWaveform(std::vector<float> levels, const QColor &colour, QWidget *parent)
    : QWidget(parent), m_levels(std::move(levels)), m_colour(colour), m_levelsHash(coverWaveformLevelsHash(m_levels))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hideFromAccessibility(this);
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, qOverload<>(&QWidget::update));
}

void CoverWaveform::setLevels(std::vector<float> levels)
{
    if (levels == m_levels)
        return;
    m_levels = std::move(levels);
    m_levelsHash = coverWaveformLevelsHash(m_levels);
    // The picture's key says nothing of the levels, so the picture itself has to go; otherwise
    // paintEvent would see a matching key and draw the old bars. The colour is in the key, so
    // setColour needs no such step.
    m_picture = QPixmap();
    update();
}

void CoverWaveform::setColour(const QColor &colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

// At s = 1 an area 100 wide and 68 tall asks for 25 values, 4 apart. A level of 0.5 gives a bar 34
// high from y = 17; a level of 0 still gives one 2 high, from y = 33.
std::vector<QRectF> CoverWaveform::bars(const std::vector<float> &levels, QSizeF size, double s)
{
    const double pitch = 4 * s;
    const double n = pitch > 0 ? size.width() / pitch : 0;
    // A count that is not a finite number within range draws nothing.
    if (!std::isfinite(n) || n < 1 || n >= double(std::numeric_limits<long long>::max()))
        return {};
    const std::vector<float> values = downsampleLevels(levels, static_cast<long long>(n));
    std::vector<QRectF> out;
    out.reserve(values.size());
    const double H = size.height();
    for (size_t i = 0; i < values.size(); ++i) {
        const double h = std::max(2 * s, double(values[i]) * H);
        out.emplace_back(double(i) * pitch, (H - h) / 2, 2 * s, h);
    }
    return out;
}

void CoverWaveform::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    const double ratio = devicePixelRatioF();
    const QString key = QString::number(width()) + QLatin1Char('x') + QString::number(height()) + QLatin1Char('@')
                        + QString::number(s) + QLatin1Char('/') + QString::number(ratio) + QLatin1Char(' ')
                        + m_colour.name(QColor::HexArgb);
    // Levels change through setLevels only, which drops the picture.
    if (m_picture.isNull() || key != m_pictureKey) {
        m_pictureKey = key;
        // Covers scrolled past and back draw the same levels again: their pictures are shared
        // through the pixmap cache, by the levels and the look.
        const QString shared = QStringLiteral("cover|%1|%2|").arg(m_levelsHash).arg(m_levels.size()) + key;
        if (QPixmapCache::find(shared, &m_picture)) {
            QPainter(this).drawPixmap(0, 0, m_picture);
            return;
        }
        const std::vector<QRectF> rects = bars(m_levels, size(), s);
        // Held to at least one pixel so the pixmap is not null, which paintEvent would take for a
        // missing picture. With no bars it stays transparent and is cached like the others.
        m_picture = QPixmap((QSizeF(size()) * ratio).toSize().expandedTo(QSize(1, 1)));
        m_picture.setDevicePixelRatio(ratio);
        m_picture.fill(Qt::transparent);
        if (!rects.empty()) {
            QPainter p(&m_picture);
            p.setRenderHint(QPainter::Antialiasing);
            QColor fill = m_colour;
            fill.setAlphaF(0.9 * m_colour.alphaF());
            QPainterPath path;
            for (const QRectF &r : rects)
                path.addPath(continuousRoundedRect(r, 1 * s));
            path.setFillRule(Qt::WindingFill);
            p.fillPath(path, fill);
        }
        QPixmapCache::insert(shared, m_picture);
    }
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture);
}

} // namespace vellory
