/*
 * Makes the input that the guard check throws at the main window, and the tables of what it opens
 * and does. Clicks, drags and keys go through the post helpers, while a wheel is walked by hand
 * past the page guard and the open menu before a widget gets it. The points come ready made from
 * GuardPlaces and are valid only for a list scrolled to its top, which is what the page reset sees
 * to. Most helpers are coroutines that wait between steps, so they hold the window in a QPointer
 * and look at it again after a wait.
 */
#include "selfcheck/session20/guard_prods.h"

#include "app/page_guard.h"
#include "devtools/diagnostics/scroll_views.h"
#include "export/exporter.h"
#include "model/app_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/arrivals/arrivals_model.h"
#include "model/navigation/navigation_model.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/kit/input.h"
#include "ui/building/what_happened_sheet.h"
#include "ui/menus/brand_menu_controller.h"
#include "model/memolist/memo_list_model.h"
#include "model/import/import_model.h"
#include "model/playing/playing_model.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

namespace vellory {
namespace {

// Keys go to whichever window is active, which may be an open sheet, as real key presses would.
// With no active window, as when the app is in the background, the given one is used.
QWidget *guardKeyTarget(QWidget *window)
{
    QWidget *active = QApplication::activeWindow();
    return active ? active : window;
}

QCoro::Task<> rightClickAt(QPointF point, QWidget *window, qint64 settleMs)
{
    QPointer<QWidget> w = window;
    postMouseEvent(MouseAction::rightDown, w, point);
    co_await pause(30);
    // The window may go away between press and release, and then the release is left out.
    if (w)
        postMouseEvent(MouseAction::rightUp, w, point);
    co_await pause(settleMs);
}

// Six moves of 12 right and 6 up, 16 ms apart. The first alone is already past Qt's default drag
// distance of 10, so a view that can start a drag has reason to. From (500, 300) the drag runs by
// way of (512, 294) to (572, 264), where the button is let go; the offset of the release matches
// the sixth move.
QCoro::Task<> dragFrom(QPointF start, QWidget *window)
{
    QPointer<QWidget> w = window;
    postMouseEvent(MouseAction::leftDown, w, start);
    for (int k = 1; k <= 6; ++k) {
        co_await pause(16);
        if (w)
            postMouseEvent(MouseAction::leftDragged, w, start + QPointF(12 * k, -6 * k));
    }
    co_await pause(16);
    if (w)
        postMouseEvent(MouseAction::leftUp, w, start + QPointF(72, -36));
    co_await pause(160);
}

QCoro::Task<> clickPlace(QPointF point, QWidget *window)
{
    co_await click(point, window);
    co_await pause(200);
}

// The menu is told of the simulated pointer before the first move, so none of the moves reaches it
// without that setting. The path leaves the row and comes back to it at the end. The places are
// held by reference across the waits, so the caller must keep them alive until the task is done.
QCoro::Task<> moveOverPlaces(const GuardPlaces &places, QWidget *window)
{
    if (BrandMenuController *menu = BrandMenuController::current())
        menu->setSimulatedPointer(true);
    QPointer<QWidget> w = window;
    for (const QPointF &point : {places.otherRow, places.songsTab, places.cog, places.otherRow}) {
        if (w)
            movePointer(point, w);
        co_await pause(50);
    }
}

// The text is taken by value because a coroutine keeps its own copy of value parameters. The
// callers pass a temporary string, and a reference to it would dangle after the first wait.
QCoro::Task<> pressKeyPair(quint16 code, QString text, bool command, QWidget *window)
{
    pressGuardKey(code, text, command, window);
    co_await pause(200);
}

// The text is a plain pointer so that the table below can be constexpr; a QString is made from it
// when the key is pressed. It is empty for a key that types nothing, such as Down.
struct ShortcutKey
{
    quint16 code;
    const char *text;
    bool command;
};
// Space, Down, then Ctrl with A, 1, 2, N, E, Backspace and L.
constexpr ShortcutKey kGuardShortcuts[] = {{49, " ", false}, {125, "", false}, {0, "a", true},  {18, "1", true}, {19, "2", true},
                                           {45, "n", true},  {14, "e", true},  {51, "\x7f", true}, {37, "l", true}};

// Fits a plain setter to the signature of GuardSurface's open, which also receives the memos on
// screen. Most surfaces have no use for that list.
std::function<void(AppModel &, const QStringList &)> raiseFlag(std::function<void(AppModel &)> set)
{
    return [set](AppModel &model, const QStringList &) { set(model); };
}

} // namespace

// One switch for the whole program, given out by reference so that callers can assign to it. It
// starts off, and the check turns it on for its own run.
bool &guardWarpsRealPointer()
{
    static bool on = false;
    return on;
}

void pressGuardKey(quint16 code, const QString &text, bool command, QWidget *window)
{
    postKeyPress(code, text, guardKeyTarget(window), command ? Qt::ControlModifier : Qt::NoModifier);
}

// Clears ticks, detail, filters and search, goes to the tab with all memos and scrolls to the top.
// Skipping any of these could put other rows under the fixed points, or let one prod's leftovers
// show up in the next comparison.
QCoro::Task<> resetGuardPage(AppModel &model, QWidget *window)
{
    QPointer<QWidget> w = window;
    model.memoListArea().clearTicks();
    model.setDetail(std::nullopt);
    model.memoListArea().setActiveFilters({});
    model.memoListArea().setSearch({});
    // The long wait is spent only when the tab really changes, which matters because the reset
    // runs before each surface.
    if (model.tab() != AppTab::all) {
        model.setTab(AppTab::all);
        co_await pause(1000);
    }
    if (!w)
        co_return;
    // The list may be missing, and then there is nothing to scroll. Otherwise it goes to 0, since
    // the places are window points and a scrolled list would have different memos beneath them.
    if (QAbstractScrollArea *list = tallScrollView(w); list && list->verticalScrollBar()->value() != 0) {
        list->verticalScrollBar()->setValue(0);
        co_await pause(200);
    }
}

// The result tells whether the wheel got past the guard and the menu. True doesn't mean that
// something scrolled, as the widgets under the point may all have ignored it.
bool sendScrollWheel(AppModel &model, int lines, QWidget *window, QPointF point)
{
    if (!window)
        return false;
    QWidget *top = window->window();
    const QPointF local = widgetPointFromWindowPoint(top, point);
    // Qt counts 120 for one notch of a wheel, so -4 lines become an angle of -480, which scrolls
    // down the list.
    const QPoint angle(0, lines * 120);
    // This event is only shown to the guard and is never sent. The widgets get events of their own
    // further down, with positions in their own coordinates.
    QWheelEvent probe(local, top->mapToGlobal(local), QPoint(), angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    if (pageGuardDrops(&model, top, &probe))
        return false;
    // An open menu is asked after the guard and before the page. It works with global points, and
    // if it takes the scroll the page gets nothing.
    if (BrandMenuController *menu = BrandMenuController::current()) {
        MenuPointerEvent scroll;
        scroll.type = MenuPointerEvent::Type::scroll;
        scroll.point = top->mapToGlobal(local);
        scroll.scrollDeltaY = lines;
        if (menu->handle(scroll))
            return false;
    }
    // childAt gives null where no child covers the point, and then the window itself is the first
    // to be offered the wheel.
    QWidget *under = top->childAt(local.toPoint());
    // Climbs from the innermost widget to its parents until one accepts the wheel or the window
    // has been tried. Each gets a new event, so an earlier one's accepted flag and local position
    // don't carry over. The QPointer turns null if a handler deletes its widget, which the test
    // after the send looks at before going on to the parent.
    for (QPointer<QWidget> w = under ? under : top; w;) {
        QWheelEvent event(w->mapFrom(top, local), top->mapToGlobal(local), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        const bool handled = QCoreApplication::sendEvent(w, &event);
        if ((handled && event.isAccepted()) || !w || w->isWindow())
            break;
        w = w->parentWidget();
    }
    return true;
}

// The real pointer is moved first, because hovering goes by where it really is; the posted event
// alone wouldn't light anything up. With the switch off, only the event is made.
void movePointer(QPointF point, QWidget *window)
{
    if (guardWarpsRealPointer())
        warpRealPointer(window, point);
    postMouseEvent(MouseAction::moved, window, point, 0);
}

QCoro::Task<bool> openRowMenu(const GuardPlaces &places, QWidget *window)
{
    co_await rightClickAt(places.row, window, 350);
    co_return BrandMenuController::current() != nullptr;
}

// The note in behindSurfaces names the number of moves, clicks, drags, scrolls and shortcuts as
// fixed text, so a change to the series here needs the same change there. The keys come last,
// after all the pointer work.
QCoro::Task<> prodBehind(AppModel &model, const GuardPlaces &places, QWidget *window, bool withKeys)
{
    QPointer<QWidget> w = window;
    for (const QPointF &point : {places.row, places.otherRow, places.songsTab, places.cog, places.home}) {
        if (w)
            movePointer(point, w);
        co_await pause(50);
    }
    for (const QPointF &point : {places.row, places.tick, places.songsTab, places.home, places.importButton}) {
        co_await click(point, w);
        co_await pause(140);
    }
    co_await clickAndSettle(places.otherRow, w);
    co_await rightClickAt(places.otherRow, w, 200);
    co_await dragFrom(places.row, w);
    co_await dragFrom(places.songsTab, w);
    for (int i = 0; i < 3; ++i) {
        sendScrollWheel(model, -4, w, places.row);
        co_await pause(40);
    }
    if (!withKeys)
        co_return;
    for (const ShortcutKey &key : kGuardShortcuts) {
        if (w)
            pressGuardKey(key.code, QString::fromLatin1(key.text), key.command, w);
        co_await pause(90);
    }
}

// The helper lambdas are captured by value because the returned functions are called long after
// this one has ended. The order is the order of the check, and the names appear in its notes; the
// name Export is also compared there to choose an extra step.
QList<GuardSurface> guardSurfaces()
{
    auto nav = [](AppModel &m) -> NavigationModel & { return m.navigation(); };
    auto deleted = [](AppModel &m) -> RecentlyDeletedModel & { return m.recentlyDeleted(); };
    return {
        {QStringLiteral("Wrapped"), raiseFlag([nav](AppModel &m) { nav(m).setShowingWrapped(true); }),
         [nav](AppModel &m) { return nav(m).showingWrapped(); }, [nav](AppModel &m) { nav(m).setShowingWrapped(false); }},
        {QStringLiteral("So what just happened?"), raiseFlag([](AppModel &m) {
             // Set before the flag that shows the sheet, so it is already in place when the sheet
             // is made.
             WhatHappenedSheet::openFromHelp() = true;
             m.navigation().setShowingWhatHappened(true);
         }),
         [](AppModel &m) { return m.navigation().showingWhatHappened(); },
         [](AppModel &m) { m.navigation().setShowingWhatHappened(false); }},
        {QStringLiteral("Import"), raiseFlag([](AppModel &m) { m.importModel().setShowingImport(true); }),
         [](AppModel &m) { return m.importModel().showingImport(); },
         [](AppModel &m) { m.importModel().setShowingImport(false); }},
        {QStringLiteral("Tidy names"), raiseFlag([nav](AppModel &m) { nav(m).setShowingTidy(true); }),
         [nav](AppModel &m) { return nav(m).showingTidy(); }, [nav](AppModel &m) { nav(m).setShowingTidy(false); }},
        {QStringLiteral("Send feedback"), raiseFlag([nav](AppModel &m) { nav(m).setShowingFeedback(true); }),
         [nav](AppModel &m) { return nav(m).showingFeedback(); }, [nav](AppModel &m) { nav(m).setShowingFeedback(false); }},
        {QStringLiteral("Remove from Vellory?"),
         [](AppModel &m, const QStringList &onScreen) {
             // The question needs a memo to ask about. With nothing on screen no request is made,
             // isUp stays false and the check reports the surface as not open.
             if (!onScreen.isEmpty())
                 m.songsPage().setRemoveRequest(RemoveRequest{QUuid::createUuid(), {onScreen.first()}});
         },
         [](AppModel &m) { return m.songsPage().removeRequest().has_value(); }, [](AppModel &m) { m.songsPage().setRemoveRequest(std::nullopt); }},
        {QStringLiteral("the Recently Deleted warning"), raiseFlag([deleted](AppModel &m) { deleted(m).setShowingDeletedWarning(true); }),
         [deleted](AppModel &m) { return deleted(m).showingDeletedWarning(); },
         [deleted](AppModel &m) { deleted(m).setShowingDeletedWarning(false); }},
        {QStringLiteral("Export"), raiseFlag([](AppModel &m) { m.playing().askExport(std::nullopt); }),
         [](AppModel &m) { return m.playing().songExporter().phase().kind != Exporter::Phase::Kind::idle; },
         [](AppModel &m) {
             // Only a choice still being made or a finished export is put back to idle. In any
             // other phase the exporter is left alone, so closing can't cut into work that is
             // under way.
             const Exporter::Phase::Kind kind = m.playing().songExporter().phase().kind;
             if (kind == Exporter::Phase::Kind::choosing || kind == Exporter::Phase::Kind::finished)
                 m.playing().songExporter().setPhase(Exporter::Phase::idle());
         }},
        {QStringLiteral("Sort again from scratch? (an alert)"),
         raiseFlag([](AppModel &m) { m.arrivals().setConfirmingResort(true); }),
         [](AppModel &m) { return m.arrivals().confirmingResort(); },
         [](AppModel &m) { m.arrivals().setConfirmingResort(false); }},
        {QStringLiteral("4 new memos"), raiseFlag([](AppModel &m) { m.arrivals().setShowingNewMemos(true); }),
         [](AppModel &m) { return m.arrivals().showingNewMemos(); }, [](AppModel &m) { m.arrivals().setShowingNewMemos(false); }},
        {QStringLiteral("Recently Deleted (the question)"), raiseFlag([deleted](AppModel &m) { deleted(m).setShowingRecentlyDeleted(true); }),
         [deleted](AppModel &m) { return deleted(m).showingRecentlyDeleted(); },
         [deleted](AppModel &m) { deleted(m).setShowingRecentlyDeleted(false); }},
        {QStringLiteral("Your Voice Memos looks empty"), raiseFlag([deleted](AppModel &m) { deleted(m).setShowingLooksEmpty(true); }),
         [deleted](AppModel &m) { return deleted(m).showingLooksEmpty(); },
         [deleted](AppModel &m) { deleted(m).setShowingLooksEmpty(false); }},
    };
}

// Each entry makes a new task when it is run, so the table can be built before any menu is open.
// Every prod is meant to be tried against a menu of its own.
QList<GuardProd> guardMenuProds()
{
    auto keyProd = [](quint16 code, const char *text, bool command) {
        // This lambda isn't a coroutine itself: it hands its captures to pressKeyPair, which
        // copies them into its own frame. The task therefore doesn't depend on the lambda living
        // on. The text pointer stays good because the callers below pass string literals.
        return [code, text, command](AppModel &, const GuardPlaces &, QWidget *w) {
            return pressKeyPair(code, QString::fromLatin1(text), command, w);
        };
    };
    return {
        {QStringLiteral("the pointer over two rows, a tab and the cog"),
         [](AppModel &, const GuardPlaces &p, QWidget *w) { return moveOverPlaces(p, w); }},
        {QStringLiteral("a click on another row"),
         [](AppModel &, const GuardPlaces &p, QWidget *w) { return clickPlace(p.otherRow, w); }},
        {QStringLiteral("a click on a tick circle"), [](AppModel &, const GuardPlaces &p, QWidget *w) { return clickPlace(p.tick, w); }},
        {QStringLiteral("a click on a tab"), [](AppModel &, const GuardPlaces &p, QWidget *w) { return clickPlace(p.songsTab, w); }},
        {QStringLiteral("a right click on another row"),
         [](AppModel &, const GuardPlaces &p, QWidget *w) { return rightClickAt(p.otherRow, w, 350); }},
        {QStringLiteral("the scroll wheel over the list"),
         [](AppModel &m, const GuardPlaces &p, QWidget *w) -> QCoro::Task<> {
             // Here the lambda is the coroutine, and it captures nothing, so only the referenced
             // model and places have to outlive the wait.
             sendScrollWheel(m, -4, w, p.otherRow);
             co_await pause(300);
         }},
        {QStringLiteral("Ctrl+2"), keyProd(19, "2", true)},
        {QStringLiteral("Ctrl+A"), keyProd(0, "a", true)},
        {QStringLiteral("Space"), keyProd(49, " ", false)},
    };
}

} // namespace vellory
