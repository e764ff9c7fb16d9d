/*
 * Runs the self-check journeys that are switched on, one after another inside the live app, and
 * reports one verdict per journey. The launch starter calls startSession16Flows, which starts
 * runSession16Flows; that walks the table from session16Rows and awaits the entry of each row that
 * is on. The import and remove flows write or pick memos, call the same models the app uses, and
 * pass each finding to noteCheck along with the shared `notes` and `holds`, so one failed finding
 * fails the journey. These are coroutines holding a plain reference to the app, so after a
 * suspension they look at a QPointer before touching it again. Row order matters: the import flow
 * needs an empty library, while the remove flow needs at least two memos, one of them in a song.
 */
#include "selfcheck/sessions15to17/session16_flows.h"

#include "app/launch_starters.h"
#include "app/memo_keys.h"
#include "app/window_registry.h"
#include "devtools/flows/flow_self_tests.h"
#include "model/app_model.h"
#include "model/relations/relations_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/arrivals/arrivals_model.h"
#include "model/connections/connections_ui.h"
#include "model/firstrun/first_run.h"
#include "model/firstrun/first_run_model.h"
#include "model/import/import_model.h"
#include "model/navigation/navigation_model.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "model/remove_texts.h"
#include "platform/app_identity.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "platform/temp_folder.h"
#include "selfcheck/core/switch_on.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/examples/verdict_lines.h"
#include "selfcheck/sessions15to17/session15_menu_test.h"
#include "selfcheck/sessions15to17/session16_routines.h"
#include "songs/songs_model.h"
#include "store/state_file.h"
#include "model/listening/listening_model.h"
#include "model/windows/windows_model.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QRandomGenerator>
#include <QTextEdit>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QWidget>
#include <cmath>
#include <numbers>

namespace vellory {
namespace {

QString s16Flag(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

// Looks at once, then sleeps `stepMs` and looks again, up to `sleeps` sleeps.
QCoro::Task<bool> s16Poll(AppModel &app, int sleeps, qint64 stepMs, std::function<bool()> done)
{
    // QPointer turns null when the AppModel is destroyed, which can happen during a pause. It is
    // tested before done() because the callers' conditions read the app through a reference.
    QPointer<AppModel> alive(&app);
    for (int slept = 0; alive && !done(); ++slept) {
        // The limit is tested after a look and before a sleep, so there is a last look after the
        // final sleep. With sleeps = 240 and stepMs = 250 that is up to 241 looks over about 60
        // seconds.
        if (slept >= sleeps)
            co_return false;
        co_await pause(stepMs, &app);
    }
    // On success the condition runs a second time here, with no suspension in between. A condition
    // with side effects must therefore stay true when asked twice in a row.
    co_return alive && done();
}

bool s16ListenerIdle(AppModel &app) { return app.listener().isIdle(); }

bool s16AppReady(AppModel &app)
{
    // The songs screen alone is not enough: songs may still be loading and the connections may not
    // be ready yet.
    return app.screen() == Screen::songs && !app.isLoadingSongs() && app.relations().connectionsReady();
}

QSet<QString> s16MemoIDs(const QList<Memo> &memos)
{
    QSet<QString> ids;
    for (const Memo &memo : memos)
        ids.insert(memo.id);
    return ids;
}

int s16SongCount(AppModel &app) { return int(app.songs().state().songs.size()); }

} // namespace

// The import row is marked as not driving the window because it begins on the welcome screen. The
// app-ready wait asks for the songs screen, so ahead of that row it would run its full 2400 passes
// of 0.5 s, which is 20 minutes.
QList<Session16Row> session16Rows()
{
    return {
        {QStringLiteral("devImportFlow"), QStringLiteral("every import sorts through the app"), false, runImportFlow},
        {QStringLiteral("devRemoveFlow"), QStringLiteral("remove through the app"), true, runRemoveFlow},
        {QStringLiteral("devBrandMenuTest"), QStringLiteral("brand menu submenu stays open through the app"), true,
         moveToMenuTest},
    };
}

QCoro::Task<> waitForBigPlayerLine(AppModel &app, std::function<bool()> line)
{
    QPointer<AppModel> alive(&app);
    // The default is filled in here rather than in the loop, so the loop can call `line` without
    // testing for an empty std::function, which would throw when called.
    if (!line)
        line = [] { return notesHaveBigPlayerLine(harnessNotesPath(), notesStartOfThisLaunch()); };
    // Running out of sleeps is not an error: after 480 sleeps of 250 ms, about two minutes, the
    // function simply returns and the caller carries on.
    for (int slept = 0; slept < kS16BigPlayerSleeps && alive && !line(); ++slept)
        co_await pause(250, &app);
}

QCoro::Task<> runSession16Flows(AppModel &app, Session16Parts parts)
{
    QPointer<AppModel> alive(&app);
    // The rows are copied into the coroutine's own frame, so the reference taken to a row in the
    // loop stays valid while that row's entry is suspended.
    const QList<Session16Row> rows = parts.rows.isEmpty() ? session16Rows() : parts.rows;
    bool waited = false;
    for (qsizetype i = 0; i < rows.size() && alive; ++i) {
        const Session16Row &row = rows[i];
        if (row.drivesWindow && !waited) {
            bool anyOn = false;
            // Looks ahead from this row to the end, not just at this row. With only
            // devBrandMenuTest on, the waits happen at the remove row, which is then skipped, and
            // the menu test starts without waiting again. With only devImportFlow on, no wait
            // happens.
            for (qsizetype j = i; j < rows.size(); ++j)
                anyOn = anyOn || (rows[j].drivesWindow && selfCheckSwitchOn(rows[j].key));
            if (anyOn) {
                waited = true;
                for (int pass = 0; pass < kS16ReadyPasses && alive && !s16AppReady(app); ++pass)
                    co_await pause(500, &app);
                // This comes after the app-ready wait and before the settling pause, so the 4
                // seconds are counted from the end of the big-player check, or from the point
                // where waiting for it gave up.
                co_await waitForBigPlayerLine(app, parts.bigPlayerLine);
                if (alive)
                    co_await pause(kS16SettleMs, &app);
            }
        }
        // The app is tested again because the waits above may have outlived it. The switch is read
        // now and not taken from the look-ahead, which covered only window-driving rows.
        if (!alive || !selfCheckSwitchOn(row.key))
            continue;
        // Starts as false so that a row without an entry is reported as failed instead of being
        // passed over.
        bool holds = false;
        if (row.entry)
            holds = co_await row.entry(app);
        reportSelfTest(row.claim, holds);
    }
    // Written after the loop however it ended, so the line appears when no switch was on and also
    // when the app went away partway.
    harnessNote(QStringLiteral("Session 16 flows done"));
}

void startSession16Flows(AppModel &app)
{
    static bool started = false;
    // `started` is set only once the build test has passed, and it is static, so a second call in
    // the same process does nothing even with another AppModel.
    if (started || !isSelfCheckBuild())
        return;
    started = true;
    // Must come before the runner starts, because the big-player wait reads the notes from
    // notesStartOfThisLaunch onward.
    rememberNotesStart();
    // The returned task is dropped on purpose: a QCoro task runs at once up to its first
    // suspension and goes on by itself afterwards. Nobody awaits it, so the runner has to watch
    // the app's lifetime itself.
    runSession16Flows(app);
}

void installSession16Flows()
{
    rememberNotesStart();
    attachLaunchRun(QStringLiteral("session16"), [](AppModel *model) {
        if (model)
            startSession16Flows(*model);
    });
}

// ---- fixtures ---------------------------------------------------------------------------

const QStringList &importBatchNames()
{
    // Built once and returned by reference. s16WriteBatch indexes this list by song number, so a
    // batch can ask for at most five songs.
    static const QStringList names{QStringLiteral("Oakhollow"), QStringLiteral("Dunmere chorus"),
                                   QStringLiteral("Brindle upbeat"), QStringLiteral("Velvet Sky"),
                                   QStringLiteral("Saltmarsh")};
    return names;
}

// Dividing by 12.0 keeps the exponent fractional. Song 0 take 8 gives 220 Hz, song 1 take 3 gives
// 220 * 2^(3/12), about 261.6 Hz, and song 4 take 7 gives 220 * 2^(9/12), about 370 Hz.
double batchBaseFrequency(int song, int take) { return 220.0 * std::pow(2.0, (2 * song + take % 2) / 12.0); }

bool writeToneFixture(const QString &path, int seconds, double base)
{
    QList<double> tones;
    for (int s = 0; s < seconds; ++s)
        tones << base * std::pow(2.0, (int(QRandomGenerator::system()->bounded(25)) - 12) / 12.0);
    return writeSteppedToneWav(path, tones);
}

// ---- the import flow ----------------------------------------------------------------------

namespace {

// Writes name u's takes `from`..`to` under `sub` of `folder`; gives the files written.
QStringList s16WriteBatch(const QString &folder, const QString &sub, int songs, int from, int to)
{
    QStringList written;
    // An empty folder means no temporary folder could be made. Going on would build paths relative
    // to the current directory.
    if (folder.isEmpty())
        return written;
    for (int u = 0; u < songs; ++u)
        for (int take = from; take <= to; ++take) {
            // Gives, for example, "batch1/Oakhollow 1.wav". The name and take number are in the
            // file name, and the subfolder does not exist beforehand, hence the mkpath below.
            const QString path = QDir(folder).filePath(sub + QStringLiteral("/%1 %2.wav").arg(importBatchNames()[u]).arg(take));
            QDir().mkpath(QFileInfo(path).absolutePath());
            // Only files that were really written are listed, so a caller can spot a failed write
            // by comparing the list's size with songs times takes.
            if (writeToneFixture(path, 5, batchBaseFrequency(u, take)))
                written << path;
        }
    return written;
}

} // namespace

QCoro::Task<bool> runImportFlow(AppModel &app)
{
    QPointer<AppModel> alive(&app);
    QStringList notes;
    bool holds = true;
    const Result<QString> made = makeTempFolder(QStringLiteral("s16-import-"));
    const QString folder = made ? *made : QString();
    const QString flowName = QStringLiteral("Import flow");
    // Removes the fixtures and writes the summary. It belongs after the last step that needs the
    // recordings on disk; the empty test keeps the removal from running on a blank path.
    const auto finish = [&]() {
        if (!folder.isEmpty())
            removeTreeNoFollow(folder);
        noteFlowSummary(flowName, notes);
    };
    Defaults &defaults = app.defaults();
    const QString doneKey = QStringLiteral("doneMomentShown");
    const auto doneMomentShown = [&defaults, &doneKey] { return defaults.boolValue(doneKey); };

    // Gives the app up to 60 seconds to reach the welcome screen. The result is not used: the
    // screen is read again below, and a library that already has memos ends the flow there with a
    // failed check.
    co_await s16Poll(app, 240, 250, [&app] { return app.screen() == Screen::welcome; });
    if (!alive)
        co_return false;
    if (app.screen() != Screen::welcome) {
        noteCheck(QStringLiteral("starts on the welcome screen (an empty test container)"), false, notes, holds);
        finish();
        co_return false;
    }
    const QString onePath = QDir(folder).filePath(QStringLiteral("LumoMood.wav"));
    const bool wroteOne = !folder.isEmpty() && writeToneFixture(onePath, 5, 330);
    noteCheck(QStringLiteral("wrote 1 recording"), wroteOne, notes, holds);
    // A named list: a braced list's array may not live across the suspension.
    QStringList oneList;
    oneList << onePath;
    co_await app.importModel().importDroppedFiles(oneList);
    if (!alive)
        co_return false;
    noteCheck(QStringLiteral("greeting after 1 memo"), app.screen() == Screen::greeting, notes, holds);
    co_await app.recentlyDeleted().askAboutRecentlyDeleted();
    if (!alive)
        co_return false;
    FirstRunModel &firstRun = app.firstRun();
    noteCheck(QStringLiteral("1 memo first run: wait screen"), firstRun.sawWaitScreen(), notes, holds);
    // Waits up to 10 minutes for four things together: the sorting screen, a finished build, an
    // idle listener and the stored first-run mark. A timeout does not stop the flow; the check
    // that follows reads the screen and the build again.
    co_await s16Poll(app, 2400, 250, [&] {
        return app.screen() == Screen::sorting && firstRun.buildDone() && s16ListenerIdle(app)
               && defaults.boolValue(firstRunKeys::kFinished);
    });
    if (!alive)
        co_return false;
    noteCheck(QStringLiteral("1 memo: the building screen waits, done"),
              app.screen() == Screen::sorting && firstRun.buildDone(), notes, holds);
    firstRun.finishBuilding();
    co_await pause(3000, &app);
    if (!alive)
        co_return false;
    // The threshold is worked out here from the library: at least 20 memos and at least one song.
    // One memo gives false, and 41 memos with songs give true, so the same lambda serves both ends
    // of the flow.
    const auto enough = [&app] { return app.songs().allMemos().size() >= 20 && s16SongCount(app) > 0; };
    noteCheck(QStringLiteral("1 memo: in the app, on Home, no pages"),
              app.screen() == Screen::songs && app.tab() == AppTab::home && app.songs().allMemos().size() == 1
                  && !app.navigation().showingWhatHappened(),
              notes, holds);
    noteCheck(QStringLiteral("1 memo: no done card"), !app.cornerCards().cornerCard() && !app.cornerCards().cornerCardWaiting(), notes, holds);
    noteCheck(QStringLiteral("1 memo: done moment not used up"), !doneMomentShown(), notes, holds);
    noteCheck(QStringLiteral("1 memo: Wrapped and the pages greyed out"), !enough(), notes, holds);

    // Five names with takes 1 to 8 make 40 files. Together with the first recording that is the 41
    // memos expected later.
    const QStringList firstBatch = s16WriteBatch(folder, QStringLiteral("batch1"), 5, 1, 8);
    noteCheck(QStringLiteral("wrote %1 recordings").arg(firstBatch.size()), firstBatch.size() == 40, notes, holds);
    // Marks the length of the toast history before the drop, so that mid() later yields only the
    // toasts that came after it.
    const int toastsBeforeForty = int(app.cornerCards().toastHistory().size());
    app.windows().takeDrop(firstBatch, std::nullopt);
    // Looks every 50 ms, for up to 60 seconds, to catch the moment the wait screen appears. This
    // result is the finding itself, so it is kept.
    const bool waitScreen = co_await s16Poll(app, 1200, 50, [&app] { return app.screen() == Screen::sorting; });
    if (!alive)
        co_return false;
    noteCheck(QStringLiteral("40 in: the first run's wait screen showed"), waitScreen, notes, holds);
    noteCheck(QStringLiteral("40 in: %1 songs, everything sorted together").arg(s16SongCount(app)), s16SongCount(app) == 5,
              notes, holds);
    // Up to 15 minutes for the 40 recordings to be built and listened to. The 2 second pause after
    // it means the next check also asks that the screen stays put and does not move on by itself.
    co_await s16Poll(app, 3600, 250, [&] {
        return app.screen() == Screen::sorting && firstRun.buildDone() && s16ListenerIdle(app);
    });
    co_await pause(2000, &app);
    if (!alive)
        co_return false;
    noteCheck(QStringLiteral("40 in: the building screen waits, done"),
              app.screen() == Screen::sorting && firstRun.buildDone(), notes, holds);
    noteCheck(QStringLiteral("done moment not used up before Show me"), !doneMomentShown(), notes, holds);
    firstRun.finishBuilding();
    co_await pause(2000, &app);
    if (!alive)
        co_return false;
    noteCheck(QStringLiteral("Show me goes in, on Home, and opens the pages"),
              app.screen() == Screen::songs && app.tab() == AppTab::home && app.navigation().showingWhatHappened(),
              notes, holds);
    // Closes the pages again, so that the later check on the done card cannot be met by this first
    // opening.
    app.navigation().setShowingWhatHappened(false);
    co_await pause(1000, &app);
    if (!alive)
        co_return false;
    const QStringList fortyToasts = app.cornerCards().toastHistory().mid(toastsBeforeForty);
    noteCheck(QStringLiteral("41 memos"), app.songs().allMemos().size() == 41, notes, holds);
    noteCheck(QStringLiteral("songs exist (%1)").arg(s16SongCount(app)), s16SongCount(app) >= 5, notes, holds);
    const QString noSongs = QStringLiteral("No songs found yet");
    // none_of is true for an empty list, so this also holds when the batch brought no toast at
    // all.
    const bool noNoSongs = std::none_of(fortyToasts.cbegin(), fortyToasts.cend(),
                                        [&noSongs](const QString &text) { return text.contains(noSongs); });
    noteCheck(QStringLiteral("never 'No songs found yet' (%1)").arg(fortyToasts.join(QStringLiteral(" | "))), noNoSongs,
              notes, holds);
    noteCheck(QStringLiteral("no done card as well"), !app.cornerCards().cornerCard() && !app.cornerCards().cornerCardWaiting(), notes, holds);
    noteCheck(QStringLiteral("done moment used up once shown"), doneMomentShown(), notes, holds);
    noteCheck(QStringLiteral("Wrapped and the pages available"), enough(), notes, holds);
    app.cornerCards().clearWaitingCornerCard();
    // Sets up a done card by hand, after clearing a waiting one, and dismisses it straight away.
    // The check that follows expects the dismissal to open the pages.
    app.cornerCards().setCornerCard(CornerCard{CornerCard::Kind::done, 41});
    app.cornerCards().dismissCornerCard();
    noteCheck(QStringLiteral("Show me opens the pages"), app.navigation().showingWhatHappened(), notes, holds);
    co_await pause(1000, &app);
    if (!alive)
        co_return false;
    app.navigation().setShowingWhatHappened(false);
    co_await pause(1000, &app);
    if (!alive)
        co_return false;

    // Takes 9 to 13 of the first two names, 10 files in all. They continue the numbering of the
    // first batch and use the same base tones, so they look like further takes of songs already in
    // the library.
    const QStringList secondBatch = s16WriteBatch(folder, QStringLiteral("batch2"), 2, 9, 13);
    // Taken before the drop, because the new memos are found afterwards as the IDs missing from
    // this set.
    const QSet<QString> idsBefore = s16MemoIDs(app.songs().allMemos());
    const int toastsBefore = int(app.cornerCards().toastHistory().size());
    std::optional<QUuid> token;
    bool sawSorting = false;
    app.windows().takeDrop(secondBatch, std::nullopt);
    // Looks every 25 ms for up to two minutes. `sawSorting` and `token` live in this coroutine's
    // frame, so the lambda may refer to them across the suspensions; both are read once the wait
    // is over.
    const bool toastCame = co_await s16Poll(app, 4800, 25,
                                            [&] { return watchTenAddedToast(app, sawSorting, token, toastsBefore); });
    if (!alive)
        co_return false;
    QString added = QStringLiteral("none");
    const QStringList since = app.cornerCards().toastHistory().mid(toastsBefore);
    for (const QString &text : since)
        if (text.startsWith(QStringLiteral("10 added."))) {
            added = text;
            break;
        }
    noteCheck(QStringLiteral("toast '%1'").arg(added), toastCame && added == QStringLiteral("10 added."), notes, holds);
    noteCheck(QStringLiteral("no wait screen for a sorted library"), !sawSorting && app.screen() == Screen::songs, notes,
              holds);
    QStringList newIDs;
    for (const Memo &memo : app.songs().allMemos())
        if (!idsBefore.contains(memo.id))
            newIDs << memo.id;
    const QHash<QString, QString> places = app.songs().songNameByMemo();
    // all_of is true for an empty list, so the check below also asks for exactly 10 new memos.
    const bool everyInASong =
        std::all_of(newIDs.cbegin(), newIDs.cend(), [&](const QString &id) { return places.contains(id); });
    noteCheck(QStringLiteral("%1 new, every one in a song").arg(newIDs.size()), newIDs.size() == 10 && everyInASong, notes,
              holds);
    const AutoSortedRows rows = app.arrivals().autoSorted();
    // Every new memo needs a row of its own ID; rows for other memos do no harm. An empty list of
    // rows fails outright.
    const bool listed = !rows.isEmpty() && std::all_of(newIDs.cbegin(), newIDs.cend(), [&](const QString &id) {
        return std::any_of(rows.cbegin(), rows.cend(), [&](const AutoSortedRow &row) { return row.memoID == id; });
    });
    noteCheck(QStringLiteral("in the autosorted list"), listed, notes, holds);
    // Without a token there is nothing to undo; the memos then stay in their songs and the next
    // check fails.
    if (token)
        app.cornerCards().undoFromToast(*token);
    const QHash<QString, QString> placesAfterUndo = app.songs().songNameByMemo();
    noteCheck(QStringLiteral("Undo: back in Loose ideas"),
              std::none_of(newIDs.cbegin(), newIDs.cend(), [&](const QString &id) { return placesAfterUndo.contains(id); }),
              notes, holds);
    // Lets the listener finish, for up to 10 minutes, then leaves 4 more seconds in which a late
    // done card could still show up before its absence is noted.
    co_await s16Poll(app, 2400, 250, [&app] { return s16ListenerIdle(app); });
    co_await pause(4000, &app);
    if (!alive)
        co_return false;
    noteCheck(QStringLiteral("no second done card"), !app.cornerCards().cornerCard() && !app.cornerCards().cornerCardWaiting(), notes, holds);
    app.songs().sortNewMemos(newIDs);
    finish();
    co_return holds;
}

// ---- the remove flow ----------------------------------------------------------------------

namespace {

bool s16IsTyping(QWidget *window)
{
    QWidget *focus = window ? window->focusWidget() : nullptr;
    // qobject_cast gives null for a null pointer, so no window or no focused widget counts as not
    // typing. The answer is used only in the label of a failed key check.
    return qobject_cast<QLineEdit *>(focus) || qobject_cast<QTextEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus);
}

QStringList s16RemovedFile()
{
    // Reads the list back from disk rather than from the model, which is what lets the flow tell
    // that a removal was saved. A file that gives no value counts as an empty list.
    return loadStateFile<QStringList>(QStringLiteral("removed.json")).value_or(QStringList());
}

} // namespace

QCoro::Task<bool> runRemoveFlow(AppModel &app)
{
    QPointer<AppModel> alive(&app);
    QStringList notes;
    bool holds = true;
    Defaults &defaults = app.defaults();
    const QString askKey = QStringLiteral("askBeforeRemoving");
    // Keeps "never set" apart from a stored value, so the setting can be put back as it was. It
    // must be read before the key is removed below, which is done so that the first check sees the
    // built-in default.
    const std::optional<QVariant> saved = defaults.contains(askKey) ? std::optional<QVariant>(defaults.value(askKey))
                                                                    : std::nullopt;
    defaults.remove(askKey);
    const QString flowName = QStringLiteral("Remove flow");
    const auto finish = [&] {
        restoreAskBeforeRemoving(saved, defaults);
        noteFlowSummary(flowName, notes);
    };
    noteCheck(QStringLiteral("asks by default"), askBeforeRemovingSetting(defaults), notes, holds);
    app.navigation().showTab(AppTab::songs);
    SongsModel &songs = app.songs();
    // A copy of the list, so the iterators found in it stay valid whatever the model does to its
    // own.
    const QList<Memo> memos = songs.allMemos();
    const QHash<QString, QString> places = songs.songNameByMemo();
    const auto targetIt =
        std::find_if(memos.cbegin(), memos.cend(), [&](const Memo &memo) { return places.contains(memo.id); });
    // The second memo only has to differ from the first and need not be in a song. The flow
    // therefore needs at least two memos, or it stops here with a failed check.
    const auto otherIt = targetIt == memos.cend()
                             ? memos.cend()
                             : std::find_if(memos.cbegin(), memos.cend(),
                                            [&](const Memo &memo) { return memo.id != targetIt->id; });
    if (targetIt == memos.cend() || otherIt == memos.cend()) {
        noteCheck(QStringLiteral("a memo in a song"), false, notes, holds);
        finish();
        co_return false;
    }
    const Memo target = *targetIt;
    const QString otherID = otherIt->id;
    // Taken before the first removal and compared twice later, to show that removing a memo from
    // the app leaves its recording alone.
    const std::optional<QString> stamp = fileStamp(target);
    for (const Song &song : songs.state().songs)
        if (song.memoIDs.contains(target.id)) {
            app.openSong(song.id, true);
            // Leaves the loop right after openSong, so it does not step further through the
            // model's list once that call has run.
            break;
        }
    co_await pause(400, &app);
    if (!alive)
        co_return false;
    songs.setSelectedMemoIDs({target.id});

    if (QWidget *window = mainWindowForTests()) {
        // Takes the focus away first, so that a text field left focused by earlier use does not
        // make the window look as if someone is typing.
        if (QWidget *focus = window->focusWidget())
            focus->clearFocus();
        // The event is handed straight to isRemoveKey and is not sent to the window. This part
        // only asks whether the key counts; the removal is started separately below.
        const QKeyEvent ctrlBackspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::ControlModifier, QStringLiteral("\b"));
        const bool removes = isRemoveKey(ctrlBackspace, app, window);
        QString label = QStringLiteral("Ctrl+Backspace removes the selection");
        // The state behind the decision is added only on failure, so a passing run keeps a short,
        // steady label.
        if (!removes)
            label += QStringLiteral(" (in the app %1, selected %2, asking %3, window %4, main %5, sheet %6, typing %7)")
                         .arg(s16Flag(app.screen() == Screen::songs))
                         .arg(songs.selectedMemoIDs().size())
                         .arg(s16Flag(app.songsPage().removeRequest().has_value()))
                         .arg(window->objectName().isEmpty() ? QStringLiteral("none") : window->objectName())
                         .arg(s16Flag(window == mainWindowForTests()))
                         .arg(s16Flag(app.windows().sheetUp()))
                         .arg(s16Flag(s16IsTyping(window)));
        noteCheck(label, removes, notes, holds);
        const QKeyEvent plainDelete(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
        noteCheck(QStringLiteral("plain Delete doesn't"), !isRemoveKey(plainDelete, app, window), notes, holds);
    }
    app.songsPage().removeOrAsk({target.id});
    noteCheck(QStringLiteral("sheet asks"), app.songsPage().removeRequest() && app.songsPage().removeRequest()->memoIDs == QStringList{target.id},
              notes, holds);
    co_await pause(600, &app);
    if (!alive)
        co_return false;
    // The steps below read the request, so without one the flow ends here; finish() still puts the
    // setting back.
    if (!app.songsPage().removeRequest()) {
        finish();
        co_return false;
    }
    // A copy, because the request is cleared two lines further down while its memo IDs are still
    // needed for the removal.
    const RemoveRequest request = *app.songsPage().removeRequest();
    const int toastsBefore = int(app.cornerCards().toastHistory().size());
    app.songsPage().setRemoveRequest(std::nullopt);
    // Plays the answer "Don't ask again": the sheet is closed, the setting is stored as false, and
    // the memo is removed. The setting stays off until finish(), which the later removal of two
    // memos relies on.
    defaults.setValue(askKey, false);
    app.songsPage().removeFromApp(request.memoIDs);

    // Asks for both signs of a removal: the ID is in the removed set and the memo is gone from the
    // list. The list is fetched anew on each call, since the flow removes and restores memos in
    // between.
    const auto outOfLists = [&](const QString &id) {
        const QList<Memo> now = songs.allMemos();
        return songs.removedIDs().contains(id)
               && std::none_of(now.cbegin(), now.cend(), [&](const Memo &memo) { return memo.id == id; });
    };
    const auto inLists = [&](const QString &id) {
        const QList<Memo> now = songs.allMemos();
        return std::any_of(now.cbegin(), now.cend(), [&](const Memo &memo) { return memo.id == id; });
    };
    // Empty when there is no toast action and also when the action carries no token. It must be
    // asked again after each removal, as the token belongs to the toast shown at that moment.
    const auto undoToken = [&app]() -> std::optional<QUuid> {
        const std::optional<ToastAction> action = app.connectionsUI().toastAction();
        return action ? action->token : std::nullopt;
    };
    noteCheck(QStringLiteral("removed"), outOfLists(target.id), notes, holds);
    const QStringList newToasts = app.cornerCards().toastHistory().mid(toastsBefore);
    noteCheck(QStringLiteral("toast"),
              !newToasts.isEmpty() && newToasts.first() == QStringLiteral("Removed 1 memo.") && undoToken().has_value(), notes,
              holds);
    noteCheck(QStringLiteral("'Don't ask again' turns the switch off"), !askBeforeRemovingSetting(defaults), notes, holds);
    noteCheck(QStringLiteral("saved"), s16RemovedFile().contains(target.id), notes, holds);
    // Two empty stamps would compare as equal, so the file's existence is asked for as well.
    noteCheck(QStringLiteral("original untouched"), QFileInfo::exists(target.url) && fileStamp(target) == stamp, notes,
              holds);

    songs.undo();
    noteCheck(QStringLiteral("Ctrl+Z undoes it"), !songs.removedIDs().contains(target.id) && inLists(target.id), notes,
              holds);
    // Asking is now off, so the same call that raised the sheet earlier has to remove both memos
    // at once.
    app.songsPage().removeOrAsk({target.id, otherID});
    noteCheck(QStringLiteral("no sheet when not asking"),
              !app.songsPage().removeRequest() && songs.removedIDs().contains(target.id) && songs.removedIDs().contains(otherID), notes,
              holds);
    noteCheck(QStringLiteral("toast for 2"), app.cornerCards().toast() == QStringLiteral("Removed 2 memos."), notes, holds);
    // The first undo went through songs.undo(); this one goes through the toast's token, so both
    // ways back are exercised.
    if (const std::optional<QUuid> token = undoToken())
        app.cornerCards().undoFromToast(*token);
    noteCheck(QStringLiteral("toast Undo brings both back"),
              !songs.removedIDs().contains(target.id) && !songs.removedIDs().contains(otherID), notes, holds);

    // Removes the memo once more so that the scan below has something it could wrongly bring back.
    // Both the scan's result and the model's list are then checked for it.
    app.songsPage().removeFromApp({target.id});
    const QStringList found = co_await app.refreshLibrary(true, false, false);
    if (!alive)
        co_return false;
    noteCheck(QStringLiteral("stays out after a scan"), !found.contains(target.id) && !inLists(target.id), notes, holds);
    // The removed list is emptied in the model and in removed.json, so the two agree, and the junk
    // reasons are refreshed before the check that the memo is listed again.
    songs.setRemovedIDs({});
    saveStateFile(QStringList(), QStringLiteral("removed.json"));
    app.listening().refreshJunkReasons();
    noteCheck(QStringLiteral("Bring them back"), inLists(target.id), notes, holds);
    noteCheck(QStringLiteral("original still untouched"), fileStamp(target) == stamp, notes, holds);
    app.cornerCards().setToast(std::nullopt);
    finish();
    co_return holds;
}

} // namespace vellory
