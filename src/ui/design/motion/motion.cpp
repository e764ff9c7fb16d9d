/*
 * Supplies what animated views share: the reduced-motion check, labels that identify running
 * fades, and easing curves. The Bézier curves are built on first use and handed out as copies. The
 * springs come from a closed formula in seconds, and their curve forms map an animation's 0 … 1
 * progress onto those seconds.
 */
#include "ui/design/motion/motion.h"

#include "platform/desktop_settings.h"

#include <QPointF>
#include <QVariant>
#include <QMetaObject>
#include <QWidget>
#include <cmath>

namespace vellory {

bool reduceMotion() { return DesktopSettings::shared().reduceMotion(); }

void nameFade(QObject *fade, const QWidget *of, bool in)
{
    // A view without a name of its own is known by its class.
    nameFade(fade, !of ? QString() : !of->objectName().isEmpty() ? of->objectName() : QString::fromLatin1(of->metaObject()->className()), in);
}

void nameFade(QObject *fade, const QString &of, bool in)
{
    fade->setObjectName(in ? QStringLiteral("fade in") : QStringLiteral("fade out"));
    // Set anew each time, so a fade started again is told again.
    fade->setProperty("of", QVariant());
    // The object name already gives the direction by now, so a listener told of this change can
    // read both.
    fade->setProperty("of", of);
}

namespace {
QEasingCurve cubicBezier(QPointF c1, QPointF c2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(c1, c2, QPointF(1, 1));
    return curve;
}
} // namespace

QEasingCurve easeInEaseOut()
{
    static const QEasingCurve curve = cubicBezier(QPointF(0.42, 0), QPointF(0.58, 1));
    return curve;
}

QEasingCurve easeOut()
{
    static const QEasingCurve curve = cubicBezier(QPointF(0, 0), QPointF(0.58, 1));
    return curve;
}

QEasingCurve easeIn()
{
    static const QEasingCurve curve = cubicBezier(QPointF(0.42, 0), QPointF(1, 1));
    return curve;
}

namespace {
// An underdamped spring let go from rest: how far it has come after `seconds`.
double springProgress(double response, double zeta, double seconds)
{
    if (seconds <= 0)
        return 0;
    const double w0 = 2 * M_PI / response;
    // zeta must stay below 1: at 1, wd is 0 and the next line divides by it.
    const double wd = w0 * std::sqrt(1 - zeta * zeta);
    const double left = std::exp(-zeta * w0 * seconds) * (std::cos(wd * seconds) + zeta * w0 / wd * std::sin(wd * seconds));
    return 1 - left;
}
} // namespace

double softSpringProgress(double seconds) { return springProgress(0.36, 0.86, seconds); }
double quickSpringProgress(double seconds) { return springProgress(0.28, 0.9, seconds); }

namespace {
qreal quickSpringCurve(qreal progress) { return progress >= 1 ? 1.0 : quickSpringProgress(progress * kQuickSpringMs / 1000.0); }
qreal softSpringCurve(qreal progress) { return progress >= 1 ? 1.0 : softSpringProgress(progress * kSoftSpringMs / 1000.0); }
} // namespace

QEasingCurve softSpring()
{
    QEasingCurve spring;
    spring.setCustomType(softSpringCurve);
    return spring;
}

QEasingCurve quickSpring()
{
    QEasingCurve spring;
    spring.setCustomType(quickSpringCurve);
    return spring;
}

} // namespace vellory
