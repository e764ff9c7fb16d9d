/*
 * Draws a small outlined diamond that runs one callback on a click and offers a second one in a
 * menu, both handed in by the caller.
 */
#include "ui/playback/good_bit_marker.h"

#include "ui/design/controls/plain_control.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/menus/menu_entry.h"

#include <QPainter>
#include <cmath>

namespace vellory {

GoodBitMarker::GoodBitMarker(const QString &label, std::function<void()> play, std::function<void()> dismiss,
                             QWidget *parent)
    : PlainWholeButton(parent)
{
    setObjectName(QStringLiteral("GoodBitMarker"));
    setUpPlainControl(this, {.help = label, .ringRadius = 4, .action = std::move(play)});
    setAccessibleName(label);
    setFixedSize(sizeHint());
    // dismiss is captured by value because the menu is built long after the constructor's
    // parameter has gone.
    BrandMenuCatcher::attach(this, [dismiss](QPointF) {
        return BrandMenuItems{BrandMenuItem::action(QStringLiteral("Not a good bit"),
                                                    BrandIcon::symbol(QStringLiteral("xmark.diamond"), IconMove::wiggle),
                                                    dismiss)};
    });
}

QSize GoodBitMarker::sizeHint() const { return QSize(int(std::lround(16 * interfaceScale())), int(std::lround(16 * interfaceScale()))); }

void GoodBitMarker::paintEvent(QPaintEvent *event)
{
    PlainWholeButton::paintEvent(event);
    const double s = interfaceScale();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(QRectF(rect()).center());
    // The axes are now centred and turned, so an upright square comes out as a diamond. At scale 1
    // its corners reach about 5.7 from the centre, within the 8 available.
    painter.rotate(45);
    const QRectF square(-4 * s, -4 * s, 8 * s, 8 * s);
    painter.fillRect(square, Tint::shared().accentColour().in(this));
    painter.setPen(QPen(Theme::ink.in(this), s));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on its path, so an inset of half its width keeps the outline within the
    // filled square.
    painter.drawRect(square.adjusted(0.5 * s, 0.5 * s, -0.5 * s, -0.5 * s));
}

} // namespace vellory
