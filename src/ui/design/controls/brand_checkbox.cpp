/*
 * Draws a checkbox row by hand and keeps its accessible name and description in step with the
 * button's own text and checked flag. A toggle runs restate() for screen readers and then asks for
 * a repaint. sizeHint() and paintEvent() each work out the scaled box side, gap and font again, so
 * a change to one of these must be made in both or the title no longer fits its row.
 */
#include "ui/design/controls/brand_checkbox.h"

#include "ui/design/controls/focus_ring.h"
#include "ui/design/interaction/pointer_shape.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include <QPainterPath>

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace vellory {

namespace {
constexpr double kBrandCheckboxGap = 8;
constexpr double kBrandCheckboxRadius = 4;
} // namespace

void paintTickMark(QPainter &painter, const QRectF &box, const QColor &colour)
{
    // A heavy check: a short stroke down to the left foot, a long one up to the right.
    QPainterPath mark;
    mark.moveTo(box.left() + box.width() * 0.14, box.top() + box.height() * 0.54);
    mark.lineTo(box.left() + box.width() * 0.40, box.top() + box.height() * 0.80);
    mark.lineTo(box.left() + box.width() * 0.88, box.top() + box.height() * 0.22);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is a fifth of the box's width but at least 1.5: a 9-wide box gets 1.8. Its round
    // caps reach half of that past the path, so there the right end stops at 0.88 + 0.10 = 0.98 of
    // the width, still inside.
    painter.setPen(QPen(colour, std::max(1.5, box.width() * 0.2), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(mark);
    painter.restore();
}

BrandCheckbox::BrandCheckbox(const QString &title, bool on, bool small, QWidget *parent)
    : PlainWholeButton(parent), m_small(small)
{
    setText(title);
    setCheckable(true);
    setChecked(on);
    setFocusPolicy(Qt::StrongFocus);
    handPointer(this, true);
    focusRingModifier(this, kBrandCheckboxRadius);
    // Connected after setChecked(), so a box that starts ticked does not fire it; the restate()
    // below sets the first values.
    connect(this, &QAbstractButton::toggled, this, [this] {
        restate();
        update();
    });
    restate();
}

QString BrandCheckbox::valueText() const { return isChecked() ? QStringLiteral("On") : QStringLiteral("Off"); }

void BrandCheckbox::restate()
{
    setAccessibleName(text());
    setAccessibleDescription(valueText());
}

void BrandCheckbox::setTitleFace(Face face)
{
    m_face = face;
    updateGeometry();
    update();
}

QSize BrandCheckbox::sizeHint() const
{
    const double s = InterfaceScale::shared().value();
    const QFontMetricsF metrics(appFont(m_face, titleSize() * s));
    const double side = boxSide() * s;
    // Rounded up, as a fraction lost here would cut into the title's last letter.
    return QSize(int(std::ceil(side + kBrandCheckboxGap * s + metrics.horizontalAdvance(text()))),
                 int(std::ceil(std::max(side, metrics.height()))));
}

void BrandCheckbox::paintEvent(QPaintEvent *)
{
    const double s = InterfaceScale::shared().value();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = boxSide() * s;
    const QRectF box(0, (height() - side) / 2, side, side);
    p.fillPath(continuousRoundedRect(box, kBrandCheckboxRadius * s),
               isChecked() ? Tint::shared().accentColour().in(this) : Theme::card.in(this));
    // The outline follows the fill, which would otherwise cover it.
    strokeInside(p, box, kBrandCheckboxRadius * s, 1.5 * s, Theme::ink.in(this));
    if (isChecked()) {
        // The tick keeps a 9-point square at both sizes, centred: 3.5 points of room around it in
        // the 16 box, 2.5 in the 14 one.
        const double m = 9 * s;
        paintTickMark(p, QRectF(box.center() - QPointF(m / 2, m / 2), QSizeF(m, m)), Theme::paper.in(this));
    }
    p.setFont(appFont(m_face, titleSize() * s));
    p.setPen(Theme::ink.in(this));
    const double x = side + kBrandCheckboxGap * s;
    p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace vellory
