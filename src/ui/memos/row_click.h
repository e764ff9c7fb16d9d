#pragma once
// The press-and-click rule the memo rows share: an inner control claims a press so the row
// under it leaves that press alone, and the end of a press that barely moved becomes a
// click with its click count. The claim is cleared at every mouse press of the app.
#include <QPointF>
#include <functional>

class QMouseEvent;

namespace vellory {

struct RowClick
{
    // Set by an inner control at a press; cleared at the next press anywhere.
    static bool &pressClaimed();
    // Numbers the presses of the app, so a view can tell whether it saw this press.
    static int pressCount();
    static void claimPress() { pressClaimed() = true; }
    // The app-wide mouse-press watch; installed once, safe to call again.
    static void watchPresses();
    // Clears the claim and counts the press (the watch calls it for every mouse press).
    static void resetPressClaim();
    // Whether a press from `from` released at `to` is a click: nothing claimed it and the
    // pointer travelled less than 4 points each way.
    static bool isClick(QPointF from, QPointF to);
};

// What a row tracks of one press: where it began and its click count (2 for the second
// press of a double click, and on). Feed it the row's own mouse events.
class RowPress
{
public:
    void pressed(const QMouseEvent *event);
    void doublePressed(const QMouseEvent *event);
    // Calls `then` with the click count when the release ends a click; gives whether it did.
    bool released(const QMouseEvent *event, const std::function<void(int count)> &then);
    bool active() const { return m_active; }
    QPointF startedAt() const { return m_from; }

private:
    bool m_active = false;
    QPointF m_from;
    int m_count = 1;
};

} // namespace vellory
