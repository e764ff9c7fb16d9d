/*
 * Fades widgets and whole cards as single pictures through Qt's graphics effects, and reorders
 * siblings for crossfades. The current opacity lives in a QGraphicsOpacityEffect on the widget
 * itself; fadeWhole moves it by calling setWholeFade from an animation, and fadeAwayPictureOf runs
 * fadeWhole on a grabbed copy. setHeldUnder likewise keeps the place to return to on the widget,
 * in a dynamic property.
 */
#include "ui/design/motion/whole_fade.h"

#include "ui/design/interaction/accessibility.h"
#include "ui/design/motion/motion.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <algorithm>

namespace vellory {

// Qt deletes a widget's old effect when a new one is set, so a value below 1 costs the widget any
// effect of another kind. At 1 or above only an opacity effect is removed.
void setWholeFade(QWidget *widget, double opacity)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    if (opacity >= 1.0) {
        if (effect)
            widget->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

double wholeFade(const QWidget *widget)
{
    const auto *effect = qobject_cast<const QGraphicsOpacityEffect *>(widget->graphicsEffect());
    return effect && effect->isEnabled() ? effect->opacity() : 1.0;
}

void fadeWhole(QWidget *widget, bool in, std::function<void()> done)
{
    // With less motion the fade is skipped: the view is at its end at once.
    if (reduceMotion()) {
        setWholeFade(widget, in ? 1.0 : 0.0);
        if (done)
            done();
        return;
    }
    // The widget owns the animation: if it is deleted mid-fade, the animation goes with it and
    // `done` does not run.
    auto *motion = new QVariantAnimation(widget);
    motion->setStartValue(in ? 0.0 : 1.0);
    motion->setEndValue(in ? 1.0 : 0.0);
    motion->setDuration(250);
    motion->setEasingCurve(easeInEaseOut());
    nameFade(motion, widget, in);
    // Sets the starting opacity before the first tick, so a widget coming in is not seen at full
    // strength first.
    setWholeFade(widget, in ? 0.0 : 1.0);
    QObject::connect(motion, &QVariantAnimation::valueChanged, widget,
                     [widget](const QVariant &v) { setWholeFade(widget, v.toDouble()); });
    QObject::connect(motion, &QVariantAnimation::finished, widget, [widget, in, done = std::move(done)] {
        setWholeFade(widget, in ? 1.0 : 0.0);
        if (done)
            done();
    });
    motion->start(QAbstractAnimation::DeleteWhenStopped);
}

namespace {
const char *const kHeldUnderKey = "vellory.heldUnderBefore";
}

// Scales about the picture's centre: with the centre at x = 50 and a scale of 0.9, a left edge at
// 0 lands on 50 − 0.9 × 50 = 5. Both fields are plain values, so writing them repaints nothing by
// itself.
void GrowFadeEffect::draw(QPainter *painter)
{
    QPoint at;
    const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &at, QGraphicsEffect::PadToEffectiveBoundingRect);
    const QRectF area(QPointF(at), picture.deviceIndependentSize());
    painter->save();
    painter->setOpacity(painter->opacity() * std::clamp(opacity, 0.0, 1.0));
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->translate(area.center());
    painter->scale(scale, scale);
    painter->translate(-area.center());
    painter->drawPixmap(area.topLeft(), picture);
    painter->restore();
}

bool heldUnder(const QWidget *widget) { return widget->property(kHeldUnderKey).isValid(); }

void setHeldUnder(QWidget *widget, bool under)
{
    const char *key = kHeldUnderKey;
    QWidget *parent = widget->parentWidget();
    if (!parent)
        return;
    if (under) {
        if (widget->property(key).isValid())
            return;
        // Remember the sibling it stood under, to return there.
        const QObjectList &siblings = parent->children();
        // Children are listed from bottom to top, so the next widget in the list is the one just
        // above. It has to be found before lower() changes the order.
        const qsizetype at = siblings.indexOf(widget);
        QWidget *next = nullptr;
        for (qsizetype i = at + 1; i < siblings.size() && !next; ++i)
            next = qobject_cast<QWidget *>(siblings.at(i));
        // A null pointer still makes a valid property, which tells a widget that stood on top from
        // one that is not held.
        widget->setProperty(key, QVariant::fromValue(QPointer<QWidget>(next)));
        widget->lower();
        return;
    }
    const QVariant before = widget->property(key);
    if (!before.isValid())
        return;
    widget->setProperty(key, QVariant());
    // With A, W, B as children, holding W gives W, A, B, and releasing it stacks it under B again.
    // If B is gone or has another parent, W goes to the top.
    if (QWidget *next = before.value<QPointer<QWidget>>(); next && next->parentWidget() == parent)
        widget->stackUnder(next);
    else
        widget->raise();
}

void fadeAwayPictureOf(QWidget *card, QWidget *parent, const QString &name)
{
    auto *picture = new QLabel(parent);
    picture->setObjectName(name);
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture->setFocusPolicy(Qt::NoFocus);
    hideFromAccessibility(picture);
    picture->setPixmap(card->grab());
    // The card's geometry is in its own parent's coordinates, so the picture lands right where
    // `parent` shares that origin.
    picture->setGeometry(card->geometry());
    picture->show();
    picture->raise();
    fadeWhole(picture, false, [picture] { picture->deleteLater(); });
}

} // namespace vellory
