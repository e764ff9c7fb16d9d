#include "ui/design/motion/whole_fade.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QWidget>

namespace vellory {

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

namespace {
const char *const kHeldUnderKey = "vellory.heldUnderBefore";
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
        const qsizetype at = siblings.indexOf(widget);
        QWidget *next = nullptr;
        for (qsizetype i = at + 1; i < siblings.size() && !next; ++i)
            next = qobject_cast<QWidget *>(siblings.at(i));
        widget->setProperty(key, QVariant::fromValue(QPointer<QWidget>(next)));
        widget->lower();
        return;
    }
    const QVariant before = widget->property(key);
    if (!before.isValid())
        return;
    widget->setProperty(key, QVariant());
    if (QWidget *next = before.value<QPointer<QWidget>>(); next && next->parentWidget() == parent)
        widget->stackUnder(next);
    else
        widget->raise();
}

} // namespace vellory
