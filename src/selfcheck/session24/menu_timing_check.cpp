/*
 * Drives the song menu with made-up pointer moves and times how fast its side menu and the menu
 * itself go away. Each part opens a fresh menu with the "Combine with" side menu showing, moves
 * the pointer along one path, reads the times and hands them to a note that compares them with a
 * limit. Times are in seconds on the clock the menu stamps its own events with, so the two can be
 * subtracted. The menu can vanish during any pause, so it is held by a guarded pointer and tested
 * again after waiting.
 */
#include "selfcheck/session24/menu_timing_check.h"

#include "app/window_registry.h"
#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "platform/clock.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/texts.h"
#include "songs/songs_model.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/menus/brand_menu_panel.h"
#include "ui/songs/song_menu.h"

#include <QPointer>
#include <QWidget>

namespace vellory {
namespace {

QString menuTrueFalse(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// The menu's own clock, on which it stamps otherRowAt and subClosedAt.
double menuUptime() { return Clock::shared().elapsedMs() / 1000.0; }

QString msList(const QList<double> &seconds)
{
    QStringList texts;
    for (double s : seconds)
        texts << msText(s);
    return textListLiteral(texts);
}

// A menu that no longer exists counts as closed. Both the parent row and the panel are needed for
// it to count as open.
bool sideOpen(const QPointer<BrandMenuController> &menu)
{
    return menu && menu->subParent().has_value() && menu->subPanel() != nullptr;
}

// Acts on whichever menu is current, so it also clears one whose pointer the caller never got.
void closeOpenMenu()
{
    if (BrandMenuController *current = BrandMenuController::current())
        current->close(false, QString());
}

// The frames are copies taken while the menu was open, so paths can be worked out from them later
// without asking the menu again.
struct OpenedMenu
{
    QPointer<BrandMenuController> menu;
    QRectF combine;
    QRectF breakUp;
};

// Gives none if any step fails: no menu, a missing row, a row without a frame, or a side menu that
// doesn't open. A menu may then still be open; the next call or closeOpenMenu clears it.
QCoro::Task<std::optional<OpenedMenu>> openCombineSideMenu(AppModel &app, const QUuid &songID, QWidget *window,
                                                           QPointF at)
{
    closeOpenMenu();
    QPointer<BrandMenuController> menu = BrandMenuController::open(songMenuItems(app, songID), window, std::nullopt, at);
    if (!menu)
        co_return std::nullopt;
    menu->setSimulatedPointer(true);
    const std::optional<int> combine = menu->indexOfTitle(QStringLiteral("Combine with"), false);
    const std::optional<int> breakUp = menu->indexOfTitle(QStringLiteral("Break up song"), false);
    if (!combine || !breakUp)
        co_return std::nullopt;
    const std::optional<QRectF> combineFrame = menu->rowFrame(*combine, false);
    const std::optional<QRectF> breakFrame = menu->rowFrame(*breakUp, false);
    if (!combineFrame || !breakFrame)
        co_return std::nullopt;
    // Two moves inside the row, 10 points apart with 40 ms between, so the pointer arrives and
    // then moves on within it.
    menu->pointerMoved(QPointF(combineFrame->center().x() - 10, combineFrame->center().y()));
    co_await pause(40);
    if (menu)
        menu->pointerMoved(combineFrame->center());
    co_await waitUntil(1, [&menu] { return sideOpen(menu); });
    // Longer than the 60 ms opening delay and 120 ms fade in named in menuTimingRulesNote, 180 ms
    // together, so timing starts on a settled side menu. It is tested again afterwards because it
    // may have closed meanwhile.
    co_await pause(250);
    if (!sideOpen(menu))
        co_return std::nullopt;
    co_return OpenedMenu{menu, *combineFrame, *breakFrame};
}

// Waits up to a second, and ends at once if the menu itself is gone, since sideOpen is then false.
QCoro::Task<bool> sideClosesWithinASecond(const QPointer<BrandMenuController> &menu)
{
    co_return co_await waitUntil(1, [&menu] { return !sideOpen(menu); });
}

bool panelShowing(const BrandMenuPanel *panel) { return panel && panel->isVisible(); }

} // namespace

// The size is tested because all_of is true for an empty list, and a run that failed adds no time.
// 0.085, 0.09 and 0.1 hold; 0.085 and 0.09 alone don't. The times since leaving the row are
// printed, not judged.
MenuTimingNote menuStraightDownNote(const QList<double> &afterRow, const QList<double> &afterLeaving)
{
    const bool quick = std::all_of(afterRow.cbegin(), afterRow.cend(), [](double s) { return s <= 0.1; });
    return {QStringLiteral("straight down from Combine with to Break up song, 3 times: the side menu closed ") +
                msList(afterRow) + QStringLiteral(" after another row lit up (") + msList(afterLeaving) +
                QStringLiteral(" after the pointer left Combine with)"),
            afterRow.size() == 3 && quick};
}

// The two waits named in the text make 0.12 + 0.08 = 0.2 s, and the limit of 0.28 leaves 0.08 s
// over. openWhileMoving matters because a side menu that closed too early gives a negative time,
// which would pass the limit.
MenuTimingNote menuStoppedNote(bool openWhileMoving, bool closedNow, std::optional<double> afterStop)
{
    return {QStringLiteral("heading for the side menu, then stopped on another row: still open while moving (") +
                menuTrueFalse(openWhileMoving) + QStringLiteral("), closed ") + msText(afterStop) +
                QStringLiteral(" after stopping (that row takes over after ") + msText(0.12) + QStringLiteral(", then ") +
                msText(0.08) + QStringLiteral("; before, ") + msText(0.3) + QStringLiteral(" then ") + msText(0.25) +
                QStringLiteral(")"),
            openWhileMoving && closedNow && afterStop && *afterStop <= 0.28};
}

// Sets a bound on both sides: still open at 60 ms, yet closed within 250 ms, round the 125 ms
// named in the text.
MenuTimingNote menuOffNote(bool openAt60, bool closedNow, std::optional<double> afterLeave)
{
    return {QStringLiteral("the pointer leaves the menu: the side menu is still there at 60 ms (") +
                menuTrueFalse(openAt60) + QStringLiteral(") and closes ") + msText(afterLeave) +
                QStringLiteral(" after (") + msText(0.125) + QStringLiteral("; before, ") + msText(0.25) +
                QStringLiteral(")"),
            openAt60 && closedNow && afterLeave && *afterLeave <= 0.25};
}

// None means the panels were still on screen when the polling ended, which fails. The limit is 80
// ms above the 40 ms named.
MenuTimingNote menuFadeNote(std::optional<double> fade)
{
    return {QStringLiteral("the menu's fade out: gone from the screen ") + msText(fade) +
                QStringLiteral(" after it was closed (") + msText(0.04) + QStringLiteral("; before, ") + msText(0.08) +
                QStringLiteral(")"),
            fade && *fade <= 0.12};
}

// These numbers are written out here, not read from the menu, so a change to the menu's delays has
// to be made here too.
QString menuTimingRulesNote()
{
    return QStringLiteral("old and new: side menu after another row lights up ") + msText(0.25) +
           QStringLiteral(" to ") + msText(0.08) + QStringLiteral("; pointer resting on another row on the way ") +
           msText(0.3) + QStringLiteral(" to ") + msText(0.12) + QStringLiteral("; off the menu ") + msText(0.25) +
           QStringLiteral(" to ") + msText(0.125) + QStringLiteral("; fade out ") + msText(0.08) + QStringLiteral(" to ") +
           msText(0.04) + QStringLiteral("; side menu opens after ") + msText(0.06) + QStringLiteral(" and fades in over ") +
           msText(0.12) + QStringLiteral(", both unchanged");
}

QCoro::Task<bool> session24MenuTimingTest(AppModel &app)
{
    Session24Tests::Checks checks;
    const QPointer<QWidget> window = mainWindowForTests();
    const QList<Song> songs = app.songs().state().songs;
    // Two songs are needed so that "Combine with" has another song to offer.
    if (!window || songs.size() < 2) {
        harnessNote(QStringLiteral("Menu timing test: needs two songs. Holds: false"));
        co_return false;
    }
    const QUuid songID = songs.first().id;
    app.navigation().showTab(AppTab::songs);
    co_await pause(600);
    // 0.35 of the width and 0.7 of the height up from the bottom, on the screen.
    const QPointF at = window->mapToGlobal(QPointF(window->width() * 0.35, window->height() * 0.3));

    // Straight down, three times.
    QList<double> afterRow;
    QList<double> afterLeaving;
    // A run that can't open its menu is skipped and leaves the list short, which the note then
    // counts as a failure.
    for (int run = 0; run < 3; ++run) {
        const std::optional<OpenedMenu> opened = co_await openCombineSideMenu(app, songID, window, at);
        if (!opened)
            continue;
        const QPointer<BrandMenuController> menu = opened->menu;
        double y = opened->combine.center().y();
        const double target = opened->breakUp.center().y();
        std::optional<double> leftAt;
        // Rows grow downwards on the screen: "Break up song" lies below when its middle is larger.
        while (menu && y < target) {
            // Moves 4 points every 8 ms and stops at the middle of "Break up song". From 100 to
            // 130 that is 104, 108 and so on to 128, then 132 cut to 130: eight moves.
            y += 4;
            menu->pointerMoved(QPointF(opened->combine.center().x(), std::min(target, y)));
            // Stamped once, on the first step past the bottom of "Combine with".
            if (!leftAt && y > opened->combine.bottom())
                leftAt = menuUptime();
            co_await pause(8);
        }
        co_await sideClosesWithinASecond(menu);
        // Both times are the menu's own stamps, so the polling above adds nothing to the
        // difference: a row lit at 12.500 and a side menu closed at 12.585 give 0.085. The stamps
        // are optional, so a run without both adds no time.
        if (menu && menu->otherRowAt() && menu->subClosedAt() && !sideOpen(menu)) {
            afterRow << *menu->subClosedAt() - *menu->otherRowAt();
            if (leftAt)
                afterLeaving << *menu->subClosedAt() - *leftAt;
        }
        if (menu)
            menu->close(false, QString());
        co_await pause(150);
    }
    const MenuTimingNote straight = menuStraightDownNote(afterRow, afterLeaving);
    checks.note(straight.text, straight.holds);

    // Stopped on the way.
    if (const std::optional<OpenedMenu> opened = co_await openCombineSideMenu(app, songID, window, at)) {
        const QPointer<BrandMenuController> menu = opened->menu;
        const QPointF from = opened->combine.center();
        // Ten steps of 3 right and 4 down make a slope 30 across and up to 40 down, never below
        // the middle of "Break up song".
        for (int k = 1; k <= 10 && menu; ++k) {
            menu->pointerMoved(QPointF(from.x() + 3 * k, std::min(opened->breakUp.center().y(), from.y() + 4 * k)));
            co_await pause(10);
        }
        // Taken after the last step's 10 ms pause, and before the state is read, so the time
        // counts from when the pointer is already at rest.
        const double stoppedAt = menuUptime();
        const bool openWhileMoving = sideOpen(menu);
        const bool closedNow = co_await sideClosesWithinASecond(menu);
        std::optional<double> afterStop;
        if (menu && menu->subClosedAt())
            afterStop = *menu->subClosedAt() - stoppedAt;
        const MenuTimingNote stopped = menuStoppedNote(openWhileMoving, closedNow, afterStop);
        checks.note(stopped.text, stopped.holds);
        if (menu)
            menu->close(false, QString());
        co_await pause(150);
    } else {
        checks.note(QStringLiteral("the menu opened for the stopped on the way check"), false);
    }

    // Off the menu.
    if (const std::optional<OpenedMenu> opened = co_await openCombineSideMenu(app, songID, window, at)) {
        const QPointer<BrandMenuController> menu = opened->menu;
        // Stamped before the move, so the time covers the whole way from leaving to closing.
        const double leftAt = menuUptime();
        if (menu)
            menu->pointerMoved(QPointF(opened->combine.left() - 240, opened->combine.center().y()));
        // About half of the 125 ms wait, so the side menu should still be there when it is read.
        co_await pause(60);
        const bool openAt60 = sideOpen(menu);
        const bool closedNow = co_await sideClosesWithinASecond(menu);
        std::optional<double> afterLeave;
        if (menu && menu->subClosedAt())
            afterLeave = *menu->subClosedAt() - leftAt;
        const MenuTimingNote off = menuOffNote(openAt60, closedNow, afterLeave);
        checks.note(off.text, off.holds);
        if (menu)
            menu->close(false, QString());
        co_await pause(150);
    } else {
        checks.note(QStringLiteral("the menu opened for the off the menu check"), false);
    }

    // The diagonal into the side menu, then the fade out.
    const std::optional<OpenedMenu> opened = co_await openCombineSideMenu(app, songID, window, at);
    std::optional<QRectF> targetRow;
    if (opened && opened->menu) {
        const qsizetype n = opened->menu->subItems().size();
        // Picks the third song, or the last when there are fewer: 1 gives row 0, 2 gives row 1, 5
        // gives row 2.
        const int row = n == 0 ? 0 : (n < 3 ? int(n - 1) : 2);
        targetRow = opened->menu->rowFrame(row, true);
    }
    if (!opened || !targetRow) {
        checks.note(QStringLiteral("the menu opened for the diagonal check"), false);
        // The menu may have opened and only the row be missing, so it is closed here as well.
        closeOpenMenu();
    } else {
        const QPointer<BrandMenuController> menu = opened->menu;
        const QPointF start(opened->combine.right() - 24, opened->combine.center().y());
        const QPointF end(targetRow->left() + 30, targetRow->center().y());
        if (menu)
            menu->pointerMoved(start);
        co_await pause(60);
        bool openThroughout = true;
        // Thirty steps of at least 16 ms take about half a second, far longer than the delays for
        // switching rows, so a menu that ignored the pointer's direction would close on the way.
        // The last step has the factor 1 and lands exactly on the end point.
        for (int k = 1; k <= 30 && menu; ++k) {
            menu->pointerMoved(start + (end - start) * (double(k) / 30));
            co_await pause(16);
            // Once one reading finds it closed the flag stays false, even if the side menu opens
            // again.
            openThroughout = openThroughout && sideOpen(menu);
        }
        checks.note(QStringLiteral("a diagonal across the rows into the side menu: it stays open the whole way and "
                                   "the pointer lands on a song"),
                    openThroughout && menu && menu->subHighlight().has_value());

        std::optional<double> fade;
        if (menu) {
            // Both panels are fetched before close, while the menu can still be asked for them. If
            // one is deleted, its guarded pointer turns null and it counts as gone.
            const QPointer<BrandMenuPanel> root = menu->rootPanel();
            const QPointer<BrandMenuPanel> side = menu->subPanel();
            const double closedAt = menuUptime();
            menu->close(true, QStringLiteral("test"));
            // Up to 60 looks, 5 ms or more apart, so at least 300 ms in all. If a panel is still
            // visible after the last, `fade` stays none and the note fails.
            for (int polls = 0; polls < 60; ++polls) {
                if (!panelShowing(root) && !panelShowing(side)) {
                    fade = menuUptime() - closedAt;
                    break;
                }
                co_await pause(5);
            }
        }
        const MenuTimingNote fadeNote = menuFadeNote(fade);
        checks.note(fadeNote.text, fadeNote.holds);
        closeOpenMenu();
    }

    // Added as a plain line without a verdict, for reading beside the measured times.
    checks.add(menuTimingRulesNote());
    app.navigation().showTab(AppTab::home);
    co_return checks.report(QStringLiteral("Menu timing test"));
}

} // namespace vellory
