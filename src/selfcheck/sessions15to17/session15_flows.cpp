/*
 * Runs whole behaviours of the app on its live model and judges each by comparing state before and
 * after. A table lists the flows, and each one waits for the listener to go idle, acts through the
 * same models the app uses, and adds its findings to one list of notes and one verdict. The flows
 * pause often, so each holds a guarded pointer to the app and gives up with false when the app has
 * gone. They share one library and one set of defaults, which is why the tidy, star and Recently
 * Deleted flows take copies first and put things back.
 */
#include "selfcheck/sessions15to17/session15_flows.h"

#include "analysis/listening/listener.h"
#include "library/recently_deleted.h"
#include "model/app_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/relations/relations_model.h"
#include "model/arrivals/arrivals_model.h"
#include "model/connections/connections_ui.h"
#include "model/firstrun/first_run.h"
#include "model/firstrun/first_run_model.h"
#include "model/navigation/navigation_model.h"
#include "model/owned_listener.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "model/takes/takes_model.h"
#include "model/tidy/tidy_model.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/examples/session15_examples.h"
#include "selfcheck/sessions15to17/session15_menu_test.h"
#include "selfcheck/sessions15to17/session16_flows.h"
#include "selfcheck/sessions15to17/session16_routines.h"
#include "songs/songs_model.h"
#include "songs/tidy_pass.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

namespace vellory {
namespace {

bool s15ListenerIdle(AppModel &app) { return app.listener().isIdle(); }

bool s15FirstListenMarked(AppModel &app) { return app.defaults().boolValue(firstRunKeys::kFinished); }

// Looks at once; while `busy` holds sleeps `stepMs` and looks again, at most `looks` times.
QCoro::Task<> s15WaitWhile(AppModel &app, int looks, qint64 stepMs, std::function<bool()> busy)
{
    // The guarded pointer is tested before `busy` on each look, because the callers' lambdas hold
    // a plain reference to the app. Running out of looks is not reported: the caller goes on as if
    // the wait had ended, and its own checks then show the state. 2400 looks of 500 ms come to
    // about 20 minutes.
    QPointer<AppModel> alive(&app);
    for (int look = 0; look < looks && alive && busy(); ++look)
        co_await pause(stepMs, &app);
}

QSet<QString> s15Ids(const QList<Memo> &memos)
{
    QSet<QString> ids;
    for (const Memo &memo : memos)
        ids.insert(memo.id);
    return ids;
}

} // namespace

QString messyCountNote(int messy, int planned)
{
    return QStringLiteral("%1 messy, %2 to rename").arg(messy).arg(planned);
}

bool deletedChipRuleHolds(bool chipShows, int deleted, int total)
{
    // Doubling the count keeps the rule in whole numbers, and exactly half does not count as fewer
    // than half. With 4 of 10 deleted, 8 < 10 and the chip must show; with 5 of 10, 10 < 10 fails
    // and it must be hidden.
    return chipShows == (deleted > 0 && 2 * deleted < total);
}

PaceCheck progressPaceCheck(const QList<qint64> &publishedMs)
{
    // Stands when there is no gap to measure, so none or one publish moment passes the check.
    double shortest = 1.0;
    if (publishedMs.size() >= 2) {
        // Infinity gives way to the first real gap, which two moments guarantee. Moments 0, 500
        // and 950 give gaps of 0.5 and 0.45 s, so the shortest is 0.45 and the check just holds;
        // 940 as the last would give 0.44 and fail.
        shortest = std::numeric_limits<double>::infinity();
        for (qsizetype i = 1; i < publishedMs.size(); ++i)
            shortest = std::min(shortest, double(publishedMs[i] - publishedMs[i - 1]) / 1000.0);
    }
    PaceCheck check;
    check.text = QStringLiteral("progress published %1 times, shortest gap %2 ms")
                     .arg(publishedMs.size())
                     .arg(qint64(std::trunc(shortest * 1000.0)));
    check.holds = shortest >= 0.45;
    return check;
}

SessionTable session15Table()
{
    SessionTable table;
    table.name = QStringLiteral("session15");
    table.preWaitMs = 6000;
    // Builds one row from a single switch key, the claim it reports under and the coroutine to
    // run.
    const auto row = [](const char *key, const char *claim, std::function<QCoro::Task<bool>(AppModel &)> entry) {
        return SessionRow{{QString::fromLatin1(key)}, QString::fromLatin1(claim), {}, std::move(entry)};
    };
    table.rows = {
        row("devFirstRunFlow", "first run through the app", firstRunFlow),
        row("devTidyFlow", "tidy through the app", tidyFlow),
        row("devStarFlow", "stars through the app", starFlow),
        row("devDeletedFlow", "recently deleted switch through the app", recentlyDeletedFlow),
        // The menu test drives the window: it waits, as session 16 does, for the big-player check.
        row("devMenuTest", "move to menu opens every time",
            [](AppModel &app) -> QCoro::Task<bool> {
                co_await waitForBigPlayerLine(app);
                co_return co_await moveToMenuTest(app);
            }),
    };
    return table;
}

void startSession15Flows(AppModel &app) { startSessionOnce(app, session15Table()); }

void installSession15Flows()
{
    rememberNotesStart();
    setSession15FlowStarter(startSession15Flows);
}

// Follows the end of a first run in the order it happens: building screen, Home with its pages,
// then the corner card. Later checks rest on the state left by earlier ones, so the steps can't be
// swapped. A failed check only clears the verdict and the flow goes on, so the note covers every
// step reached.
QCoro::Task<bool> firstRunFlow(AppModel &app)
{
    QPointer<AppModel> alive(&app);
    QStringList notes;
    bool holds = true;
    FirstRunModel &firstRun = app.firstRun();
    noteCheck(QStringLiteral("first run, wait screen shown"), firstRun.sawWaitScreen(), notes, holds);
    // Both must hold: an idle listener alone could also mean that listening has not begun. 3600
    // looks of 500 ms allow about 30 minutes.
    co_await s15WaitWhile(app, 3600, 500, [&app] { return !s15ListenerIdle(app) || !s15FirstListenMarked(app); });
    co_await pause(2000, &app);
    if (!alive)
        co_return false;
    noteCheck(QStringLiteral("building screen waits, done"), app.screen() == Screen::sorting && firstRun.buildDone(), notes,
              holds);
    // The check above needs the building screen still up although the build is done. This call is
    // what takes the app on to Home, so it has to come after it.
    firstRun.finishBuilding();
    co_await pause(1000, &app);
    if (!alive)
        co_return false;
    noteCheck(QStringLiteral("Show me goes in, on Home, and opens the pages"),
              app.screen() == Screen::songs && app.tab() == AppTab::home && app.navigation().showingWhatHappened(),
              notes, holds);
    // Closed again so that the later check of the corner card starts with the pages shut. Left
    // open, they would make that check pass whatever the card did.
    app.navigation().setShowingWhatHappened(false);
    // The history is searched, not the toast now on screen, so one that came and went during the
    // pauses is counted too.
    const auto youreIn = std::count_if(app.cornerCards().toastHistory().cbegin(), app.cornerCards().toastHistory().cend(),
                                       [](const QString &text) { return text.startsWith(QStringLiteral("You're in.")); });
    noteCheck(QStringLiteral("no 'You're in' toast any more (%1)").arg(youreIn), youreIn == 0, notes, holds);
    // Publish moments are kept by the real listener inside the owned one. With another kind of
    // listener the list is empty, and the pace check holds with its 1 s default.
    auto *owned = dynamic_cast<OwnedListener *>(&app.listener());
    const PaceCheck pace = progressPaceCheck(owned ? owned->real().publishTimes() : QList<qint64>{});
    noteCheck(pace.text, pace.holds, notes, holds);
    // A card still waiting its turn counts as well, since it would show later.
    noteCheck(QStringLiteral("no done card as well"), !app.cornerCards().cornerCard() && !app.cornerCards().cornerCardWaiting(), notes, holds);
    noteCheck(QStringLiteral("keep tidy off after the first sort"),
              !app.defaults().boolValue(QStringLiteral("keepNewMemosTidy")), notes, holds);
    const ListenProgress::Phase phase = app.listener().progress().phase;
    noteCheck(QStringLiteral("pill gone when idle"),
              phase == ListenProgress::Phase::Idle || phase == ListenProgress::Phase::Done, notes, holds);
    // The check above wants no card of the app's own, so the flow sets a done card itself, with
    // the number of all memos, and then dismisses it.
    app.cornerCards().setCornerCard(CornerCard{CornerCard::Kind::done, int(app.songs().allMemos().size())});
    app.cornerCards().dismissCornerCard();
    noteCheck(QStringLiteral("the card's Show me opens the pages"),
              app.navigation().showingWhatHappened() && !app.cornerCards().cornerCard(), notes, holds);
    app.navigation().setShowingWhatHappened(false);
    // The first listen is already marked finished by now. Telling the model again must bring up no
    // second card, and the 3 s give a late one time to appear.
    firstRun.firstListenFinished();
    co_await pause(3000, &app);
    if (!alive)
        co_return false;
    noteCheck(QStringLiteral("once per library"), !app.cornerCards().cornerCard() && !app.cornerCards().cornerCardWaiting(), notes, holds);
    harnessNote(QStringLiteral("First run flow: ") + notes.join(QStringLiteral("; ")));
    co_return holds;
}

// Compares three moments: before the tidy, after it, and after its undo. The copies have to be
// taken before anything is renamed, and the undo goes through the token of the toast, so that the
// toast's own path is tested.
QCoro::Task<bool> tidyFlow(AppModel &app)
{
    QPointer<AppModel> alive(&app);
    QStringList notes;
    bool holds = true;
    co_await s15WaitWhile(app, 2400, 500, [&app] { return !s15ListenerIdle(app) || !s15FirstListenMarked(app); });
    if (!alive)
        co_return false;
    SongsModel &songs = app.songs();
    TidyModel &tidy = app.tidyModel();
    const QHash<QString, QString> namesBefore = songs.names();
    const TidiedFile tidiedBefore = app.tidied();
    QHash<QString, QString> titlesBefore;
    for (const Memo &memo : songs.allMemos())
        titlesBefore.insert(memo.id, memo.title);
    const int messyBefore = int(tidy.messyMemosNow().size());
    // The plan is made before the tidy runs and is the list the new titles are checked against
    // later.
    const QHash<QString, QString> plan = tidy.prepareTidy(false);
    // At least one messy memo is needed, and each must have a planned name. A library with nothing
    // messy fails here, because the rest of the flow would prove nothing.
    noteCheck(messyCountNote(messyBefore, int(plan.size())), messyBefore > 0 && plan.size() == messyBefore, notes, holds);

    // One memo named by hand is enough to show that the tidy leaves typed names alone. If the
    // library has none, that check is left out without a note.
    std::optional<Memo> typedMemo;
    for (const Memo &memo : songs.allMemos())
        if (songs.handNamed().contains(memo.id)) {
            typedMemo = memo;
            break;
        }
    // Cleared first, so that the text read after the tidy can't be left over from something
    // earlier.
    app.cornerCards().setToast(std::nullopt);
    const int renamed = tidy.runTidy(true, false);
    const QString toastText = app.cornerCards().toast().value_or(QString());
    noteCheck(QStringLiteral("toast '%1'").arg(toastText),
              renamed == messyBefore && toastText == renamedCountText(messyBefore), notes, holds);
    const std::optional<ToastAction> action = app.connectionsUI().toastAction();
    // Two things can be absent, the action and its token, and both end up as an empty token here.
    // The check then fails and the undo below is not tried.
    const std::optional<QUuid> undoToken = action ? action->token : std::nullopt;
    noteCheck(QStringLiteral("toast has Undo"), undoToken.has_value(), notes, holds);

    // The wait grows with the number of renames and stops growing at 60: 10 messy memos give 200 +
    // 200 = 400 ms, and 60 or more give 1400 ms.
    co_await pause(200 + 20 * std::min(messyBefore, 60), &app);
    if (!alive)
        co_return false;
    // Starts true, so an empty plan would pass here, but the count check above has already failed
    // in that case. A planned memo that is no longer in the library counts as not renamed.
    bool namesChanged = true;
    for (auto it = plan.cbegin(); it != plan.cend(); ++it) {
        const auto memo = songs.memos().constFind(it.key());
        namesChanged = namesChanged && memo != songs.memos().cend() && memo->title == it.value();
    }
    noteCheck(QStringLiteral("names changed"), namesChanged, notes, holds);
    const int messyNow = int(tidy.messyMemosNow().size());
    noteCheck(QStringLiteral("banner gone: %1 messy").arg(messyNow), messyNow == 0, notes, holds);
    if (typedMemo) {
        const auto memo = songs.memos().constFind(typedMemo->id);
        noteCheck(QStringLiteral("typed name kept"), memo != songs.memos().cend() && memo->title == typedMemo->title, notes,
                  holds);
    }
    // Moving the revision on stands for a later change to the names. The messy memos are then
    // asked for again and must still be none.
    app.setNamingRevision(app.namingRevision() + 1);
    noteCheck(QStringLiteral("still none messy after a change"), tidy.messyMemosNow().isEmpty(), notes, holds);

    if (undoToken)
        app.cornerCards().undoFromToast(*undoToken);
    const QList<Memo> after = songs.allMemos();
    // The titles are compared for the memos present now, so one that arrived since the copy was
    // taken has no earlier title and fails the check.
    bool titlesBack = after.isEmpty() || !titlesBefore.isEmpty();
    for (const Memo &memo : after) {
        const auto before = titlesBefore.constFind(memo.id);
        titlesBack = titlesBack && before != titlesBefore.cend() && *before == memo.title;
    }
    // Matching titles are not enough: the stored names and the record of tidied memos, with its
    // date, must be as before too.
    const TidiedFile &tidiedNow = app.tidied();
    noteCheck(QStringLiteral("undo puts the names back"),
              titlesBack && songs.names() == namesBefore && tidiedNow.ids == tidiedBefore.ids
                  && tidiedNow.date == tidiedBefore.date,
              notes, holds);
    const int messyAfterUndo = int(tidy.messyMemosNow().size());
    noteCheck(QStringLiteral("banner back after undo: %1").arg(messyAfterUndo), messyAfterUndo == messyBefore, notes, holds);
    app.cornerCards().setToast(std::nullopt);
    harnessNote(QStringLiteral("Tidy flow: ") + notes.join(QStringLiteral("; ")));
    co_return holds;
}

// Tries a star in both directions on a memo without one, then takes away a star the app gave. The
// order matters little between the two, but the kept lists must be copied before either.
QCoro::Task<bool> starFlow(AppModel &app)
{
    QPointer<AppModel> alive(&app);
    QStringList notes;
    bool holds = true;
    co_await s15WaitWhile(app, 2400, 500, [&app] { return !s15ListenerIdle(app); });
    if (!alive)
        co_return false;
    auto *owned = dynamic_cast<OwnedListener *>(&app.listener());
    // This copy serves twice: as the list of stars known at the start, and as what is put back at
    // the end.
    const BestTakeFile savedTakes = owned ? owned->real().keptBestTakes() : BestTakeFile{};
    // Reads the kept lists afresh on each call, since starring changes them while the flow runs.
    const auto kept = [owned]() -> BestTakeFile { return owned ? owned->real().keptBestTakes() : BestTakeFile{}; };
    TakesModel &takes = app.relations().takesModel();
    // The flow's own rule for a showing star, worked out from the lists: a star given by hand
    // shows, and an app pick shows unless it was removed. A picked memo that is also in the
    // removed list gives false, but true if it is in the starred list as well.
    const auto shows = [&](const QString &id) {
        const BestTakeFile file = kept();
        const QStringList starred = file.starred.value_or(QStringList());
        const QStringList removed = file.removed.value_or(QStringList());
        return starred.contains(id) || (takes.bestTakeStars().picks.contains(id) && !removed.contains(id));
    };
    const QList<Memo> memos = app.songs().allMemos();
    const QSet<QString> picks = takes.bestTakeStars().picks;
    QList<Memo> appPicks;
    QList<Memo> shownStars;
    for (const Memo &memo : memos)
        if (picks.contains(memo.id))
            appPicks << memo;
    for (const Memo &memo : memos)
        if (shows(memo.id))
            shownStars << memo;
    // A showing star must come from one of two sources, the app's picks or the stars given by
    // hand, so the allowed set is the union of both.
    QSet<QString> allowed = s15Ids(appPicks);
    for (const QString &id : savedTakes.starred.value_or(QStringList()))
        allowed.insert(id);
    const bool everyStarKnown = std::all_of(shownStars.cbegin(), shownStars.cend(),
                                            [&](const Memo &memo) { return allowed.contains(memo.id); });
    noteCheck(QStringLiteral("%1 stars, %2 app picks").arg(shownStars.size()).arg(appPicks.size()), everyStarKnown, notes,
              holds);

    const QStringList starredNow = kept().starred.value_or(QStringList());
    // Needs a memo that is neither starred nor picked. With a pick, the star would already show,
    // and the first check would prove nothing. When no memo fits, both checks are left out.
    const auto plain = std::find_if(memos.cbegin(), memos.cend(), [&](const Memo &memo) {
        return !starredNow.contains(memo.id) && !picks.contains(memo.id);
    });
    if (plain != memos.cend()) {
        const QSet<QString> one{plain->id};
        takes.setStarred(true, one);
        noteCheck(QStringLiteral("Star"), takes.hasBestTakeStar(plain->id), notes, holds);
        takes.setStarred(false, one);
        noteCheck(QStringLiteral("Remove Star"), !takes.hasBestTakeStar(plain->id), notes, holds);
    }
    // Only a pick whose star still shows will do, since one removed earlier has no star left to
    // take away.
    const auto pick = std::find_if(appPicks.cbegin(), appPicks.cend(), [&](const Memo &memo) { return shows(memo.id); });
    if (pick != appPicks.cend()) {
        const QSet<QString> one{pick->id};
        takes.setStarred(false, one);
        // The memo must lose its star yet stay among the picks: the removal is kept apart from
        // what the app chose.
        noteCheck(QStringLiteral("app pick's star removed"),
                  !takes.hasBestTakeStar(pick->id) && takes.bestTakeStars().picks.contains(pick->id), notes, holds);
        // With the cache dropped, the next answer can't come from it, so this shows that the
        // removal itself was kept.
        takes.dropStarCache();
        noteCheck(QStringLiteral("stays removed"), !takes.hasBestTakeStar(pick->id), notes, holds);
    } else {
        // A library without such a pick is noted but does not fail the flow.
        notes << QStringLiteral("no app pick to remove in this library");
    }
    // Only the lists this flow changed go back (and the file is written): measures and picks
    // the listener worked out meanwhile stay.
    if (owned)
        owned->real().setBestTakeStars(savedTakes.starred, savedTakes.removed);
    harnessNote(QStringLiteral("Star flow: ") + notes.join(QStringLiteral("; ")));
    co_return holds;
}

// Turns the setting off and on again and compares counts and song places with those at the start.
// It needs the setting on at the beginning, with some memos deleted and some not; otherwise the
// first check fails, though the flow still runs to its end.
QCoro::Task<bool> recentlyDeletedFlow(AppModel &app)
{
    QPointer<AppModel> alive(&app);
    QStringList notes;
    bool holds = true;
    co_await s15WaitWhile(app, 2400, 500, [&app] { return !s15ListenerIdle(app); });
    if (!alive)
        co_return false;
    Defaults &defaults = app.defaults();
    const QString key = QString::fromLatin1(RecentlyDeleted::kIncludeKey);
    const bool wasOn = defaults.boolValue(key);
    const QList<Memo> start = app.songs().allMemos();
    const int total = int(start.size());
    QList<Memo> deleted;
    for (const Memo &memo : start)
        if (memo.recentlyDeleted)
            deleted << memo;
    // Taken while the deleted memos are still in the library, because their places can't be read
    // once they are set aside.
    const QHash<QString, QString> placesBefore = app.songs().songNameByMemo();
    noteCheck(QStringLiteral("%1 of %2 in Recently Deleted, some outside").arg(deleted.size()).arg(total),
              !deleted.isEmpty() && wasOn && deleted.size() < total, notes, holds);
    noteCheck(QStringLiteral("chip rule"),
              deletedChipRuleHolds(app.recentlyDeleted().deletedChipShows(), int(deleted.size()), total), notes, holds);

    // Waits for the library to come to rest after the switch. The first 2 s let loading begin,
    // since a look made too early could find it not yet started and end the wait at once. Then up
    // to 600 looks of 200 ms, about 2 minutes, follow while songs load, and 2 s more.
    const auto settle = [&app]() -> QCoro::Task<> {
        co_await pause(2000, &app);
        co_await s15WaitWhile(app, 600, 200, [&app] { return app.isLoadingSongs(); });
        co_await pause(2000, &app);
    };
    // The call that follows carries no value, so the new setting is written before it.
    defaults.setValue(key, false);
    app.recentlyDeleted().setAsideRecentlyDeleted();
    co_await settle();
    if (!alive)
        co_return false;
    const QList<Memo> off = app.songs().allMemos();
    const bool noneDeleted = std::none_of(off.cbegin(), off.cend(), [](const Memo &memo) { return memo.recentlyDeleted; });
    // Three things must agree: the count, the marks on the memos and the model's own list. With 50
    // memos and 8 of them deleted, 42 must be left, none of them marked, and the list must be
    // empty.
    noteCheck(QStringLiteral("off: %1 memos left").arg(off.size()),
              off.size() == total - deleted.size() && noneDeleted && app.recentlyDeleted().recentlyDeletedMemos().all.isEmpty(),
              notes, holds);

    defaults.setValue(key, true);
    app.recentlyDeleted().setAsideRecentlyDeleted();
    co_await settle();
    if (!alive)
        co_return false;
    const QHash<QString, QString> placesAfter = app.songs().songNameByMemo();
    const int onCount = int(app.songs().allMemos().size());
    // The total alone could hide a swap, so the list of deleted memos must also be back at its old
    // length.
    noteCheck(QStringLiteral("on: %1 memos").arg(onCount),
              onCount == total && app.recentlyDeleted().recentlyDeletedMemos().all.size() == deleted.size(), notes, holds);
    // Looking up a memo that has no place gives an empty name, the same as a place with an empty
    // name. Asking for presence as well tells the two apart.
    const bool everyBack = std::all_of(deleted.cbegin(), deleted.cend(), [&](const Memo &memo) {
        return placesAfter.value(memo.id) == placesBefore.value(memo.id)
               && placesAfter.contains(memo.id) == placesBefore.contains(memo.id);
    });
    noteCheck(QStringLiteral("every one back in its song"), everyBack, notes, holds);
    // Memos that come back must not be taken for new arrivals.
    noteCheck(QStringLiteral("no question asked"), !app.arrivals().showingNewMemos(), notes, holds);
    defaults.setValue(key, wasOn);
    harnessNote(QStringLiteral("Recently Deleted flow: ") + notes.join(QStringLiteral("; ")));
    co_return holds;
}

} // namespace vellory
