/*
 * Paints a raised button whose enabled state, glyph, tooltip and accessible texts follow from the
 * two booleans given to setState. The size comes from the label: faceSize measures it, sizeHint
 * adds room for the lift and the shadow, and paintEvent places the same face inside that area.
 * Clicks leave through QAbstractButton's own signal; nothing here changes the state in answer to
 * them, so the owner has to call setState.
 */
#include "ui/playback/hear_button.h"

#include "playback/hear_as_song.h"
#include "ui/design/art/hard_shadow.h"
#include "ui/design/art/symbol_image.h"
#include "ui/design/controls/focus_ring.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/pointer_shape.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/playback/playback_symbols.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace vellory {

namespace {
// The compact secondary button's face, with a glyph before the words.
constexpr double kHearRadius = 10, kHearOutline = 2, kHearDepth = 3, kHearLift = 2;
constexpr double kHearPadH = 14, kHearPadV = 7, kHearGlyph = 9, kHearSpacing = 6;

QFont hearLabelFont() { return appFont(Face::instrumentSansSemiBold, 13 * interfaceScale()); }
} // namespace

HearAsSongButton::HearAsSongButton(QWidget *parent) : QAbstractButton(parent)
{
    registerPlaybackSymbols();
    setText(QString::fromLatin1(kLabel));
    setFocusPolicy(Qt::TabFocus);
    focusRingModifier(this, kHearRadius);
    filmMark(this, "hear:button");
    // Starts disabled, with the tip as its tooltip, until the owner reports a song that can be
    // heard.
    setState(false, false);
}

void HearAsSongButton::setState(bool canHear, bool hearing)
{
    m_canHear = canHear;
    // hearing counts only together with canHear: setState(false, true) gives a disabled button
    // with the play glyph.
    m_hearing = canHear && hearing;
    setEnabled(canHear);
    handPointer(this, canHear);
    setToolTip(QString::fromLatin1(canHear ? kCanHearHelp : HearAsSong::kTip));
    setAccessibleName(m_hearing ? QStringLiteral("Pause Hear it as a song") : QString::fromLatin1(kLabel));
    setAccessibleDescription(canHear ? QString() : QString::fromLatin1(HearAsSong::kTip));
    update();
}

QString HearAsSongButton::glyph() const { return m_hearing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"); }

QSizeF HearAsSongButton::faceSize() const
{
    const double s = interfaceScale();
    const QFontMetricsF metrics(hearLabelFont());
    // At scale 1 the label's width grows by 9 + 6 + 2 * 14 = 43 and its height by 2 * 7 = 14.
    return QSizeF(std::ceil(metrics.horizontalAdvance(text())) + (kHearGlyph + kHearSpacing + 2 * kHearPadH) * s,
                  std::ceil(metrics.height()) + 2 * kHearPadV * s);
}

QSize HearAsSongButton::sizeHint() const
{
    const double s = interfaceScale();
    const QSizeF face = faceSize();
    // At scale 1 this adds 3 to the width and 2 + 3 = 5 to the height: the lift is the space above
    // the resting face, the depth the room for the shadow to the right and below.
    return QSize(int(std::ceil(face.width() + kHearDepth * s)), int(std::ceil((kHearLift + kHearDepth) * s + face.height())));
}

void HearAsSongButton::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (!isEnabled())
        painter.setOpacity(0.4);
    const QRectF rest(QPointF(0, kHearLift * s), faceSize());
    // Pressed, the face moves by the full depth, into the room sizeHint keeps for the shadow. rest
    // does not move and stays the shadow's anchor.
    const QRectF face = isDown() ? rest.translated(kHearDepth * s, kHearDepth * s) : rest;
    paintHardShadow(painter, this, rest, kHearDepth * s, kHearRadius * s, !isDown());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::buttonFill.in(this));
    painter.drawPath(continuousRoundedRect(face, kHearRadius * s));
    strokeInside(painter, face, kHearRadius * s, kHearOutline * s, Theme::ink.in(this));
    const QColor ink = Theme::ink.in(this);
    const QFontMetricsF metrics(hearLabelFont());
    const double content = (kHearGlyph + kHearSpacing) * s + metrics.horizontalAdvance(text());
    // Glyph, gap and words are centred as one group, so x is the left edge of the glyph, not of
    // the text.
    const double x = face.center().x() - content / 2;
    paintSymbol(painter, glyph(), QRectF(x, face.center().y() - kHearGlyph * s / 2, kHearGlyph * s, kHearGlyph * s), ink);
    painter.setFont(hearLabelFont());
    painter.setPen(ink);
    painter.drawText(QRectF(x + (kHearGlyph + kHearSpacing) * s, face.top(), face.right() - x, face.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace vellory
