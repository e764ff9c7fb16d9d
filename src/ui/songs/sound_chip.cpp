/*
 * Measures and paints a label capsule from one set of spacing constants, multiplied by the
 * interface scale read at each call. Measuring and painting rely on the same font and gaps, so a
 * change to either must be made in both or the label stops fitting. An inactive chip gets a pale
 * wash of its label's colour, an active one the accent colour.
 */
#include "ui/songs/sound_chip.h"

#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/songs/sound_colours.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace vellory {

namespace {
constexpr double kDot = 8, kGap = 5, kLead = 7, kTrail = 8, kVertical = 3, kFontSize = 11, kOutline = 1.5;
}

SoundChip::SoundChip(const QString &label, bool active, QWidget *parent)
    : QWidget(parent), m_label(label), m_active(active)
{
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SoundChip::sizeHint() const
{
    const double s = interfaceScale();
    const QFontMetricsF metrics(appFont(Face::instrumentSansSemiBold, kFontSize * s));
    // The fixed parts come to 7 + 8 + 5 + 8 = 28 at scale 1, so a label 40 wide asks for 68.
    const double w = (kLead + kDot + kGap + kTrail) * s + metrics.horizontalAdvance(m_label);
    const double h = std::max(kDot * s, metrics.height()) + 2 * kVertical * s;
    return QSize(int(std::ceil(w)), int(std::ceil(h)));
}

void SoundChip::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    const bool dark = isDarkAppearance(this);
    const QColor colour = soundDynamicColour(m_label).resolve(dark);
    const QColor ink = Theme::ink.resolve(dark);
    const QColor page = Theme::paper.resolve(dark);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule(0, 0, width(), height());
    const double radius = capsule.height() / 2;
    QColor fill = m_active ? Tint::shared().accentColour().resolve(dark) : colour;
    // soundColourExamplesHold tests text on this same 0.18 strength; change both together.
    if (!m_active)
        fill.setAlphaF(0.18);
    p.fillPath(continuousRoundedRect(capsule, radius), fill);

    const QRectF dot(kLead * s, (capsule.height() - kDot * s) / 2, kDot * s, kDot * s);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(dot);
    if (m_active) {
        // The ring is inset by half its pen width, so it stays wholly within the dot.
        p.setPen(QPen(page, 1 * s));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(dot.adjusted(0.5 * s, 0.5 * s, -0.5 * s, -0.5 * s));
    }
    p.setFont(appFont(Face::instrumentSansSemiBold, kFontSize * s));
    p.setPen(m_active ? page : ink);
    const QRectF text(dot.right() + kGap * s, 0, capsule.width() - dot.right() - (kGap + kTrail) * s, capsule.height());
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, m_label);
    strokeInside(p, capsule, radius, kOutline * s, ink);
}

} // namespace vellory
