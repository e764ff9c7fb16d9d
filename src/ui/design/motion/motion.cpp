#include "ui/design/motion/motion.h"

#include "platform/desktop_settings.h"

#include <QPointF>

namespace vellory {

bool reduceMotion() { return DesktopSettings::shared().reduceMotion(); }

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

} // namespace vellory
