/*
 * Takes one song with at least three memos through the life of the new mark: the memos are marked
 * as arrived, looked for as a dot and pills, then cleared by playing, by opening and from the row
 * menu, one memo for each way. The steps lean on each other, since the song's dot goes only after
 * all three ways have worked. The dot and the pills are looked up on screen by mark id, the rest
 * comes from the models. A closing part swaps the play log for its own entries to try matching by
 * recent plays.
 */
#include "selfcheck/session26/new_marks_check.h"

#include "app/memo_menu.h"
#include "app/window_registry.h"
#include "model/app_model.h"
#include "model/relations/relations_model.h"
#include "model/arrivals/arrivals_model.h"
#include "model/arrivals/new_memos.h"
#include "model/model_records.h"
#include "model/navigation/navigation_model.h"
#include "model/play_log.h"
#include "model/study/study_actions.h"
#include "platform/clock.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/session26/group4_rules.h"
#include "songs/songs_model.h"
#include "store/state_file.h"
#include "ui/design/environment/film_director.h"
#include "ui/menus/brand_menu_item.h"
#include "model/playing/playing_model.h"

#include <QPointer>
#include <algorithm>

namespace vellory {
namespace {

QString marksTF(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

QString rowMark(const QString &memoID) { return QStringLiteral("new:") + memoID; }

// Dividers are left out, so a position counted from the end of the list is a position among the
// real items.
QStringList rowTitles(AppModel &app, const Memo &memo, const QUuid &songID)
{
    QStringList titles;
    for (const BrandMenuItem &item : memoMenuItems(app, memo, songID, false)) {
        if (!item.isDivider())
            titles += item.title;
    }
    return titles;
}

// An empty list gives true, as all_of does, so the answer means something only for a list with ids
// in it.
bool allRowMarksShown(const QStringList &ids)
{
    return std::all_of(ids.cbegin(), ids.cend(), [](const QString &id) { return markExists(rowMark(id)); });
}

} // namespace

bool newBarShows() { return markExists(QStringLiteral("new:bar")); }

QCoro::Task<bool> session26NewMarksTest(AppModel &app)
{
    SongsModel &songs = app.songs();
    NewMemos &marks = app.newMemos();
    Session24Tests::Checks checks;
    QPointer<QWidget> window = mainWindowForTests();
    std::optional<Song> song;
    QList<Memo> songMemos;
    for (const Song &candidate : songs.state().songs) {
        // Refilled for each candidate, so after the break it holds the memos of the chosen song.
        // Without a match it holds those of the last candidate, which the guard below keeps from
        // being used.
        songMemos = songs.memosOfSong(candidate.id);
        if (songMemos.size() >= 3) {
            song = candidate;
            break;
        }
    }
    // Nothing has been changed up to here, so this way out has nothing to put back.
    if (!window || !song) {
        harnessNote(QStringLiteral("New marks test: needs a window and a song with three memos. Holds: false"));
        co_return false;
    }
    const QUuid songID = song->id;
    // Has to be copied before markSeen below, or the user's own new marks would be missing from
    // what is put back.
    const NewMemosFile kept = marks.file();
    // What the check marks itself; everything else that arrives meanwhile keeps its mark.
    QSet<QString> markedByCheck;
    hoverHolds().forgetMarksOnDisappear = true;
    const Memo first = songMemos[0], second = songMemos[1], third = songMemos[2];
    const QStringList three = {first.id, second.id, third.id};
    // Starts from no unseen memos at all. Otherwise an older mark could already show the dot, or
    // put a pill on a memo beyond the first three.
    marks.markSeen(marks.unseenIDs());
    app.backFromSongPage();
    app.navigation().showTab(AppTab::songs);
    co_await pause(500, &app);

    const QString dot = QStringLiteral("newdot:") + songKey(songID);
    // Read before markArrived, so a dot that was there all along can't pass for one the arrival
    // brought.
    const bool noneBefore = !markFrame(dot);
    markedByCheck.unite(QSet<QString>(three.cbegin(), three.cend()));
    marks.markArrived(three, app.clock().now());
    QCoro::Task<bool> dotWait = waitUntil(2, [dot] { return markExists(dot); }, &app);
    const bool dotShown = co_await std::move(dotWait);

    // The pills are on the song's own page, so it is opened only after the dot on its card has
    // been looked for.
    app.openSong(songID, true);
    QCoro::Task<bool> pillWait = waitUntil(3, [three] { return allRowMarksShown(three); }, &app);
    const bool eachWearsNew = co_await std::move(pillWait);
    // Stays true for a song with exactly three memos, which has no other row to look at. The loop
    // ends at the first pill found where none belongs.
    bool noOther = true;
    for (qsizetype i = 3; i < songMemos.size() && noOther; ++i)
        noOther = !markExists(rowMark(songMemos[i].id));

    const QStringList firstTitles = rowTitles(app, first, songID);
    // Empty for a song with exactly three memos, and the test that a memo without the mark isn't
    // offered the item then holds by itself.
    const QStringList fourthTitles = songMemos.size() > 3 ? rowTitles(app, songMemos[3], songID) : QStringList();
    // The size is tested before the list is indexed from its end, so a one-item menu never asks
    // for index -1. With seven titles, index 6 must be Remove from Vellory and index 5 Info.
    const bool menuRight = firstTitles.contains(QStringLiteral("Mark as seen")) &&
                           !fourthTitles.contains(QStringLiteral("Mark as seen")) && firstTitles.size() >= 2 &&
                           firstTitles.last() == QStringLiteral("Remove from Vellory") &&
                           firstTitles[firstTitles.size() - 2] == QStringLiteral("Info");
    checks.note(QStringLiteral("three memos that arrived: the song's card gets its dot (") + marksTF(dotShown) +
                    QStringLiteral("; none before: ") + marksTF(noneBefore) +
                    QStringLiteral("); on the song's page each wears New (") + marksTF(eachWearsNew) +
                    QStringLiteral(") and no other memo does (") + marksTF(noOther) +
                    QStringLiteral("); the menu offers Mark as seen on a new memo only (") + marksTF(menuRight) +
                    QStringLiteral("), with Info still just above Remove"),
                dotShown && noneBefore && eachWearsNew && noOther && menuRight);

    {
        // Read back from disk and not asked of the model, so marks held only in memory fail here.
        // Both id lists are sorted because their order carries no meaning. The unseen ids must be
        // exactly the three, while the arrived list may be longer. The note shows -1 when no file
        // could be loaded.
        const std::optional<NewMemosFile> saved = loadStateFile<NewMemosFile>(QStringLiteral("newmemos.json"));
        QStringList unseen = saved ? saved->unseen : QStringList();
        unseen.sort();
        QStringList wanted = three;
        wanted.sort();
        const bool fileRight = saved && unseen == wanted && saved->arrived.size() >= 3;
        checks.note(QStringLiteral("the marks are saved (so they are still there after a relaunch): the file holds ") +
                        QString::number(saved ? saved->unseen.size() : -1) + QStringLiteral(" new memos"),
                    fileRight);
    }

    app.playing().play(first);
    co_await pause(500, &app);
    // Toggled only while playing, since a toggle on a player that has already stopped would start
    // it again. The bar is looked for after this, so it has to say New for a paused play too.
    if (app.player().playing())
        app.player().togglePlay();
    const bool unseenAfterPlay = marks.isUnseen(first.id);
    QCoro::Task<bool> barWait = waitUntil(2, [] { return newBarShows(); }, &app);
    const bool barSaysNew = co_await std::move(barWait);
    const QString firstPill = rowMark(first.id);
    QCoro::Task<bool> pillGone = waitUntil(2, [firstPill] { return !markExists(firstPill); }, &app);
    const bool rowPillGoes = co_await std::move(pillGone);

    app.study().openMemoStudy(second);
    // The outcome of this wait is dropped on purpose of the next lines: what counts is whether the
    // memo is still unseen, and the big player is closed only if it did come up.
    QCoro::Task<bool> bigWait = waitUntil(3, [&app] { return app.showingBigPlayer(); }, &app);
    co_await std::move(bigWait);
    co_await pause(400, &app);
    const bool unseenAfterOpen = marks.isUnseen(second.id);
    if (app.showingBigPlayer()) {
        app.setShowingBigPlayer(false);
        app.study().closeMemoStudy();
    }
    co_await pause(500, &app);

    bool markAsSeenWorked = false;
    // Runs the menu item's own action instead of calling the model, so the link from menu to model
    // is covered as well. The result stays false when the item is absent or carries no action, and
    // isAction is asked first because std::get throws on another kind.
    for (const BrandMenuItem &item : memoMenuItems(app, third, songID, false)) {
        if (item.title != QStringLiteral("Mark as seen"))
            continue;
        if (item.isAction()) {
            std::get<BrandMenuItem::Action>(item.kind).run();
            markAsSeenWorked = !marks.isUnseen(third.id);
        }
        break;
    }
    // The three memos were cleared in three different ways, so a single way that failed keeps the
    // song marked and lets this wait run out.
    QCoro::Task<bool> dotGone = waitUntil(2, [&app, songID] { return !app.arrivals().songHasNewMemos(songID); }, &app);
    const bool dotGoes = co_await std::move(dotGone);
    app.player().unload();
    checks.note(QStringLiteral("played: no longer new (") + marksTF(!unseenAfterPlay) +
                    QStringLiteral("), its row's pill goes (") + marksTF(rowPillGoes) +
                    QStringLiteral(") and the mini player says New for that play (") + marksTF(barSaysNew) +
                    QStringLiteral("); opened: no longer new (") + marksTF(!unseenAfterOpen) +
                    QStringLiteral("); Mark as seen: no longer new (") + marksTF(markAsSeenWorked) +
                    QStringLiteral("); with none left the song's dot goes (") + marksTF(dotGoes) + QStringLiteral(")"),
                !unseenAfterPlay && rowPillGoes && barSaysNew && !unseenAfterOpen && markAsSeenWorked && dotGoes);

    {
        PlayLog &log = app.arrivals().playLog();
        // The user's plays are set aside here and put back at the end of this block. No co_await
        // stands in between, so the coroutine doesn't hand control back while the log holds test
        // entries.
        const QList<PlayLog::Play> keptPlays = log.plays();
        QStringList looseIDs;
        QList<Memo> loose;
        for (const Memo &memo : songs.allMemos()) {
            if (!songs.songByMemo().contains(memo.id)) {
                loose += memo;
                looseIDs += memo.id;
            }
        }
        // Loose memos, those in no song, get marks too, and their ids join the set that tells the
        // check's marks from real arrivals at the end.
        markedByCheck.unite(QSet<QString>(looseIDs.cbegin(), looseIDs.cend()));
        marks.markArrived(looseIDs, app.clock().now());
        log.setPlays({});
        std::optional<Memo> test;
        for (const Memo &memo : loose) {
            // With the log empty, only a memo that matches nothing will do: a match found later
            // must then come from the play added below.
            if (!app.arrivals().matchByPlayLog(memo)) {
                test = memo;
                break;
            }
        }
        if (!test) {
            checks.add(QStringLiteral("every loose memo in this library was recorded within an hour of a song's memos, "
                                      "so the playing rule had nothing to show here"));
        } else {
            // For a memo dated 14:00 this logs a play of the song at 13:50. The loop further down
            // adds another song at 13:55, and two songs played so close before the recording must
            // cancel each other out.
            log.add(songID, test->date.addSecs(-600));
            const std::optional<std::pair<QUuid, QString>> offer = app.relations().looksLikeSong(test->id);
            const bool offered = offer && offer->first == songID;
            // Must be worked out before the second song's play is logged, as that play takes the
            // answer away.
            const ArrivalMatch match = app.arrivals().matchArrival(*test);
            for (const Song &other : songs.state().songs) {
                if (other.id != songID) {
                    log.add(other.id, test->date.addSecs(-300));
                    break;
                }
            }
            const bool neither = !app.arrivals().matchByPlayLog(*test);
            // The match has to be of medium strength and for the playing reason, so the right song
            // found through some other rule doesn't count.
            checks.note(QStringLiteral("a new recording made ten minutes after one song was played here is offered that "
                                       "song (") +
                            marksTF(offered) + QStringLiteral("; ") + match.summary() +
                            QStringLiteral("); with two songs played in that half hour, neither (") + marksTF(neither) +
                            QStringLiteral(")"),
                        offered && neither && match == ArrivalMatch::medium(songID, ArrivalReason::playingHere));
        }
        log.setPlays(keptPlays);
    }
    app.backFromSongPage();
    app.navigation().showTab(AppTab::home);
    co_await pause(300, &app);

    const bool holds = checks.report(QStringLiteral("New marks test"));
    hoverHolds().forgetMarksOnDisappear = false;
    // Only the check's own marks go: a memo that really arrived meanwhile stays new.
    marks.store(keptWithLaterArrivals(kept, marks.file(), markedByCheck));
    co_return holds;
}

} // namespace vellory
