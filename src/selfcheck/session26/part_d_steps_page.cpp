// The Part D steps on the song's page and the memo screen: Clear beside the memo order,
// Info above Remove, the note flag's menu, the Loop heading and the sliders that stay with
// their memo.
#include "selfcheck/session26/part_d_steps.h"

#include "model/app_enums.h"
#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "model/song_memo_sorts.h"
#include "model/songspage/songs_page_model.h"
#include "model/study/study_actions.h"
#include "platform/defaults.h"
#include "playback/player.h"
#include "selfcheck/core/quoted_list.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/session26/menu_readers.h"
#include "selfcheck/session26/part_d_routines.h"
#include "selfcheck/session26/part_d_waits.h"
#include "selfcheck/session26/simulated_pointer.h"
#include "songs/songs_model.h"
#include "ui/design/environment/film_director.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/menus/menu_entry.h"
#include "model/playing/playing_model.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

namespace vellory {
namespace {

// Works the song's page and the memo screen through models and simulated clicks, then hands a
// sentence and a verdict for each step to run.checks. A step typically makes a change, waits for a
// named mark to come or go, and compares what the screen shows with what the model or the player
// holds. The steps share PartDRun and lean on where the app already stands: partDInfoAboveRemove
// reads the song's page without opening it, and partDSlidersStay begins on a memo screen it
// doesn't open. The helpers above them word the results, compare sounds and wait on conditions.
const QString kRemoveRow = QStringLiteral("Remove from Vellory");

// "{"A": "B", "C": "D"}" as a dictionary of texts is written.
QString pageDictionaryText(const QHash<QString, QString> &entries)
{
    // The pairs come out in square brackets: b with 2 and a with 1 give ["a": "1", "b": "2"], and
    // an empty hash gives [].
    QStringList keys = entries.keys();
    // QHash hands out its keys in no fixed order, so sorting keeps the text the same from run to
    // run.
    keys.sort();
    QStringList parts;
    for (const QString &key : keys)
        parts << QLatin1Char('"') + key + QStringLiteral("\": \"") + entries.value(key) + QLatin1Char('"');
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Compares exactly, with no tolerance. The parameters are floats, so callers write 0.9f: 0.9 has
// no exact binary form, and its double and float roundings differ, while 1.25 and 2 are exact in
// both.
bool pageSoundIs(const StudySound &sound, float speed, float pitch, float varispeed)
{
    return sound.speed == speed && sound.pitch == pitch && sound.varispeed == varispeed;
}

// Asks for the same three values twice, from sound() and from unitSound(), so a change that
// reached one and not the other counts as not playing. Without a player the answer is false.
bool pageSoundPlays(const Player *player, float speed, float pitch, float varispeed)
{
    return player && pageSoundIs(player->sound(), speed, pitch, varispeed) &&
           pageSoundIs(player->unitSound(), speed, pitch, varispeed);
}

// The sorts are held by reference through the wait and must outlive it; the song's id is copied.
// The answer is whether the sort became My order within the given seconds.
QCoro::Task<bool> waitForSortMyOrder(SongMemoSorts &sorts, QUuid song, double seconds)
{
    const auto isMine = [&sorts, song] { return sorts.sort(song) == SongMemoSort::myOrder; };
    QCoro::Task<bool> waiting = waitUntil(seconds, isMine);
    co_return co_await std::move(waiting);
}

// Counts a menu as open once BrandMenuController has a current one, whichever menu that is.
// Callers that care which one opened must read its titles.
QCoro::Task<bool> waitForAppMenu(double seconds)
{
    const auto open = [] { return BrandMenuController::current() != nullptr; };
    QCoro::Task<bool> waiting = waitUntil(seconds, open);
    co_return co_await std::move(waiting);
}

// The catcher over the note's flag, its rows read at the flag's centre, when they are the
// note's menu.
std::optional<CatcherEntry> pageFlagPlace(QWidget *window, const QUuid &noteID)
{
    // The mark's name carries the note's id in capitals and without braces, so the id is brought
    // to that form before the lookup.
    const std::optional<QRectF> flag =
        markFrame(QStringLiteral("timeline:note:") + noteID.toString(QUuid::WithoutBraces).toUpper());
    // No window, or a flag that isn't marked on screen, means there is no place to click. The
    // caller then falls back to the other places it collected.
    if (!window || !flag)
        return std::nullopt;
    const QPointF centre = flag->center();
    const QPointF point = windowPointFromWidgetPoint(window, centre);
    // Several catchers can lie over the same point. One is passed over when its region is hidden,
    // doesn't cover the centre, has no rows there or has rows other than the note's; the first
    // that passes all four is taken.
    for (BrandMenuCatcher *catcher : window->findChildren<BrandMenuCatcher *>()) {
        auto *region = qobject_cast<QWidget *>(catcher->parent());
        if (!region || !region->isVisible())
            continue;
        // The region's rectangle is moved into the window's coordinates, the same ones the flag's
        // centre is in, before the two are compared.
        const QRectF inWindow(region->mapTo(window, QPointF(0, 0)), QSizeF(region->size()));
        if (!inWindow.contains(centre))
            continue;
        // The rows are asked for at the flag's own point, because a catcher may answer differently
        // from place to place, and itemsAt takes a screen point, not a window one.
        const std::optional<BrandMenuItems> items = catcher->itemsAt(screenPointOf(window, point));
        if (!items)
            continue;
        const CatcherEntry entry{region, *items, point};
        if (menuIsEditColourDelete(entry))
            return entry;
    }
    return std::nullopt;
}

// Parameters by value: they live in the coroutine's own frame while it waits.
QCoro::Task<> pageCheckStop(QString name, PartDRun &run, int &count, QStringList &misses)
{
    // Checks one stop against speed 1.25, pitch 2 and varispeed 0.9. The name is copied, but run,
    // count and misses are the caller's own objects, which stay alive because the caller awaits
    // this task.
    if (run.player)
        checkStudySound(name, count, *run.player, run.memo.id, misses, 1.25f, 2.0f, 0.9f);
    else {
        // A stop with no player still counts and leaves a miss, so the step fails instead of
        // passing with nothing compared.
        ++count;
        misses << name + QStringLiteral(": no player to read");
    }
    co_return;
}

} // namespace

// Step 14. Goes from My order, where Clear must be absent, to another sort, where it must show,
// and back by clicking Clear. It ends with the song's page still open.
QCoro::Task<> partDClearInSong(PartDRun &run)
{
    AppModel &app = run.app;
    SongMemoSorts &sorts = app.songsPage().memoSorts();
    const QUuid songID = run.song.id;
    app.openSong(songID, true);
    co_await pause(800);

    // Both readings come before the first setSort: the sort to put back, and whether the key was
    // stored at all, which can't be told once this step has written sorts.
    const SongMemoSort found = sorts.sort(songID);
    const bool sortsStored = Defaults::shared().contains(QStringLiteral("songMemoSorts"));
    sorts.setSort(SongMemoSort::myOrder, songID);
    co_await pause(300);
    const bool noClear = !markFrame(QStringLiteral("sort:song:clear")).has_value();

    // Any sort but My order would do to bring Clear up; newest stands for them all.
    const SongMemoSort other = SongMemoSort::newest;
    sorts.setSort(other, songID);
    const bool clearShows = co_await markShows("sort:song:clear", 2);

    QStringList titles;
    // Opens the sort's menu with a real click and copies its titles, to show that Clear is a
    // button beside the sort and not a row inside its menu.
    if (run.window) {
        if (const std::optional<QPointF> point = markPoint(QStringLiteral("sort:song"), run.window)) {
            const QPointF at = windowPointFromWidgetPoint(run.window, *point);
            co_await click(at, run.window);
            co_await waitForAppMenu(1);
            co_await pause(150);
            titles = openMenuTitles();
            if (BrandMenuController *open = BrandMenuController::current()) {
                // The menu is closed before the click on Clear below, so that click meets the page
                // and not an open menu.
                open->close(false, QString());
                co_await pause(200);
            }
        }
    }
    const bool clickable = co_await clickMarkIn("sort:song:clear", run.window);
    // The click has to show twice: the model returns to My order, and then the mark leaves the
    // screen.
    const bool backToMine = co_await waitForSortMyOrder(sorts, songID, 1);
    const bool clearGoes = co_await markGoes("sort:song:clear", 2);

    // An empty list of titles has no Clear in it either, so the verdict also asks that the menu
    // opened and holds My order.
    run.checks.note(QStringLiteral("step 14: with My order there is no Clear (") + partDTF(noClear) +
                        QStringLiteral("); with \"") + storedText(other) +
                        QStringLiteral("\" on, Clear shows beside the sort (") + partDTF(clearShows) +
                        QStringLiteral("); the sort's menu is ") + quotedList(titles) +
                        QStringLiteral(" (no Clear); a click on Clear (") + partDTF(clickable) +
                        QStringLiteral(") goes back to My order (") + partDTF(backToMine) +
                        QStringLiteral(") and Clear goes (") + partDTF(clearGoes) + QLatin1Char(')'),
                    noClear && clearShows && !titles.isEmpty() && !titles.contains(QStringLiteral("Clear")) &&
                        clickable && titles.contains(QStringLiteral("My order")) && backToMine && clearGoes);
    // The sort goes back to what it was before the key is looked at, since the removal below
    // depends on no sorts being left.
    sorts.setSort(found, songID);
    // No orders were stored before: none are stored after.
    if (!sortsStored && sorts.sorts().isEmpty())
        Defaults::shared().remove(QStringLiteral("songMemoSorts"));
}

// Step 15. Looks at the memo menus on the page as it stands, without opening them, and passes when
// they end with Info followed by Remove. It must run while the song's page is showing.
QCoro::Task<> partDInfoAboveRemove(PartDRun &run)
{
    QList<CatcherEntry> found;
    if (run.window)
        collectMenuCatchers(run.window, run.window, found, QSizeF(60, 24));
    const QList<QStringList> memoMenus = menusWithRowAndInfo(menuTitleLists(found), kRemoveRow);
    const bool endRight = menusEndInfoThenRemove(memoMenus, kRemoveRow);
    // The last three rows of the first menu, for the text alone: 7 rows start at 4, and 2 rows
    // start at 0 because max keeps the start from going negative. The verdict uses all the menus
    // found.
    const QStringList firstEnd =
        memoMenus.isEmpty() ? QStringList() : memoMenus.first().mid(std::max<qsizetype>(0, memoMenus.first().size() - 3));
    // With no menus found there is nothing to judge, so an empty list fails the check.
    run.checks.note(QStringLiteral("step 15: ") + QString::number(memoMenus.size()) +
                        QStringLiteral(" memo menus on the song's page; each ends ") + quotedList(firstEnd),
                    !memoMenus.isEmpty() && endRight);
    run.app.navigation().showTab(AppTab::all);
    co_await pause(300);
}

// Step 16. Adds a note, deletes it through the menu on its flag and takes the delete back with
// undo, reading the stored notes after each of the two.
QCoro::Task<> partDNoteFlagMenu(PartDRun &run)
{
    AppModel &app = run.app;
    StudyActions &study = app.study();
    const Memo memo = run.memo;
    // Places the note at 40 percent of the memo but not before 0.8 seconds: 10 seconds give 4.0, 1
    // second gives 0.8, and a memo with no known duration gets 1.6.
    const double at = memo.duration ? std::max(0.4 * *memo.duration, 0.8) : 1.6;
    const std::optional<QUuid> noteID =
        study.addTimeNote(memo, at, std::nullopt, QStringLiteral("Try this higher"), std::nullopt);
    study.openMemoStudy(memo);
    co_await waitForMemoScreen(app, 3);
    co_await pause(900);
    // The Notes tab must be showing, because the note's row there is the second place expected to
    // open the same menu.
    study.study().setTab(MemoStudy::Tab::notes);
    co_await pause(500);

    QList<CatcherEntry> found;
    if (run.window)
        collectMenuCatchers(run.window, run.window, found, QSizeF(3, 3));
    QList<CatcherEntry> places = editColourDeleteMenus(found);
    // The flag is painted on the timeline, a place of the timeline's own menu: found by its
    // mark and asked for the rows there, it is the one right-clicked.
    const std::optional<CatcherEntry> flagHere = noteID ? pageFlagPlace(run.window, *noteID) : std::nullopt;
    // The flag's place goes in front of the collected ones and counts towards the two or more that
    // the verdict wants.
    if (flagHere)
        places.prepend(*flagHere);
    QStringList flagMenu;
    // When the flag can't be found by its mark, the narrowest of the collected places is
    // right-clicked instead. With no places at all flagMenu stays empty, which fails the step.
    if (const std::optional<CatcherEntry> flag = flagHere ? flagHere : narrowestCatcher(places)) {
        const QPointF point = flag->point;
        flagMenu = co_await rightClickMenuTitles(point, run.window);
        co_await pickMenuRow(QStringLiteral("Delete"));
    }
    // Reads the memo's notes afresh at each call, so the same test serves after the delete and
    // after the undo. It is false when no note was added, which is why the verdict asks for noteID
    // as well.
    const auto holdsNote = [&study, &memo, &noteID] {
        const QList<TimeNote> notes = study.marks().notes(memo.id);
        return noteID && std::any_of(notes.cbegin(), notes.cend(), [&noteID](const TimeNote &n) { return n.id == *noteID; });
    };
    const bool stillThere = holdsNote();

    QHash<QString, QString> tips;
    // Starts from the window's parent where there is one, so tooltips on widgets beside the window
    // are gathered too.
    if (run.window)
        collectToolTips(run.window->parentWidget() ? run.window->parentWidget() : run.window.data(), tips);
    // The set drops repeated texts and the sort fixes their order, so the six quoted below are
    // distinct and in alphabetical order.
    QStringList kinds = QSet<QString>(tips.cbegin(), tips.cend()).values();
    kinds.sort();
    const QHash<QString, QString> offline = offlineToolTips(tips);
    // This line goes in through add, without a verdict: it informs and can't fail the step.
    run.checks.add(QStringLiteral("tooltips held by the memo screen's views: ") + QString::number(tips.size()) +
                   QStringLiteral(" different ones (from ") + quotedList(kinds.mid(0, 6)) +
                   QStringLiteral("); any that say Offline: ") +
                   (offline.isEmpty() ? QStringLiteral("none") : pageDictionaryText(offline)));

    // Undo works on the latest change, so nothing that can be undone may be put between the Delete
    // above and this call.
    app.songs().undo();
    co_await pause(300);
    const bool back = holdsNote();
    run.checks.note(QStringLiteral("step 16: ") + QString::number(places.size()) +
                        QStringLiteral(" places on the memo screen open the note's menu (its flag and its row in "
                                       "Notes); a right click on the flag: ") +
                        quotedList(flagMenu) + QStringLiteral("; Delete there deletes it (") + partDTF(!stillThere) +
                        QStringLiteral(") and Ctrl+Z brings it back (") + partDTF(back) + QLatin1Char(')'),
                    places.size() >= 2 && noteID.has_value() &&
                        flagMenu == QStringList({QStringLiteral("Edit"), QStringLiteral("Colour"), QStringLiteral("Delete")}) &&
                        !stillThere && back);
    // Leaves the memo playing.
    app.playing().play(memo);
    co_await pause(400);
}

// Step 20H. Reads the heading three times: before a loop, with one, and after it is cleared. It
// ends with no loop set.
QCoro::Task<> partDLoopHeading(PartDRun &run)
{
    const bool noneBefore = !markFrame(QStringLiteral("loop:heading")).has_value();
    // An unknown duration counts as 4 seconds and a short one as at least 2. With 10 seconds
    // playStretch gets 2.0 and 6.0; with none it gets 0.8 and 2.4.
    const double span = std::max(run.memo.duration.value_or(4.0), 2.0);
    run.app.study().playStretch(run.memo, 0.2 * span, 0.6 * span);
    const bool shows = co_await markShows("loop:heading", 2);
    run.app.player().setLoop(std::nullopt);
    const bool goes = co_await markGoes("loop:heading", 2);
    run.checks.note(QStringLiteral("step 20H: no Loop heading before a loop is set (") + partDTF(noneBefore) +
                        QStringLiteral("); it shows once one is (") + partDTF(shows) +
                        QStringLiteral("); it goes when the loop is cleared (") + partDTF(goes) + QLatin1Char(')'),
                    noneBefore && shows && goes);
}

// Steps 20G and 20I. First carries one moved sound through the app's pages and through another
// memo, then tests Reset and its undo, once with the memo loaded and once with another in its
// place.
QCoro::Task<> partDSlidersStay(PartDRun &run)
{
    AppModel &app = run.app;
    Player *player = run.player;
    NavigationModel &navigation = app.navigation();
    const Memo memo = run.memo;
    const Memo other = run.other;

    // Step 20G: the sound stays with its memo everywhere.
    const bool noResetWhileNormal = !markFrame(QStringLiteral("slider:reset")).has_value();
    // All three values differ from the normal 1, 0 and 1, so losing any one of them shows up at
    // the next stop.
    if (player)
        player->setSound(1.25, 2, 0.9);
    const bool resetShowsFirst = co_await markShows("slider:reset", 2);
    // Both are handed by reference to the stops below and gather over the whole tour; the step
    // passes when misses is still empty.
    int count = 0;
    QStringList misses;
    co_await pageCheckStop(QStringLiteral("the memo screen"), run, count, misses);
    navigation.closeMemoScreen();
    co_await pause(450);
    co_await pageCheckStop(QStringLiteral("the mini player"), run, count, misses);
    // Each stop is named by its tab's stored text.
    for (const AppTab tab : allAppTabs()) {
        navigation.showTab(tab);
        co_await pause(350);
        co_await pageCheckStop(storedText(tab), run, count, misses);
    }
    navigation.showTab(AppTab::songs);
    app.openSong(run.song.id, true);
    co_await pause(500);
    co_await pageCheckStop(QStringLiteral("a song's page"), run, count, misses);
    // Toggled twice, so the player ends in the state it started from and the stop tests only what
    // a pause and play does to the sound.
    app.playing().togglePlay();
    co_await pause(300);
    app.playing().togglePlay();
    co_await pause(300);
    co_await pageCheckStop(QStringLiteral("after a pause and play in the mini player"), run, count, misses);
    app.backFromSongPage();
    app.study().openMemoStudy(memo);
    co_await waitForMemoScreen(app, 3);
    co_await pause(500);
    co_await pageCheckStop(QStringLiteral("the memo screen again"), run, count, misses);
    app.playing().play(other);
    co_await pause(500);
    // Read while the other memo is loaded: the moved sliders must not have followed the player to
    // it. Without a player this is false and the step fails.
    const bool otherNormal = player && soundIsNormal(*player);
    app.playing().play(memo);
    co_await pause(500);
    co_await pageCheckStop(QStringLiteral("back on the memo after another one played"), run, count, misses);
    QStringList quoted;
    for (const QString &miss : misses)
        quoted << QLatin1Char('"') + miss + QLatin1Char('"');
    run.checks.note(QStringLiteral("step 20G: speed 1.25, pitch +2 and varispeed 0.9 on a memo: the controls and what "
                                   "the engine plays agree at ") +
                        QString::number(count) +
                        QStringLiteral(" stops (the memo screen, the mini player, every tab, a song's page, after a "
                                       "pause, the memo screen again, after another memo): ") +
                        (misses.isEmpty() ? QStringLiteral("all")
                                          : QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']')) +
                        QStringLiteral("; another memo plays normal (") + partDTF(otherNormal) + QLatin1Char(')'),
                    misses.isEmpty() && otherNormal);
    // Playing another memo and coming back doesn't show that the memo screen is open, and the
    // Reset mark is looked for there, so the screen is opened again.
    app.study().openMemoStudy(memo);
    co_await waitForMemoScreen(app, 3);
    co_await pause(400);

    // Step 20I: Reset, and Ctrl+Z for the memo the sliders belong to.
    const bool resetShowsAgain = co_await markShows("slider:reset", 2);
    const bool resetClickable = co_await clickMarkIn("slider:reset", run.window);
    bool putBack = false;
    // The sound is checked as well as the button, so a Reset that hides without putting the values
    // back fails.
    if (player)
        putBack = co_await waitForPlainSound(*player, 1);
    const bool resetHides = co_await markGoes("slider:reset", 2);
    app.songs().undo();
    co_await pause(300);
    const bool broughtBack = pageSoundPlays(player, 1.25f, 2.0f, 0.9f);
    // Moves the sliders again whatever the undo did, so the second half starts from the same
    // values.
    if (player)
        player->setSound(1.25, 2, 0.9);
    co_await pause(200);
    // The order matters here: reset this memo, load the other, then undo. The undo must reach the
    // memo that was reset and not the one now loaded.
    app.study().resetSound(memo);
    app.playing().play(other);
    co_await pause(400);
    app.songs().undo();
    co_await pause(200);
    const std::optional<StudySound> kept = player ? player->rememberedSound(memo.id) : std::nullopt;
    // Two things must hold together: the sound remembered for the first memo is the moved one, and
    // the loaded memo still plays neutral.
    const bool keptForItsMemo =
        kept && pageSoundIs(*kept, 1.25f, 2.0f, 0.9f) && player && player->sound().isNeutral();
    app.playing().play(memo);
    co_await pause(400);
    const bool playsWithThem = pageSoundPlays(player, 1.25f, 2.0f, 0.9f);
    run.checks.note(QStringLiteral("step 20I, with another memo loaded when Ctrl+Z is pressed: the sliders are put "
                                   "back for the memo they belong to (") +
                        partDTF(keptForItsMemo) + QStringLiteral(") and it plays with them the next time (") +
                        partDTF(playsWithThem) + QLatin1Char(')'),
                    keptForItsMemo && playsWithThem);
    const bool bothShow = resetShowsFirst && resetShowsAgain;
    run.checks.note(QStringLiteral("step 20I: no Reset while all three are normal (") + partDTF(noResetWhileNormal) +
                        QStringLiteral("); it shows once one has moved (") + partDTF(bothShow) +
                        QStringLiteral("); a click (") + partDTF(resetClickable) + QStringLiteral(") puts all three back (") +
                        partDTF(putBack) + QStringLiteral(") and it hides (") + partDTF(resetHides) +
                        QStringLiteral("); Ctrl+Z brings them back (") + partDTF(broughtBack) + QLatin1Char(')'),
                    noResetWhileNormal && bothShow && resetClickable && putBack && resetHides && broughtBack);
    // Clean-up with the first memo loaded: its sound goes back to normal, and playback is toggled
    // only if it is running, since a toggle would otherwise start it.
    if (player) {
        player->setSound(1, 0, 1);
        if (player->isPlaying())
            app.playing().togglePlay();
    }
    navigation.closeMemoScreen();
    co_await pause(450);
}

} // namespace vellory
