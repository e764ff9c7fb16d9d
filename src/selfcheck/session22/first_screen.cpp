/*
 * Waits for the greeting or welcome screen, lets the launch finish placing the window, then sizes
 * it, brings it forward and hands it to measureDragRegion. The order matters, because the
 * measurement takes its reference frame near its start. A screen that never shows, or a window or
 * model that goes away during these waits, gives false.
 */
#include "selfcheck/session22/first_screen.h"

#include "app/main_window.h"
#include "app/window_registry.h"
#include "devtools/snapshots.h"
#include "model/app_model.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/kit/windows.h"
#include "selfcheck/session22/drag_measure.h"

#include <QPointer>
#include <QWindow>
#include <QWidget>

namespace vellory {

QString firstScreenLabel(bool greeting)
{
    return QStringLiteral("on the first screen (") +
           (greeting ? QStringLiteral("Found your voice memos") : QStringLiteral("Let's find your voice memos")) +
           QLatin1Char(')');
}

QCoro::Task<bool> session22FirstScreenDragTest(AppModel &model)
{
    QPointer<AppModel> app = &model;
    const auto onFirstScreen = [app] {
        return app && (app->screen() == Screen::greeting || app->screen() == Screen::welcome);
    };
    // 60 looks with 500 ms between them make the 30 seconds; the loop ends early once the screen
    // is there.
    for (int look = 0; look < 60 && !onFirstScreen(); ++look)
        co_await pause(500);
    QPointer<QWidget> window = mainWindowForTests();
    if (!onFirstScreen() || !window) {
        harnessNote(QStringLiteral("Drag region, first screen: it never showed"));
        co_return false;
    }
    // The launch placement runs on for a while after the first screen shows: size the window
    // once it has settled, or it would put the launch frame back.
    std::function<bool()> settled = [window] {
        auto *main = qobject_cast<MainWindow *>(window.data());
        // A window that has gone counts as settled, so the wait can end at once and the check
        // after it returns false.
        return !main || main->frameSettled();
    };
    co_await waitUntil(5.0, std::move(settled));
    if (!window)
        co_return false;
    resizeMainWindow(1280, 820);
    co_await floatToFront(window);
    co_await pause(1200);
    if (!window || !app)
        co_return false;
    const QString label = firstScreenLabel(app->screen() == Screen::greeting);
    const bool verdict = co_await measureDragRegion(window, label, 4, true);
    windowLevelNormal(window);
    co_return verdict;
}

} // namespace vellory
