/*
 * Draws a capsule track and fill for a fraction, with bars of one look sharing a single painted
 * picture. The fraction is stored as given, and each change also renews the spoken percentage and
 * asks for a repaint. The paint event builds a key from what decides the look and passes
 * paintUncached along as the way to draw it.
 */
#include "ui/finish/song_progress_bar.h"

#include "ui/design/art/cached_face.h"
#include "ui/design/art/kept_picture.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QPainter>
#include <algorithm>
#include <bit>
#include <cmath>

namespace vellory {

SongProgressBar::SongProgressBar(double fraction, bool onBlue, double height, QWidget *parent)
    : QWidget(parent), m_fraction(fraction), m_onBlue(onBlue), m_height(height * interfaceScale())
{
    setAccessibleName(QStringLiteral("Progress"));
    setAccessibleDescription(percentText(fraction));
    // The layout gets whole pixels while the capsule keeps its exact height: 7.5 takes up 8 but is
    // drawn 7.5 high.
    setFixedHeight(int(std::ceil(m_height)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SongProgressBar::setFraction(double fraction)
{
    m_fraction = fraction;
    setAccessibleDescription(percentText(fraction));
    update();
}

QString SongProgressBar::percentText(double fraction)
{
    return QString::number(qint64(std::round(fraction * 100))) + QStringLiteral(" percent");
}

QSize SongProgressBar::sizeHint() const { return QSize(int(120 * interfaceScale()), int(std::ceil(m_height))); }

void SongProgressBar::paintEvent(QPaintEvent *)
{
    // Cards of the Songs grid are painted on every scroll frame; bars of one look share a picture.
    const bool dark = isDarkAppearance(this);
    const QColor fill = m_onBlue ? Theme::paper.resolve(dark) : Tint::shared().accentColour().resolve(dark);
    // The doubles go in as bit patterns, so the slightest difference makes another key. The two
    // flags pack into 0 to 3, for example 3 for a dark bar on blue. A further flag or colour used
    // in paintUncached has to join the key, or bars that differ would share a picture.
    const QString key = QStringLiteral("songprogress|")
                        + keyFromBits({std::bit_cast<quint64>(m_fraction), std::bit_cast<quint64>(m_height),
                                       quint64((m_onBlue ? 2 : 0) + (dark ? 1 : 0)), fill.rgba()});
    QPainter p(this);
    paintCachedFace(p, this, key, [this](QPainter &face) { paintUncached(face); });
}

void SongProgressBar::paintUncached(QPainter &p)
{
    const bool dark = isDarkAppearance(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double h = m_height;
    QColor track = m_onBlue ? Theme::paper.resolve(dark) : Theme::ink.resolve(dark);
    // On blue the track and the fill have the same paper colour, so only this opacity tells them
    // apart.
    track.setAlphaF(m_onBlue ? 0.35 : 0.12);
    p.setBrush(track);
    p.drawRoundedRect(QRectF(0, 0, width(), h), h / 2, h / 2);
    // With a width of 200 and a height of 8, a fraction of 0.5 fills 100, while 0.01 would give 2
    // and is raised to 8, a full circle. Zero shows that circle too.
    const double fillWidth = std::max(h, width() * std::clamp(m_fraction, 0.0, 1.0));
    p.setBrush(m_onBlue ? Theme::paper.resolve(dark) : Tint::shared().accentColour().resolve(dark));
    p.drawRoundedRect(QRectF(0, 0, std::min<double>(fillWidth, width()), h), h / 2, h / 2);
}

} // namespace vellory
