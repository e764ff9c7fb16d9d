/*
 * Draws one line of hint text in a capsule and drives it with a single amount from 0 to 1, used
 * both as opacity and as the share of the slide already made. A change of hint runs follow, which
 * starts the animation from wherever the amount stands, and each tick stores the new amount and
 * repaints. When the hint ends, its text stays for the fade out, while the accessible name empties
 * at once.
 */
#include "ui/memo/memo_hint_pill.h"

#include "study/memo_hints.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/motion/motion.h"
#include "ui/design/tokens/dynamic_colour.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

namespace vellory {

namespace {
constexpr int kChangeMs = 200;
} // namespace

MemoHintPill::MemoHintPill(MemoHints &hints, QWidget *parent) : QWidget(parent), m_hints(hints)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    filmMark(this, "memohint");
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(kChangeMs);
    m_animation->setEasingCurve(easeOut());
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_amount = v.toDouble();
        update();
    });
    connect(&m_hints, &MemoHints::currentChanged, this, &MemoHintPill::follow);
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this] { updateGeometry(); });
    // A hint already current at construction stands fully in from the first paint, with no
    // animation.
    if (const std::optional<QString> text = m_hints.text()) {
        m_text = *text;
        m_amount = 1;
    }
    setAccessibleName(m_text);
}

void MemoHintPill::follow()
{
    const std::optional<QString> text = m_hints.text();
    if (text)
        m_text = *text;
    setAccessibleName(text.value_or(QString()));
    updateGeometry();
    m_animation->stop();
    m_animation->setStartValue(m_amount);
    m_animation->setEndValue(text ? 1.0 : 0.0);
    nameFade(m_animation, this, bool(text));
    m_animation->start();
}

void MemoHintPill::finishMotion()
{
    if (m_animation->state() != QAbstractAnimation::Running)
        return;
    // Stopping leaves the amount at its last tick, so the end value is applied by hand; with
    // nothing running the call changes nothing.
    const double end = m_animation->endValue().toDouble();
    m_animation->stop();
    m_amount = end;
    update();
}

QSize MemoHintPill::pillSize() const
{
    const double scale = InterfaceScale::shared().value();
    const QFontMetricsF metrics(appFont(Face::instrumentSansSemiBold, 12 * scale));
    return QSizeF(metrics.horizontalAdvance(m_text) + 24 * scale, metrics.height() + 10 * scale).toSize();
}

QSize MemoHintPill::sizeHint() const { return m_text.isEmpty() ? QSize(0, 0) : pillSize(); }

void MemoHintPill::paintEvent(QPaintEvent *)
{
    if (m_text.isEmpty() || m_amount <= 0)
        return;
    const double scale = InterfaceScale::shared().value();
    const bool dark = isDarkAppearance(this);
    const QSizeF size = pillSize();
    QRectF pill(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    // Slid by what is left of the way to the bottom edge: in a widget 40 tall with a 24 tall pill
    // the top rests at 8, so at an amount of 0.5 it sits 16 lower, and near 0 it starts from the
    // edge itself.
    if (!reduceMotion())
        pill.translate(0, (1 - m_amount) * (height() - pill.top()));

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_amount);
    const double radius = pill.height() / 2;
    p.fillPath(continuousRoundedRect(pill, radius), Theme::panel.resolve(dark));
    strokeInside(p, pill, radius, 1.5 * scale, Theme::ink.resolve(dark));
    p.setFont(appFont(Face::instrumentSansSemiBold, 12 * scale));
    p.setPen(Theme::ink.resolve(dark));
    p.drawText(pill, Qt::AlignCenter, m_text);
}

} // namespace vellory
