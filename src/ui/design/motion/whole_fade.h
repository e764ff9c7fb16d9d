#pragma once

#include <QGraphicsEffect>
#include <functional>

class QString;
class QWidget;

namespace vellory {

// Draws `widget` and everything in it as one picture at `opacity`, so overlapping
// parts fade together instead of showing through each other. 1 draws it plainly.
// The fade takes the widget's one graphics effect: a widget that keeps an effect of its own
// (a plain button's press dim) is faded through a holder around it.
void setWholeFade(QWidget *widget, double opacity);
double wholeFade(const QWidget *widget);
// A whole fade as a widget comes (`in`, from 0 to 1) or goes (from 1 to 0), easing in and
// out over a quarter second; `done` runs once it has ended. With motion reduced it is at its
// end at once, and `done` runs before this returns.
void fadeWhole(QWidget *widget, bool in, std::function<void()> done);
// A card that leaves while the widget itself goes on to show something else: a picture of it,
// named `name`, fades out where it stood inside `parent` and is then deleted.
void fadeAwayPictureOf(QWidget *card, QWidget *parent, const QString &name);

// Keeps `widget` below its siblings while `under` is true (the leaving side of a
// crossfade); clearing it puts the widget back where it stood among them.
void setHeldUnder(QWidget *widget, bool under);
bool heldUnder(const QWidget *widget);

// Draws a widget and everything in it as one picture, grown from `scale` about its centre, at
// `opacity` (an entrance that grows in as it fades in).
class GrowFadeEffect : public QGraphicsEffect
{
public:
    using QGraphicsEffect::QGraphicsEffect;
    double scale = 1;
    double opacity = 1;

protected:
    void draw(QPainter *painter) override;
};

} // namespace vellory
