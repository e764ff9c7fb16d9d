/*
 * Drives the main window with posted mouse events and turns what comes back into one verdict and
 * one note. windowDragTest takes a census of the bar on the Songs page, probes its controls and
 * then its empty places one press at a time, and keeps one place that worked as the spot for the
 * double clicks. The counts and the two flags go to windowDragHolds for the verdict, and
 * windowDragLine words them together. The test suspends between steps, so it holds the window in a
 * QPointer and looks at it again before going on.
 */
#include "selfcheck/session22/window_drag.h"

#include "app/top_bar/top_bar.h"
#include "app/window_registry.h"
#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/session22/bar_census.h"
#include "selfcheck/session22/press_probe.h"

#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace vellory {
namespace {

QString dragTestTrueOrFalse(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

// A double click whose presses ask for no move: the second press is the bar's double click.
QCoro::Task<> heldDoubleClick(QWidget *window, QPointF point)
{
    QPointer<QWidget> target = window;
    TopBarPressWatch &watch = topBarPressWatch();
    watch.movesHeld = true;
    point = windowPointFromWidgetPoint(target, point);
    postMouseEvent(MouseAction::leftDown, target, point);
    co_await pause(20);
    // The window can go away during a pause. Each event is skipped then, rather than returning
    // early, so that the reset of movesHeld at the end is still reached and later presses are not
    // left held.
    if (target)
        postMouseEvent(MouseAction::leftUp, target, point);
    co_await pause(60);
    if (target)
        postMouseEvent(MouseAction::leftDown, target, point, 2);
    co_await pause(20);
    if (target)
        postMouseEvent(MouseAction::leftUp, target, point, 2);
    // The caller reads the frame as soon as this returns, so the pause gives the window time to
    // take its new size.
    co_await pause(400);
    watch.movesHeld = false;
}

} // namespace

// Zero controls fail even though 0 equals 0, so an empty census can't pass. With 3 of 3 controls,
// 5 of 5 places and both flags true it holds; with 4 of 4 places it does not.
bool windowDragHolds(int controlsPressed, int controlsKept, int placesPressed, int placesMoved, bool filled, bool back)
{
    return controlsPressed > 0 && controlsKept == controlsPressed && placesPressed > 4 && placesMoved == placesPressed &&
           filled && back;
}

QString windowDragLine(int controlsPressed, int controlsKept, int placesPressed, int placesMoved, bool filled,
                       bool back, bool holds)
{
    return QStringLiteral("Window drag test: ") + QString::number(controlsKept) + QStringLiteral(" of ") +
           QString::number(controlsPressed) + QStringLiteral(" control presses stayed with their control; ") +
           QString::number(placesMoved) + QStringLiteral(" of ") + QString::number(placesPressed) +
           QStringLiteral(" presses on empty bar space asked for one window move; a double click there fills the "
                          "screen's usable area (the shell's rule) ") +
           dragTestTrueOrFalse(filled) + QStringLiteral(" and a second one puts it back ") + dragTestTrueOrFalse(back) +
           QStringLiteral(". Holds: ") + dragTestTrueOrFalse(holds);
}

QCoro::Task<bool> windowDragTest(AppModel &model)
{
    QPointer<AppModel> app = &model;
    QPointer<QWidget> window = mainWindowForTests();
    if (!window) {
        harnessNote(QStringLiteral("Window drag test: no main window. Holds: false"));
        co_return false;
    }
    model.navigation().showTab(AppTab::songs);
    co_await pause(600);
    if (!window || !app)
        co_return false;
    const BarCensusInput census = barCensusInput(window, *app);
    int controlsPressed = 0, controlsKept = 0, placesPressed = 0, placesMoved = 0;
    for (const BarControl &control : barControls(census)) {
        // Controls named "...button" and the tabs are not pressed and not counted. Once the window
        // is gone the rest are passed over too.
        if (control.name.endsWith(QLatin1String("button")) || control.name == QLatin1String("tabs") || !window)
            continue;
        const PressOutcome outcome = co_await probePress(window, control.frame.center(), QPointF(1, 0), false);
        ++controlsPressed;
        if (outcome.fate == PressFate::control && !outcome.dragStarted)
            ++controlsKept;
    }
    std::optional<QPointF> empty;
    for (const BarPlace &place : barPlaces(census)) {
        if (!window)
            co_return false;
        const PressCounts before = pressCountsNow();
        const PressOutcome outcome = co_await probePress(window, QPointF(place.x, place.y), QPointF(1, 0), false);
        ++placesPressed;
        // The count must rise by exactly one: a press that starts no move, or two, fails its
        // place.
        if (outcome.fate == PressFate::movable && pressCountsNow().moveStarts == before.moveStarts + 1) {
            ++placesMoved;
            // The first place at height 28 that moved becomes the double-click spot. Without one,
            // both flags stay false and so does the verdict.
            if (!empty && place.y == 28)
                empty = QPointF(place.x, place.y);
        }
    }
    bool filled = false, back = false;
    if (empty && window) {
        // Read before the first double click, since the second one is judged by the return to this
        // frame.
        const QRect start = window->frameGeometry();
        const QRect usable = window->screen() ? window->screen()->availableGeometry() : QRect();
        co_await heldDoubleClick(window, *empty);
        filled = window && framesMatch(window->frameGeometry(), usable);
        if (window)
            co_await heldDoubleClick(window, *empty);
        back = window && framesMatch(window->frameGeometry(), start);
    }
    const bool holds = windowDragHolds(controlsPressed, controlsKept, placesPressed, placesMoved, filled, back);
    harnessNote(windowDragLine(controlsPressed, controlsKept, placesPressed, placesMoved, filled, back, holds));
    co_return holds;
}

} // namespace vellory
