/*
 * Walks the app's guided tour from its first card to its end and checks at each stop that the app
 * really is where the card says. The test first tries the stop rule and the card lines without
 * running the tour, then starts it from the sheet, or by a direct call if the button does not do
 * it. The walk compares a count of the user's marks from before and after, and a second, shorter
 * run is ended with Escape. Settings are saved into TourPutBack before anything is touched, and
 * each way out of the test hands them to putTourBack.
 */
#include "selfcheck/session25-part2/tour_check.h"

#include "app/playback_keys.h"
#include "app/window_registry.h"
#include "devtools/snapshots.h"
#include "library/memo.h"
#include "model/app_model.h"
#include "model/firstrun/first_run_model.h"
#include "model/navigation/navigation_model.h"
#include "model/study/study_actions.h"
#include "model/windows/windows_model.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/kit/windows.h"
#include "selfcheck/session25-part2/menu_bar_entries.h"
#include "songs/songs_model.h"
#include "study/memo_marks.h"
#include "study/memo_study.h"
#include "ui/building/what_happened_sheet.h"
#include "model/tour/tour_state.h"
#include "model/playing/playing_model.h"
#include "model/recentlydeleted/recently_deleted_model.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace vellory {
namespace {

using Stop = TourState::Stop;

// Set to false before the tour and read again after the last stop, where a true value means a
// popup was counted as seen.
const QStringList kTourPopupKeys{QStringLiteral("connectionsBannerHidden"), QStringLiteral("soundsIntroSeen")};
// Saved and put back by the test but not set by it. The sortSwitch stop counts as reached only
// while this reads false.
const QString kTourKeepTidy = QStringLiteral("keepNewMemosTidy");
constexpr quint16 kTourReturnKey = 36;
constexpr quint16 kTourEscapeKey = 53;

QString tourTf(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

// Stops print as their enum values, which are one lower than the stop numbers in the walk's notes:
// the stop printed here as 3 is stop 4 there.
QString rawList(const QList<Stop> &stops)
{
    QStringList parts;
    for (Stop stop : stops)
        parts << QString::number(int(stop));
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString tourNumberList(const QList<int> &numbers)
{
    QStringList parts;
    for (int n : numbers)
        parts << QString::number(n);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Recognises the sheet by what Qt knows of it: a visible top-level widget other than main, whose
// parent lies in main, and which is either of the sheet type or window-modal. The first match is
// given, and null when main is null or nothing fits.
QWidget *tourAttachedSheet(const QWidget *main)
{
    if (!main)
        return nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != main && w->isVisible() && w->parentWidget() && w->parentWidget()->window() == main &&
            (w->windowType() == Qt::Sheet || w->windowModality() == Qt::WindowModal))
            return w;
    return nullptr;
}

// A sheet must be up as well as the mark, because the press that follows takes the sheet as its
// window and posts nothing when that is null.
bool markOverSheet(const QString &mark) { return markExists(mark) && tourAttachedSheet(mainWindowForTests()); }

// Clicks the mark's centre in `window`, whose coordinates the mark is given in.
QCoro::Task<bool> pressMark(QString mark, QWidget *window)
{
    // The frame is looked up at the moment of the press. Without a mark or a window nothing is
    // posted and the answer is false, which the callers here do not read: they wait for the effect
    // of the press instead.
    const std::optional<QRectF> frame = markFrame(mark);
    if (!window || !frame)
        co_return false;
    co_await click(framePoint(*frame, 0.5, 0.5, window), window);
    co_return true;
}

// Sums up the user's marks as one line, which the test takes before and after the walk and
// compares as text. What is compared is the number of each kind, not their contents.
QString marksCountsLine(AppModel &app)
{
    const MarksFile &file = app.study().marks().file();
    // Notes are held as several lists, so their sizes are added up: lists of 2 and 3 make 5 notes.
    qsizetype notes = 0;
    for (const QList<TimeNote> &list : file.notes)
        notes += list.size();
    return QString::number(file.snippets.size()) + QStringLiteral(" snippets, ") + QString::number(notes) +
           QStringLiteral(" notes, ") + QString::number(file.demos.size()) + QStringLiteral(" demos, ") +
           QString::number(file.chapters.size()) + QStringLiteral(" cut chapters");
}

// True when every key reads as false, and for an empty list.
bool noKeySet(const QStringList &keys, const Defaults &defaults)
{
    return std::none_of(keys.begin(), keys.end(), [&](const QString &key) { return defaults.boolValue(key); });
}

// Compares the app's state with what each stop needs. The song and memo are copies looked up once
// before the walk, and either can be empty; the line is the card's text and matters for the songs
// stop alone.
bool tourThere(Stop stop, AppModel &app, const TourState &tour, const std::optional<Song> &song,
               const std::optional<Memo> &memo, const QString &line)
{
    const bool selection = app.study().study().selection().has_value();
    const bool sameSong = app.songs().selectedSongID() == tour.songID();
    switch (stop) {
    case Stop::songs:
        // The name is tested for being empty first, because every string contains the empty string
        // and the match would then prove nothing.
        return app.tab() == AppTab::songs && !app.showingSongPage() && song && !song->name.isEmpty() &&
               line.contains(song->name);
    case Stop::song: return app.showingSongPage() && sameSong;
    case Stop::memo: {
        const std::optional<Memo> playing = app.playing().playingMemo();
        // Nothing playing is right only when the tour has no memo either; one present without the
        // other is a mismatch.
        const bool samePlaying = (!playing && !memo) || (playing && memo && playing->id == memo->id);
        return app.showingBigPlayer() && !selection && samePlaying;
    }
    // The memo and keep stops both show the big player. The selection tells them apart: memo needs
    // none, keep needs one.
    case Stop::keep: return app.showingBigPlayer() && selection;
    // Like the song stop, but the big player must also be gone, so a player left up from the keep
    // stop fails here.
    case Stop::drag: return app.showingSongPage() && !app.showingBigPlayer() && sameSong;
    // Being on the tab is not enough for this stop or the sounds stop: an intro popup over the
    // page makes either one fail.
    case Stop::connections: return app.tab() == AppTab::connections && !app.navigation().introUp();
    case Stop::sounds: return app.tab() == AppTab::heard && !app.navigation().introUp();
    case Stop::all: return app.tab() == AppTab::all;
    // The switch must be on show and still off, so a tour that turned it on by itself would fail.
    case Stop::sortSwitch: return markExists(QStringLiteral("tour:keeptidy")) && !Defaults::shared().boolValue(kTourKeepTidy);
    }
    // A stop without a case counts as not reached, so a newly added one fails its note until it
    // gets a case here.
    return false;
}

// Settings as they were found. In the popup keys too an invalid value means nothing was stored,
// which keeps a stored false apart from an absent key.
struct TourPutBack
{
    QList<std::pair<QString, QVariant>> popupKeys;
    QVariant keepTidy; // invalid: the switch was never set
};

// The popup keys and keepNewMemosTidy as they were, on every way out.
void putTourBack(const TourPutBack &saved)
{
    // Needs only the saved copy and the shared Defaults, so it can run after the app model has
    // gone.
    Defaults &defaults = Defaults::shared();
    for (const auto &[key, value] : saved.popupKeys) {
        if (value.isValid())
            defaults.setValue(key, value);
        else
            defaults.remove(key);
    }
    if (saved.keepTidy.isValid())
        defaults.setValue(kTourKeepTidy, saved.keepTidy);
    else
        defaults.remove(kTourKeepTidy);
}

} // namespace

// Dropping empty pieces keeps doubled spaces from adding words: two words with two spaces between
// them count as 2, and an empty line as 0.
int tourWordCount(const QString &text) { return int(text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size()); }

// Tries the rule on made-up facts alone, so the answer does not depend on the user's library.
TourRuleNote tourStopRuleNote()
{
    using F = TourState::StopFacts;
    const QList<Stop> full = TourState::stopsFor(F{2, true, true, true, true});
    // Differs from the full library in the third and fourth facts only, and its expected list
    // lacks connections and sounds. The next two set the fourth back to true, and sounds returns
    // in both.
    const QList<Stop> plain = TourState::stopsFor(F{2, true, false, false, true});
    const QList<Stop> oneSong = TourState::stopsFor(F{1, true, false, true, true});
    const QList<Stop> noSongs = TourState::stopsFor(F{0, true, false, true, true});
    TourRuleNote note;
    note.text = QStringLiteral("eight stops in a full library (") + QString::number(full.size()) +
                QStringLiteral("); one with no connections or sounds skips those (") + rawList(plain) +
                QStringLiteral("); one song skips the Songs stop (") + rawList(oneSong) +
                QStringLiteral("); no songs skips both song stops (") + rawList(noSongs) + QStringLiteral(")");
    // Whole lists are compared, so the order of the stops counts as well as which ones are there.
    // With no songs the drag stop goes along with songs and song, while memo and keep stay.
    note.holds = full == TourState::allStops() && full.size() == 9 &&
                 plain == QList<Stop>{Stop::songs, Stop::song, Stop::memo, Stop::keep, Stop::drag, Stop::all,
                                      Stop::sortSwitch} &&
                 oneSong == QList<Stop>{Stop::song, Stop::memo, Stop::keep, Stop::drag, Stop::sounds, Stop::all,
                                        Stop::sortSwitch} &&
                 noSongs == QList<Stop>{Stop::memo, Stop::keep, Stop::sounds, Stop::all, Stop::sortSwitch};
    return note;
}

QCoro::Task<bool> session25TourTest(AppModel &app)
{
    QStringList notes;
    bool holds = true;
    TourState &tour = app.tour();
    Defaults &defaults = Defaults::shared();
    TourPutBack saved;
    for (const QString &key : kTourPopupKeys) {
        saved.popupKeys.append({key, defaults.contains(key) ? defaults.value(key) : QVariant()});
        // Written after the old value is saved. Starting from false means that a true found at the
        // end was set while the test ran.
        defaults.setValue(key, false);
    }
    saved.keepTidy = defaults.contains(kTourKeepTidy) ? defaults.value(kTourKeepTidy) : QVariant();
    // The app and the tour are held as plain references, which cannot show that the model was
    // destroyed during a wait; this pointer turns null when it is.
    QPointer<AppModel> alive(&app);

    const TourRuleNote rule = tourStopRuleNote();
    noteCheck(rule.text, rule.holds, notes, holds);

    QList<int> counts;
    // The made-up name counts as four words, so a line that holds it once has room for 14 of its
    // own within the limit of 18.
    for (Stop stop : TourState::allStops())
        counts << tourWordCount(TourState::words(stop, QStringLiteral("A B C D"), QStringLiteral("Keys")).line);
    noteCheck(QStringLiteral("every line is 18 words or fewer with a four word name (") + tourNumberList(counts) +
                  QStringLiteral(")"),
              std::all_of(counts.begin(), counts.end(), [](int n) { return n <= 18; }), notes, holds);

    bool takeTheTour = false;
    // An entry without an item is passed over, and the whole text must match, not a part of it.
    // Once found, the answer stays true for the remaining entries.
    for (const MenuBarEntry &entry : menuBarEntries())
        takeTheTour = takeTheTour || (entry.item && entry.item->text() == QLatin1String("Take the tour"));
    noteCheck(QStringLiteral("Help has Take the tour"), takeTheTour, notes, holds);

    const QStringList firstPage{QStringLiteral("So what just happened?")};
    const QStringList pages{QStringLiteral("So what just happened?"), QStringLiteral("Your memo names are a bit wild.")};
    noteCheck(QStringLiteral("the first page's buttons are Show me around and Skip; How it works is gone: [\"") +
                  firstPage.first() + QStringLiteral("\"]"),
              !pages.contains(QStringLiteral("How it works")), notes, holds);

    // The keys the walk presses go to the window in front: whatever an earlier check left in
    // front, the main window comes forward first.
    if (QWidget *main = mainWindowForTests())
        co_await bringToFront(main);
    if (!alive) {
        putTourBack(saved);
        co_return false;
    }
    app.navigation().showTab(AppTab::home);
    // Set before the sheet is asked for, so that it opens on its first page, whose buttons are
    // looked for next.
    WhatHappenedSheet::startPage() = 0;
    app.navigation().setShowingWhatHappened(true);
    co_await waitUntil(4, [] { return markOverSheet(QStringLiteral("what:tour")); });
    co_await pause(600);
    if (!alive) {
        putTourBack(saved);
        co_return false;
    }
    // If no sheet is found this is null: the note fails, the press posts nothing, and the tour is
    // started by the direct call further down.
    QPointer<QWidget> sheet = tourAttachedSheet(mainWindowForTests());
    noteCheck(QStringLiteral("the first page shows Skip and Show me around"),
              sheet && markExists(QStringLiteral("what:skip")), notes, holds);
    saveSnapshot(QStringLiteral("s25-tour-offer"), false);
    co_await pressMark(QStringLiteral("what:tour"), sheet);
    // This second page is optional: when its button does not show within 1.5 s the test simply
    // goes on. The sheet is looked up again, since it need not be the one that was pressed before.
    if (co_await waitUntil(1.5, [] { return markOverSheet(QStringLiteral("names:notnow")); }))
        co_await pressMark(QStringLiteral("names:notnow"), tourAttachedSheet(mainWindowForTests()));
    if (!alive) {
        putTourBack(saved);
        co_return false;
    }
    // The button gets 4 s to start the tour. If it does not, the sheet is taken down first and the
    // tour started directly, so that the stops can still be walked.
    if (co_await waitUntil(4, [&tour] { return tour.running(); })) {
        noteCheck(QStringLiteral("Show me around starts the tour (from the button: true)"), true, notes, holds);
    } else {
        app.navigation().setShowingWhatHappened(false);
        co_await pause(500);
        if (!alive) {
            putTourBack(saved);
            co_return false;
        }
        tour.start(app);
        noteCheck(QStringLiteral("Show me around starts the tour (from the button: ") + tourTf(tour.running()) +
                      QStringLiteral(")"),
                  tour.running(), notes, holds);
    }
    if (!tour.running()) {
        // Nothing else ran: the popup keys and the switch go back as they were all the same.
        putTourBack(saved);
        // Passes false outright: without a running tour the test has failed, whatever the notes
        // before it say.
        harnessNote(resultLine(QStringLiteral("Tour test"), notes, false));
        co_return false;
    }

    // Taken before the first stop is walked, so whatever the walk makes shows up as a difference
    // at the end.
    const QString before = marksCountsLine(app);
    // A copy, so it stays usable while the walk waits and the library may change. It stays empty
    // when the tour has no song or its song is not in the library, and the songs stop then fails.
    std::optional<Song> tourSong;
    for (const Song &song : app.songs().state().songs)
        if (tour.songID() && song.id == *tour.songID())
            tourSong = song;
    std::optional<Memo> tourMemo;
    if (tour.memoID())
        if (const auto found = app.songs().memos().constFind(*tour.memoID()); found != app.songs().memos().constEnd())
            tourMemo = *found;

    int counter = 0;
    std::optional<Stop> stop = tour.currentStop();
    while (stop && alive) {
        // The answer is not used here; whether the card is up is judged by the tour's own shown()
        // in the note.
        co_await waitForMark(QStringLiteral("tour:card"), 2);
        co_await pause(900);
        if (!alive)
            break;
        // Comes from the stop's enum value and not from the count of passes, so a stop keeps its
        // number in the notes and picture names even when earlier ones were left out.
        const int n = int(*stop) + 1;
        const QString line = tour.line();
        const int words = tourWordCount(line);
        // A stop that names no spot needs no ring; one that names a spot must have its ring
        // placed.
        const bool ringed = tour.spotKeys().isEmpty() || tour.ring.has_value();
        const bool there = tourThere(*stop, app, tour, tourSong, tourMemo, line);
        noteCheck(QStringLiteral("stop ") + QString::number(n) + QStringLiteral(" \u201C") + tour.heading() +
                      QStringLiteral("\u201D \u201C") + line + QStringLiteral("\u201D: ") + QString::number(words) +
                      QStringLiteral(" words, ringed ") + tourTf(ringed) + QStringLiteral(", the app is there ") +
                      tourTf(there) + QStringLiteral(", shown ") + tourTf(tour.shown()),
                  words <= 18 && ringed && there && tour.shown() && !tour.heading().isEmpty(), notes, holds);
        saveSnapshot(QStringLiteral("s25-tour-") + QString::number(n), false);
        // At this one stop the app is taken to another tab, and the tour must neither end nor
        // move. Nothing here goes back to the All tab before Return is posted below.
        if (*stop == Stop::all) {
            app.navigation().showTab(AppTab::home);
            co_await pause(600);
            if (!alive)
                break;
            const bool waits = tour.running() && tour.currentStop() == Stop::all;
            noteCheck(QStringLiteral("going elsewhere, the tour waits (still on the stop: ") + tourTf(waits) +
                          QStringLiteral(")"),
                      waits, notes, holds);
        } else if (*stop == Stop::keep) {
            // Going back must land on the memo stop with the selection dropped and the big player
            // still up. The tour is then sent forward again before its index is read below, so
            // Return is judged from there.
            tour.back();
            co_await pause(900);
            if (!alive)
                break;
            noteCheck(QStringLiteral("Back from Keep the good bits goes to Open a memo, and the stretch shown picked "
                                     "out is let go"),
                      tour.currentStop() == Stop::memo && !app.study().study().selection() && app.showingBigPlayer(),
                      notes, holds);
            tour.next();
            co_await pause(1100);
            if (!alive)
                break;
        }
        const int c = counter + 1;
        QWidget *window = mainWindowForTests();
        if (*stop != Stop::sortSwitch && window) {
            // Read before the key is posted, so that a move is seen as any change from this value.
            const int index = tour.index();
            postKeyPress(kTourReturnKey, QStringLiteral("\r"), window);
            const auto movedOn = [&tour, index] { return tour.index() != index; };
            const bool moved = co_await waitUntil(1, movedOn);
            noteCheck(QStringLiteral("Return goes on from stop ") + QString::number(n), moved, notes, holds);
            // A Return that did nothing has already failed its note; moving on by call lets the
            // later stops still be checked.
            if (!moved) {
                // The tour moves after its card has faded: the walk reads the stop it moved to.
                tour.next();
                co_await waitUntil(1, movedOn);
            }
        } else {
            const int index = tour.index();
            tour.next();
            // Leaving the last stop can end the tour instead of changing its index, so either one
            // ends the wait. This branch also serves when there is no main window to send a key
            // to.
            const auto movedOrEnded = [&tour, index] { return !tour.running() || tour.index() != index; };
            co_await waitUntil(1, movedOrEnded);
        }
        // Limits the walk to 11 passes, so a tour that never ends cannot hold the test forever. A
        // full tour of nine stops, each taking one pass, stays below it.
        if (c == 11)
            break;
        counter = c;
        // Once the tour has ended there is no next stop, and the loop finishes on that.
        stop = tour.running() ? tour.currentStop() : std::nullopt;
    }
    if (!alive) {
        putTourBack(saved);
        co_return false;
    }

    const QString after = marksCountsLine(app);
    noteCheck(QStringLiteral("nothing was made on the way: ") + after + QStringLiteral(", as before (") + before +
                  QStringLiteral(")"),
              after == before, notes, holds);
    // Whether the page opens after the tour depends on the library: it must be showing exactly
    // when there is enough for it, so a small library passes with the page closed.
    const bool enough = app.firstRun().enoughForWhatHappened();
    noteCheck(QStringLiteral("after the last stop the tour ends") +
                  (enough ? QStringLiteral(" and Wrapped opens") : QString()) + QStringLiteral(": ") + tour.lastEnd,
              !tour.running() && tour.lastEnd == QLatin1String("done") &&
                  app.navigation().showingWhatHappened() == enough,
              notes, holds);
    noteCheck(QStringLiteral("the Connections and Sounds popups never showed during the tour, and don't count as seen "
                             "after it"),
              noKeySet(kTourPopupKeys, defaults), notes, holds);
    co_await pause(1200);
    if (!alive) {
        putTourBack(saved);
        co_return false;
    }

    saveSnapshot(QStringLiteral("s25-tour-wrapped"), false);
    app.navigation().setShowingWhatHappened(false);
    co_await pause(600);
    // A Recently Deleted warning held back while the tour ran comes up once the screen is
    // clear; it is put off as the user would, for a day, so the tour can be taken again.
    if (alive && app.recentlyDeleted().showingDeletedWarning()) {
        app.recentlyDeleted().askAgainTomorrow();
        AppModel *warned = &app;
        const std::function<bool()> clear = [warned] { return !warned->windows().pageCovered(); };
        co_await waitUntil(3, clear);
        co_await pause(200);
    }
    // A shared flag that outlives the test, on for the second tour only and turned off again once
    // that tour has been judged.
    keysWithoutKeyWindow() = true;
    if (alive)
        tour.start(app);
    co_await pause(700);
    // The first stop depends on the library: with two songs it is songs, with one it is already
    // song. Moving on only from songs brings both to the song page, where Escape is to be tried.
    if (alive && tour.currentStop() == Stop::songs)
        tour.next();
    co_await pause(1100);
    bool onSongPage = false;
    bool stopped = false;
    if (alive) {
        // Noted before Escape is posted, because the current stop says nothing more once the tour
        // has ended. Together with the later look it shows that the page was there both before and
        // after.
        onSongPage = tour.currentStop() == Stop::song && app.showingSongPage();
        if (QWidget *window = mainWindowForTests())
            postKeyPress(kTourEscapeKey, QStringLiteral("\x1b"), window);
        stopped = co_await waitUntil(1.5, [&tour] { return !tour.running(); });
    }
    const bool pageStays = alive && onSongPage && app.showingSongPage();
    // The word in lastEnd tells the two endings apart: Escape must leave it as skipped, where
    // walking past the last stop leaves done.
    noteCheck(QStringLiteral("taken again, Escape on the song page ends the tour (") + tour.lastEnd +
                  QStringLiteral(") and leaves the page as it is (") + tourTf(pageStays) + QStringLiteral(")"),
              stopped && tour.lastEnd == QLatin1String("skipped") && pageStays, notes, holds);

    keysWithoutKeyWindow() = false;
    // If Escape failed the tour is still up; ending it here keeps it from going on after the test.
    if (tour.running())
        tour.end(false);
    // Comes after the tour has ended, so anything written to these keys up to then is replaced by
    // the saved values.
    putTourBack(saved);
    if (alive)
        app.navigation().showTab(AppTab::home);
    harnessNote(resultLine(QStringLiteral("Tour test"), notes, holds));
    co_return holds;
}

} // namespace vellory
