/*
 * Shows a short-lived, input-transparent window over a picked row and paints five notes in it from
 * one running animation. The animation's value is the elapsed time in seconds; painting turns it
 * into a separate progress for each note, which sets both its height and its fade. A timer set
 * when the window is shown hides and deletes it, so callers do not own the returned pointer.
 */
#include "ui/menus/rising_notes.h"

#include "platform/clock.h"
#include "ui/design/art/drawn_pictures.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/motion/motion.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/tint.h"

#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace vellory {

RisingNotes *RisingNotes::show(QRectF row, QWidget *appearanceSource)
{
    const double s = interfaceScale();
    const double height = 90 * s;
    // The window's bottom edge lies on the row's bottom edge and reaches up over the menu.
    const QRectF frame(row.left(), row.bottom() - height, std::max(120.0, row.width()), height);
    auto *notes = new RisingNotes(frame, row.height(), appearanceSource);
    notes->QWidget::show();
    // The timer may fire after the window has been destroyed some other way, hence the guarded
    // pointer.
    QPointer<RisingNotes> weak(notes);
    Clock::shared().schedule(650, [weak] {
        if (weak) {
            weak->hide();
            weak->deleteLater();
        }
    });
    return notes;
}

RisingNotes::RisingNotes(QRectF frame, double rowHeight, QWidget *appearanceSource)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput),
      m_frame(frame), m_rowHeight(rowHeight), m_appearanceSource(appearanceSource)
{
    setObjectName(QStringLiteral("RisingNotes"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    hideFromAccessibility(this);
    setGeometry(frame.toAlignedRect());
    // The last note starts 0.12 s after the first and rises for 0.5 s.
    m_rise.setStartValue(0.0);
    // The end value matches the duration in seconds, so the linear animation yields elapsed time
    // directly: 4 × 0.03 + 0.5 = 0.62.
    m_rise.setEndValue(0.62);
    m_rise.setDuration(620);
    connect(&m_rise, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    // Queued so that the rise begins once the event loop runs again, not while the window is still
    // being built.
    QMetaObject::invokeMethod(this, [this] { m_rise.start(); }, Qt::QueuedConnection);
}

QList<QPointF> RisingNotes::noteCentres(double progress) const
{
    const double s = interfaceScale();
    const double w = m_frame.width(), h = m_frame.height();
    QList<QPointF> out;
    for (int i = 0; i < 5; ++i) {
        // The five rises are 46, 54, 62, 46 and 54. With reduced motion they are 0, so the notes
        // fade in place.
        const double rise = reduceMotion() ? 0 : (i % 3) * 8 + 46;
        // The gap shrinks on narrow rows: at scale 1 a width of 120 gives 15, so the notes sit at
        // 28, 43, 58, 73 and 88; from a width of 164 the gap stays at 26.
        const double x = 28 * s + i * std::min((w - 60 * s) / 4, 26 * s);
        out.append(QPointF(x, h - m_rowHeight / 2 - rise * progress));
    }
    return out;
}

void RisingNotes::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const double s = interfaceScale();
    const double elapsed = m_rise.currentValue().toDouble();
    const QColor accent = Tint::shared().accentColour().in(m_appearanceSource ? m_appearanceSource : this);
    const QColor gold(255, 197, 61);
    for (int i = 0; i < 5; ++i) {
        // Each note starts 0.03 s after the one before: at 0.3 s the first is at 0.6 and the last
        // at 0.36 before easing.
        const double t = std::clamp((elapsed - i * 0.03) / 0.5, 0.0, 1.0);
        const double eased = easeOut().valueForProgress(t);
        // Each note has its own progress, so the centres are worked out again and just this note's
        // is used.
        const QPointF centre = noteCentres(eased)[i];
        painter.setOpacity(1 - eased);
        const QSizeF size = pixelNoteSize(2 * s);
        paintPixelNote(painter, centre - QPointF(size.width() / 2, size.height() / 2), 2 * s, i % 2 ? gold : accent);
    }
}

} // namespace vellory
