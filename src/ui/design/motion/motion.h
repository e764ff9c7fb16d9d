#pragma once
#include <QEasingCurve>
#include <QString>

class QObject;
class QWidget;

namespace vellory {

// The desktop's Reduce Motion setting: fades are skipped, icons do not move, layers
// stand still and a pressed button dims instead of sinking. Off when the desktop
// does not say.
bool reduceMotion();

// Names a fade by what it fades: "fade in" or "fade out", with the faded view's name in its
// "of" property, so which fades run, and for how long, can be read from the running app.
void nameFade(QObject *fade, const QWidget *of, bool in);
// The same for a fade of something drawn inside another view, known by `of`.
void nameFade(QObject *fade, const QString &of, bool in);

// The timing curves the interface moves on, the standard cubic Béziers:
// ease-in-ease-out (0.42, 0, 0.58, 1), ease-out (0, 0, 0.58, 1) and ease-in (0.42, 0, 1, 1).
QEasingCurve easeInEaseOut();
QEasingCurve easeOut();
QEasingCurve easeIn();

// The soft spring things glide in on (response 0.36 s, damping fraction 0.86, from rest): how
// far it has come after `seconds`, and its curve over the 0.5 s in which it settles within 0.1 %.
double softSpringProgress(double seconds);
constexpr int kSoftSpringMs = 500;
QEasingCurve softSpring();

// The quick spring a side panel opens on (response 0.28 s, damping fraction 0.9, from rest),
// over the 0.4 s in which it settles within 0.1 %.
double quickSpringProgress(double seconds);
constexpr int kQuickSpringMs = 400;
QEasingCurve quickSpring();

} // namespace vellory
