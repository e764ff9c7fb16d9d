/*
 * Measures the breathing dots while they run, while the app is hidden and after it is shown again,
 * and turns the readings into a pass or a fail. Both checks open the Connections page, wait,
 * collect the dot views once and ask those same views again after each change. The readings gather
 * in a DotsReadings, which dots18Hold or dots19Hold judges at the end. The pauses are part of the
 * measurement: hiding, showing and starting take effect through the event loop, so a reading taken
 * at once could still show the state before.
 */
#include "selfcheck/sessions18and19/dots_checks.h"

#include "app/window_registry.h"
#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "platform/defaults.h"
#include "platform/desktop_settings.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/kit/windows.h"
#include "ui/design/motion/breathing_dots.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <sys/resource.h>

namespace vellory {
namespace {

QString dotsFlag(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

// Leaves out views whose window has no native handle, as they cannot be on screen. The pointers
// clear themselves when a view is destroyed, so the list can be kept across the waits.
QList<QPointer<BreathingDotsView>> dotsInWindows()
{
    QList<QPointer<BreathingDotsView>> out;
    for (BreathingDotsView *view : BreathingDotsView::live())
        if (view->window() && view->window()->windowHandle())
            out << view;
    return out;
}

// True for an empty list, which is why the moving reading also asks that there are some dots. A
// view destroyed since the list was taken makes this false.
bool allBreathing(const QList<QPointer<BreathingDotsView>> &dots)
{
    return std::all_of(dots.cbegin(), dots.cend(), [](const QPointer<BreathingDotsView> &v) { return v && v->isBreathing(); });
}

// False for an empty list, and a destroyed view counts as stopped.
bool anyBreathing(const QList<QPointer<BreathingDotsView>> &dots)
{
    return std::any_of(dots.cbegin(), dots.cend(), [](const QPointer<BreathingDotsView> &v) { return v && v->isBreathing(); });
}

bool appActive() { return QGuiApplication::applicationState() == Qt::ApplicationActive; }

// Qt can call a window visible while the platform shows none of it, so the exposed state is asked
// as well. A null view gives false.
bool windowShows(const QWidget *view)
{
    const QWidget *window = view ? view->window() : nullptr;
    return window && window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
}

// Wall and processor time over a fixed stretch.
QCoro::Task<double> measureShare(qint64 ms)
{
    // The share is taken over the time that really passed, not over ms, because a pause can end
    // late.
    const QDateTime start = QDateTime::currentDateTime();
    const double cpuStart = processCPUSeconds();
    co_await pause(ms);
    const double cpuEnd = processCPUSeconds();
    co_return processorShare(cpuStart, cpuEnd, double(start.msecsTo(QDateTime::currentDateTime())) / 1000.0);
}

} // namespace

double processCPUSeconds()
{
    // RUSAGE_SELF adds up the threads of the process, so work done off the main thread counts too.
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return 0;
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1000000.0; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// For example, going from 2.00 s to 2.03 s of processor time over 6 s gives 0.03 / 6 * 100 = 0.5.
// Two threads busy throughout would give about 200.
double processorShare(double cpuStart, double cpuEnd, double elapsed)
{
    return elapsed > 0 ? (cpuEnd - cpuStart) / elapsed * 100.0 : 0;
}

// Under Reduce Motion the hide and show readings are not asked, as still dots have nothing to stop
// or start.
bool dots18Hold(const DotsReadings &r)
{
    if (r.reduceMotion)
        return r.share < 1 && !r.moving;
    return r.share < 1 && r.moving && r.stopsWhenHidden && r.startsAgain;
}

// Unlike dots18Hold, this accepts still dots when the app was not in front at the start, since
// moving has to equal inFrontAtStart.
bool dots19Hold(const DotsReadings &r)
{
    if (r.reduceMotion)
        return r.share < 2 && !r.moving;
    return r.startsAgain && r.stopsWhenHidden && r.inFrontAtStart == r.moving && r.share < 2;
}

QString dotsStateLine(const BreathingDotsView *view)
{
    const QWidget *window = view ? view->window() : nullptr;
    return QStringLiteral("active ") + dotsFlag(appActive()) + QStringLiteral(", visible ") + dotsFlag(windowShows(view)) +
           QStringLiteral(", key ") + dotsFlag(window && window->isActiveWindow()) + QStringLiteral(", breathing ") +
           dotsFlag(view && view->isBreathing());
}

QCoro::Task<bool> dotsTest18(AppModel &model)
{
    // Watches the model through the waits, so the closing tab change is skipped if the model is
    // gone.
    QPointer<AppModel> app = &model;
    Defaults::shared().setValue(QStringLiteral("connectionsBannerHidden"), true);
    model.navigation().showTab(AppTab::connections);
    if (QWidget *window = mainWindowForTests()) {
        window->raise();
        window->activateWindow();
    }
    co_await pause(1500);
    const QList<QPointer<BreathingDotsView>> dots = dotsInWindows();
    DotsReadings r;
    r.moving = !dots.isEmpty() && allBreathing(dots);
    r.share = co_await measureShare(6000);
    // The hidden windows are kept because showAppAgain takes that same list to bring them back.
    const QList<QPointer<QWidget>> hidden = hideApp();
    co_await pause(1200);
    r.stopsWhenHidden = !anyBreathing(dots);
    showAppAgain(hidden);
    co_await pause(1500);
    r.startsAgain = allBreathing(dots);
    r.reduceMotion = DesktopSettings::shared().reduceMotion();
    harnessNote(QStringLiteral("Dots test: %1 dot field, in front ").arg(dots.size()) + dotsFlag(appActive()) +
                QStringLiteral(", moving ") + dotsFlag(r.moving) + QStringLiteral(", ") + QString::asprintf("%.2f", r.share) +
                QStringLiteral("% of a processor over 6 s, stops when hidden ") + dotsFlag(r.stopsWhenHidden) +
                QStringLiteral(", starts again ") + dotsFlag(r.startsAgain) + QStringLiteral(", Reduce Motion ") +
                dotsFlag(r.reduceMotion));
    if (app)
        app->navigation().showTab(AppTab::home);
    co_return dots18Hold(r);
}

QCoro::Task<bool> dotsTest19(AppModel &model)
{
    QPointer<AppModel> app = &model;
    Defaults::shared().setValue(QStringLiteral("connectionsBannerHidden"), true);
    model.navigation().showTab(AppTab::connections);
    if (QWidget *window = mainWindowForTests())
        co_await bringToFront(window);
    co_await pause(1500);
    const QList<QPointer<BreathingDotsView>> dots = dotsInWindows();
    const auto inFront = [&dots] {
        return appActive() && std::all_of(dots.cbegin(), dots.cend(), [](const QPointer<BreathingDotsView> &v) {
                   return v && windowShows(v);
               });
    };
    DotsReadings r;
    r.moving = !dots.isEmpty() && allBreathing(dots);
    // Read right after moving with no wait between, so dots19Hold compares two readings of the
    // same moment.
    r.inFrontAtStart = inFront();
    signalFrames(QStringLiteral("dots"));
    r.share = co_await measureShare(10000);
    const QList<QPointer<QWidget>> hidden = hideApp();
    co_await pause(1200);
    const bool stillBreathing = anyBreathing(dots);
    r.stopsWhenHidden = !stillBreathing;
    showAppAgain(hidden);
    if (QWidget *window = mainWindowForTests())
        co_await bringToFront(window);
    co_await pause(1500);
    const bool backInFront = inFront();
    // What counts as right depends on whether the app got the front back. In front, all dots must
    // breathe again; behind, none may, so a desktop that refuses to raise the window does not fail
    // the check by itself.
    r.startsAgain = backInFront ? allBreathing(dots) : !anyBreathing(dots);
    QStringList states;
    for (const QPointer<BreathingDotsView> &view : dots)
        states << dotsStateLine(view);
    harnessNote(QStringLiteral("Dots test, after unhiding: ") + states.join(QStringLiteral("; ")));
    r.reduceMotion = DesktopSettings::shared().reduceMotion();
    harnessNote(QStringLiteral("Dots test: %1 dot field, in front ").arg(dots.size()) + dotsFlag(r.inFrontAtStart) +
                QStringLiteral(", moving ") + dotsFlag(r.moving) + QStringLiteral(", ") + QString::asprintf("%.2f", r.share) +
                QStringLiteral("% of a processor over 10 s (two waves), stops when hidden ") + dotsFlag(r.stopsWhenHidden) +
                QStringLiteral(", back in front ") + dotsFlag(backInFront) + QStringLiteral(", starts again (still while behind) ") +
                dotsFlag(r.startsAgain) + QStringLiteral(", Reduce Motion ") + dotsFlag(r.reduceMotion));
    if (app)
        app->navigation().showTab(AppTab::home);
    co_return dots19Hold(r);
}

} // namespace vellory
