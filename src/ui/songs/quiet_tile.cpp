/*
 * Lays out and paints a button-like tile whose height follows its width, because the line under
 * the title may wrap. heightForWidth and paintEvent repeat the same margins and both measure the
 * text through lineBox, so a change to one has to be made in the other. Clicks, hover and the
 * focus ring come from setUpPlainControl; the tile keeps just the hover flag and repaints when it
 * changes.
 */
#include "ui/songs/quiet_tile.h"

#include "ui/design/controls/plain_control.h"
#include "ui/design/controls/tabular_text.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/ink_colour.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace vellory {

namespace {
// In points at scale 1: the ring takes it as it is, and paintEvent multiplies it by the scale.
constexpr double kRadius = 14;

QFont lineFont(double s) { return appFont(Face::instrumentSansRegular, 13 * s); }

// The box the wrapped line takes, cut to two lines' height. The huge layout height lets the text
// wrap freely before the cut.
QRectF lineBox(const QString &line, double width, double s)
{
    const QFontMetricsF metrics(lineFont(s));
    QRectF box = metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap | Qt::AlignLeft, line);
    return QRectF(0, 0, width, std::min(box.height(), 2 * metrics.lineSpacing()));
}
} // namespace

QuietTile::QuietTile(const QString &title, std::optional<qint64> count, const QString &line, bool enabled,
                     std::function<void()> action, QWidget *parent)
    : PlainWholeButton(parent), m_title(title), m_count(count), m_line(line)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    const auto hovered = [this](bool lit) {
        m_hovering = lit;
        update();
    };
    setUpPlainControl(this, {.ringRadius = kRadius, .hovered = hovered, .action = std::move(action)});
    setEnabled(enabled);
    setAccessibleName(accessibleText(m_title, m_count, m_line));
    // The height depends on the scale, so the layout has to ask for it again.
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this] { updateGeometry(); });
}

// The count sits in the title's row and does not alter the height, so a repaint is enough. The
// accessible name is built from the count and has to be set anew with it.
void QuietTile::setCount(std::optional<qint64> count)
{
    if (count == m_count)
        return;
    m_count = count;
    setAccessibleName(accessibleText(m_title, m_count, m_line));
    update();
}

// Without a count the number and its comma drop out: "Loose ideas. Ideas without a song yet."
QString QuietTile::accessibleText(const QString &title, std::optional<qint64> count, const QString &line)
{
    return count ? title + QStringLiteral(", ") + QString::number(*count) + QStringLiteral(". ") + line
                 : title + QStringLiteral(". ") + line;
}

int QuietTile::heightForWidth(int width) const
{
    const double s = interfaceScale();
    const QFontMetricsF titleMetrics(appFont(Face::instrumentSansBold, 16 * s));
    // Top margin, title, gap, line and bottom margin. The 32 × s taken off the width are the two
    // 16 × s side margins paintEvent leaves. The result is rounded up so a fraction of a point is
    // not cut from the text, and is at least 72 × s.
    const double h = 14 * s + titleMetrics.height() + 4 * s + lineBox(m_line, width - 32 * s, s).height() + 14 * s;
    return int(std::ceil(std::max(72 * s, h)));
}

QSize QuietTile::sizeHint() const
{
    const int w = int(240 * interfaceScale());
    return QSize(w, heightForWidth(w));
}

QSize QuietTile::minimumSizeHint() const { return QSize(int(120 * interfaceScale()), int(72 * interfaceScale())); }

void QuietTile::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    const bool dark = isDarkAppearance(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Set once for the whole painter, so a disabled tile dims as one, its outline and chevron
    // included.
    p.setOpacity(isEnabled() ? 1.0 : 0.45);
    const QRectF tile(rect());
    // The hover flag may still be set on a disabled tile, so the enabled state is asked as well.
    const double radius = kRadius * s;
    p.fillPath(continuousRoundedRect(tile, radius), m_hovering && isEnabled() ? Tint::shared().washColour().resolve(dark)
                                                                              : Theme::paper.resolve(dark));
    const QColor ink = Theme::ink.resolve(dark);
    const double left = 16 * s;
    const double right = tile.width() - 16 * s;
    const QFont titleFont = appFont(Face::instrumentSansBold, 16 * s);
    const QFontMetricsF titleMetrics(titleFont);
    const double baseline = 14 * s + titleMetrics.ascent();
    p.setFont(titleFont);
    p.setPen(ink);
    // Kept free at the right when the title is shortened, so the title ends before the chevron.
    const double chevronRoom = 4 * s + 8 * s;
    double x = left;
    const QString title = titleMetrics.elidedText(m_title, Qt::ElideRight, right - left - chevronRoom);
    p.drawText(QPointF(x, baseline), title);
    x += titleMetrics.horizontalAdvance(title) + 8 * s;
    if (m_count) {
        QFont countFont = appFont(Face::instrumentSansSemiBold, 14 * s);
        p.setFont(countFont);
        p.setPen(Tint::shared().accentColour().resolve(dark));
        // Digits of one width, as every count beside a heading.
        drawTabular(p, QPointF(x, baseline), QString::number(*m_count));
    }
    // The chevron, drawn: two strokes at the trailing end.
    QColor chevron = inkColour(0.5).resolve(dark);
    p.setPen(QPen(chevron, 1.8 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const double cy = baseline - titleMetrics.ascent() / 2 + 1 * s;
    // The chevron's tip. The strokes start 3.5 × s to its left and 4.5 × s above and below, which
    // makes it 9 × s tall.
    const double cx = right - 3 * s;
    QPainterPath path;
    path.moveTo(cx - 3.5 * s, cy - 4.5 * s);
    path.lineTo(cx, cy);
    path.lineTo(cx - 3.5 * s, cy + 4.5 * s);
    p.drawPath(path);

    QColor faint = ink;
    faint.setAlphaF(0.7f);
    p.setFont(lineFont(s));
    p.setPen(faint);
    const QRectF box = lineBox(m_line, right - left, s).translated(left, 14 * s + titleMetrics.height() + 4 * s);
    // A third wrapped line would be drawn below the measured box; the clip hides it. It is lifted
    // again before the outline, which runs around the whole tile.
    p.save();
    p.setClipRect(box);
    p.drawText(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_line);
    p.restore();
    strokeInside(p, tile, radius, 1.5 * s, ink);
}

} // namespace vellory
