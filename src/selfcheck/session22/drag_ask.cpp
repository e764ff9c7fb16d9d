/*
 * Drives the real main window through a long run of presses to see whether its top bar drags and
 * answers double clicks as it should. session22DragAskTest measures the drag region at several
 * sizes, looks, pages and window states, then tries the Tab key, double clicks on empty places, on
 * Home and in full screen. Results gather in one DragAskTally, which dragAskHolds turns into the
 * verdict, while the note functions word the log lines. The steps build on each other: the
 * double-click counts share one starting value, and each part expects the window as the part
 * before left it.
 */
#include "app/running_app.h"
#include "selfcheck/session22/drag_ask.h"

#include "app/main_window.h"
#include "app/top_bar/top_bar.h"
#include "app/window_registry.h"
#include "devtools/snapshots.h"
#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/verdict_lines.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/windows.h"
#include "selfcheck/session22/bar_census.h"
#include "selfcheck/session22/drag_measure.h"
#include "selfcheck/session22/press_probe.h"
#include "songs/songs_model.h"
#include "ui/design/environment/film_director.h"
#include "ui/design/tokens/appearance.h"
#include "ui/design/tokens/appearance_choice.h"
#include "model/memolist/memo_list_model.h"
#include "model/playing/playing_model.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>

namespace vellory {
namespace {

constexpr quint16 kDragAskTabCode = 48;

QString askTrueOrFalse(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

// Falls back to the primary screen, then to an empty rectangle, so callers get a value even with
// no window or no screen.
QRect askUsableArea(const QWidget *window)
{
    const QScreen *screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The frame (title strip included, where a window manager draws one) set as one rectangle.
void askSetFrame(QWidget *window, const QRect &frame)
{
    if (!window)
        return;
    // move() places the frame's corner but resize() sets the inside, so the strip has to come off.
    // A 1280 by 820 window in a 1282 by 850 frame has a strip of 2 by 30; asked for a 1000 by 700
    // frame, it is resized to 998 by 670.
    const QSize strip = window->frameGeometry().size() - window->size();
    window->move(frame.topLeft());
    window->resize(frame.size() - strip);
    window->update();
}

// The count is a running total kept by the window, so callers compare two readings. A window of
// another type reads 0 both times and shows no double clicks.
qint64 askDoubleClicks(const QWidget *window)
{
    const auto *main = qobject_cast<const MainWindow *>(window);
    return main ? main->doubleClickCount() : 0;
}

// A double click on the bar whose presses ask for no move: the window's own double-click
// action is what is judged, not a drag.
QCoro::Task<> askDoubleClick(QWidget *window, QPointF widgetPoint)
{
    QPointer<QWidget> target = window;
    if (!target)
        co_return;
    TopBarPressWatch &watch = topBarPressWatch();
    // The watch is shared by the whole bar, so the hold must span the full click and be lifted
    // after it; left on, it would still apply to later drag measurements.
    watch.movesHeld = true;
    co_await clickAndSettle(windowPointFromWidgetPoint(target, widgetPoint), target);
    watch.movesHeld = false;
}

// Takes a new census on every call, because the places shift with the window's width and the marks
// showing.
QList<BarPlace> askPlaces(QWidget *window)
{
    if (!window)
        return {};
    return barPlaces(barCensusInput(window, runningAppModel()));
}

// The bar's empty space holds the keyboard when the focus sits on the bar itself.
bool askBarHoldsFocus(const QWidget *window)
{
    // This is the widget that has, or would get, the focus within this window, so the answer
    // doesn't depend on the window being the active one.
    const QWidget *focus = window ? window->focusWidget() : nullptr;
    return qobject_cast<const TopBar *>(focus) != nullptr;
}

} // namespace

// Five good places give tried 5, filledBack 5 and 10 clicks, two for each place, and the window
// must have counted 10 as well. Fewer than five places fail even when all of them worked.
bool dragAskBarHolds(const DragAskTally &t)
{
    return t.tried >= 5 && t.filledBack == t.tried && t.doubleClicksSeen == t.clicks;
}

// The full screen answer is empty when the window never got there, and an empty answer doesn't
// count against the run. One Tab press that lands on the bar does.
bool dragAskHolds(const DragAskTally &t)
{
    return t.mainHold && t.behindHolds && t.focusHeld == 0 && dragAskBarHolds(t) && t.homeHolds &&
           t.fullScreenNothingHappened.value_or(true);
}

QString dragAskSizeLabel(const QString &appearance, const QString &sizeName, QSize frame)
{
    return appearance + QStringLiteral(", ") + sizeName + QStringLiteral(" (") + QString::number(frame.width()) +
           QStringLiteral(" by ") + QString::number(frame.height()) + QLatin1Char(')');
}

QString dragAskBorderNote(int dragsStarted)
{
    return QStringLiteral("Drag region, as session 20 left the window: on the window's own border, slid along the "
                          "edge, a drag could start ") +
           QString::number(dragsStarted) + QStringLiteral(" of 12 times.");
}

QString dragAskTabNote(int focusHeld, bool tabFocusOn)
{
    return QStringLiteral("Drag region, the Tab key 40 times: a block held the keyboard ") + QString::number(focusHeld) +
           QStringLiteral(" times. (Tab focus is ") + (tabFocusOn ? QStringLiteral("on") : QStringLiteral("off")) +
           QStringLiteral(" on this computer.)");
}

// size0 is the frame size the second double click should bring back. An empty setting is worded as
// the default.
QString dragAskBarNote(int tried, QSize size0, int filledBack, const std::optional<QString> &setting)
{
    return QStringLiteral("Drag region, a double click on each of ") + QString::number(tried) +
           QStringLiteral(" empty places on the bar: the window filled the screen's usable area exactly, and a second "
                          "double click put it back (") +
           QString::number(size0.width()) + QStringLiteral(" by ") + QString::number(size0.height()) +
           QStringLiteral(") ") + QString::number(filledBack) + QStringLiteral(" times. The shell's double click is set to ") +
           setting.value_or(QStringLiteral("the default")) +
           QStringLiteral(". (Made up clicks, sent through the app's own queue.)");
}

QString dragAskHomeNote(bool homeHolds)
{
    return QStringLiteral("Drag region, a double click on Home: the window stayed as it was and Home is showing ") +
           askTrueOrFalse(homeHolds) + QLatin1Char('.');
}

// Three outcomes: empty means full screen was never reached, and true or false says whether the
// double click there left the window alone.
QString dragAskFullScreenNote(std::optional<bool> nothingHappened)
{
    if (!nothingHappened)
        return QStringLiteral("Drag region, full screen: the test window didn't go full screen, so this wasn't checked.");
    return QStringLiteral("Drag region, a double click on empty bar space in full screen: nothing happened ") +
           askTrueOrFalse(*nothingHappened) + QLatin1Char('.');
}

// Any pause lets the app run on, and the window or model may be gone afterwards. That is why both
// are held by QPointer and tested again after waits, with the run giving false once one is
// missing.
QCoro::Task<bool> session22DragAskTest(AppModel &model)
{
    QPointer<AppModel> app = &model;
    QPointer<QWidget> window = mainWindowForTests();
    if (!window || !(window->screen() || QGuiApplication::primaryScreen()))
        co_return false;
    // Both are read before anything is changed. The appearance goes back after the size rounds,
    // the frame at the very end.
    const AppearanceChoice startAppearance = storedAppearanceChoice();
    const QRect startFrame = window->frameGeometry();
    co_await floatToFront(window);
    if (!app || !window)
        co_return false;

    // Ticks, an open detail or filters left over from earlier would change what the All page shows
    // while the bar is measured.
    app->memoListArea().clearTicks();
    app->setDetail(std::nullopt);
    app->memoListArea().setActiveFilters({});
    app->navigation().showTab(AppTab::all);
    changeAppearance(AppearanceChoice::light);
    co_await pause(500);

    DragAskTally t;
    // Sizes in two appearances.
    bool sizesHold = true;
    const struct
    {
        const char *name;
        // A default QSize counts as empty, which is how the last row asks for the usable area
        // instead of a fixed size.
        QSize size; // empty: the usable area
    } sizes[] = {{"smallest", QSize(980, 640)}, {"middle", QSize(1280, 820)}, {"full screen size", QSize()}};
    for (const AppearanceChoice look : {AppearanceChoice::light, AppearanceChoice::dark}) {
        if (look == AppearanceChoice::dark) {
            changeAppearance(AppearanceChoice::dark);
            co_await pause(500);
        }
        for (const auto &row : sizes) {
            if (!app || !window)
                co_return false;
            if (row.size.isEmpty())
                askSetFrame(window, askUsableArea(window));
            else
                resizeMainWindow(row.size.width(), row.size.height());
            co_await pause(1200);
            if (!window)
                co_return false;
            const QString label = dragAskSizeLabel(storedText(look), QString::fromLatin1(row.name),
                                                   window->frameGeometry().size());
            // The measurement stands left of the && so that it still runs, and logs, after an
            // earlier size has failed. The other way round, the first failure would skip all later
            // sizes.
            sizesHold = co_await measureDragRegion(window, label, 13, true) && sizesHold;
            // The presses can end on another tab; going back to All keeps the next size comparable
            // with this one.
            if (app && app->tab() != AppTab::all) {
                app->navigation().showTab(AppTab::all);
                co_await pause(600);
            }
        }
    }
    changeAppearance(startAppearance);
    resizeMainWindow(1280, 820);
    co_await pause(1200);
    if (!app || !window)
        co_return false;

    // The window as session 20 left it: no region is handed over here to count the controls
    // under, so that count is skipped; the slides along the border are reported.
    reportSkipped(QStringLiteral("the drag region as session 20 left the window covers the bar's controls"),
                  dragRegionNotHere());
    {
        const QRectF frame = window->frameGeometry();
        const double w = frame.width(), h = frame.height();
        int dragsStarted = 0;
        // Three rounds of four slides make the 12 that dragAskBorderNote names, so the two must
        // change together. The slides start 1 point inside the left, right and bottom edges. Only
        // the fourth differs between rounds, starting at y 60, 100 and 140 on the right edge.
        for (int r = 0; r < 3; ++r) {
            const struct
            {
                QPointF at;
                QPointF toward; // window points, y down
            } slides[] = {{{1, h / 2}, {0, 1}}, {{w - 1, h / 2}, {0, 1}}, {{w / 2, h - 1}, {1, 0}}, {{w - 1, 60.0 + 40 * r}, {0, 1}}};
            for (const auto &slide : slides) {
                if (!window)
                    co_return false;
                const PressOutcome outcome = co_await probePress(window, slide.at, slide.toward, true);
                // A press that could have moved the window counts like one that did, once per
                // slide. The total goes into the note and has no part in the verdict.
                if (outcome.fate == PressFate::movable || outcome.dragStarted)
                    ++dragsStarted;
            }
        }
        harnessNote(dragAskBorderNote(dragsStarted));
        // If a slide moved or resized the window, it is put back so the next measurement starts
        // from the same frame.
        if (window && QRectF(window->frameGeometry()) != frame) {
            askSetFrame(window, frame.toRect());
            co_await pause(600);
        }
    }
    // From here on mainHold can only be lowered: later parts either set it to false or combine it
    // with their own result.
    t.mainHold = sizesHold;

    // Put back.
    if (!window)
        co_return false;
    t.mainHold = co_await measureDragRegion(window, QStringLiteral("put back as it is now (set and reset by the test)"), 13,
                                            false) && t.mainHold;

    // The pages.
    const struct
    {
        AppTab tab;
        const char *label;
    } pages[] = {{AppTab::home, "Home"}, {AppTab::songs, "Songs"}, {AppTab::connections, "Connections"},
                 {AppTab::heard, "Sounds"}, {AppTab::all, "All"}};
    for (const auto &page : pages) {
        if (!app || !window)
            co_return false;
        app->navigation().showTab(page.tab);
        co_await pause(900);
        if (!window)
            co_return false;
        const bool held = co_await measureDragRegion(window, QStringLiteral("on ") + QString::fromLatin1(page.label), 13, false);
        // Still being on the tab matters as much as the measurement: a press that switched pages
        // means part of it was taken somewhere else.
        if (!held || !app || app->tab() != page.tab)
            t.mainHold = false;
    }

    // A song's page.
    if (!app || !window)
        co_return false;
    const QList<Song> songs = app->songs().state().songs;
    if (!songs.isEmpty()) {
        app->navigation().showTab(AppTab::songs);
        app->openSong(songs.first().id, true);
        co_await pause(900);
        if (!app || !window)
            co_return false;
        // The label records what was showing before the presses; the test after them asks again,
        // so leaving the song's page during the measurement also fails.
        const QString label = QStringLiteral("on a song's page (showing: ") + askTrueOrFalse(app->showingSongPage()) +
                              QLatin1Char(')');
        const bool held = co_await measureDragRegion(window, label, 13, false);
        if (!held || !app || !app->showingSongPage())
            t.mainHold = false;
        if (app) {
            app->backFromSongPage();
            app->navigation().showTab(AppTab::all);
        }
    } else {
        app->navigation().showTab(AppTab::all);
    }
    co_await pause(700);

    // The player bar.
    if (!app || !window)
        co_return false;
    std::optional<Memo> longer;
    // Takes the first memo over 3 seconds. Memos without a known length are passed over, and one
    // of exactly 3 is too short. When none fits, the player bar part is left out and the verdict
    // stays as it was.
    for (const Memo &memo : app->songs().allMemos())
        if (memo.duration && *memo.duration > 3) {
            longer = memo;
            break;
        }
    if (longer) {
        app->playing().play(*longer);
        co_await pause(700);
        // Stops playback while the memo stays loaded. The test for playing is needed because
        // togglePlay on a stopped player would start it again.
        if (app && app->player().playing())
            app->player().togglePlay();
        co_await pause(500);
        if (!app || !window)
            co_return false;
        // The big player also has a playing memo, so it has to be ruled out before the bar can be
        // said to show.
        const bool showing = app->playing().playingMemo().has_value() && !app->showingBigPlayer();
        const QString label = QStringLiteral("with the player bar showing (showing: ") + askTrueOrFalse(showing) +
                              QLatin1Char(')');
        const bool held = co_await measureDragRegion(window, label, 13, true);
        if (!showing || !held)
            t.mainHold = false;
    }

    // Sent behind: no other app is asked to come forward here; the window goes to the back of
    // the stack, and the label says whether the app stopped being the active one.
    if (!window)
        co_return false;
    window->lower();
    // Waits up to 20 times 150 ms, 3 seconds, for the app to stop being active, and goes on either
    // way.
    for (int look = 0; look < 20 && QGuiApplication::applicationState() == Qt::ApplicationActive; ++look)
        co_await pause(150);
    co_await pause(900);
    if (!window)
        co_return false;
    // Used in the label alone: behindHolds rests on the measurement, whether or not the app really
    // went behind.
    const bool behind = QGuiApplication::applicationState() != Qt::ApplicationActive;
    t.behindHolds = co_await measureDragRegion(
        window, QStringLiteral("with Vellory behind another app (it is: ") + askTrueOrFalse(behind) + QLatin1Char(')'), 13,
        true);
    if (window)
        co_await bringToFront(window);
    co_await pause(400);

    // The Tab key.
    for (int press = 0; press < 40; ++press) {
        if (!window)
            co_return false;
        postKeyPress(kDragAskTabCode, QStringLiteral("\t"), window);
        co_await pause(40);
        // Counts presses after which the bar had the focus, not visits to it: a focus that stays
        // there for three presses adds 3.
        if (askBarHoldsFocus(window))
            ++t.focusHeld;
    }
    harnessNote(dragAskTabNote(t.focusHeld,
                               QGuiApplication::styleHints()->tabFocusBehavior() == Qt::TabFocusAllControls));
    const QRect usable = askUsableArea(window);
    // Set in by 40 and 30, so the window's ordinary frame can't already match the usable area and
    // be taken for a filled one.
    const QPoint corner = usable.topLeft() + QPoint(40, 30);
    if (window)
        window->move(corner);
    co_await pause(300);

    // Double clicks on the bar's empty places.
    if (!window)
        co_return false;
    const QSize size0 = window->frameGeometry().size();
    // The starting value for both the bar and the Home checks below; reading it again between them
    // would break the comparison with t.clicks.
    const qint64 count0 = askDoubleClicks(window);
    const qsizetype placeCount = askPlaces(window).size();
    for (qsizetype i = 0; i < placeCount; ++i) {
        if (!window)
            co_return false;
        // Put back before every place, so a double click that failed to restore the window doesn't
        // spoil the next one.
        askSetFrame(window, QRect(corner, size0));
        co_await pause(250);
        if (!window)
            co_return false;
        // Read back instead of using the frame asked for, since a window manager may have adjusted
        // it.
        const QRect before = window->frameGeometry();
        const QList<BarPlace> places = askPlaces(window);
        // The number of places was taken before the loop and can have shrunk since. A place that
        // is gone is passed over without being counted as tried.
        if (i >= places.size())
            continue;
        co_await askDoubleClick(window, QPointF(places[i].x, places[i].y));
        co_await pause(700);
        ++t.clicks;
        ++t.tried;
        if (!window)
            co_return false;
        const bool filled = framesMatch(window->frameGeometry(), usable);
        // The window may now be wider, so the old point could lie on a control; the second double
        // click goes to the first place of a new census. With no place left, this one stays tried
        // but not filled back, which fails the bar check.
        const QList<BarPlace> filledPlaces = askPlaces(window);
        if (filledPlaces.isEmpty())
            continue;
        co_await askDoubleClick(window, QPointF(filledPlaces.first().x, filledPlaces.first().y));
        co_await pause(700);
        ++t.clicks;
        // Both halves are needed: a window that didn't fill the area and simply stayed where it
        // was would match the old frame too.
        if (filled && window && framesMatch(window->frameGeometry(), before))
            ++t.filledBack;
    }
    if (!window)
        co_return false;
    askSetFrame(window, QRect(corner, size0));
    co_await pause(250);
    t.doubleClicksSeen = askDoubleClicks(window) - count0;
    harnessNote(dragAskBarNote(t.tried, size0, t.filledBack, MainWindow::doubleClickActionOverride()));

    // A double click on Home.
    if (!app || !window)
        co_return false;
    const QRect beforeHome = window->frameGeometry();
    if (const std::optional<QRectF> home = FrameMarks::shared().frame(QStringLiteral("home"))) {
        co_await askDoubleClick(window, home->center());
        co_await pause(700);
    }
    if (!app || !window)
        co_return false;
    // Home's own double click isn't added to t.clicks, so after 10 clicks on the bar the window's
    // count must still be 10. A bar click the window missed therefore fails this check as well.
    t.homeHolds = window->frameGeometry() == beforeHome && askDoubleClicks(window) - count0 == t.clicks &&
                  app->tab() == AppTab::home;
    harnessNote(dragAskHomeNote(t.homeHolds));
    app->navigation().showTab(AppTab::all);
    windowLevelNormal(window);
    co_await bringToFront(window);
    co_await pause(400);

    // Full screen.
    if (!window)
        co_return false;
    window->showFullScreen();
    // Gives the change up to 16 looks half a second apart, about 8 seconds, before the answer is
    // read below.
    for (int look = 0; look < 16 && window && !window->isFullScreen(); ++look)
        co_await pause(500);
    co_await pause(1500);
    if (!window)
        co_return false;
    if (window->isFullScreen()) {
        const QRect before = window->frameGeometry();
        // A new starting value, as this part asks for no further double click to be counted,
        // whatever the earlier parts added.
        const qint64 count1 = askDoubleClicks(window);
        const QList<BarPlace> places = askPlaces(window);
        if (!places.isEmpty()) {
            co_await askDoubleClick(window, QPointF(places.first().x, places.first().y));
            co_await pause(700);
        }
        if (!window)
            co_return false;
        t.fullScreenNothingHappened = window->frameGeometry() == before && askDoubleClicks(window) == count1;
        harnessNote(dragAskFullScreenNote(t.fullScreenNothingHappened));
        window->showNormal();
        // Leaving full screen takes a while, and the starting frame set below could be overridden
        // if it were applied during the change.
        co_await pause(3000);
    } else {
        // The tally's answer stays empty here, so the verdict rests on the other parts, and the
        // skip is reported beside the note.
        harnessNote(dragAskFullScreenNote(std::nullopt));
        reportSkipped(QStringLiteral("a double click on empty bar space in full screen does nothing"),
                      QStringLiteral("the test window didn't go full screen"));
    }

    // Put back.
    if (!window)
        co_return false;
    askSetFrame(window, startFrame);
    if (app)
        app->navigation().showTab(AppTab::home);
    windowLevelNormal(window);
    co_return dragAskHolds(t);
}

} // namespace vellory
