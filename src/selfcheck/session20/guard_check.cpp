/*
 * Prods the main window while something is open over it and checks that the page behind stays as
 * it was. The entry point at the end puts the page in a known state, works out a handful of window
 * points once, and hands the same points to each phase: sheets, right click menu, Connections
 * popup, and last the page with nothing open. A phase takes a PageState before its prods and
 * compares it with one taken after, so the capture has to come after the reset and before the
 * first prod. The last phase shows that the prods do reach the page, without which an unchanged
 * page would prove little. Each phase writes its own harness note, and the results are joined at
 * the end.
 */
#include "selfcheck/session20/guard_check.h"

#include "app/page_guard.h"
#include "app/window_registry.h"
#include "devtools/snapshots.h"
#include "export/exporter.h"
#include "model/app_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/relations/relations_model.h"
#include "model/navigation/navigation_model.h"
#include "model/ticks/memo_ticks.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/kit/scrolling.h"
#include "selfcheck/kit/windows.h"
#include "selfcheck/session20/guard_prods.h"
#include "selfcheck/session20/page_state.h"
#include "selfcheck/session20/session20_rules.h"
#include "selfcheck/session22/popups_check.h"
#include "songs/songs_model.h"
#include "ui/design/environment/film_director.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/memos/tick_box.h"
#include "model/memolist/memo_list_model.h"
#include "model/playing/playing_model.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace vellory {
namespace {

using Session20Tests::PageState;

QString guardYesNo(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// The centre of the tick slot inside the memo's row (its circle shows on hover or while ticking), as
// a checks' window point.
std::optional<QPointF> tickPoint(const QString &memoID, QWidget *window)
{
    // The mark's frame and the tick boxes are compared in the window widget's own coordinates.
    // Only the point handed back is converted to the window point that the input helpers take.
    const std::optional<QRectF> row = markFrame(QStringLiteral("memo:") + memoID);
    if (!row || !window)
        return std::nullopt;
    for (TickSlot *box : window->findChildren<TickSlot *>()) {
        // isVisibleTo asks whether the box would show if the window did, so boxes hidden inside
        // the window are passed over even when the window itself is not on screen.
        if (!box->isVisibleTo(window))
            continue;
        const QRectF rect(box->mapTo(window, QPoint(0, 0)), box->size());
        // A box belongs to the row whose frame holds the box's centre. The centre is used rather
        // than the whole rectangle, so a box that sticks out a little past its row still matches.
        if (row->contains(rect.center()))
            return windowPointFromWidgetPoint(window, rect.center());
    }
    return std::nullopt;
}

std::optional<QPointF> markCentre(const QString &name, QWidget *window)
{
    const std::optional<QRectF> frame = markFrame(name);
    if (!frame)
        return std::nullopt;
    return framePoint(*frame, 0.5, 0.5, window);
}

// All or nothing: one missing mark or tick box gives nullopt, so no phase ever prods a half known
// page. The second and fourth rows are used, which keeps the two row points on different memos,
// and five rows are asked for before either index is read.
std::optional<GuardPlaces> findPlaces(const QStringList &onScreen, QWidget *window)
{
    if (onScreen.size() < 5)
        return std::nullopt;
    const std::optional<QPointF> tick = tickPoint(onScreen[1], window);
    const std::optional<QPointF> otherTick = tickPoint(onScreen[3], window);
    const std::optional<QPointF> songs = markCentre(QStringLiteral("tab:Songs"), window);
    const std::optional<QPointF> home = markCentre(QStringLiteral("home"), window);
    const std::optional<QPointF> import = markCentre(QStringLiteral("import"), window);
    const std::optional<QPointF> cog = markCentre(QStringLiteral("cog"), window);
    if (!tick || !otherTick || !songs || !home || !import || !cog)
        return std::nullopt;
    // The row points lie 420 to the right of the tick circles at the same height, so a click there
    // lands on the row and not on its circle. A circle at (300, 200) gives a row point of (720,
    // 200). The values must follow the field order of GuardPlaces, since seven points of one type
    // would swap without a compile error.
    return GuardPlaces{*tick + QPointF(420, 0), *otherTick + QPointF(420, 0), *tick, *songs, *home, *import, *cog};
}

// Nothing here waits, so the whole burst is made in the same turn of the event loop in which the
// caller asked for the surface. That covers the gap between asking for a sheet and its being up.
// Putting a co_await in the middle would let the sheet appear first and lose that case.
void immediateProds(AppModel &model, const GuardPlaces &places, QWidget *window)
{
    postMouseEvent(MouseAction::leftDown, window, places.row);
    postMouseEvent(MouseAction::leftUp, window, places.row);
    postMouseEvent(MouseAction::leftDown, window, places.tick);
    postMouseEvent(MouseAction::leftUp, window, places.tick);
    sendScrollWheel(model, -4, window, places.row);
    pressGuardKey(49, QStringLiteral(" "), false, window);
    pressGuardKey(0, QStringLiteral("a"), true, window);
    pressGuardKey(51, QStringLiteral("\x7f"), true, window);
    pressGuardKey(19, QStringLiteral("2"), true, window);
}

// Each surface is prodded twice against one earlier capture: at once after it is asked for, and
// again with the long series once it has had time to open. A surface that fails doesn't stop the
// loop, so the rest still get their notes. The window is a QPointer because it may be destroyed
// during any wait, and then the check ends with false.
QCoro::Task<bool> behindSurfaces(AppModel &model, const GuardPlaces &places, QPointer<QWidget> window)
{
    bool holds = true;
    for (const GuardSurface &surface : guardSurfaces()) {
        co_await resetGuardPage(model, window);
        if (!window)
            co_return false;
        // The drop counter keeps running across surfaces, so its value is kept here and subtracted
        // in the note, which then gives this surface's events alone.
        const qint64 swallowedBefore = guardSwallowCount();
        const PageState before = PageState::capture(model, window);
        surface.open(model, MemoTicks::of(model).listOnScreen());
        immediateProds(model, places, window);
        // Gives the posted events time to be handled and the sheet time to open before the page is
        // captured again.
        co_await pause(900);
        if (!window)
            co_return false;
        const PageState moment = PageState::capture(model, window);
        // Read before the long series starts. Without it, a sheet that never came up could pass
        // merely because the page didn't change.
        const bool sheetUp = attachedSheet(window) != nullptr;
        co_await prodBehind(model, places, window, true);
        if (!window)
            co_return false;
        const PageState up = PageState::capture(model, window);
        // Both the model's own flag and a sheet really attached to the window are asked for, so
        // one without the other counts as closed.
        const bool stillOpen = surface.isUp(model) && attachedSheet(window) != nullptr;
        const bool line = sheetUp && stillOpen && before == moment && before == up;
        holds = holds && line;
        harnessNote(QStringLiteral("Guard test, behind ") + surface.name + QStringLiteral(": sheet up ") + guardYesNo(sheetUp) +
                    QStringLiteral("; in the moment it was asked for: ") + PageState::changes(before, moment) +
                    QStringLiteral("; once up, after 5 pointer moves, 7 clicks, a right click, 2 drags, 3 scrolls and 9 "
                                   "shortcuts: ") +
                    PageState::changes(before, up) + QStringLiteral("; ") + QString::number(guardSwallowCount() - swallowedBefore) +
                    QStringLiteral(" events dropped before any view saw them; the sheet is still open ") +
                    guardYesNo(stillOpen) + QStringLiteral(". Holds: ") + guardYesNo(line));
        // Dropping events behind the sheet must not deafen the sheet itself, so Export also gets a
        // click on its own Cancel. The branch is chosen by the name in guardSurfaces, and a
        // renamed entry would skip it without a word.
        if (surface.name == QLatin1String("Export")) {
            QPointer<QWidget> sheet = attachedSheet(window);
            if (sheet) {
                if (const std::optional<QRectF> cancel = markFrame(QStringLiteral("export:cancel"))) {
                    // The sheet's marks are in its own window's content.
                    co_await click(framePoint(*cancel, 0.5, 0.5, sheet), sheet);
                    co_await pause(700);
                    // Cancel counts as working when the exporter is idle again. The surface's
                    // close call below then finds nothing to put back.
                    const bool cancelled = model.playing().songExporter().phase().kind == Exporter::Phase::Kind::idle;
                    holds = holds && cancelled;
                    harnessNote(QStringLiteral("Guard test, in the Export sheet itself: a click on its Cancel closed it ") +
                                guardYesNo(cancelled) + QStringLiteral(". Holds: ") + guardYesNo(cancelled));
                }
            }
        }
        // Runs whether or not the line held, and the wait after it lets the sheet go before the
        // next surface resets the page.
        surface.close(model);
        co_await pause(900);
        // If a song is left in renaming, both the renaming and the new song waiting for a name are
        // cleared, so the state doesn't run on into the next surface's captures.
        if (model.songs().renamingSongID()) {
            model.songs().setRenamingSongID(std::nullopt);
            model.songsPage().setNewSongToName(std::nullopt);
        }
    }
    co_return holds;
}

// The page is reset once, and then every prod gets a freshly opened menu and its own pair of
// captures. A change made by one prod is therefore charged to that prod and not to the ones after
// it. The menu may close under a prod; the page may not change.
QCoro::Task<bool> behindTheMenu(AppModel &model, const GuardPlaces &places, QPointer<QWidget> window)
{
    co_await resetGuardPage(model, window);
    bool holds = true;
    QStringList texts;
    for (const GuardProd &prod : guardMenuProds()) {
        if (!window)
            co_return false;
        const bool menuOpen = co_await openRowMenu(places, window);
        if (!window)
            co_return false;
        // Taken with the menu already open, so whatever the opening right click did to the page
        // isn't counted as a change made by the prod.
        const PageState before = PageState::capture(model, window);
        co_await prod.run(model, places, window);
        if (!window)
            co_return false;
        PageState after = PageState::capture(model, window);
        // Once the menu has closed, the row under the pointer may rightly light up. The hover
        // count is then made equal so that it can't fail the comparison, while every other part of
        // the state is still compared. With the menu still open the hover count stays in.
        if (!BrandMenuController::current())
            after.hovers = before.hovers;
        holds = holds && menuOpen && before == after;
        const bool stillOpen = BrandMenuController::current() != nullptr;
        texts << prod.name + QStringLiteral(": menu was open ") + guardYesNo(menuOpen) + QStringLiteral(", ") +
                     PageState::changes(before, after) + QStringLiteral(", menu ") +
                     (stillOpen ? QStringLiteral("still open") : QStringLiteral("closed"));
        // Some prods may leave the menu open. It is closed here so that the next right click
        // starts from no menu.
        if (BrandMenuController *menu = BrandMenuController::current())
            menu->close(false, QStringLiteral("test"));
        co_await pause(250);
    }
    harnessNote(QStringLiteral("Guard test, behind the right click menu: ") + texts.join(QStringLiteral("; ")) +
                QStringLiteral(". Holds: ") + guardYesNo(holds));
    co_return holds;
}

QCoro::Task<bool> behindThePopup(AppModel &model, const GuardPlaces &places, QPointer<QWidget> window)
{
    // The user's connections are kept aside while the sample ones are shown, and put back at the
    // end.
    const ConnectionsFile kept = model.relations().connectionsFile();
    ConnectionsFile seeded = kept;
    seeded.connections = sampleConnections(model);
    model.relations().setConnectionsFile(seeded);
    // Set before the tab changes, so the value is in place by the time the Connections page is
    // shown.
    Defaults::shared().setValue(QStringLiteral("connectionsBannerHidden"), false);
    model.memoListArea().clearTicks();
    model.setDetail(std::nullopt);
    model.setTab(AppTab::connections);
    co_await pause(1500);
    bool line = false;
    // The checks on the window are nested instead of returning early, so the lines at the end that
    // put the connections back run even if the window goes away halfway. An added co_return in
    // here would leave the sample connections in the model.
    if (window) {
        const bool popupUp = model.navigation().introUp();
        const PageState before = PageState::capture(model, window);
        // Aims at the button on a sample connection's card, a place that would react if the popup
        // let the pointer through. If that mark isn't there, the second row's point stands in.
        const QPointF target = markCentre(QStringLiteral("add:s20|0"), window).value_or(places.otherRow);
        movePointer(target, window);
        co_await pause(80);
        const PageState afterPointer = PageState::capture(model, window);
        for (int i = 0; i < 3 && window; ++i) {
            sendScrollWheel(model, -4, window, target);
            co_await pause(40);
        }
        pressGuardKey(19, QStringLiteral("2"), true, window);
        pressGuardKey(49, QStringLiteral(" "), false, window);
        co_await pause(500);
        if (window) {
            const PageState afterWheel = PageState::capture(model, window);
            co_await click(target, window);
            co_await pause(600);
            if (window) {
                PageState afterClick = PageState::capture(model, window);
                const bool closed = !model.navigation().introUp();
                // A click is meant to close the popup and do nothing else. After it has closed,
                // things under the pointer may light up, so the hover count is left out of the
                // comparison; if it stayed open, the count still matters.
                if (closed)
                    afterClick.hovers = before.hovers;
                line = popupUp && before == afterPointer && before == afterWheel && before == afterClick && closed;
                harnessNote(QStringLiteral("Guard test, behind the Connections popup: popup up ") + guardYesNo(popupUp) +
                            QStringLiteral("; the pointer over a card's button: ") + PageState::changes(before, afterPointer) +
                            QStringLiteral("; the wheel, Ctrl+2 and Space: ") + PageState::changes(before, afterWheel) +
                            QStringLiteral("; a click there: ") + PageState::changes(before, afterClick) +
                            QStringLiteral(", and the popup closed ") + guardYesNo(closed) + QStringLiteral(". Holds: ") +
                            guardYesNo(line));
            }
        }
    }
    Defaults::shared().setValue(QStringLiteral("connectionsBannerHidden"), true);
    Defaults::shared().setValue(QStringLiteral("soundsIntroSeen"), true);
    model.relations().setConnectionsFile(kept);
    co_return line;
}

// The counterpart of the other phases: the pointer, a click, the wheel and Ctrl+2 must each have
// an effect here. Each effect is read before the next prod can disturb it.
QCoro::Task<bool> withNothingOpen(AppModel &model, const GuardPlaces &places, QPointer<QWidget> window, bool appInFront)
{
    const PageState before = PageState::capture(model, window);
    for (const QPointF &point : {places.row, places.otherRow, places.songsTab, places.cog, places.home}) {
        if (window)
            movePointer(point, window);
        co_await pause(100);
    }
    // The count only ever means something as a difference from the capture at the top, since it
    // covers the hovers accepted earlier too.
    const qint64 lit = hoverHolds().acceptedHoverCount - before.hovers;
    co_await click(places.row, window);
    co_await pause(250);
    const qsizetype picked = model.songs().selectedMemoIDs().size();
    for (int i = 0; i < 3 && window; ++i) {
        sendScrollWheel(model, -4, window, places.row);
        co_await pause(40);
    }
    co_await pause(600);
    if (!window)
        co_return false;
    // Has to be read before Ctrl+2 goes out, because after the tab change the offsets would be
    // those of another page.
    const bool scrolled = scrollOffsets(window) != before.scroll;
    pressGuardKey(19, QStringLiteral("2"), true, window);
    co_await pause(700);
    QString how = QStringLiteral(
        "Guard test, how it prods: the real pointer is moved over each place (what lights up goes by where it really "
        "is); the clicks, drags and keys are made inside the app and posted to its own event queue, where the app's "
        "event filters and windows treat them as they would the real thing; a wheel is shown to the page guard and the "
        "right click menu and then given to the list under the point by hand. Things lighting up under the pointer are "
        "counted at rows, tabs, Home and the cog only. Not checked: a real pointer's hand cursor, and a highlight "
        "already lit at the moment a sheet opens");
    if (!onHarnessDisplay())
        how += QStringLiteral(". Skipped: moving the real pointer, which happens only on the harness's own display");
    harnessNote(how);
    const bool tabIsSongs = model.tab() == AppTab::songs;
    // Lighting up is demanded only with the app in front. With 0 lit and the app in front the line
    // fails; with 0 lit and the app behind, 1 row picked, the list scrolled and Songs showing, it
    // holds. A click that picked nothing fails in either case.
    const bool line = (lit <= 0 && appInFront) || picked == 0 ? false : scrolled && tabIsSongs;
    harnessNote(QStringLiteral("Guard test, with nothing open: the pointer lit up ") + QString::number(lit) +
                QStringLiteral(" things (app in front ") + guardYesNo(appInFront) +
                (lit == 0 ? QStringLiteral(": lighting up couldn't be shown in this run") : QString()) +
                QStringLiteral("), a click picked ") + QString::number(picked) + QStringLiteral(" row, the wheel scrolled ") +
                guardYesNo(scrolled) + QStringLiteral(", Ctrl+2 changed tab ") + guardYesNo(tabIsSongs) +
                QStringLiteral(". Holds: ") + guardYesNo(line));
    co_return line;
}

// Undoes the switches and the pointer move made for the check, and is called both when the places
// can't be found and at the normal end. The pointer is put back only on the harness's display, the
// one place where it was moved.
void wrapUp(QPointer<QWidget> window, QPoint savedPointer)
{
    guardWarpsRealPointer() = false;
    if (onHarnessDisplay())
        QCursor::setPos(savedPointer);
    TickSlot::tickBoxesAlwaysShown() = false;
    if (window && window->windowHandle())
        window->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, false);
}

} // namespace

// The places are worked out once and used by all phases, so the window's size is fixed before they
// are measured and the page is reset to the same tab and scroll position before they are used
// again. The pointer's position is saved before real pointer moves are switched on.
QCoro::Task<bool> session20GuardTest(AppModel &model)
{
    QPointer<QWidget> window = mainWindowForTests();
    if (!window)
        co_return false;
    resizeMainWindow(1280, 820);
    co_await floatToFront(window);
    // Every row's tick circle shows, hovered or not, so the prods meet the circles a user would.
    TickSlot::tickBoxesAlwaysShown() = true;
    const QPoint savedPointer = QCursor::pos();
    guardWarpsRealPointer() = true;
    co_await resetGuardPage(model, window);
    co_await pause(500);
    if (!window)
        co_return false;
    const QStringList onScreen = MemoTicks::of(model).listOnScreen();
    const std::optional<GuardPlaces> places = findPlaces(onScreen, window);
    // Without places nothing can be prodded. The note lists the row count and the marks that do
    // exist, sorted, which shows which one was missing.
    if (!places) {
        QStringList names = FrameMarks::shared().names();
        names.sort();
        QStringList quotedNames;
        for (const QString &name : names)
            quotedNames << QLatin1Char('"') + name + QLatin1Char('"');
        harnessNote(QStringLiteral("Guard test: places not found (") + QString::number(onScreen.size()) +
                    QStringLiteral(" rows, marks [") + quotedNames.join(QStringLiteral(", ")) + QStringLiteral("])"));
        wrapUp(window, savedPointer);
        co_return false;
    }
    // The three results are kept apart and joined only afterwards, so a failure in one doesn't
    // keep the others from running and writing their notes.
    const bool sheets = co_await behindSurfaces(model, *places, window);
    const bool menu = co_await behindTheMenu(model, *places, window);
    const bool popup = co_await behindThePopup(model, *places, window);
    co_await resetGuardPage(model, window);
    const bool inFront = co_await bringToFront(window);
    co_await pause(600);
    bool holds = sheets && menu && popup;
    if (window)
        holds = (co_await withNothingOpen(model, *places, window, inFront)) && holds;
    else
        holds = false;
    model.memoListArea().clearTicks();
    model.setDetail(std::nullopt);
    model.setTab(AppTab::home);
    wrapUp(window, savedPointer);
    co_return holds;
}

} // namespace vellory
