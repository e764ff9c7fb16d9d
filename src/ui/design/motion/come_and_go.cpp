#include "ui/design/motion/come_and_go.h"

#include "ui/design/interaction/accessibility.h"
#include "ui/design/motion/cover_fade.h"
#include "ui/design/motion/motion.h"

#include <QPainter>
#include <QPixmap>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

// The picture a layer leaves behind as it goes.
class LeavingPicture : public QWidget
{
public:
    LeavingPicture(QWidget *parent, const QPixmap &picture, const QRect &at, int ms, int sink, const QWidget *of)
        : QWidget(parent), m_picture(picture), m_sink(sink)
    {
        setObjectName(QStringLiteral("leavingPicture"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hideFromAccessibility(this);
        setGeometry(at.adjusted(0, 0, 0, sink));
        auto *fade = new QVariantAnimation(this);
        fade->setDuration(ms);
        fade->setEasingCurve(easeOut());
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        nameFade(fade, of, false);
        connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_gone = v.toDouble();
            update();
        });
        connect(fade, &QVariantAnimation::finished, this, &QObject::deleteLater);
        show();
        raise();
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setOpacity(1.0 - m_gone);
        painter.drawPixmap(QPointF(0, m_gone * m_sink), m_picture);
    }

private:
    QPixmap m_picture;
    int m_sink = 0;
    double m_gone = 0;
};

} // namespace

ComingIn::ComingIn(QWidget *widget, int rise) : QGraphicsOpacityEffect(widget), m_rise(rise), m_lower(rise) {}

void ComingIn::setLower(int lower)
{
    if (lower == m_lower)
        return;
    m_lower = lower;
    update();
}

QRectF ComingIn::boundingRectFor(const QRectF &rect) const
{
    // All the way down from its place, so each step repaints what the step before it covered.
    return rect.adjusted(0, 0, 0, m_rise);
}

void ComingIn::draw(QPainter *painter)
{
    painter->save();
    painter->translate(0, m_lower);
    QGraphicsOpacityEffect::draw(painter);
    painter->restore();
}

void fadeInAsShown(QWidget *widget, int ms, int rise)
{
    // A layer standing alone in a window of its own has nothing to fade in over; one already
    // drawn through an effect, or fading in under a picture of its own, keeps that.
    if (!widget || reduceMotion() || widget->isWindow() || widget->graphicsEffect() || fadingInOverPicture(widget))
        return;
    auto *effect = new ComingIn(widget, std::max(rise, 0));
    effect->setOpacity(0);
    widget->setGraphicsEffect(effect);
    auto *fade = new QVariantAnimation(widget);
    fade->setDuration(ms);
    fade->setEasingCurve(easeOut());
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    nameFade(fade, widget, true);
    QObject::connect(fade, &QVariantAnimation::valueChanged, effect,
                     [effect, rise = std::max(rise, 0)](const QVariant &v) {
                         const double in = v.toDouble();
                         effect->setOpacity(in);
                         effect->setLower(int(std::lround((1.0 - in) * rise)));
                     });
    // Once whole the effect goes: drawing through it costs a picture of the layer every frame.
    QObject::connect(fade, &QVariantAnimation::finished, widget, [widget, effect] {
        if (widget->graphicsEffect() == effect)
            widget->setGraphicsEffect(nullptr);
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void fadeOutAsHidden(QWidget *widget, int ms, int sink)
{
    if (!widget || reduceMotion() || widget->isWindow() || !widget->isVisible() || !widget->parentWidget()
        || widget->size().isEmpty())
        return;
    new LeavingPicture(widget->parentWidget(), widget->grab(), widget->geometry(), ms, sink, widget);
}

} // namespace vellory
