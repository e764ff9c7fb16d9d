#pragma once
// Layers of the window that come and go with the whole-view fade: drawn as one picture at a
// rising opacity as they come (and rising into place, for those that belong to the window's
// foot), and leaving a picture of themselves that fades (and sinks) while they are already gone.
// Both stand still with motion reduced.
#include <QGraphicsOpacityEffect>

class QWidget;

namespace vellory {

// The fade a coming layer is drawn through: its opacity, and how far below its place it is
// drawn while it rises.
class ComingIn : public QGraphicsOpacityEffect
{
public:
    ComingIn(QWidget *widget, int rise);
    int lower() const { return m_lower; }
    void setLower(int lower);

protected:
    QRectF boundingRectFor(const QRectF &rect) const override;
    void draw(QPainter *painter) override;

private:
    int m_rise = 0;
    int m_lower = 0;
};

// `widget` has just been shown: it fades in over `ms`, easing out, rising by `rise` pixels into
// its place on the way.
void fadeInAsShown(QWidget *widget, int ms, int rise = 0);

// `widget` is about to be hidden: a picture of it stands where it was and fades out over `ms`,
// easing out, sinking by `sink` pixels on the way. The picture takes no pointer and is not read
// out.
void fadeOutAsHidden(QWidget *widget, int ms, int sink = 0);

} // namespace vellory
