/*
 * Paints a text on one line or wrapped, and blends the old text into the new while a fade runs.
 * m_progress drives the blend: it rests at 1, setText() drops it to 0 and the animation carries it
 * back up, while m_old holds the outgoing text. Measuring and painting both take their font from
 * font(), which reads the interface scale at each call, and setters that affect the measured size
 * call updateGeometry() so that layouts ask again.
 */
#include "ui/design/controls/build_text.h"

#include "ui/design/motion/motion.h"
#include "ui/design/controls/tabular_text.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace vellory {

namespace {
// Multiplies the alpha the colour already has, so opacities stack: ink at 0.5 drawn with a share
// of 0.5 ends at 0.25.
QColor buildTextAlpha(QColor colour, double opacity)
{
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}
} // namespace

// ---- BuildText --------------------------------------------------------------------------

BuildText::BuildText(const QString &text, Face face, double designSize, double opacity, QWidget *parent)
    : QWidget(parent), m_text(text), m_face(face), m_designSize(designSize), m_opacity(opacity)
{
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void BuildText::setText(const QString &text)
{
    if (text == m_text)
        return;
    if (m_fades && isVisible() && !reduceMotion()) {
        // Built at the first fade and reused after that; as a child of this widget it is deleted
        // with it.
        if (!m_fade) {
            m_fade = new QVariantAnimation(this);
            m_fade->setStartValue(0.0);
            m_fade->setEndValue(1.0);
            m_fade->setDuration(150);
            m_fade->setEasingCurve(easeInEaseOut());
            connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
                m_progress = value.toDouble();
                update();
            });
            connect(m_fade, &QVariantAnimation::finished, this, [this] {
                m_progress = 1;
                m_old.clear();
                update();
            });
        }
        // start() does nothing on a running animation, so it is stopped first. A change in
        // mid-fade begins again from the text that was coming in, at full strength. m_old must be
        // taken before m_text is overwritten below.
        m_fade->stop();
        m_old = m_text;
        m_progress = 0;
        m_fade->start();
    }
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void BuildText::setFace(Face face)
{
    if (face == m_face)
        return;
    m_face = face;
    updateGeometry();
    update();
}

void BuildText::setOpacity(double opacity)
{
    m_opacity = opacity;
    update();
}

void BuildText::setEqualDigits(bool equal)
{
    if (equal == m_equalDigits)
        return;
    m_equalDigits = equal;
    updateGeometry();
    update();
}

void BuildText::setWraps(bool wraps, Qt::Alignment alignment)
{
    m_wraps = wraps;
    m_wrapAlignment = alignment;
    // Only a wrapping text may be given a height other than its hint, since its height depends on
    // the width it gets.
    setSizePolicy(QSizePolicy::Preferred, wraps ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    updateGeometry();
}

QFont BuildText::font() const { return appFont(m_face, m_designSize * interfaceScale()); }

QSize BuildText::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // An empty text keeps the line's height.
    const QString shown = m_text.isEmpty() ? QStringLiteral(" ") : m_text;
    const double width = m_equalDigits ? tabularAdvance(metrics, shown) : metrics.horizontalAdvance(shown);
    // Painting shortens the text against width(), so the rounding up and the spare pixel keep a
    // text at its hinted width whole.
    return QSize(int(std::ceil(width)) + 1, int(std::ceil(metrics.height())));
}

QSize BuildText::minimumSizeHint() const
{
    // Wrapping needs some width to break lines in, here 40 points; a single line may shrink to
    // nothing because painting shortens it.
    if (m_wraps)
        return QSize(int(std::lround(40 * interfaceScale())), sizeHint().height());
    return QSize(0, sizeHint().height());
}

int BuildText::heightForWidth(int width) const
{
    if (!m_wraps)
        return sizeHint().height();
    const QFontMetricsF metrics(font());
    // The tall rectangle leaves the height open, so only the width limits the text. An empty text
    // still gets one line's height below.
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, width, 100000), Qt::TextWordWrap, m_text);
    return std::max(int(std::ceil(bounds.height())), int(std::ceil(metrics.height())));
}

void BuildText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    // m_opacity applies to the default ink only; a colour from the callback is used as it comes.
    const QColor colour = m_colour ? m_colour(this) : buildTextAlpha(Theme::ink.in(this), m_opacity);
    const QFontMetricsF metrics(font());
    const auto draw = [&](const QString &text, double share) {
        if (text.isEmpty() || share <= 0)
            return;
        painter.setPen(buildTextAlpha(colour, share));
        const double oneLine = m_equalDigits ? tabularAdvance(metrics, text) : 0;
        // Cells of equal width are laid out by hand on one line, so alignment is worked out here:
        // a 60-wide line in a 100-wide wrapping widget starts at 20 when centred, at 40 when
        // right-aligned. A wider line falls through to wrapping or shortening.
        if (m_equalDigits && oneLine <= width()) {
            double x = 0;
            if (m_wraps && (m_wrapAlignment & Qt::AlignHCenter))
                x = (width() - oneLine) / 2;
            else if (m_wraps && (m_wrapAlignment & Qt::AlignRight))
                x = width() - oneLine;
            drawTabular(painter, QPointF(x, metrics.ascent()), text);
        } else if (m_wraps)
            painter.drawText(rect(), int(Qt::TextWordWrap | m_wrapAlignment | Qt::AlignTop), text);
        else
            painter.drawText(QPointF(0, metrics.ascent()), metrics.elidedText(text, Qt::ElideMiddle, width()));
    };
    // Mid-crossfade the old text goes as the new one comes.
    if (m_progress < 1)
        draw(m_old, 1 - m_progress);
    // At a progress of 0.25 the old text is drawn at 0.75 and this one at 0.25; at rest this one
    // is drawn alone at full strength.
    draw(m_text, m_progress);
}

} // namespace vellory
