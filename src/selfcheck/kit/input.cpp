/*
 * Turns key codes and bottom-left window points into Qt key, mouse and wheel events and delivers
 * them to the app's own windows. Posted events settle their target and point at the call and then
 * run from the event queue, while sendKeyPress delivers before it returns. Mouse events share one
 * running clock of made-up times, so that clock, not the real pauses between posts, decides what
 * reads as a double click. The coroutines string posted events together with pauses in which the
 * queue can run, and hold their window in a QPointer, so once it is destroyed the remaining posts
 * do nothing.
 */
#include "selfcheck/kit/input.h"

#include "app/playback_keys.h"
#include "platform/uptime.h"
#include "selfcheck/core/waits.h"
#include "ui/menus/brand_menu_controller.h"

#include <QApplication>
#include <QCursor>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QStyleHints>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestkeyboard.h>
#include <QtTest/qtestmouse.h>
#include <cmath>

namespace vellory {
namespace {

// Built once, on first use, and then shared, so callers may keep iterators into it.
const QHash<quint16, int> &keyCodeTable()
{
    static const QHash<quint16, int> table = [] {
        QHash<quint16, int> t{
            {36, Qt::Key_Return}, {53, Qt::Key_Escape}, {51, Qt::Key_Backspace}, {117, Qt::Key_Delete},
            {48, Qt::Key_Tab},    {49, Qt::Key_Space},  {123, Qt::Key_Left},     {124, Qt::Key_Right},
            {125, Qt::Key_Down},  {126, Qt::Key_Up},
        };
        // The letters and digits by their positions on the keyboard.
        const char *letters = "asdfhgzxcv?bqweryt";
        // The index in the string is the key code: 'a' at 0 gives Key_A, 'b' at 11 gives Key_A +
        // 1. The '?' only holds place 10, so that the letters after it keep their codes; code 10
        // itself stays out of the table.
        for (int code = 0; letters[code]; ++code)
            if (letters[code] != '?')
                t.insert(quint16(code), Qt::Key_A + (letters[code] - 'a'));
        // These codes have gaps, so each is paired with its letter instead of being read from a
        // position.
        const QList<QPair<quint16, char>> more{{31, 'o'}, {32, 'u'}, {34, 'i'}, {35, 'p'}, {37, 'l'},
                                               {38, 'j'}, {40, 'k'}, {45, 'n'}, {46, 'm'}};
        for (const auto &[code, letter] : more)
            t.insert(code, Qt::Key_A + (letter - 'a'));
        // The digit codes do not run in order (5 is 23, 6 is 22), so each pair is spelled out; the
        // value added to Key_0 is the digit itself.
        const QList<QPair<quint16, int>> digits{{29, 0}, {18, 1}, {19, 2}, {20, 3}, {21, 4},
                                                {23, 5}, {22, 6}, {26, 7}, {28, 8}, {25, 9}};
        for (const auto &[code, digit] : digits)
            t.insert(code, Qt::Key_0 + digit);
        return t;
    }();
    return table;
}

// The event times of synthetic mouse input: a press counts as a double click only when it
// comes within the double-click interval of the last press, so single presses are spaced
// past it and the second press of a double click follows its first at once.
struct PressMemory
{
    // Milliseconds on a made-up clock that only moves forward, shared by all windows and both
    // buttons.
    int timestamp = 1;
    // Where and with which button the last press landed. A second press chains to it only when
    // window, button and place agree.
    QPointer<QWindow> window;
    QPointF point;
    Qt::MouseButton button = Qt::NoButton;
    bool lastWasPress = false;
};
// One memory for the whole process, so presses posted by different helpers are spaced against each
// other too.
PressMemory &pressMemory()
{
    static PressMemory memory;
    return memory;
}

// The native window behind a widget's top-level window; null without a widget, or while the
// top-level has no native window yet.
QWindow *windowHandleOf(QWidget *window)
{
    if (!window)
        return nullptr;
    QWidget *top = window->window();
    return top->windowHandle();
}

// The top-level window that gets a key: the one given, else the application's active one. Null
// when there is neither, and then no key is sent.
QWidget *keyTarget(QWidget *window)
{
    if (!window)
        window = QApplication::activeWindow();
    return window ? window->window() : nullptr;
}

// Injects one event at a point of the window. `state` is the buttons held once the event has
// happened, so a release passes none, while `button` is the one that changed. The handle is
// checked on each call because an earlier event of the same delivery may have destroyed the
// window.
void handleMouse(QPointer<QWindow> handle, QPointF local, Qt::MouseButtons state, Qt::MouseButton button,
                 QEvent::Type type, Qt::KeyboardModifiers flags, int timestamp)
{
    if (!handle)
        return;
    qt_handleMouseEvent(handle, local, handle->mapToGlobal(local), state, button, type, flags, timestamp);
}

} // namespace

std::optional<int> qtKeyForCode(quint16 code)
{
    const auto found = keyCodeTable().constFind(code);
    if (found == keyCodeTable().cend())
        return std::nullopt;
    return *found;
}

// Only y changes, measured against the height of the top-level window at the moment of the call:
// in a window 600 high, y 20 becomes 580.
QPointF widgetPointFromWindowPoint(const QWidget *window, QPointF windowPoint)
{
    if (!window)
        return windowPoint;
    return {windowPoint.x(), window->window()->height() - windowPoint.y()};
}

QPointF windowPointFromWidgetPoint(const QWidget *window, QPointF widgetPoint)
{
    // The flip is its own inverse.
    return widgetPointFromWindowPoint(window, widgetPoint);
}

// On X the launcher's name must be present as well as equal, since two unset variables would
// compare equal. Named ":99" with ":99" in use is true; named ":99" with ":0" in use is false.
bool isHarnessDisplay(const QString &platform, const QByteArray &namedDisplay, const QByteArray &display)
{
    if (platform == QLatin1String("offscreen"))
        return true;
    return platform == QLatin1String("xcb") && !namedDisplay.isEmpty() && namedDisplay == display;
}

bool onHarnessDisplay()
{
    return isHarnessDisplay(QGuiApplication::platformName(), qgetenv("VELLORY_HARNESS_DISPLAY"), qgetenv("DISPLAY"));
}

bool warpRealPointer(QWidget *window, QPointF windowPoint)
{
    if (!window || !onHarnessDisplay())
        return false;
    QWidget *top = window->window();
    const QPointF local = widgetPointFromWindowPoint(top, windowPoint);
    // The pointer sits on whole pixels, so the point is rounded before it is mapped to the screen.
    QCursor::setPos(top->mapToGlobal(local.toPoint()));
    return true;
}

// Looks up the key and the target window now, but finds the native window only on delivery. Press
// and release go out in one queued call, so no other queued call comes between them.
void postKeyPress(quint16 code, const QString &characters, QWidget *window, Qt::KeyboardModifiers flags)
{
    const std::optional<int> key = qtKeyForCode(code);
    QPointer<QWidget> target = keyTarget(window);
    if (!key || !target)
        return;
    // The target is also the context of the queued call, so a window destroyed before delivery
    // cancels the key.
    QMetaObject::invokeMethod(
        target,
        [target, key = *key, characters, flags] {
            QWindow *handle = windowHandleOf(target);
            if (!handle)
                return;
            qt_handleKeyEvent(handle, QEvent::KeyPress, key, flags, characters);
            if (QPointer<QWindow> alive = handle)
                qt_handleKeyEvent(alive, QEvent::KeyRelease, key, flags, characters);
        },
        Qt::QueuedConnection);
}

void sendKeyPress(quint16 code, const QString &characters, QWidget *window, Qt::KeyboardModifiers flags)
{
    const std::optional<int> key = qtKeyForCode(code);
    QWidget *top = keyTarget(window);
    if (!key || !top)
        return;
    // With nothing focused the window itself gets the key. The QPointer is taken before the press,
    // because handling the press may delete the widget; the release is then skipped.
    QPointer<QWidget> focus = top->focusWidget() ? top->focusWidget() : top;
    // The application offers a key press to the shortcuts first (after the focus widget's
    // override): a shortcut that takes it answers, and the widget gets no press.
    QKeyEvent press(QEvent::KeyPress, *key, flags, characters);
    QCoreApplication::sendEvent(focus, &press);
    if (focus) {
        QKeyEvent release(QEvent::KeyRelease, *key, flags, characters);
        QCoreApplication::sendEvent(focus, &release);
    }
}

// Passes no modifiers on either path; a key with modifiers goes through postKeyPress or
// sendKeyPress directly.
void pressKey(quint16 code, const QString &characters, bool throughQueue, QWidget *window)
{
    if (throughQueue)
        postKeyPress(code, characters, window);
    else
        sendKeyPress(code, characters, window);
}

void postMouseEvent(MouseAction action, QWidget *window, QPointF windowPoint, int clickCount,
                    Qt::KeyboardModifiers flags)
{
    QPointer<QWindow> handle = windowHandleOf(window);
    if (!handle)
        return;
    // The point is converted at the post, so a resize before delivery does not move it.
    const QPointF local = widgetPointFromWindowPoint(window, windowPoint);
    QMetaObject::invokeMethod(
        handle,
        [handle, local, action, clickCount, flags] {
            // The memory is read and advanced on delivery, not at the post, so the times follow
            // the order in which events reach the window.
            PressMemory &memory = pressMemory();
            const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
            const bool left = action == MouseAction::leftDown || action == MouseAction::leftUp ||
                              action == MouseAction::leftDragged;
            const Qt::MouseButton button = action == MouseAction::moved ? Qt::NoButton
                                           : left                      ? Qt::LeftButton
                                                                       : Qt::RightButton;
            switch (action) {
            case MouseAction::leftDown:
            case MouseAction::rightDown: {
                // A second press must land on the same window with the same button, less than 5
                // pixels from the last press; otherwise it is treated as a lone one.
                const bool chained = clickCount >= 2 && memory.window == handle && memory.button == button &&
                                     QLineF(memory.point, local).length() < 5;
                if (clickCount >= 2 && !chained) {
                    // Supplies the missing first click, past the interval from whatever came
                    // before, so that it cannot pair with an older press. The real press then
                    // follows 1 ms later and makes the double click.
                    memory.timestamp += interval + 1;
                    handleMouse(handle, local, button, button, QEvent::MouseButtonPress, flags, memory.timestamp);
                    handleMouse(handle, local, Qt::NoButton, button, QEvent::MouseButtonRelease, flags,
                                memory.timestamp);
                    memory.timestamp += 1;
                } else if (chained) {
                    memory.timestamp += 1;
                } else {
                    // With an interval of 400 and the clock at 1, this press falls at 402 and its
                    // release at 403. A chained press then falls at 404, only 2 after the first,
                    // and counts as a double click.
                    memory.timestamp += interval + 1;
                }
                // Remembered for every press, single or second, so that the next one can chain to
                // it.
                memory.window = handle;
                memory.point = local;
                memory.button = button;
                handleMouse(handle, local, button, button, QEvent::MouseButtonPress, flags, memory.timestamp);
                break;
            }
            case MouseAction::leftUp:
            case MouseAction::rightUp:
                memory.timestamp += 1;
                handleMouse(handle, local, Qt::NoButton, button, QEvent::MouseButtonRelease, flags,
                            memory.timestamp);
                break;
            // A move changes no button, so the button is none and the held left button shows only
            // in the state; that is what makes it a drag.
            case MouseAction::leftDragged:
                memory.timestamp += 1;
                handleMouse(handle, local, Qt::LeftButton, Qt::NoButton, QEvent::MouseMove, flags, memory.timestamp);
                break;
            case MouseAction::moved:
                memory.timestamp += 1;
                handleMouse(handle, local, Qt::NoButton, Qt::NoButton, QEvent::MouseMove, flags, memory.timestamp);
                break;
            }
        },
        Qt::QueuedConnection);
}

void postScrollWheel(int delta, QWidget *window, QPointF windowPoint, int sidewaysDelta)
{
    if (!window)
        return;
    QPointer<QWidget> top = window->window();
    const QPointF local = widgetPointFromWindowPoint(top, windowPoint);
    // Holds its own copies of the window pointer and the point, as it runs after this function has
    // returned, once for each wheel.
    auto wheel = [top, local](QPoint pixels) {
        if (!top)
            return;
        // Offered to the widget under the point, then to each parent until one handles and
        // takes it, as the application passes the window system's wheels on; every offer
        // passes the filters.
        QWidget *under = top->childAt(local.toPoint());
        for (QPointer<QWidget> w = under ? under : top.data(); w;) {
            const QPointF at = w->mapFrom(top, local);
            // One pixel of the wheel is one unit of its angle too, so lists that read either move alike.
            QWheelEvent event(at, top->mapToGlobal(local), pixels, pixels, Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            const bool handled = QCoreApplication::sendEvent(w, &event);
            // The null test comes before the calls on the widget, since handling the wheel may
            // have deleted it. The climb also ends at a window or at a widget that keeps mouse
            // events from its parents.
            if ((handled && event.isAccepted()) || !w || w->isWindow() || w->testAttribute(Qt::WA_NoMousePropagation))
                break;
            w = w->parentWidget();
        }
    };
    QMetaObject::invokeMethod(top, [wheel, delta] { wheel(QPoint(0, delta)); }, Qt::QueuedConnection);
    // Queued after the vertical wheel and so delivered after it. The vertical one goes out even
    // when its delta is 0.
    if (sidewaysDelta != 0)
        QMetaObject::invokeMethod(top, [wheel, sidewaysDelta] { wheel(QPoint(sidewaysDelta, 0)); }, Qt::QueuedConnection);
}

QCoro::Task<> clickAndSettle(QPointF windowPoint, QWidget *window)
{
    QPointer<QWidget> w = window;
    postMouseEvent(MouseAction::leftDown, w, windowPoint, 1);
    co_await pause(20);
    postMouseEvent(MouseAction::leftUp, w, windowPoint, 1);
    co_await pause(60);
    // Same point and button as the first press, so it chains to it however long the real pause
    // lasted.
    postMouseEvent(MouseAction::leftDown, w, windowPoint, 2);
    co_await pause(20);
    postMouseEvent(MouseAction::leftUp, w, windowPoint, 2);
    co_await pause(400);
}

// With a count of 2 this is a whole double click on its own: if no earlier press matches, the
// first click is supplied on delivery.
QCoro::Task<> clickWith(QPointF windowPoint, QWidget *window, Qt::KeyboardModifiers flags, int count)
{
    QPointer<QWidget> w = window;
    postMouseEvent(MouseAction::leftDown, w, windowPoint, count, flags);
    co_await pause(25);
    postMouseEvent(MouseAction::leftUp, w, windowPoint, count, flags);
    co_await pause(count == 1 ? 140 : 260);
}

QCoro::Task<double> click(QPointF windowPoint, QWidget *window)
{
    QPointer<QWidget> w = window;
    postMouseEvent(MouseAction::leftDown, w, windowPoint, 1);
    co_await pause(25);
    // Taken just before the release is posted. Nothing is awaited afterwards, so the caller goes
    // on without waiting for the release to be handled.
    const double released = systemUptime();
    postMouseEvent(MouseAction::leftUp, w, windowPoint, 1);
    co_return released;
}

QCoro::Task<std::optional<int>> doubleClickAndTime(QPointF windowPoint, QWidget *window,
                                                    std::function<bool()> condition)
{
    QPointer<QWidget> w = window;
    postMouseEvent(MouseAction::leftDown, w, windowPoint, 1);
    co_await pause(20);
    postMouseEvent(MouseAction::leftUp, w, windowPoint, 1);
    co_await pause(60);
    // The clock starts before the second press is posted, so the result includes its time in the
    // queue and the 10 ms before the release.
    const double start = systemUptime();
    postMouseEvent(MouseAction::leftDown, w, windowPoint, 2);
    co_await pause(10);
    postMouseEvent(MouseAction::leftUp, w, windowPoint, 2);
    for (int looks = 0;; ++looks) {
        if (condition())
            co_return int((systemUptime() - start) * 1000.0);
        // Tested after the look, so the hundredth look still counts. With 99 pauses of 10 ms
        // between looks, giving up takes about a second or more.
        if (looks == 99)
            co_return std::nullopt;
        co_await pause(10);
    }
}

QCoro::Task<> typeKey(quint16 code, const QString &characters, Qt::KeyboardModifiers flags, QWidget *window)
{
    // The key reaches the main window even while another program is in front; left on.
    keysWithoutKeyWindow() = true;
    // The characters are copied into the queued call before the first pause, so the caller's
    // string need not outlive it.
    postKeyPress(code, characters, window, flags);
    co_await pause(160);
}

QCoro::Task<> dragPointer(QPointF from, QPointF to, Qt::KeyboardModifiers flags, QWidget *window)
{
    QPointer<QWidget> w = window;
    postMouseEvent(MouseAction::leftDown, w, from, 1, flags);
    co_await pause(30);
    for (int k = 1; k <= 8; ++k) {
        // Even steps that end exactly on `to`: from x 0 to x 80 the moves land on 10, 20 and so on
        // up to 80, where the button is then released.
        const QPointF at(from.x() + (to.x() - from.x()) * k / 8.0, from.y() + (to.y() - from.y()) * k / 8.0);
        postMouseEvent(MouseAction::leftDragged, w, at, 1, flags);
        co_await pause(18);
    }
    postMouseEvent(MouseAction::leftUp, w, to, 1, flags);
    co_await pause(220);
}

QCoro::Task<QStringList> rightClickMenuTitles(QPointF windowPoint, QWidget *window)
{
    QPointer<QWidget> w = window;
    // A menu left open would otherwise still be the current one below, and its rows would be taken
    // for those of this click.
    if (BrandMenuController *open = BrandMenuController::current())
        open->close(false, QString());
    co_await pause(80);
    postMouseEvent(MouseAction::rightDown, w, windowPoint, 1);
    co_await pause(40);
    postMouseEvent(MouseAction::rightUp, w, windowPoint, 1);
    co_await pause(260);
    QStringList titles;
    // Asked for again after the pauses, since the menu of this click did not exist when the
    // coroutine began.
    if (BrandMenuController *open = BrandMenuController::current())
        for (const BrandMenuItem &item : open->rootItems())
            if (!item.isDivider())
                titles << item.title;
    co_return titles;
}

QCoro::Task<bool> pickMenuRow(const QString &title)
{
    BrandMenuController *open = BrandMenuController::current();
    if (!open)
        co_return false;
    // `title` is a reference and `open` a plain pointer, so both are used only before the pause;
    // either may be gone after it.
    const std::optional<int> index = open->indexOfTitle(title, false);
    if (!index)
        co_return false;
    open->setSimulatedPointer(true);
    open->pick(*index, false);
    co_await pause(300);
    co_return true;
}

} // namespace vellory
