/*
 * Raises the things that can stand in front of the main window one after another, prods the page
 * behind them with clicks, scrolls and moves, and checks that the page stays as it was. A reading
 * pairs two proofs: page state captured before and after is equal, and the guard's count of
 * swallowed events rose far enough to show that the prods arrived. Sheets, Settings, the update
 * window and a modal picker go through proddedCover, while the popover and the popups have their
 * own steps because a click is meant to close them. The steps share one window, one set of places
 * measured at the start and the app's own state, so a step has to take down what it raised before
 * the next one begins. A last click with nothing in front is the control: it has to change the
 * page.
 */
#include "selfcheck/session26/dead_behind_check.h"

#include "app/page_guard.h"
#include "app/settings_window.h"
#include "app/window_registry.h"
#include "devtools/snapshots.h"
#include "model/app_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/import/import_model.h"
#include "model/navigation/navigation_model.h"
#include "model/ticks/memo_ticks.h"
#include "model/windows/windows_model.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "selfcheck/core/quoted_list.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/session20/guard_prods.h"
#include "selfcheck/session20/page_state.h"
#include "selfcheck/session22/popups_check.h"
#include "selfcheck/session26/group1_pieces.h"
#include "songs/song_naming.h"
#include "songs/songs_model.h"
#include "ui/connections/connections_intro.h"
#include "ui/design/environment/film_director.h"
#include "ui/memos/tick_box.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/updates/update_window.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace vellory {
namespace {

using Session20Tests::PageState;

// Least rises of the swallow count for a step to pass. The popover step sends six events before
// its count is read: three scrolls, a move, and a right press and release, so 5 leaves room for
// one to go uncounted. The popup step sends three scrolls and three moves, but reads its count
// after the tab click too, hence 7.
constexpr qint64 kCoverLeastDropped = 20;
constexpr qint64 kPopoverLeastDropped = 5;
constexpr qint64 kPopupLeastDropped = 7;

QString deadTrueFalse(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// The twelve sheets as the notes name them, in the order the guard's surfaces come.
const QStringList &coverNames()
{
    // Matched to guardSurfaces() by position alone: a surface put in the middle of that list
    // without a name here gives the later ones the wrong names in the notes. A surface past the
    // end of this list is noted under its own name.
    static const QStringList names{
        QStringLiteral("Wrapped"),
        QStringLiteral("So what just happened?"),
        QStringLiteral("Import"),
        QStringLiteral("Tidy names"),
        QStringLiteral("Send feedback"),
        QStringLiteral("Remove from Vellory? (a confirm)"),
        QStringLiteral("the Recently Deleted warning"),
        QStringLiteral("Export"),
        QStringLiteral("Sort again from scratch? (a confirm)"),
        QStringLiteral("new memos"),
        QStringLiteral("Recently Deleted (the question)"),
        QStringLiteral("Your Voice Memos looks empty"),
    };
    return names;
}

// For the notes only. The tab `heard` is written "Sounds", as the marks and popups name it to the
// reader.
QString tabName(AppTab tab)
{
    // There is no default case, so a compiler that checks switches over enums can point out a tab
    // added later. The empty string below is reached only by a value outside the listed tabs.
    switch (tab) {
    case AppTab::home:
        return QStringLiteral("Home");
    case AppTab::songs:
        return QStringLiteral("Songs");
    case AppTab::connections:
        return QStringLiteral("Connections");
    case AppTab::heard:
        return QStringLiteral("Sounds");
    case AppTab::all:
        return QStringLiteral("All");
    }
    return QString();
}

// A point of the window measured from the top, as a checks' window point.
std::optional<QPointF> fromTop(const std::optional<QPointF> &point, const QWidget *window)
{
    // A place that was not found passes through as not found, which lets deadBehindPlaces look up
    // its six points first and test them together.
    if (!point)
        return std::nullopt;
    return windowPointFromWidgetPoint(window, *point);
}

// Finds the points the prods aim at. One missing tick or mark gives no places at all, since a prod
// at a guessed point would prove nothing.
std::optional<GuardPlaces> deadBehindPlaces(const QStringList &onScreen, const QWidget *window)
{
    // The second and fourth rows are used, so four would do for the indexing; the check asks for
    // five.
    if (onScreen.size() < 5)
        return std::nullopt;
    const auto tick = fromTop(tickFramePoint(onScreen[1], window), window);
    const auto otherTick = fromTop(tickFramePoint(onScreen[3], window), window);
    const auto songs = fromTop(markPoint(QStringLiteral("tab:Songs"), window), window);
    const auto home = fromTop(markPoint(QStringLiteral("home"), window), window);
    const auto import = fromTop(markPoint(QStringLiteral("import"), window), window);
    const auto cog = fromTop(markPoint(QStringLiteral("cog"), window), window);
    if (!tick || !otherTick || !songs || !home || !import || !cog)
        return std::nullopt;
    // The fields are filled by position, so the order has to follow GuardPlaces. A row's point
    // lies 420 to the right of its tick at the same height: a tick at (100, 300) gives (520, 300),
    // which keeps a click on the row apart from a click on its tick box.
    return GuardPlaces{*tick + QPointF(420, 0), *otherTick + QPointF(420, 0), *tick, *songs, *home, *import, *cog};
}

// Brings the page to the same start before a step, so that a change left by one cover is not
// measured as a change behind the next.
QCoro::Task<> resetToAllPage(AppModel &app, QWidget *window)
{
    // An open song page is left first, before the shared reset runs.
    if (app.showingSongPage())
        app.backFromSongPage();
    QCoro::Task<> reset = resetGuardPage(app, window);
    co_await std::move(reset);
}

// What a stray click or shortcut that got past a cover began is ended before the next step:
// a rename, a new song's naming, an export sheet asked for.
void endStrayRename(AppModel &app)
{
    // Both halves of a rename are cleared together: the song being renamed and the new song
    // waiting for its name. With no rename under way the second is left alone.
    if (app.songs().renamingSongID()) {
        app.songs().setRenamingSongID(std::nullopt);
        app.songsPage().setNewSongToName(std::nullopt);
    }
    if (exportSheetShowing(app))
        closeExportSheet(app);
}

// The clicks and the scroll posted in the same moment a cover is asked for.
void promptProds(AppModel &app, const GuardPlaces &places, QWidget *window)
{
    // A click on a row, a click on its tick and one scroll. Whether the scroll reached the page is
    // not looked at here; a scroll that got through has to show as a change of page state.
    postMouseEvent(MouseAction::leftDown, window, places.row);
    postMouseEvent(MouseAction::leftUp, window, places.row);
    postMouseEvent(MouseAction::leftDown, window, places.tick);
    postMouseEvent(MouseAction::leftUp, window, places.tick);
    sendScrollWheel(app, -4, window, places.row);
}

// The prodding behind a raised cover and its note. `moment` is the state after the cover's
// first 900 ms; `written` says whether the note tells of it.
QCoro::Task<> proddedCover(AppModel &app, QPointer<QWidget> window, const GuardPlaces &places,
                           Session24Tests::Checks &checks, QString name, PageState s0, PageState moment, bool written,
                           qint64 droppedBase, std::function<bool()> isUp)
{
    // The window is held by a QPointer, which turns null when the widget is destroyed. It is
    // tested again after the waits, and a step whose window has gone ends without a note.
    if (!window)
        co_return;
    QCoro::Task<> prods = prodBehind(app, places, window, true);
    co_await std::move(prods);
    if (!window)
        co_return;
    const PageState s2 = PageState::capture(app, window);
    // Three comparisons against the state before the cover: after its first 900 ms, after the
    // prodding, and whether it is still up at the end. With `written` false the note leaves out
    // the first one, but it still counts in the verdict.
    CoverReading reading{moment == s0, s2 == s0, isUp(), guardSwallowCount() - droppedBase};
    checks.note(QStringLiteral("behind ") + name + QStringLiteral(": ") +
                    (written ? QStringLiteral("in the moment it was asked for ") + PageState::changes(s0, moment) +
                                   QStringLiteral("; ")
                             : QString()) +
                    QStringLiteral("after the prodding ") + PageState::changes(s0, s2) + QStringLiteral("; ") +
                    QString::number(reading.dropped) + QStringLiteral(" events dropped; still up ") +
                    deadTrueFalse(reading.up) + QStringLiteral("; the page says it is dead ") +
                    deadTrueFalse(app.windows().pageCovered()),
                coveredPageHolds(reading));
}

// One sheet, or the picker: raised, prodded in the moment, settled 900 ms, prodded again.
QCoro::Task<> measureRaisedCover(AppModel &app, QPointer<QWidget> window, const GuardPlaces &places,
                                 Session24Tests::Checks &checks, QString name, std::function<void()> raise,
                                 std::function<bool()> isUp)
{
    // The count and the state are taken before raising, so that the prods of the first moment and
    // the raising itself fall inside the measurement.
    const qint64 base = guardSwallowCount();
    const PageState s0 = PageState::capture(app, window);
    raise();
    // Nothing is awaited between raising and prodding. A wait here would let the cover settle
    // first, and the moment in which it is coming up would go untested.
    promptProds(app, places, window);
    co_await pause(900, &app);
    if (!window)
        co_return;
    // Taken once the cover has settled; it differs from s0 if an early click or scroll got
    // through, or if raising the cover changed the page by itself.
    const PageState s1 = PageState::capture(app, window);
    QCoro::Task<> prodded = proddedCover(app, window, places, checks, name, s0, s1, true, base, std::move(isUp));
    co_await std::move(prodded);
}

QWidget *visibleSettingsWindow() { return shownSettingsWindow(); }

// Counts visible top-level windows with "settings" in their object name, in upper or lower case.
// Hidden ones are left out, so a closed window that still exists does not count as a second one.
int settingsWindowCount()
{
    int count = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName().contains(QLatin1String("settings"), Qt::CaseInsensitive))
            ++count;
    return count;
}

// Opens the settings popover on a song page, prods behind it, then clicks a tab. Unlike a sheet,
// the popover should go away on that click, and the click should do nothing else.
QCoro::Task<> popoverStep(AppModel &app, QPointer<QWidget> window, const GuardPlaces &places,
                          Session24Tests::Checks &checks)
{
    // Without a song with two memos there is no page to open, and the step ends with no note, so
    // it neither passes nor fails the check.
    const std::optional<Song> song = firstSongWithTwoMemos(app.songs().state().songs, app);
    if (!song || !window)
        co_return;
    SongNaming &naming = SongNaming::shared();
    const std::function<bool()> popoverUp = [&app] { return app.navigation().popoverUp(); };
    const std::function<bool()> popoverGone = [&app] { return !app.navigation().popoverUp(); };
    app.navigation().showTab(AppTab::songs);
    app.openSong(song->id, true);
    co_await pause(900, &app);
    // The popover follows the song set here; clearing it is also how the step closes the popover
    // by hand.
    naming.setPanelSong(song->id);
    PopoverReading reading;
    reading.up = co_await waitUntil(3.0, popoverUp, &app);
    co_await pause(400, &app);
    if (!window)
        co_return;
    // Taken with the popover already up, because opening the song page changes the state. Both
    // later captures are compared with this one.
    const PageState s0 = PageState::capture(app, window);
    const qint64 base = guardSwallowCount();
    QStringList progress{deadTrueFalse(app.navigation().popoverUp())};
    int through = 0;
    for (int i = 0; i < 3; ++i) {
        // Counts the scrolls that reached the page. The number is written in the note but is not
        // part of popoverHolds; the popup step does judge it.
        through += sendScrollWheel(app, -4, window, places.row) ? 1 : 0;
        co_await pause(40, &app);
    }
    progress << QStringLiteral("after scrolls ") + deadTrueFalse(app.navigation().popoverUp());
    postMouseEvent(MouseAction::moved, window, places.row, 0);
    postMouseEvent(MouseAction::rightDown, window, places.row);
    co_await pause(30, &app);
    postMouseEvent(MouseAction::rightUp, window, places.row);
    co_await pause(300, &app);
    progress << QStringLiteral("after the right click ") + deadTrueFalse(app.navigation().popoverUp()) +
                    QStringLiteral(", scrolls that reached the page ") + QString::number(through);
    reading.noMenu = BrandMenuController::current() == nullptr;
    // Read before the tab click, so the swallowed events of that click do not help to reach the
    // least count.
    reading.dropped = guardSwallowCount() - base;
    if (!window)
        co_return;
    const PageState s1 = PageState::capture(app, window);
    // If the right click closed the popover it is raised again, so that the tab click below has
    // something to close. Without this, `closed` could come out true with no popover there to be
    // closed.
    if (!naming.panelSong())
        naming.setPanelSong(song->id);
    reading.upAgain = co_await waitUntil(3.0, popoverUp, &app);
    co_await pause(400, &app);
    if (!window)
        co_return;
    QCoro::Task<double> tabClick = click(places.songsTab, window);
    co_await std::move(tabClick);
    co_await pause(700, &app);
    if (!window)
        co_return;
    // Compared with s0 as well: the click that closes the popover must not also switch to the
    // Songs tab.
    const PageState s2 = PageState::capture(app, window);
    reading.closed = !naming.panelSong().has_value();
    reading.sameAfterProds = s1 == s0;
    reading.sameAfterTab = s2 == s0;
    checks.note(QStringLiteral("behind the Song settings popover (up ") + deadTrueFalse(reading.up) + QStringLiteral(", ") +
                    quotedList(progress) + QStringLiteral("): scrolls, a move and a right click ") +
                    PageState::changes(s0, s1) + QStringLiteral(", no menu ") + deadTrueFalse(reading.noMenu) +
                    QStringLiteral(", ") + QString::number(reading.dropped) + QStringLiteral(" events dropped; up again ") +
                    deadTrueFalse(reading.upAgain) + QStringLiteral(", a click on a tab closed the popover ") +
                    deadTrueFalse(reading.closed) + QStringLiteral(" and ") + PageState::changes(s0, s2),
                popoverHolds(reading));
    // A popover the click left up is closed by hand, so that the wait below can end and the next
    // note can tell whether the page came back to life.
    if (!reading.closed)
        naming.setPanelSong(std::nullopt);
    co_await waitUntil(3.0, popoverGone, &app);
    checks.note(QStringLiteral("with the popover closed the page is live again (dead: ") +
                    deadTrueFalse(app.windows().pageCovered()) + QLatin1Char(')'),
                !app.windows().pageCovered());
    app.backFromSongPage();
}

// Shows the first-visit popups of two tabs again by clearing their "seen" flags, then prods behind
// them. A click on a tab should close the popup and leave the tab unchanged.
QCoro::Task<> popupsStep(AppModel &app, QPointer<QWidget> window, const GuardPlaces &places,
                         Session24Tests::Checks &checks)
{
    const struct
    {
        const char *name, *key;
        AppTab tab;
    } rows[] = {{"Connections", "connectionsBannerHidden", AppTab::connections},
                {"Sounds", "soundsIntroSeen", AppTab::heard}};
    Defaults &defaults = Defaults::shared();
    const std::function<bool()> introUp = [&app] { return app.navigation().intro().kindUp.has_value(); };
    for (const auto &row : rows) {
        // Starting from Home makes the showTab below a real change of tab, and the flag is cleared
        // in between, before the tab with the popup is shown.
        app.navigation().showTab(AppTab::home);
        co_await pause(500, &app);
        defaults.setValue(QString::fromLatin1(row.key), false);
        app.navigation().showTab(row.tab);
        PopupReading reading;
        reading.up = co_await waitUntil(3.0, introUp, &app);
        co_await pause(500, &app);
        if (!window)
            co_return;
        const PageState s0 = PageState::capture(app, window);
        const qint64 base = guardSwallowCount();
        for (int i = 0; i < 3; ++i) {
            reading.scrollsThrough += sendScrollWheel(app, -4, window, places.songsTab) ? 1 : 0;
            co_await pause(40, &app);
        }
        // Moves across controls of the page, which might light up under the pointer. "The page
        // unlit" in the note is not a separate measurement: it is true when the popup came up and
        // the state after the moves equals s0.
        const QPointF moves[] = {places.home, places.songsTab, places.cog};
        for (const QPointF &at : moves) {
            postMouseEvent(MouseAction::moved, window, at, 0);
            co_await pause(30, &app);
        }
        co_await pause(200, &app);
        if (!window)
            co_return;
        const PageState s1 = PageState::capture(app, window);
        // Read before the tab click, because from there on the popup is expected to be gone.
        reading.stayedUp = introUp();
        // Songs is neither of the two tabs under test, so a click that got through would switch
        // the page.
        QCoro::Task<double> tabClick = click(places.songsTab, window);
        co_await std::move(tabClick);
        co_await pause(500, &app);
        if (!window)
            co_return;
        const PageState s2 = PageState::capture(app, window);
        reading.closedByTab = !introUp();
        reading.sameAfterProds = s1 == s0;
        reading.sameAfterTab = s2 == s0;
        // Read after the tab click, unlike in the popover step, so the click's own swallowed
        // events are counted too.
        reading.dropped = guardSwallowCount() - base;
        checks.note(QStringLiteral("behind the ") + QString::fromLatin1(row.name) + QStringLiteral(" popup (up ") +
                        deadTrueFalse(reading.up) + QStringLiteral("): scrolls and moves ") + PageState::changes(s0, s1) +
                        QStringLiteral(" and it stayed up ") + deadTrueFalse(reading.stayedUp) +
                        QStringLiteral(", the page unlit ") + deadTrueFalse(reading.up && reading.sameAfterProds) +
                        QStringLiteral("; a click on a tab closed it ") + deadTrueFalse(reading.closedByTab) +
                        QStringLiteral(" and ") + PageState::changes(s0, s2) + QStringLiteral("; ") +
                        QString::number(reading.dropped) + QStringLiteral(" events dropped"),
                    popupHolds(reading));
        // A popup the tab click left up is closed, so it covers none of the later steps.
        if (app.navigation().intro().kindUp && app.navigation().intro().close)
            app.navigation().intro().close();
        // Marks the popup as seen again, as the check had set it at its start, so that it does not
        // come up in a later step.
        defaults.setValue(QString::fromLatin1(row.key), true);
        co_await pause(400, &app);
    }
}

} // namespace

// An unchanged page alone is not enough, since prods that missed the window would leave it
// unchanged too. The swallow count rules that out: 20 passes, 19 fails even when the other three
// hold.
bool coveredPageHolds(const CoverReading &r)
{
    return r.sameInTheMoment && r.sameAfter && r.up && r.dropped >= kCoverLeastDropped;
}

// Needs the popover up twice, before the prods and before the tab click, and closed by that click,
// with the page the same throughout and no menu from the right click.
bool popoverHolds(const PopoverReading &r)
{
    return r.up && r.upAgain && r.sameAfterProds && r.sameAfterTab && r.noMenu && r.closed &&
           r.dropped >= kPopoverLeastDropped;
}

// A single scroll that reached the page fails the popup, even if the state came out the same, for
// example because the page had no room to scroll.
bool popupHolds(const PopupReading &r)
{
    return r.up && r.stayedUp && r.sameAfterProds && r.sameAfterTab && r.closedByTab && r.dropped >= kPopupLeastDropped &&
           r.scrollsThrough == 0;
}

// Runs the covers in a fixed order and gives true only if the report does. The tick boxes'
// always-shown switch is shared by the whole program, so each way out after it is set has to turn
// it off again; a new early return must do the same.
QCoro::Task<bool> session26DeadBehindTest(AppModel &app)
{
    Session24Tests::Checks checks;
    QPointer<QWidget> window = mainWindowForTests();
    if (!window)
        co_return false;
    Defaults &defaults = Defaults::shared();
    // Has to come before the places are measured: they are window points taken once and used to
    // the end, so a later change of size would send the prods elsewhere.
    resizeMainWindow(1280, 820);
    // Every tick box shows and keeps its frame, so the rows' ticks can be found.
    TickSlot::tickBoxesAlwaysShown() = true;
    for (TickSlot *slot : window->findChildren<TickSlot *>())
        slot->refresh();
    // Both popups count as seen from here on, or one could cover the page during the other steps.
    // popupsStep clears the flags one at a time.
    defaults.setValue(QStringLiteral("connectionsBannerHidden"), true);
    defaults.setValue(QStringLiteral("soundsIntroSeen"), true);
    co_await resetToAllPage(app, window);
    co_await pause(600, &app);
    if (!window) {
        TickSlot::tickBoxesAlwaysShown() = false;
        co_return false;
    }
    const QStringList onScreen = MemoTicks::of(app).listOnScreen();
    const std::optional<GuardPlaces> found = deadBehindPlaces(onScreen, window);
    if (!found) {
        // The number of rows tells the two causes apart: under 5 there were too few memos on
        // screen, with 5 or more a tick or a mark was not found.
        harnessNote(QStringLiteral("Dead behind test: places not found (") + QString::number(onScreen.size()) +
                    QStringLiteral(" rows). Holds: false"));
        TickSlot::tickBoxesAlwaysShown() = false;
        co_return false;
    }
    const GuardPlaces places = *found;

    // The twelve sheets.
    co_await resetToAllPage(app, window);
    const QList<GuardSurface> surfaces = guardSurfaces();
    qint64 frontBase = guardFrontCount();
    for (qsizetype i = 0; i < surfaces.size() && window; ++i) {
        const GuardSurface &surface = surfaces[i];
        // Read afresh for this sheet, since the list may have changed since the last one. The
        // places, in contrast, are kept from the start.
        const QStringList rows = MemoTicks::of(app).listOnScreen();
        // This and isUp refer to locals of the current turn. That holds because the measurement is
        // awaited to its end before the turn is over.
        const std::function<void()> raise = [&app, &surface, &rows] { surface.open(app, rows); };
        // Up means both that the surface says so and that a sheet is really attached to the
        // window.
        const std::function<bool()> isUp = [&app, &surface, &window] {
            return surface.isUp(app) && window && attachedSheet(window) != nullptr;
        };
        co_await measureRaisedCover(app, window, places, checks, coverNames().value(i, surface.name), raise, isUp);
        surface.close(app);
        co_await pause(900, &app);
        endStrayRename(app);
        // Moved forward once the last sheet is closed, so that the count of requests to bring
        // Settings forward starts without those of the sheets.
        if (i == surfaces.size() - 1)
            frontBase = guardFrontCount();
        co_await resetToAllPage(app, window);
    }
    // The notes gathered so far are still reported, though the remaining steps cannot run.
    if (!window) {
        TickSlot::tickBoxesAlwaysShown() = false;
        co_return checks.report(QStringLiteral("Dead behind test"));
    }

    // The Settings window.
    {
        // As with the sheets, count and state are taken before the window comes up. No prods are
        // posted in the first moment here, so the note does not speak of it.
        const qint64 base = guardSwallowCount();
        const PageState s0 = PageState::capture(app, window);
        if (!visibleSettingsWindow())
            showSettingsWindow();
        const std::function<bool()> settingsShown = [] { return visibleSettingsWindow() != nullptr; };
        if (!(co_await waitUntil(3.0, settingsShown, &app))) {
            checks.note(QStringLiteral("behind the Settings window: it came up"), false);
        } else {
            co_await pause(900, &app);
            if (window) {
                const PageState s1 = PageState::capture(app, window);
                co_await proddedCover(app, window, places, checks, QStringLiteral("the Settings window"), s0, s1, false,
                                      base, settingsShown);
            }
            co_await pause(900, &app);
            endStrayRename(app);
        }
    }
    // Measured right after the Settings step, so the clicks behind the update window and the
    // picker are not in it.
    const qint64 forwarded = guardFrontCount() - frontBase;
    const int settingsWindows = settingsWindowCount();
    checks.note(QStringLiteral("clicks on the main window behind Settings ask Settings forward (") +
                    QString::number(forwarded) + QStringLiteral(") and open no second Settings window (") +
                    QString::number(settingsWindows) + QLatin1Char(')'),
                forwarded >= 5 && settingsWindows == 1);
    if (QPointer<QWidget> settings = visibleSettingsWindow()) {
        const QString pageKey = QStringLiteral("settingsPage");
        // Tells a key that was not stored from one with a value. Two missing keys compare as
        // equal, and the note then writes "the first".
        const auto storedPage = [&defaults, &pageKey]() -> std::optional<QString> {
            return defaults.contains(pageKey) ? std::optional<QString>(defaults.stringValue(pageKey)) : std::nullopt;
        };
        const std::optional<QString> keptPage = storedPage();
        app.importModel().setImportInSettings(true);
        const std::function<bool()> sheetOn = [&settings] { return settings && attachedSheet(settings) != nullptr; };
        co_await waitUntil(3.0, sheetOn, &app);
        co_await pause(300, &app);
        const qint64 base = guardSwallowCount();
        if (settings) {
            const double height = settings->frameGeometry().height();
            // Six clicks, 34 apart. For a height of 600 the y values are 540, 506, 472, 438, 404
            // and 370; the next, 336, lies below the limit of 340. With press and release that is
            // 12 events, and the scroll makes 13, against the 10 asked for below.
            for (double y = height - 60; y >= height - 260; y -= 34) {
                if (!settings)
                    break;
                postMouseEvent(MouseAction::leftDown, settings, QPointF(80, y));
                postMouseEvent(MouseAction::leftUp, settings, QPointF(80, y));
                co_await pause(60, &app);
            }
            if (settings)
                postScrollWheel(-120, settings, QPointF(400, 200));
        }
        co_await pause(200, &app);
        const std::optional<QString> pageNow = storedPage();
        const qint64 dropped = guardSwallowCount() - base;
        // Read while the sheet is still attached; after it is taken away the same flag has to be
        // false.
        const bool behind = app.navigation().settingsBehind();
        checks.note(QStringLiteral("Settings behind its own Import sheet: its page stayed ") +
                        keptPage.value_or(QStringLiteral("the first")) + QStringLiteral(" (") +
                        pageNow.value_or(QStringLiteral("the first")) + QStringLiteral("), ") + QString::number(dropped) +
                        QStringLiteral(" events dropped, Settings says it is dead ") + deadTrueFalse(behind),
                    pageNow == keptPage && dropped >= 10 && behind);
        app.importModel().setImportInSettings(false);
        // A Settings window that has gone also ends the wait, which would otherwise run its full 3
        // s.
        const std::function<bool()> sheetOff = [&settings] { return !settings || attachedSheet(settings) == nullptr; };
        co_await waitUntil(3.0, sheetOff, &app);
        co_await pause(300, &app);
        checks.note(QStringLiteral("with its sheet gone Settings is live again (") +
                        deadTrueFalse(!app.navigation().settingsBehind()) + QLatin1Char(')'),
                    !app.navigation().settingsBehind());
        if (settings)
            settings->close();
        const std::function<bool()> settingsGone = [] { return visibleSettingsWindow() == nullptr; };
        co_await waitUntil(3.0, settingsGone, &app);
        co_await pause(300, &app);
    }
    checks.note(QStringLiteral("with Settings closed the page is live again (dead: ") + deadTrueFalse(app.windows().pageCovered()) +
                    QLatin1Char(')'),
                !app.windows().pageCovered());
    co_await resetToAllPage(app, window);
    if (!window) {
        TickSlot::tickBoxesAlwaysShown() = false;
        co_return checks.report(QStringLiteral("Dead behind test"));
    }

    // The update window.
    {
        // A desktop hands the keyboard back to the main window once Settings has closed; one
        // without a window manager leaves no window active.
        if (window && !QApplication::activeWindow()) {
            window->activateWindow();
            co_await pause(200, &app);
        }
        const qint64 base = guardSwallowCount();
        const PageState s0 = PageState::capture(app, window);
        showUpdateWindow(std::nullopt, false);
        const std::function<bool()> updateShown = [] { return updateWindow() && updateWindow()->isVisible(); };
        if (!(co_await waitUntil(2.0, updateShown, &app))) {
            checks.note(QStringLiteral("behind the update window: it came up"), false);
        } else {
            co_await pause(900, &app);
            if (window) {
                const PageState s1 = PageState::capture(app, window);
                co_await proddedCover(app, window, places, checks, QStringLiteral("the update window"), s0, s1, false,
                                      base, updateShown);
            }
        }
        // updateWindow() gives access to the holder itself, so it is emptied after closing and
        // updateShown-style tests find no window there.
        if (updateWindow())
            updateWindow()->close();
        updateWindow() = nullptr;
        co_await pause(900, &app);
        endStrayRename(app);
    }

    // A picker run modally: a window held as modal, never shown.
    {
        QWidget picker(nullptr, Qt::Dialog);
        picker.setWindowTitle(QStringLiteral("Choose a folder"));
        picker.resize(200, 120);
        co_await resetToAllPage(app, window);
        bool held = false;
        const std::function<void()> raise = [&picker, &held] {
            setHeldModalWindow(&picker);
            held = true;
        };
        // The picker is not shown, so there is no visibility to ask about. `held` stays true until
        // the release below, and the "still up" of this reading says no more than that.
        const std::function<bool()> isUp = [&held] { return held; };
        co_await measureRaisedCover(app, window, places, checks,
                                    QStringLiteral("a picker run modally (\"Choose a folder\")"), raise, isUp);
        // The picker is a local of this block, so it must be released before the block ends, or
        // the held pointer would outlive the window.
        setHeldModalWindow(nullptr);
        held = false;
        syncGuardFlags();
        co_await pause(900, &app);
        endStrayRename(app);
    }

    co_await popoverStep(app, window, places, checks);
    co_await popupsStep(app, window, places, checks);

    // Nothing in front.
    co_await resetToAllPage(app, window);
    // The control for the whole check: the same click at the same place must work when nothing
    // covers the page. If it did not, the unchanged pages above could come from a wrong place or a
    // page that does not answer.
    if (window) {
        const AppTab before = app.tab();
        QCoro::Task<double> tabClick = click(places.songsTab, window);
        co_await std::move(tabClick);
        co_await pause(600, &app);
        checks.note(QStringLiteral("with nothing in front a click on a tab changes the page (") + tabName(before) +
                        QStringLiteral(" to ") + tabName(app.tab()) + QLatin1Char(')'),
                    app.tab() != before);
    }
    app.navigation().showTab(AppTab::home);
    // Nothing the check raised stays up for the checks after it.
    SongNaming::shared().setPanelSong(std::nullopt);
    // Repeats the clean-up of the steps, some of which return early when their window has gone.
    if (updateWindow())
        updateWindow()->close();
    updateWindow() = nullptr;
    setHeldModalWindow(nullptr);
    syncGuardFlags();
    const bool holds = checks.report(QStringLiteral("Dead behind test"));
    TickSlot::tickBoxesAlwaysShown() = false;
    co_return holds;
}

} // namespace vellory
