/*
 * Paints a checkable button as a title with a switch to its right, and tells screen readers when
 * it flips. The geometry flows one way: titleFont gives the width of the text, trackRect puts the
 * track after it, knobRect sits inside the track, and paintEvent draws from both. sizeHint adds up
 * the same widths, so a change to one has to reach the other.
 */
#include "ui/settings/brand_toggle.h"

#include "ui/design/interaction/accessibility.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

namespace vellory {
namespace {
constexpr double kToggleTrackW = 32;
constexpr double kToggleTrackH = 18;
constexpr double kToggleGap = 8;
} // namespace

BrandToggle::BrandToggle(const QString &title, bool on, QWidget *parent) : QAbstractButton(parent)
{
    setText(title);
    setCheckable(true);
    // Set before toggled is connected below, so the starting state sends no accessibility event.
    setChecked(on);
    setAccessibleName(title);
    markAsCheckBox(this);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this] { updateGeometry(); update(); });
    connect(&Tint::shared(), &Tint::tintChanged, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::toggled, this, [this] {
        QAccessible::State changed;
        // The set bit names which state changed, not its new value.
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
        update();
    });
}

QFont BrandToggle::titleFont() const { return appFont(Face::instrumentSansMedium, 14 * interfaceScale()); }

QSize BrandToggle::sizeHint() const
{
    const double s = interfaceScale();
    const QFontMetricsF fm(titleFont());
    // At scale 1 a title 100 wide asks for 100 + 8 + 32 + 4 = 144.
    const double w = fm.horizontalAdvance(text()) + kToggleGap * s + kToggleTrackW * s + 4 * s;
    const double h = std::max(fm.height(), kToggleTrackH * s) + 4 * s;
    return QSizeF(w, h).toSize();
}

QRectF BrandToggle::trackRect() const
{
    const double s = interfaceScale();
    const QFontMetricsF fm(titleFont());
    const double x = fm.horizontalAdvance(text()) + kToggleGap * s;
    return QRectF(x, (height() - kToggleTrackH * s) / 2, kToggleTrackW * s, kToggleTrackH * s);
}

QRectF BrandToggle::knobRect() const
{
    const QRectF track = trackRect();
    const double inset = 2 * interfaceScale();
    const double d = track.height() - 2 * inset;
    // At scale 1 the knob is 18 - 2 * 2 = 14 across. Off, it starts 2 from the track's left edge;
    // on, it starts at 32 - 2 - 14 = 16.
    const double x = isChecked() ? track.right() - inset - d : track.left() + inset;
    return QRectF(x, track.top() + inset, d, d);
}

void BrandToggle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = interfaceScale();
    const QColor accent = Tint::shared().accentColour().in(this);
    const QColor ink = Theme::ink.in(this);
    p.setFont(titleFont());
    p.setPen(isEnabled() ? accent : QColor(accent.red(), accent.green(), accent.blue(), 120));
    const QRectF track = trackRect();
    p.drawText(QRectF(0, 0, track.left() - kToggleGap * s, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    QColor fill = isChecked() ? accent : Theme::buttonFill.in(this);
    if (!isEnabled())
        fill.setAlphaF(0.5);
    p.setPen(QPen(ink, 1.5 * s));
    p.setBrush(fill);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    p.setBrush(isChecked() ? Theme::paper.in(this) : ink);
    p.setPen(Qt::NoPen);
    p.drawEllipse(knobRect());
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(accent, 2 * s));
        // The radius grows by the same 3 as the rectangle, which keeps the ring parallel to the
        // track's round ends. Half the pen adds 1 more, matching the extra 4 in sizeHint's width.
        p.drawRoundedRect(track.adjusted(-3 * s, -3 * s, 3 * s, 3 * s), track.height() / 2 + 3 * s,
                          track.height() / 2 + 3 * s);
    }
}

bool BrandToggle::event(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange)
        update();
    return QAbstractButton::event(event);
}

} // namespace vellory
