/*
 * Fires the menu bar's own items one after another and checks that each does what it says, is off
 * when it can't apply, and opens no second window. Items are found by menu path and title, then
 * the app's models are read after a pause to see the result. The steps share one running app, so
 * most of them put back what they changed before the next begins: new songs are undone, sheets
 * closed, stored settings restored. The app may go away during a wait, which ends the test without
 * a report.
 */
#include "selfcheck/session25-part2/menu_bar_check.h"

#include "app/menu_bar_state.h"
#include "app/window_registry.h"
#include "export/exporter.h"
#include "model/app_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/firstrun/first_run_model.h"
#include "model/navigation/navigation_model.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "songs/songs_model.h"
#include "model/playing/playing_model.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace vellory {
namespace {

// The menus named in the first note's list of delegates.
const QStringList kTopMenus{"Vellory", "File", "Edit", "Song", "Go", "Help"};

// Flags such as true and false are listed without quotes, titles with them.
QString menuBarList(const QStringList &items, bool quoted = true)
{
    QStringList parts;
    for (const QString &item : items)
        parts << (quoted ? QLatin1Char('"') + item + QLatin1Char('"') : item);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString barTf(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

QString valuesText(const MenuBarState::Values &v)
{
    return QStringLiteral("Values(onSongs: %1, blocked: %2, hasMemos: %3, canUndo: %4, onSongPage: %5, "
                          "hasDoneMoment: %6, helpTiles: %7, typing: %8, canRename: %9)")
        .arg(barTf(v.onSongs), barTf(v.blocked), barTf(v.hasMemos), barTf(v.canUndo), barTf(v.onSongPage), barTf(v.hasDoneMoment),
             barTf(v.helpTiles), barTf(v.typing), barTf(v.canRename));
}

// Counts the windows on screen; those that exist but are hidden are left out.
int visibleWindowCount()
{
    int count = 0;
    for (const QWidget *widget : QApplication::topLevelWidgets())
        count += widget->isVisible() && widget->isWindow();
    return count;
}

// Looks the item up anew each time, so the action is the one the menu has now. The answer tells
// whether it was fired, not whether it did its work: the caller has to check that.
bool fireBar(const char *path, const char *title)
{
    return fireMenuItem(menuBarItem(QString::fromUtf8(path), QString::fromUtf8(title)));
}

// A missing item reads as off.
bool barItemOn(const char *path, const char *title)
{
    const QAction *item = menuBarItem(QString::fromUtf8(path), QString::fromUtf8(title));
    return item && item->isEnabled();
}

// A set, so songs can be compared by what they hold, whatever the order of their memos.
QSet<QString> menuBarMemoIDs(const SongsModel &songs, const QUuid &song)
{
    QSet<QString> ids;
    for (const Memo &memo : songs.memosOfSong(song))
        ids.insert(memo.id);
    return ids;
}

// Clears both marks of a song waiting for its name, the pair that the New song step compares with
// each other.
void clearNaming(AppModel &app)
{
    app.songs().setRenamingSongID(std::nullopt);
    app.songsPage().setNewSongToName(std::nullopt);
}

} // namespace

// Compared with the items' texts letter for letter, the ellipsis character included. An item whose
// text is not listed here is passed over by the last note, so a renamed or added item needs its
// title changed here too.
const QStringList &appOwnMenuTitles()
{
    static const QStringList titles{"New song", "Your songwriting, wrapped", "Home", "Songs", "Connections", "Sounds",
                                    "All", "Back to Songs", "Export…", "Settings…", "Send feedback…", "Undo"};
    return titles;
}

// Holds when exactly one item has Ctrl+N, that item is Song > New song, and no title offers a new
// window. If a second item had the same keys, both would be listed and the check would fail.
// Either list may be left null by a caller who needs only the answer.
bool commandNHolds(const QList<MenuBarEntry> &entries, QStringList *ctrlN, QStringList *newWindows)
{
    QStringList keyed, windows;
    bool onlyNewSong = true;
    for (const MenuBarEntry &entry : entries) {
        // Some entries may have no action, and so no title or keys to look at.
        if (!entry.item)
            continue;
        const QString title = entry.item->text();
        if (entry.item->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_N)) {
            keyed << entry.path + QStringLiteral(" > ") + title;
            onlyNewSong = onlyNewSong && entry.path == QLatin1String("Song") && title == QLatin1String("New song");
        }
        // The first phrase is found anywhere in a title and in any case; the second must begin the
        // title as written.
        if (title.contains(QLatin1String("new window"), Qt::CaseInsensitive) ||
            title.startsWith(QLatin1String("New Vellory")))
            windows << title;
    }
    if (ctrlN)
        *ctrlN = keyed;
    if (newWindows)
        *newWindows = windows;
    return keyed.size() == 1 && onlyNewSong && windows.isEmpty();
}

QCoro::Task<bool> session25MenuBarTest(AppModel &app)
{
    Session24Tests::Checks checks;
    SongsModel &songs = app.songs();
    // Takes the first song with three memos or more: two are moved out to a new song later, and at
    // least one must stay behind.
    std::optional<Song> chosen;
    for (const Song &song : songs.state().songs)
        if (songs.memosOfSong(song.id).size() > 2) {
            chosen = song;
            break;
        }
    if (!chosen) {
        harnessNote(QStringLiteral("Menu bar test: needs a song with three memos. Holds: false"));
        co_return false;
    }
    QPointer<AppModel> alive(&app);
    const auto gone = [&alive] { return !alive; };
    app.navigation().showTab(AppTab::home);
    co_await pause(600);
    if (gone())
        co_return false;

    // Taken once, on Home. The step with a sheet up uses it again to find where a title sits in
    // the menus.
    const QList<MenuBarEntry> listing = menuBarEntries();
    QStringList described, delegates;
    for (const MenuBarEntry &entry : listing)
        described << describeMenuEntry(entry);
    // The menus are the command table's addresses: nothing answers for them.
    for (const QString &menu : kTopMenus)
        delegates << menu + QStringLiteral(": none");
    // For information only: this line has no condition.
    checks.add(QStringLiteral("the menu bar on Home: ") + menuBarList(described) +
               QStringLiteral("; what the menus follow: ") + valuesText(MenuBarState::shared().values()) +
               QStringLiteral("; delegates: ") + menuBarList(delegates));

    // The same call gives the answer and the two lists that explain it in the note.
    QStringList ctrlN, newWindows;
    const bool commandN = commandNHolds(listing, &ctrlN, &newWindows);
    checks.note(QStringLiteral("Ctrl+N is ") + menuBarList(ctrlN) +
                    QStringLiteral(" only, and no item opens a new window (") + menuBarList(newWindows) +
                    QStringLiteral(")"),
                commandN);

    // Both counts are taken before the first item is fired: the songs for this step, the windows
    // for a comparison after both new songs.
    const int windowsBefore = visibleWindowCount();
    const qsizetype songsBefore = songs.state().songs.size();
    const bool firedNew = fireBar("Song", "New song");
    co_await pause(500);
    if (gone())
        co_return false;
    // One song more than before, its page showing, and the song being renamed the same one that
    // waits for its name: with 12 songs before there must be 13.
    const bool readyToType = songs.state().songs.size() == songsBefore + 1 && app.showingSongPage() &&
                             songs.renamingSongID() && app.songsPage().newSongToName() == songs.renamingSongID();
    // The naming is ended first, so that Undo is tried with no name waiting to be typed.
    clearNaming(app);
    co_await pause(200);
    // Read before Undo is fired, as firing it may use up what there is to undo.
    const bool undoOn = barItemOn("Edit", "Undo");
    const bool firedUndo = fireBar("Edit", "Undo");
    co_await pause(400);
    if (gone())
        co_return false;
    const bool takenBack = songs.state().songs.size() == songsBefore;
    checks.note(QStringLiteral("Song > New song with nothing selected: on (") + barTf(firedNew) +
                    QStringLiteral("), an empty song with its name ready to type (") + barTf(readyToType) +
                    QStringLiteral("); Edit > Undo then on (") + barTf(undoOn) + QStringLiteral(") and takes it back (") +
                    barTf(takenBack) + QStringLiteral(")"),
                firedNew && readyToType && undoOn && takenBack && firedUndo);

    // At least three memos are certain here, so the first two can be taken without a further
    // check.
    const QList<Memo> ofChosen = songs.memosOfSong(chosen->id);
    const QSet<QString> two{ofChosen.at(0).id, ofChosen.at(1).id};
    app.openSong(chosen->id, true);
    co_await pause(600);
    if (gone())
        co_return false;
    // Selected only once the song's page has had time to open; New song is then fired with these
    // two selected.
    songs.setSelectedMemoIDs(two);
    const bool firedTwo = fireBar("Song", "New song");
    co_await pause(500);
    if (gone())
        co_return false;
    const std::optional<QUuid> made = songs.selectedSongID();
    // The selected song must be another than the one we started from and hold exactly the two
    // memos, with none missing and none besides.
    const bool ofThoseTwo = made && *made != chosen->id && menuBarMemoIDs(songs, *made) == two;
    clearNaming(app);
    co_await pause(200);
    fireBar("Edit", "Undo");
    co_await pause(400);
    if (gone())
        co_return false;
    // Asks whether both are among the song's memos again, not whether the song holds only them:
    // its third memo is expected there too.
    const bool back = menuBarMemoIDs(songs, chosen->id).contains(two);
    checks.note(QStringLiteral("Song > New song with two memos selected: on (") + barTf(firedTwo) +
                    QStringLiteral("), a song of those two (") + barTf(ofThoseTwo) +
                    QStringLiteral("); undone, they are back in ") + chosen->name + QStringLiteral(" (") + barTf(back) +
                    QStringLiteral(")"),
                firedTwo && ofThoseTwo && back);

    // Compared with the count from before the first New song, so it covers both ways of making
    // one.
    const int windowsAfter = visibleWindowCount();
    checks.note(QStringLiteral("no second window opened (") + QString::number(windowsBefore) +
                    QStringLiteral(" visible before, ") + QString::number(windowsAfter) + QStringLiteral(" after)"),
                windowsBefore == windowsAfter);

    // Pairs each Go title with the page it must lead to; Sounds goes with the tab called heard.
    const struct
    {
        const char *title;
        AppTab page;
    } goPages[] = {{"Home", AppTab::home},
                   {"Songs", AppTab::songs},
                   {"Connections", AppTab::connections},
                   {"Sounds", AppTab::heard},
                   {"All", AppTab::all}};
    // The pages' first-visit intros block the window's input here (the menu included) while
    // they are up: seen for the walk, so each Go item reads what it does; put back after.
    Defaults &defaults = Defaults::shared();
    QList<std::pair<QString, QVariant>> intros;
    for (const QString &key : {QStringLiteral("connectionsBannerHidden"), QStringLiteral("soundsIntroSeen")}) {
        // An invalid value records that the key was not stored at all, which is different from
        // stored as false.
        intros.append({key, defaults.contains(key) ? defaults.value(key) : QVariant()});
        defaults.setValue(key, true);
    }
    QStringList goRows;
    bool goHolds = true;
    // Writes the old values back, and removes a key that wasn't there before so that it doesn't
    // stay behind as true. It must run on each way out once the keys are set, the early return in
    // the walk included.
    const auto introsBack = [&defaults, &intros] {
        for (const auto &[key, value] : intros) {
            if (value.isValid())
                defaults.setValue(key, value);
            else
                defaults.remove(key);
        }
    };
    for (const auto &page : goPages) {
        const bool fired = fireBar("Go", page.title);
        co_await pause(350);
        if (gone()) {
            introsBack();
            co_return false;
        }
        // Both are needed: the item was fired, and the page that shows is its own. The tab alone
        // could be right from before.
        const bool ok = fired && app.tab() == page.page;
        goHolds = goHolds && ok;
        goRows << QString::fromUtf8(page.title) + (ok ? QStringLiteral(" ok") : QStringLiteral(" wrong"));
    }
    introsBack();
    checks.note(QStringLiteral("Go: ") + menuBarList(goRows), goHolds);
    app.navigation().showTab(AppTab::home);
    co_await pause(300);
    if (gone())
        co_return false;

    // The state is read and kept while Home is showing, since opening a song's page below should
    // turn the item on.
    const QAction *backItem = menuBarItem(QStringLiteral("Go"), QStringLiteral("Back to Songs"));
    const bool offOnHome = backItem && !backItem->isEnabled();
    app.openSong(chosen->id, true);
    co_await pause(500);
    const bool firedBack = fireBar("Go", "Back to Songs");
    co_await pause(400);
    if (gone())
        co_return false;
    // Counts as going back only if the item could be fired; a page that closed in some other way
    // would not do.
    const bool wentBack = firedBack && !app.showingSongPage();
    checks.note(QStringLiteral("Go > Back to Songs: off on Home (") + barTf(offOnHome) +
                    QStringLiteral("); on a song's page it is on and goes back (") + barTf(wentBack) + QStringLiteral(")"),
                offOnHome && wentBack);

    const bool firedExport = fireBar("File", "Export…");
    co_await pause(500);
    if (gone())
        co_return false;
    // Read before the phase is set back to idle, which takes the choice away again for the steps
    // that follow.
    const bool sheetOpened = app.playing().songExporter().phase().kind == Exporter::Phase::Kind::choosing;
    app.playing().songExporter().setPhase(Exporter::Phase::idle());
    co_await pause(400);
    checks.note(QStringLiteral("File > Export…: on, and the export sheet opens (") + barTf(firedExport && sheetOpened) +
                    QStringLiteral(")"),
                firedExport && sheetOpened);

    NavigationModel &navigation = app.navigation();
    const bool firedFeedback = fireBar("Help", "Send feedback…");
    co_await pause(500);
    if (gone())
        co_return false;
    // Read before the flag is cleared, or the note would always find the sheet closed.
    const bool feedbackShown = navigation.showingFeedback();
    navigation.setShowingFeedback(false);
    co_await pause(500);
    checks.note(QStringLiteral("Help > Send feedback…: on, and its sheet opens (") +
                    barTf(firedFeedback && feedbackShown) + QStringLiteral(")"),
                firedFeedback && feedbackShown);

    // Set directly and not through the Help menu, so this step doesn't depend on the one before.
    navigation.setShowingFeedback(true);
    co_await pause(600);
    if (gone())
        co_return false;
    QStringList blockedFlags;
    bool allBlocked = true;
    for (const char *title : {"New song", "Home", "Export…"}) {
        bool off = false;
        for (const MenuBarEntry &entry : listing)
            if (entry.item && entry.item->text() == QString::fromUtf8(title)) {
                // The path comes from the earlier listing, the action from a fresh look. Here an
                // item that can't be found is not taken as off, so a missing title fails the note.
                const QAction *now = menuBarItem(entry.path, entry.item->text());
                off = now && !now->isEnabled();
                break;
            }
        allBlocked = allBlocked && off;
        blockedFlags << barTf(off);
    }
    navigation.setShowingFeedback(false);
    co_await pause(500);
    if (gone())
        co_return false;
    checks.note(QStringLiteral("with a sheet up, New song, Go > Home and Export… are off: ") +
                    menuBarList(blockedFlags, false),
                allBlocked);

    // Decides what the wrapped item should be: when it is on it has to open its screen, and when
    // it is off the note holds only if there is no done moment.
    const bool doneMoment = app.firstRun().enoughForWhatHappened();
    if (barItemOn("Song", "Your songwriting, wrapped")) {
        fireBar("Song", "Your songwriting, wrapped");
        co_await pause(600);
        if (gone())
            co_return false;
        const bool opened = navigation.showingWrapped();
        // Closed only if it came up, with time to go before Settings is tried.
        if (opened) {
            navigation.setShowingWrapped(false);
            co_await pause(500);
        }
        checks.note(QStringLiteral("Song > Your songwriting, wrapped: on (") + barTf(doneMoment) +
                        QStringLiteral(" done moment) and it opens (") + barTf(opened) + QStringLiteral(")"),
                    opened);
    } else {
        checks.note(QStringLiteral("Song > Your songwriting, wrapped: off only without a done moment (") +
                        barTf(doneMoment) + QStringLiteral(")"),
                    !doneMoment);
    }

    const bool firedSettings = fireBar("Vellory", "Settings…");
    co_await pause(800);
    if (gone())
        co_return false;
    // There may be no such window, which counts as not shown. Whether it is visible is read before
    // it is closed.
    QWidget *settings = settingsWindowForTests();
    const bool settingsShown = settings && settings->isVisible();
    if (settings)
        settings->close();
    co_await pause(400);
    checks.note(QStringLiteral("Vellory > Settings…: on and the Settings window opens (") +
                    barTf(firedSettings && settingsShown) + QStringLiteral(")"),
                firedSettings && settingsShown);

    // The reasons below are judged on Home, where Back to Songs is expected to be off.
    app.navigation().showTab(AppTab::home);
    co_await pause(500);
    if (gone())
        co_return false;

    QStringList offTitles, unexplained;
    // A new listing, as the items may have changed since the first one.
    for (const MenuBarEntry &entry : menuBarEntries()) {
        if (!entry.item || entry.item->isEnabled() || !appOwnMenuTitles().contains(entry.item->text()))
            continue;
        const QString title = entry.item->text();
        offTitles << title;
        // Three titles may be off, each tied to the state that excuses it: nothing to undo, no
        // song page showing, no done moment. Any other title from the app's own list that is off
        // has no excuse: if Export… were off, it would stand in both lists and fail the note.
        const bool explained = (title == QLatin1String("Undo") && songs.undoStack().isEmpty()) ||
                               (title == QLatin1String("Back to Songs") && !app.showingSongPage()) ||
                               (title == QLatin1String("Your songwriting, wrapped") &&
                                !app.firstRun().enoughForWhatHappened());
        if (!explained)
            unexplained << title;
    }
    checks.note(QStringLiteral("on Home with nothing in front, the app's own items that are off: ") +
                    menuBarList(offTitles) + QStringLiteral(", each with a reason it can't apply (unexplained: ") +
                    menuBarList(unexplained) + QStringLiteral(")"),
                unexplained.isEmpty());
    co_return checks.report(QStringLiteral("Menu bar test"));
}

} // namespace vellory
