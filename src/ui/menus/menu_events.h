#pragma once
#include <QPointF>
#include <QString>
#include <Qt>

namespace vellory {

// One key-down as the menus read it (Ctrl stands where the system's command key is;
// Alt also moves by word in the row editor).
struct MenuKey
{
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

// One pointer event, at a point in screen coordinates. The type numbers are the ones the
// close reasons name ("click outside 1 at (812.0, 455.5)").
struct MenuPointerEvent
{
    enum class Type {
        leftDown = 1, leftUp = 2, rightDown = 3, rightUp = 4, moved = 5,
        leftDragged = 6, rightDragged = 7, scroll = 22, otherDown = 25
    };
    Type type = Type::moved;
    QPointF point;
    double scrollDeltaY = 0;    // points (precise) or lines
    bool preciseScroll = false; // a touchpad's pixel deltas
};

} // namespace vellory
