/*
 * Double-clicks places on the main window's header under different overrides of the double-click
 * action, and judges each by the outer frame the window ends up with. A case sets its starting
 * frame, waits for the window to settle, looks up the places and lets doubleClickAndTime watch for
 * the expected state. The cases share one window, the override and the stored floating size, so
 * their order matters, and the end puts the found values back. The window or the model may go away
 * during any wait, so both sit in QPointers and are tested again afterwards.
 */
#include "selfcheck/session26/header_check.h"

#include "app/main_window.h"
#include "app/not_available.h"
#include "app/window_frame.h"
#include "app/window_registry.h"
#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "selfcheck/core/quoted_list.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/session22/bar_census.h"
#include "selfcheck/session26/header_frames.h"
#include "selfcheck/session26/menu_readers.h"
#include "ui/design/environment/film_director.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace vellory {
namespace {

// The stored size the window floats at. The test removes it for one case, so the value found at
// the start is kept for the end.
const QString kFloatingSizeKey = QStringLiteral("mainWindowFloatingSize");

QString headerTrueFalse(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

QString timeText(std::optional<int> ms) { return ms ? QString::number(*ms) + QStringLiteral(" ms") : QStringLiteral("never"); }

// The frame as the window's double click reads and sets it: the outer frame.
void setHeaderFrame(QWidget *window, const QRect &frame)
{
    // resize() takes the size without the window's border and title bar, so their share is taken
    // off first. If the outer frame is 10 wider and 35 higher than the inside, an outer 1100 by
    // 700 needs a resize to 1090 by 665.
    const QRect outer = window->frameGeometry();
    window->move(frame.topLeft());
    window->resize(frame.size() - (outer.size() - window->size()));
}

// A window that has gone answers false, so a condition still being watched simply stops holding.
// The match is exact, to the pixel.
bool frameIs(const QPointer<QWidget> &window, const QRect &frame) { return window && window->frameGeometry() == frame; }

// Looks the place up afresh by its name, because its point moves when the window changes size.
// Gives nothing when the place is not on the header just now.
std::optional<HeaderPlace> placeNamed(QWidget *window, const AppModel &app, const QString &name)
{
    for (const HeaderPlace &place : headerPlaces(window, app))
        if (place.name == name)
            return place;
    return std::nullopt;
}

QString actionName(const std::optional<QString> &action)
{
    return action ? *action : QStringLiteral("nothing (the default)");
}

// A double click whose condition never holds: it waits out its whole limit.
QCoro::Task<> plainDoubleClick(QPointF point, QWidget *window)
{
    const std::function<bool()> never = [] { return false; };
    co_await doubleClickAndTime(point, window, never);
}

// Null for a window of any other class, as well as for a null one.
MainWindow *asMainWindow(QWidget *window) { return qobject_cast<MainWindow *>(window); }

// Called before a case sets its starting frame, so that a frame remembered from an earlier fill is
// not what the next double click goes back to.
void clearBeforeFill(QWidget *window)
{
    if (MainWindow *main = asMainWindow(window))
        main->clearFrameBeforeFill();
}

} // namespace

// The points are in the window's own coordinates, ready for a double click. The bar's places come
// first and the logo last, so callers that take the first place get one of the bar's if there is
// any.
QList<HeaderPlace> headerPlaces(QWidget *window, const AppModel &app)
{
    QList<HeaderPlace> places;
    if (!window)
        return places;
    for (const BarPlace &place : barPlaces(barCensusInput(window, app)))
        places.append({place.name, windowPointFromWidgetPoint(window, QPointF(place.x, place.y))});
    if (const std::optional<QPointF> logo = markPoint(QStringLiteral("logo"), window))
        places.append({QStringLiteral("the logo"), windowPointFromWidgetPoint(window, *logo)});
    return places;
}

// The words and the times come from different moments: a time tells when the condition was first
// met, the flags how the frame stood after a further pause. A row can therefore read "NOT BACK in
// 210 ms". With nothing met it ends "in never".
QString headerRow(const QString &place, bool filled, const QString &frameText, std::optional<int> fillMs, bool back,
                  std::optional<int> backMs)
{
    return place + QStringLiteral(": ") +
           (filled ? QStringLiteral("fills") : QStringLiteral("DOESN'T FILL (") + frameText + QLatin1Char(')')) +
           QStringLiteral(" in ") + timeText(fillMs) + QStringLiteral(", ") +
           (back ? QStringLiteral("back") : QStringLiteral("NOT BACK")) + QStringLiteral(" in ") + timeText(backMs);
}

QCoro::Task<bool> session26HeaderTest(AppModel &app)
{
    Session24Tests::Checks checks;
    QPointer<QWidget> window = mainWindowForTests();
    // The window's own screen, or the primary one if it has none.
    QScreen *screen = window ? (window->screen() ? window->screen() : QGuiApplication::primaryScreen()) : nullptr;
    // Nothing has been changed yet, so this way out has nothing to put back.
    if (!window || !screen) {
        harnessNote(QStringLiteral("Header test: no window. Holds: false"));
        co_return false;
    }
    QPointer<AppModel> model(&app);
    app.navigation().showTab(AppTab::home);
    co_await pause(300);

    // These three are read before the first change, for putting back at the end.
    const QRect frameFound = window->frameGeometry();
    const QVariant floatingFound = Defaults::shared().value(kFloatingSizeKey);
    const std::optional<QString> overrideFound = MainWindow::doubleClickActionOverride();
    // The screen without the panels and docks the system reserves; a filled window must match it
    // exactly.
    const QRect usable = screen->availableGeometry();
    const QRect home = headerHomeFrame(usable);
    // There is no desktop double-click setting here: with no override the app's own rule fills.
    checks.add(QStringLiteral("usable screen ") + QString::number(usable.x()) + QStringLiteral(", ") +
               QString::number(usable.y()) + QStringLiteral(", ") + QString::number(usable.width()) +
               QStringLiteral(" by ") + QString::number(usable.height()) +
               QStringLiteral("; this computer's own setting here is not set (fills)"));

    int slowest = 0;
    // Conditions held in named locals: the compiler's coroutines have released captures of
    // temporaries in an awaited call twice.
    const std::function<bool()> fills = [window, usable] { return frameIs(window, usable); };
    const std::function<bool()> atHome = [window, home] { return frameIs(window, home); };
    // No value means no override, so the last round tries the window's own default; all three must
    // fill.
    const QList<std::optional<QString>> actions{QStringLiteral("Fill"), QStringLiteral("Maximize"), std::nullopt};
    for (const std::optional<QString> &action : actions) {
        if (!window || !model)
            break;
        MainWindow::setDoubleClickActionOverride(action);
        clearBeforeFill(window);
        setHeaderFrame(window, home);
        co_await pause(700);
        QStringList rows;
        bool allGood = true;
        // This list gives only the names to go through. The points are looked up again before each
        // click.
        const QList<HeaderPlace> places = headerPlaces(window, *model);
        for (const HeaderPlace &listed : places) {
            if (!window || !model)
                break;
            setHeaderFrame(window, home);
            co_await pause(500);
            std::optional<HeaderPlace> place = placeNamed(window, *model, listed.name);
            // A place that can't be found is left out and doesn't fail the round by itself; the
            // count of rows at the end guards against too many going missing.
            if (!place)
                continue;
            const std::optional<int> fillMs = co_await doubleClickAndTime(place->point, window, fills);
            co_await pause(350);
            // Read after the pause, so a frame that only passes through the right size on its way
            // does not count as filled.
            const bool filled = frameIs(window, usable);
            // Filling has moved the header's places, so the old point could miss this one.
            place = placeNamed(window, *model, listed.name);
            if (!place)
                continue;
            const std::optional<int> backMs = co_await doubleClickAndTime(place->point, window, atHome);
            co_await pause(350);
            const bool back = frameIs(window, home);
            // A trip that never arrived counts as 0 here and can't raise the slowest time; it
            // shows as a failed row instead. The later cases don't feed this number.
            slowest = std::max({slowest, fillMs.value_or(0), backMs.value_or(0)});
            rows << headerRow(listed.name, filled, window ? frameText(window->frameGeometry()) : QString(), fillMs, back,
                              backMs);
            allGood = allGood && filled && back;
        }
        // `allGood` starts true and would stay so with no rows at all, so at least three places
        // must really have been tried.
        checks.note(QStringLiteral("set to ") + actionName(action) + QStringLiteral(": a double click at ") +
                        QString::number(rows.size()) +
                        QStringLiteral(" places on the header makes the window's frame the screen's usable area "
                                       "exactly, and a second puts it back at 1100 by 700 where it was: ") +
                        quotedList(rows),
                    allGood && rows.size() >= 3);
    }
    checks.note(QStringLiteral("the trip takes 200 ms (slowest seen ") + QString::number(slowest) + QStringLiteral(" ms)"),
                headerTripHolds(slowest));

    if (window && model) {
        // Snapped to the left half: the fill remembers it and goes back to it.
        const QRect left = headerLeftHalf(usable);
        MainWindow::setDoubleClickActionOverride(QStringLiteral("Fill"));
        clearBeforeFill(window);
        setHeaderFrame(window, left);
        co_await pause(700);
        // The window may have closed during the pause. The list is then empty and the case ends
        // without a note.
        const QList<HeaderPlace> places = window && model ? headerPlaces(window, *model) : QList<HeaderPlace>();
        if (!places.isEmpty()) {
            co_await doubleClickAndTime(places.first().point, window, fills);
            co_await pause(350);
            const bool filled = frameIs(window, usable);
            const QList<HeaderPlace> again = window && model ? headerPlaces(window, *model) : QList<HeaderPlace>();
            // The first place is read again on the filled window; if no place is found there, the
            // earlier point is used.
            const QPointF point = again.isEmpty() ? places.first().point : again.first().point;
            const std::function<bool()> onLeft = [window, left] { return frameIs(window, left); };
            co_await doubleClickAndTime(point, window, onLeft);
            co_await pause(350);
            const bool back = frameIs(window, left);
            checks.note(QStringLiteral("snapped to the left half: it fills (") + headerTrueFalse(filled) +
                            QStringLiteral(") and a second double click puts it back on the left half (") +
                            headerTrueFalse(back) + QLatin1Char(')'),
                        filled && back);
        }
    }

    if (window && model) {
        // Filled with nowhere to go back to: the size it floats at, in the middle.
        Defaults::shared().remove(kFloatingSizeKey);
        clearBeforeFill(window);
        setHeaderFrame(window, usable);
        co_await pause(700);
        // The expected frame is worked out after the pause, so if a size was stored while the
        // window was being placed, that is the one it goes by.
        const QRect middle = headerMiddleFrame(usable, parseSizeText(Defaults::shared().stringValue(kFloatingSizeKey)));
        const QList<HeaderPlace> places = window && model ? headerPlaces(window, *model) : QList<HeaderPlace>();
        if (!places.isEmpty()) {
            const std::function<bool()> inMiddle = [window, middle] { return frameIs(window, middle); };
            co_await doubleClickAndTime(places.first().point, window, inMiddle);
            co_await pause(350);
            const QRect now = window ? window->frameGeometry() : QRect();
            checks.note(QStringLiteral("filling the screen with nowhere to go back to: the size it floats at, in the "
                                       "middle (") +
                            QString::number(now.width()) + QStringLiteral(" by ") + QString::number(now.height()) +
                            QLatin1Char(')'),
                        now == middle);
        }
        // The next two cases expect the frame to stay at `home`, so the window has to be back
        // there first.
        if (window)
            setHeaderFrame(window, home);
        co_await pause(600);
    }

    if (window && model) {
        if (const std::optional<QPointF> tab = markPoint(QStringLiteral("tab:Songs"), window)) {
            // The full wait is wanted here: an unwanted fill gets time to show before the frame is
            // compared.
            co_await plainDoubleClick(windowPointFromWidgetPoint(window, *tab), window);
            const bool songs = model && model->tab() == AppTab::songs;
            const bool same = frameIs(window, home);
            const bool notMinimised = window && !window->isMinimized();
            checks.note(QStringLiteral("a double click on a tab switches tab (") + headerTrueFalse(songs) +
                            QStringLiteral(") and leaves the window alone (") + headerTrueFalse(same) + QLatin1Char(')'),
                        songs && same && notMinimised);
            // The cases below look up the header's places on the home tab, as the first ones did.
            if (model)
                model->navigation().showTab(AppTab::home);
            co_await pause(300);
        }
    }

    if (window && model) {
        MainWindow::setDoubleClickActionOverride(QStringLiteral("None"));
        const QList<HeaderPlace> places = headerPlaces(window, *model);
        if (!places.isEmpty()) {
            // Nothing should happen, so there is no state to watch for and the click waits out its
            // limit before the frame is judged.
            co_await plainDoubleClick(places.first().point, window);
            const bool same = frameIs(window, home);
            const bool notMinimised = window && !window->isMinimized();
            checks.note(QStringLiteral("set to Do Nothing: nothing (the frame is the same: ") + headerTrueFalse(same) +
                            QStringLiteral("; not minimised: ") + headerTrueFalse(notMinimised) + QLatin1Char(')'),
                        same && notMinimised);
        }
    }

    if (window && model) {
        MainWindow::setDoubleClickActionOverride(QStringLiteral("Minimize"));
        const QList<HeaderPlace> places = headerPlaces(window, *model);
        // Noted as skipped with its reason, not as failed, since the window can't minimise on this
        // display.
        if (!places.isEmpty() && onHarnessDisplay()) {
            checks.skip(QStringLiteral("set to Minimise: it minimises, and comes back at the size it was"),
                        notAvailableHere(QStringLiteral("Minimising the window"),
                                         QStringLiteral("without a window manager nothing minimises")));
        } else if (!places.isEmpty()) {
            const std::function<bool()> minimisedNow = [window] { return window && window->isMinimized(); };
            const std::optional<int> ms = co_await doubleClickAndTime(places.first().point, window, minimisedNow);
            const bool minimised = window && window->isMinimized();
            co_await pause(900);
            // Brought back by the test itself; a minimised window has no header to double-click.
            if (window)
                window->showNormal();
            Clock &clock = Clock::shared();
            const qint64 since = clock.elapsedMs();
            // Asks every 50 ms for at most 3 s, so a window that stays minimised can't hang the
            // test.
            while (window && window->isMinimized() && clock.elapsedMs() - since < 3000)
                co_await pause(50);
            co_await pause(600);
            // Only the size is compared, so the window may come back at another spot.
            const bool size = window && window->frameGeometry().size() == QSize(1100, 700);
            checks.note(QStringLiteral("set to Minimise: it minimises (") + headerTrueFalse(minimised) +
                            QStringLiteral(", ") + timeText(ms) +
                            QStringLiteral("), and comes back at the size it was (") + headerTrueFalse(size) +
                            QLatin1Char(')'),
                        minimised && size);
        }
    }

    // The override goes back first, then the frame, with no frame remembered from the test's own
    // fills.
    MainWindow::setDoubleClickActionOverride(overrideFound);
    if (window) {
        clearBeforeFill(window);
        setHeaderFrame(window, frameFound);
    }
    co_await pause(600);
    // Written last, after the window has settled, so a size stored while the frame was being put
    // back does not outlast the one found at the start.
    if (floatingFound.isValid())
        Defaults::shared().setValue(kFloatingSizeKey, floatingFound);
    co_return checks.report(QStringLiteral("Header test"));
}

} // namespace vellory
