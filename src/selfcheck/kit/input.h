#pragma once
// Synthetic input for the self-checks. "Posted" input is a queued call that injects each
// event through the window-system path (as a real press arrives), so popups, grabs, the
// page guard's filter, shortcut overrides and double clicks act as for the user's input.
// "Handed straight" input is sent to the window's focus widget before the call returns.
//
// Window points here are the checks' window points: origin at the bottom left of the
// window's content, y growing upwards. They are turned into the widgets' top-left points
// once, in this file. Main thread only.
#include <QPointF>
#include <QByteArray>
#include <QString>
#include <Qt>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vellory {

// ---- keys ---------------------------------------------------------------------------------

// A key as the checks name it: a 16-bit key code and the characters it types.
struct HarnessKey
{
    int qtKey = 0; // Qt::Key
    QString text;  // what the key types (empty for keys that type nothing)
};
// The one table from the checks' key codes to keys: Return 36, Escape 53, Delete 51 (the
// backspace key), Forward Delete 117, Tab 48, Space 49, arrows 123 to 126, letters and
// digits by their codes. None for a code outside the table.
std::optional<int> qtKeyForCode(quint16 code);

// ---- points ---------------------------------------------------------------------------------

// A checks' window point (bottom-left origin) as a point of the window widget (top left),
// and back. Without a window, the point as it is.
QPointF widgetPointFromWindowPoint(const QWidget *window, QPointF windowPoint);
QPointF windowPointFromWidgetPoint(const QWidget *window, QPointF widgetPoint);

// ---- the harness display ---------------------------------------------------------------------

// The display is the harness's own: the offscreen platform, or the X display the self-check
// launcher started and named in VELLORY_HARNESS_DISPLAY. Only there may the real pointer
// move: on a developer's desktop it would reach whatever lies under it.
bool onHarnessDisplay();
// The rule over the platform's name, the display the launcher named and the one in use.
bool isHarnessDisplay(const QString &platform, const QByteArray &namedDisplay, const QByteArray &display);
// Moves the real pointer to a checks' window point when on the harness display; gives
// whether it moved. Elsewhere nothing moves (callers note the real-pointer clause skipped).
bool warpRealPointer(QWidget *window, QPointF windowPoint);

// ---- posted input -----------------------------------------------------------------------------

enum class MouseAction { leftDown, leftUp, rightDown, rightUp, leftDragged, moved };

// A key down then a key up, posted at the end of the queue to `window` (the application's
// active window when none). An unknown key code posts nothing.
void postKeyPress(quint16 code, const QString &characters, QWidget *window,
                  Qt::KeyboardModifiers flags = Qt::NoModifier);
// One mouse event at a window point. A button down with a click count of 2 or more is the
// second press of a double click (a lone one is preceded by the first press and release,
// since only a second press makes a double click here).
void postMouseEvent(MouseAction action, QWidget *window, QPointF windowPoint, int clickCount = 1,
                    Qt::KeyboardModifiers flags = Qt::NoModifier);
// One wheel of `delta` pixels, queued to the widget under the point (through the filters).
// Negative scrolls toward the end. A sideways delta goes as a second wheel.
void postScrollWheel(int delta, QWidget *window, QPointF windowPoint, int sidewaysDelta = 0);

// A key press handed straight to the window: shortcut override first, then press and
// release to its focus widget; a key a shortcut took gets no press. Delivered on return.
void sendKeyPress(quint16 code, const QString &characters, QWidget *window,
                  Qt::KeyboardModifiers flags = Qt::NoModifier);
// Posted (throughQueue) or handed straight.
void pressKey(quint16 code, const QString &characters, bool throughQueue, QWidget *window);

// ---- timed presses and drives ------------------------------------------------------------------

// Down, 20 ms, up, 60 ms, down (count 2), 20 ms, up, 400 ms.
QCoro::Task<> clickAndSettle(QPointF windowPoint, QWidget *window);
// One down and up carrying the flags and count, 25 ms apart; then 140 ms (count 1) or 260 ms.
QCoro::Task<> clickWith(QPointF windowPoint, QWidget *window, Qt::KeyboardModifiers flags, int count);
// One left click; gives the monotonic seconds at the release.
QCoro::Task<double> click(QPointF windowPoint, QWidget *window);
// Milliseconds from the second press of a double click until `condition` held (looked at
// once, then every 10 ms, 100 looks at most), or none.
QCoro::Task<std::optional<int>> doubleClickAndTime(QPointF windowPoint, QWidget *window,
                                                    std::function<bool()> condition);
// Turns on keys without a key window (and leaves it on), posts the key to the window
// whether or not it is active, then 160 ms.
QCoro::Task<> typeKey(quint16 code, const QString &characters, Qt::KeyboardModifiers flags, QWidget *window);
// Down at `from`, 30 ms, eight drags to `to` (18 ms after each), up, 220 ms.
QCoro::Task<> dragPointer(QPointF from, QPointF to, Qt::KeyboardModifiers flags, QWidget *window);
// Closes any open app menu, right-clicks and gives the open menu's row titles (no
// dividers); empty when no menu opened.
QCoro::Task<QStringList> rightClickMenuTitles(QPointF windowPoint, QWidget *window);
// Picks the open menu's first root row of that title as a click would; false when no menu
// is open or it has no such row.
QCoro::Task<bool> pickMenuRow(const QString &title);

} // namespace vellory
